#include "game_hash.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace korvane::tools {

std::string sha256_hex(std::span<const std::byte> bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xF];
    }
    return out;
}

std::string short_hash(std::span<const std::byte> bytes) { return sha256_hex(bytes).substr(0, short_hash_digits); }

}  // namespace korvane::tools
