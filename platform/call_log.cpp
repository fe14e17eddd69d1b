#include "platform/call_log.h"

#include <cstring>

CallLog gCallLog;

void CallLog::Add(const char* name, std::initializer_list<int32_t> args) {
    if (count == kLoggedCalls) {
        for (int32_t i = 1; i < kLoggedCalls; ++i) calls[static_cast<size_t>(i - 1)] = calls[static_cast<size_t>(i)];
        --count;
    }
    LoggedCall& c = calls[static_cast<size_t>(count++)];
    c = LoggedCall{};
    c.name = name;
    for (int32_t v : args) {
        if (c.argCount == kLoggedCallArgs) break;
        c.args[static_cast<size_t>(c.argCount++)] = v;
    }
}

int32_t CallLog::Count(const char* name) const {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp(calls[static_cast<size_t>(i)].name, name) == 0) ++n;
    return n;
}

const LoggedCall* CallLog::Last(const char* name) const {
    for (int32_t i = count - 1; i >= 0; --i)
        if (std::strcmp(calls[static_cast<size_t>(i)].name, name) == 0) return &calls[static_cast<size_t>(i)];
    return nullptr;
}
