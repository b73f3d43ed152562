#include "game_hash.h"

namespace korvane::tools {

std::string sha256_hex(std::span<const std::byte> bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char byte : sha256(bytes)) {
        out += hex[byte >> 4];
        out += hex[byte & 0xF];
    }
    return out;
}

std::string short_hash(std::span<const std::byte> bytes) { return sha256_hex(bytes).substr(0, short_hash_digits); }

}  // namespace korvane::tools
