#include "game_hash.h"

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

}  // namespace
}  // namespace korvane::tools
