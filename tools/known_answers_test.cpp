// Known answers: games a roll makes, by the SHA-256 of save6.gam. Every
// shared seed and roll code stands on the run drawing exactly as it does; a
// change to any draw, any pass or the sample game changes these digests.
// The first is the roll the tools' guide (docs/tools.md) shows.
#include <gtest/gtest.h>

#include "files.h"
#include "game_hash.h"
#include "run/driver.h"
#include "run/memory_run.h"
#include "sample/generate.h"

namespace korvane::tools {
namespace {

struct KnownAnswer {
    std::uint32_t sample;  // korvane-tools sample --seed
    std::vector<std::string> letters;
    std::int64_t clock;
    std::string save6_sha256;
};

const KnownAnswer known_answers[] = {
    {1, {"d", "z"}, 1766577600, "0ea3fe7d0c89d8a08adf214965783bfe9c14afa1616c4606ca41ca3cff821106"},
    {1, {}, 0, "e9e3e13b7e442ab89327f8386d3bd6148c104b2564dceac4bcaf22a9606ef83e"},
    {3, {"l", "z"}, 999, "66b64858fe91f49e05130170ee418ead7dd6ed7c07acfa46b6bef250bf9517b9"},
    {5, {"zaho", "-s"}, 65535, "6fb8bb25b6b2afde51c6b2a3b9e3f376d901a383ffe766d7c4a60f3452dd200c"},
    {7, {"n", "t", "r", "p", "c+"}, 4242, "8faedde5857644d26e0250b27734365d64f6310709eae6f0e331e4132eb2eb9c"},
};

TEST(KnownAnswers, EachRollMakesTheGameItAlwaysMade) {
    for (const auto& k : known_answers) {
        const auto result =
            run_in_memory(k.letters, k.clock, {to_bytes(make_sample_game(k.sample)), to_bytes(bundled_catalogue()), {}});
        ASSERT_EQ(result.status, exit_complete) << result.transcript;
        ASSERT_TRUE(result.output);
        EXPECT_EQ(sha256_hex(*result.output), k.save6_sha256) << "sample " << k.sample << ", clock " << k.clock;
    }
}

}  // namespace
}  // namespace korvane::tools
