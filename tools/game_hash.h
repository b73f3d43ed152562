// The short name of a saved game that two players compare to know they hold
// the same galaxy: the first 12 hexadecimal digits of the SHA-256 of its
// bytes, so `sha256sum save6.gam` shows the same digits first.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

namespace korvane::tools {

inline constexpr std::size_t short_hash_digits = 12;

using Sha256 = std::array<unsigned char, 32>;

// The SHA-256 of the bytes, from the platform's cryptographic library
// (game_hash_openssl.cpp, game_hash_windows.cpp).
Sha256 sha256(std::span<const std::byte> bytes);

// The whole SHA-256 of the bytes in lower-case hexadecimal.
std::string sha256_hex(std::span<const std::byte> bytes);

// Its first short_hash_digits digits.
std::string short_hash(std::span<const std::byte> bytes);

}  // namespace korvane::tools
