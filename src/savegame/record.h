// Reading and writing a record copies its file image in and out whole, so
// everything a pass does not touch goes out exactly as it came in.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>

namespace korvane {

// A record type is a plain struct whose object representation is its image.
template <class R>
concept Record = std::is_trivially_copyable_v<R> && std::is_standard_layout_v<R> && alignof(R) == 1;

template <Record R>
std::span<const std::byte, sizeof(R)> image_of(const R& r) noexcept {
    return std::as_bytes(std::span<const R, 1>(&r, 1));
}

template <Record R>
std::span<std::byte, sizeof(R)> image_of(R& r) noexcept {
    return std::as_writable_bytes(std::span<R, 1>(&r, 1));
}

}  // namespace korvane
