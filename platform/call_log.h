// A record of the calls that reach a behaviour still waiting for its code:
// the callers are complete, so tests can see what they asked for.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

constexpr int kLoggedCallArgs = 8;
constexpr int kLoggedCalls = 64;

struct LoggedCall {
    const char* name = nullptr;
    std::array<int32_t, kLoggedCallArgs> args{};
    int32_t argCount = 0;
};

struct CallLog {
    std::array<LoggedCall, kLoggedCalls> calls{};
    int32_t count = 0;   // calls kept; the oldest go first once it is full

    void Add(const char* name, std::initializer_list<int32_t> args = {});
    void Clear() { count = 0; }
    int32_t Count(const char* name) const;
    // The latest call of that name, or null.
    const LoggedCall* Last(const char* name) const;
};

extern CallLog gCallLog;
