/*
 * Hashes one whole buffer with a single OpenSSL call, and throws unless the call succeeds and its
 * length fills the digest.
 */
#include <openssl/evp.h>

#include <stdexcept>

#include "game_hash.h"

namespace korvane::tools {

Sha256 sha256(std::span<const std::byte> bytes) {
    Sha256 digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size())
        throw std::runtime_error("SHA-256 failed");
    return digest;
}

}  // namespace korvane::tools
