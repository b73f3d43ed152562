#include "hash/game_hash.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace korvane::tools {
namespace {

std::span<const std::byte> bytes_of(std::string_view text) { return std::as_bytes(std::span(text)); }

// The published test vectors of SHA-256.
TEST(GameHash, KnownDigests) {
    struct Case {
        std::string text;
        std::string_view digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sha256_hex(bytes_of(c.text)), c.digest) << c.text.size() << " bytes";
        EXPECT_EQ(short_hash(bytes_of(c.text)), c.digest.substr(0, short_hash_digits));
    }
}

// A file hashed as it is written arrives in pieces of any size: the digest
// is that of the whole, whichever way the pieces fall about the blocks.
TEST(GameHash, PiecesGiveTheDigestOfTheWhole) {
    std::vector<std::byte> game(208'000);
    for (std::size_t i = 0; i < game.size(); ++i) game[i] = static_cast<std::byte>(i * 7 + i / 251);
    const Sha256 whole = sha256(game);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{55}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                                    std::size_t{8136}, std::size_t{65536}}) {
        Sha256Stream stream;
        for (std::size_t at = 0; at < game.size(); at += piece)
            stream.add(std::span(game).subspan(at, std::min(piece, game.size() - at)));
        EXPECT_EQ(stream.finish(), whole) << "pieces of " << piece;
    }
}

// Files that begin alike, hashed one after another with the first one's
// states kept: each digest is that of its own bytes, wherever the first
// difference falls about the steps and blocks, and whatever came before.
TEST(GameHash, ASharedStartGivesEachFilesOwnDigest) {
    std::vector<std::byte> first(208'000);
    for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<std::byte>(i * 13 + i / 509);
    const auto differing_at = [&](std::size_t at) {
        auto bytes = first;
        bytes[at] ^= std::byte{0x40};
        return bytes;
    };
    const auto first_bytes = [&](std::size_t n) { return std::vector<std::byte>(first.begin(), first.begin() + n); };
    auto longer = first;
    longer.resize(first.size() + 100, std::byte{7});
    const std::vector<std::pair<std::string, std::vector<std::byte>>> files = {
        {"the same", first},
        {"differs at 0", differing_at(0)},
        {"at 257", differing_at(257)},
        {"at 1023", differing_at(1023)},
        {"at 1024", differing_at(1024)},
        {"at 1025", differing_at(1025)},
        {"at 108,950", differing_at(108'950)},
        {"in its last byte", differing_at(first.size() - 1)},
        {"its first 2,048 bytes", first_bytes(2048)},
        {"its first 5,000", first_bytes(5000)},
        {"none of it", {}},
        {"longer", longer},
        {"the same again", first},
    };
    SharedStartSha256 shared;
    EXPECT_EQ(shared.digest(first), sha256(first));
    for (const auto& [name, bytes] : files) EXPECT_EQ(shared.digest(bytes), sha256(bytes)) << name;
    // A first file shorter than a step, and one that ends on a step.
    for (const std::size_t size : {std::size_t{100}, std::size_t{3072}}) {
        SharedStartSha256 short_first;
        EXPECT_EQ(short_first.digest(first_bytes(size)), sha256(first_bytes(size))) << size;
        for (const auto& [name, bytes] : files)
            EXPECT_EQ(short_first.digest(bytes), sha256(bytes)) << size << ", " << name;
    }
}

// A copy of a stream goes on from where the original stood, apart from it.
TEST(GameHash, ACopiedStreamGoesOnFromTheSameBytes) {
    Sha256Stream stream;
    stream.add(bytes_of("abcdbcdecdefdefgefghfghighijhijk"));
    Sha256Stream copy(stream);
    Sha256Stream assigned;
    assigned.add(bytes_of("something else"));
    assigned = stream;
    stream.add(bytes_of("ijkljklmklmnlmnomnopnopq"));
    copy.add(bytes_of("ijkljklmklmnlmnomnopnopq"));
    assigned.add(bytes_of("x"));
    const std::string_view digest = "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";
    EXPECT_EQ(hex_digits(stream.finish()), digest);
    EXPECT_EQ(hex_digits(copy.finish()), digest);
    EXPECT_EQ(assigned.finish(), sha256(bytes_of("abcdbcdecdefdefgefghfghighijhijkx")));
}

}  // namespace
}  // namespace korvane::tools
