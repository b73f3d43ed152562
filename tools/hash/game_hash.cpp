/*
 * Hashes bytes to digests and hexadecimal text, and saves work on files that begin alike: the
 * first call to digest keeps the stream's state at each step, and later calls compare their bytes
 * with the first file's and resume from the last state they share.
 */
#include "hash/game_hash.h"

#include <algorithm>
#include <cstring>

namespace korvane::tools {

Sha256 sha256(std::span<const std::byte> bytes) {
    Sha256Stream stream;
    stream.add(bytes);
    return stream.finish();
}

Sha256 SharedStartSha256::digest(std::span<const std::byte> bytes) {
    // Even an empty first file leaves one entry, so an empty list marks the first call.
    if (after_steps_.empty()) {
        first_.assign(bytes.begin(), bytes.end());
        Sha256Stream whole;
        after_steps_.reserve(bytes.size() / step + 1);
        after_steps_.push_back(whole);
        for (std::size_t at = 0; at + step <= bytes.size(); at += step) {
            whole.add(bytes.subspan(at, step));
            after_steps_.push_back(whole);
        }
        // The rest after the last whole step: 5,000 bytes give 4 steps, 5 states and a rest of 904
        // bytes.
        whole.add(bytes.subspan((after_steps_.size() - 1) * step));
        return whole.finish();
    }
    // The whole steps both files begin with, compared a step at a time.
    const std::size_t most = std::min(bytes.size() / step, after_steps_.size() - 1);
    std::size_t steps = 0;
    while (steps < most && std::memcmp(bytes.data() + steps * step, first_.data() + steps * step, step) == 0) ++steps;
    // A copy, so that adding and finishing leave the kept state as it was.
    resumed_ = after_steps_[steps];
    resumed_.add(bytes.subspan(steps * step));
    return resumed_.finish();
}

std::string hex_digits(const Sha256& digest) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * digest.size());
    for (const unsigned char byte : digest) {
        out += hex[byte >> 4];
        out += hex[byte & 0xF];
    }
    return out;
}

std::string short_digits(const Sha256& digest) { return hex_digits(digest).substr(0, short_hash_digits); }

std::string sha256_hex(std::span<const std::byte> bytes) { return hex_digits(sha256(bytes)); }

std::string short_hash(std::span<const std::byte> bytes) { return short_digits(sha256(bytes)); }

}  // namespace korvane::tools
