// SHA-256 from nettle, a small library of cryptographic functions: no
// configuration to load and no set-up before the first byte.
#include <nettle/sha2.h>

#include "hash/game_hash.h"

namespace korvane::tools {

struct Sha256Stream::State {
    sha256_ctx context;
};

Sha256Stream::Sha256Stream() : state_(std::make_unique<State>()) { sha256_init(&state_->context); }

Sha256Stream::~Sha256Stream() = default;

// nettle's state is plain data: a copy goes on where the original stands.
Sha256Stream::Sha256Stream(const Sha256Stream& other) : state_(std::make_unique<State>(*other.state_)) {}

Sha256Stream& Sha256Stream::operator=(const Sha256Stream& other) {
    *state_ = *other.state_;
    return *this;
}

void Sha256Stream::add(std::span<const std::byte> bytes) {
    sha256_update(&state_->context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

Sha256 Sha256Stream::finish() {
    Sha256 digest{};
    sha256_digest(&state_->context, digest.size(), digest.data());
    return digest;
}

}  // namespace korvane::tools
