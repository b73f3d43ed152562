/*
 * Hashes bytes in memory by one pass through a stream, then writes the digest as hexadecimal,
 * whole or cut to its first digits.
 */
#include "game_hash.h"

namespace korvane::tools {

Sha256 sha256(std::span<const std::byte> bytes) {
    Sha256Stream stream;
    stream.add(bytes);
    return stream.finish();
}

std::string hex_digits(const Sha256& digest) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * digest.size());
    for (const unsigned char byte : digest) {
        // High half first: byte 0xBA gives "b", then "a", so 32 bytes give 64 digits.
        out += hex[byte >> 4];
        out += hex[byte & 0xF];
    }
    return out;
}

std::string short_digits(const Sha256& digest) { return hex_digits(digest).substr(0, short_hash_digits); }

std::string sha256_hex(std::span<const std::byte> bytes) { return hex_digits(sha256(bytes)); }

std::string short_hash(std::span<const std::byte> bytes) { return short_digits(sha256(bytes)); }

}  // namespace korvane::tools
