// The one way file data is read: a cursor over the bytes that really exist.
// Reading past the end yields zeros and clears Ok(); nothing is ever read
// out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> bytes) : data_(bytes) {}
    ByteReader(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data), data ? size : 0) {}

    bool Ok() const { return ok_; }
    size_t Position() const { return pos_; }
    size_t Size() const { return data_.size(); }
    size_t Remaining() const { return data_.size() - pos_; }
    bool Has(size_t n) const { return n <= Remaining(); }

    uint8_t U8() { uint8_t v = 0; Take(&v, 1); return v; }
    int8_t S8() { return static_cast<int8_t>(U8()); }
    uint16_t U16() {
        uint8_t b[2] = {};
        Take(b, 2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    int16_t S16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() {
        uint8_t b[4] = {};
        Take(b, 4);
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    int32_t S32() { return static_cast<int32_t>(U32()); }

    // Copies n bytes, or zeros and a failed reader when fewer remain.
    bool Bytes(void* out, size_t n) { return Take(out, n); }
    void Skip(size_t n) {
        if (!Has(n)) { pos_ = data_.size(); ok_ = false; return; }
        pos_ += n;
    }
    void Seek(size_t position) {
        if (position > data_.size()) { pos_ = data_.size(); ok_ = false; return; }
        pos_ = position;
    }
    // A view of the next n bytes (empty and a failed reader when short).
    std::span<const uint8_t> View(size_t n) {
        if (!Has(n)) { ok_ = false; pos_ = data_.size(); return {}; }
        auto v = data_.subspan(pos_, n);
        pos_ += n;
        return v;
    }

private:
    bool Take(void* out, size_t n) {
        if (!Has(n)) {
            if (out && n) std::memset(out, 0, n);
            pos_ = data_.size();
            ok_ = false;
            return false;
        }
        if (n) std::memcpy(out, data_.data() + pos_, n);
        pos_ += n;
        return true;
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};
