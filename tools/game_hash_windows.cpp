// SHA-256 from Windows' own cryptographic library (bcrypt.dll, part of the
// system), so that korvane-tools.exe needs no DLL beside it.
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <stdexcept>

#include "game_hash.h"

namespace korvane::tools {
namespace {

// The algorithm and one hash object on it, released whatever happens.
class HashObject {
public:
    HashObject() {
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
            throw std::runtime_error("SHA-256 is not available");
        if (!BCRYPT_SUCCESS(BCryptCreateHash(algorithm_, &hash_, nullptr, 0, nullptr, 0, 0))) {
            BCryptCloseAlgorithmProvider(algorithm_, 0);
            throw std::runtime_error("SHA-256 is not available");
        }
    }
    ~HashObject() {
        BCryptDestroyHash(hash_);
        BCryptCloseAlgorithmProvider(algorithm_, 0);
    }
    HashObject(const HashObject&) = delete;
    HashObject& operator=(const HashObject&) = delete;

    BCRYPT_HASH_HANDLE get() const { return hash_; }

private:
    BCRYPT_ALG_HANDLE algorithm_ = nullptr;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
};

}  // namespace

Sha256 sha256(std::span<const std::byte> bytes) {
    HashObject hash;
    // One call takes at most ULONG bytes; a saved game is far smaller.
    if (bytes.size() > 0xFFFFFFFFu ||
        !BCRYPT_SUCCESS(BCryptHashData(hash.get(), reinterpret_cast<PUCHAR>(const_cast<std::byte*>(bytes.data())),
                                       static_cast<ULONG>(bytes.size()), 0)))
        throw std::runtime_error("SHA-256 failed");
    Sha256 digest{};
    if (!BCRYPT_SUCCESS(BCryptFinishHash(hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0)))
        throw std::runtime_error("SHA-256 failed");
    return digest;
}

}  // namespace korvane::tools
