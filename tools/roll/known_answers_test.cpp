// Known answers: games a roll makes, by the SHA-256 of save6.gam. Every
// shared seed and roll code stands on the run drawing exactly as it does; a
// change to any draw, any pass or the sample game changes these digests.
// The table (tests/known_answers.tsv) is the one the Windows programs and
// the page are held to as well.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "files/files.h"
#include "hash/game_hash.h"
#include "run/driver.h"
#include "run/memory_run.h"
#include "sample/generate.h"

namespace korvane::tools {
namespace {

struct KnownAnswer {
    std::uint32_t sample;  // korvane-tools sample --seed
    std::int64_t clock;
    std::vector<std::string> letters;
    std::string save6_sha256;
};

std::vector<KnownAnswer> known_answers() {
    std::ifstream in(KORVANE_KNOWN_ANSWERS);
    std::vector<KnownAnswer> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.starts_with('#')) continue;
        std::istringstream fields(line);
        std::string sample, clock, letters, sha256;
        std::getline(fields, sample, '\t');
        std::getline(fields, clock, '\t');
        std::getline(fields, letters, '\t');
        std::getline(fields, sha256, '\t');
        KnownAnswer k{static_cast<std::uint32_t>(std::stoul(sample)), std::stoll(clock), {}, sha256};
        std::istringstream words(letters);
        for (std::string word; words >> word;) k.letters.push_back(word);
        out.push_back(std::move(k));
    }
    return out;
}

TEST(KnownAnswers, EachRollMakesTheGameItAlwaysMade) {
    const auto table = known_answers();
    ASSERT_FALSE(table.empty()) << "no table at " KORVANE_KNOWN_ANSWERS;
    for (const auto& k : table) {
        const auto result = run_in_memory(k.letters, k.clock,
                                          {to_bytes(make_sample_game(k.sample)), to_bytes(bundled_catalogue()), {}});
        ASSERT_EQ(result.status, exit_complete) << result.transcript;
        ASSERT_TRUE(result.output);
        EXPECT_EQ(sha256_hex(*result.output), k.save6_sha256) << "sample " << k.sample << ", clock " << k.clock;
    }
}

}  // namespace
}  // namespace korvane::tools
