// Byte order of the saved game: every multi-byte integer is little-endian and
// may sit at any offset. This is the only place that knows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace korvane {

// A little-endian integer kept as its raw bytes: alignment 1, no padding, so a
// record made of these has exactly the layout of its file image.
template <class T>
struct little {
    static_assert(std::is_integral_v<T>);
    std::array<std::uint8_t, sizeof(T)> bytes;

    // Decode. REQUIRES: nothing; every bit pattern is a value.
    constexpr operator T() const noexcept {
        using U = std::make_unsigned_t<T>;
        U v = 0;
        for (std::size_t i = sizeof(T); i-- > 0;) v = static_cast<U>((v << 8) | bytes[i]);
        return static_cast<T>(v);
    }

    // Encode; two's complement for negative values.
    constexpr little& operator=(T value) noexcept {
        using U = std::make_unsigned_t<T>;
        U v = static_cast<U>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bytes[i] = static_cast<std::uint8_t>(v & 0xFFu);
            v = static_cast<U>(v >> 8);
        }
        return *this;
    }
};

using le16 = little<std::int16_t>;
using le_u16 = little<std::uint16_t>;
using le_u32 = little<std::uint32_t>;

static_assert(sizeof(le16) == 2 && alignof(le16) == 1);
static_assert(sizeof(le_u32) == 4 && alignof(le_u32) == 1);

// A byte field made of n one-byte values (texts, tables, fillers).
template <std::size_t N>
using bytes_n = std::array<std::int8_t, N>;
template <std::size_t N>
using ubytes_n = std::array<std::uint8_t, N>;
template <std::size_t N>
using le16_n = std::array<le16, N>;

}  // namespace korvane
