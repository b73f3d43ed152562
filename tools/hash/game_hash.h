// The short name of a saved game that two players compare to know they hold
// the same galaxy: the first 12 hexadecimal digits of the SHA-256 of its
// bytes, so `sha256sum save6.gam` shows the same digits first.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korvane::tools {

inline constexpr std::size_t short_hash_digits = 12;

using Sha256 = std::array<unsigned char, 32>;

// The SHA-256 of bytes handed over piece by piece, as they are written, so
// that a file need not be read again to be hashed. The platform's library
// computes it: nettle (game_hash_nettle.cpp), or Windows' own
// (game_hash_windows.cpp).
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    // A copy goes on from the same bytes as the stream it copies.
    Sha256Stream(const Sha256Stream& other);
    Sha256Stream& operator=(const Sha256Stream& other);

    void add(std::span<const std::byte> bytes);
    // The digest of everything added: the stream's last call.
    Sha256 finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

Sha256 sha256(std::span<const std::byte> bytes);

// The SHA-256 of many files one after another that begin alike: the games
// the rolls of one saved game write share their start (with some letters,
// half of their bytes). The hash's state after each step of the first file
// is kept, and each later file resumes from the last state before its first
// byte that differs from the first file's, so only the rest is hashed again.
// Every digest is the SHA-256 of the bytes given, whatever they are.
class SharedStartSha256 {
public:
    Sha256 digest(std::span<const std::byte> bytes);

private:
    // A whole number of SHA-256's 64-byte blocks.
    static constexpr std::size_t step = 1024;
    std::vector<std::byte> first_;
    std::vector<Sha256Stream> after_steps_;  // entry k: the state after k steps of first_
    Sha256Stream resumed_;
};

// A digest in lower-case hexadecimal, and its first short_hash_digits digits.
std::string hex_digits(const Sha256& digest);
std::string short_digits(const Sha256& digest);

// The whole SHA-256 of the bytes in lower-case hexadecimal.
std::string sha256_hex(std::span<const std::byte> bytes);

// Its first short_hash_digits digits.
std::string short_hash(std::span<const std::byte> bytes);

}  // namespace korvane::tools
