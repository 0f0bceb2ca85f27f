/*
 * Gives bounds-checked little-endian reads over a borrowed span of bytes. slice and from hand out
 * narrower views, and u8, u16 and u32 all go through slice, so any read past the end throws
 * FormatError naming the field by its `what` text instead of touching memory.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "format_error.h"

namespace pe {

// Little-endian reads from a range of bytes, every one checked against the
// range's end, so a bad offset in the file becomes a FormatError.
class ByteView {
  public:
    ByteView() = default;
    explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    bool contains(std::size_t offset, std::size_t count) const {
        // Compares count with the room left instead of adding offset and count, which could wrap:
        // with 10 bytes, offset 8 and count 3 fail since 3 > 2, while offset 10 with count 0
        // passes.
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }

    ByteView slice(std::size_t offset, std::size_t count, const char* what) const {
        if (!contains(offset, count)) {
            throw FormatError(std::string(what) + " lies beyond the end of its data");
        }
        return ByteView(bytes_.subspan(offset, count));
    }

    ByteView from(std::size_t offset, const char* what) const {
        if (offset > bytes_.size()) {
            throw FormatError(std::string(what) + " lies beyond the end of its data");
        }
        return ByteView(bytes_.subspan(offset));
    }

    std::uint8_t u8(std::size_t offset, const char* what) const {
        return slice(offset, 1, what).bytes_[0];
    }
    std::uint16_t u16(std::size_t offset, const char* what) const {
        return static_cast<std::uint16_t>(read(offset, 2, what));
    }
    std::uint32_t u32(std::size_t offset, const char* what) const {
        return static_cast<std::uint32_t>(read(offset, 4, what));
    }

  private:
    std::uint64_t read(std::size_t offset, std::size_t width, const char* what) const {
        const auto field = slice(offset, width, what).bytes_;
        std::uint64_t value = 0;
        // Walks from the last byte to the first, so field[0] lands lowest: bytes 4D 5A give
        // 0x5A4D.
        for (std::size_t i = width; i-- > 0;) {
            value = (value << 8) | field[i];
        }
        return value;
    }

    std::span<const std::uint8_t> bytes_;
};

}  // namespace pe
