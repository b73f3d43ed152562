// SHA-256 from Windows' own cryptographic library (bcrypt.dll, part of the
// system), so that korvane-tools.exe needs no DLL beside it.
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <algorithm>
#include <stdexcept>

#include "hash/game_hash.h"

namespace korvane::tools {

// The algorithm and one hash object on it, released whatever happens.
struct Sha256Stream::State {
    State() {
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
            throw std::runtime_error("SHA-256 is not available");
        if (!BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0))) {
            BCryptCloseAlgorithmProvider(algorithm, 0);
            throw std::runtime_error("SHA-256 is not available");
        }
    }
    ~State() {
        BCryptDestroyHash(hash);
        BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    // The algorithm opened again, the hash object duplicated with its state.
    State(const State& other) {
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
            throw std::runtime_error("SHA-256 is not available");
        if (!BCRYPT_SUCCESS(BCryptDuplicateHash(other.hash, &hash, nullptr, 0, 0))) {
            BCryptCloseAlgorithmProvider(algorithm, 0);
            throw std::runtime_error("SHA-256 failed");
        }
    }
    State& operator=(const State&) = delete;

    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
};

Sha256Stream::Sha256Stream() : state_(std::make_unique<State>()) {}

Sha256Stream::~Sha256Stream() = default;

Sha256Stream::Sha256Stream(const Sha256Stream& other) : state_(std::make_unique<State>(*other.state_)) {}

Sha256Stream& Sha256Stream::operator=(const Sha256Stream& other) {
    if (this != &other) state_ = std::make_unique<State>(*other.state_);
    return *this;
}

void Sha256Stream::add(std::span<const std::byte> bytes) {
    // One call takes at most ULONG bytes.
    constexpr std::size_t most = 0x40000000;
    for (std::size_t at = 0; at < bytes.size(); at += most) {
        const auto piece = bytes.subspan(at, std::min(most, bytes.size() - at));
        if (!BCRYPT_SUCCESS(BCryptHashData(state_->hash, reinterpret_cast<PUCHAR>(const_cast<std::byte*>(piece.data())),
                                           static_cast<ULONG>(piece.size()), 0)))
            throw std::runtime_error("SHA-256 failed");
    }
}

Sha256 Sha256Stream::finish() {
    Sha256 digest{};
    if (!BCRYPT_SUCCESS(BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0)))
        throw std::runtime_error("SHA-256 failed");
    return digest;
}

}  // namespace korvane::tools
