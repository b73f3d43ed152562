/*
 * Checks the roll code from both ends: exact texts written and read back, the wording of refusals,
 * and the comparison of file hashes. One test goes further and runs korvane in memory, to show
 * that reduced letters give the same game as the letters typed.
 */
#include "seeds/roll_code.h"

#include <gtest/gtest.h>

#include "files/files.h"
#include "run/memory_run.h"
#include "sample/generate.h"
#include "seeds/seed.h"

namespace korvane::tools {
namespace {

// Only the first eight digits of these digests reach a code, so the expected texts below hold
// 0f3a9c21 and 5be0d4a7.
const std::string game_sha = "0f3a9c21d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f";
const std::string species_sha = "5be0d4a7aa01bb02cc03dd04ee05ff0600112233445566778899aabbccddeeff";

TEST(RollCode, ReadsBackWhatItWrites) {
    struct Case {
        int seed;
        std::vector<std::string> args;
        std::string code;
    };
    // The cases cover both ends of the seed range, no arguments at all, "+" winning over "-",
    // doubled letters, an argument of signs alone that leaves no field, and a sign dropped because
    // D is not a delta letter.
    const Case cases[] = {
        {-816, {"d", "z", "-s"}, "K1.-816.0f3a9c21.5be0d4a7.D.Z.S-"},
        {0, {}, "K1.0.0f3a9c21.5be0d4a7"},
        {999, {"scm+-", "zz", "lp"}, "K1.999.0f3a9c21.5be0d4a7.SCM+.Z.LP"},
        {-999, {"hello world", "--", "d-"}, "K1.-999.0f3a9c21.5be0d4a7.LDRHO.D"},
    };
    for (const auto& c : cases) {
        const std::string code = roll_code(c.seed, c.args, game_sha, species_sha);
        EXPECT_EQ(code, c.code);
        const auto read = read_roll_code(code);
        // The assertion must come before the lines below, which dereference the code.
        ASSERT_TRUE(read.code) << read.error;
        EXPECT_EQ(read.code->seed, c.seed);
        EXPECT_EQ(read.code->letters, roll_code_letters(c.args));
        EXPECT_EQ(read.code->game_hash, "0f3a9c21");
        EXPECT_EQ(read.code->species_hash, "5be0d4a7");
        EXPECT_EQ(roll_code_text(*read.code), code);
    }
}

TEST(RollCode, HoldsOnlyCharactersSafeInAnAddressAFileNameAndAChatLine) {
    // Shell characters, path separators, an escape sequence, a non-ASCII letter and address
    // punctuation go in; only table letters and a sign that counts can come out.
    const std::vector<std::string> args = {"$HOME;*", "a/b\\c", "it's", "\x1b[31m", "é", "S+", "?#&="};
    const std::string code = roll_code(-5, args, game_sha, species_sha);
    for (const char c : code)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+') << code;
    EXPECT_LE(code.size(), 60u);
}

// The letters a code keeps make the game the letters typed make: what the
// reduction drops, korvane never read.
TEST(RollCode, ItsLettersMakeTheGameTheTypedOnesMake) {
    const MemoryFiles files{to_bytes(make_sample_game(3)), to_bytes(bundled_catalogue()), std::nullopt};
    // The arguments mix repeated letters, both cases, signs before and after the letter, two signs
    // at once and a blank inside an argument.
    const std::vector<std::vector<std::string>> typed = {
        {"d", "z", "-s"}, {"scm-"}, {"s+-c"},     {"l", "p"}, {"lnr"}, {"tt", "t"},    {"hello", "world"},
        {"x-", "m"},      {"zaho"}, {"-C", "c+"}, {"N", "n"}, {"pp"},  {"a b", "rs+"},
    };
    for (const auto& args : typed)
        for (const int seed : {-816, 0, 91, 998}) {
            // Both runs share one clock and the same files, so only the letters can make their
            // outputs differ.
            const auto clock = clock_for_seed(seed);
            const auto as_typed = run_in_memory(args, clock, files);
            const auto as_coded = run_in_memory(roll_code_letters(args), clock, files);
            // Without this, two runs that both failed would compare equal as empty outputs and the
            // test would pass.
            ASSERT_TRUE(as_typed.output) << args[0];
            EXPECT_EQ(as_typed.output, as_coded.output) << args[0] << " seed " << seed;
        }
}

TEST(RollCode, ReadsAnyCaseAndIgnoresBlanksAround) {
    // Upper-case hash digits, a lower-case mark and letters, leading blanks and a final newline
    // are all taken in one text.
    const auto read = read_roll_code("  k1.12.0F3A9C21.5be0D4A7.d.scm+\n");
    ASSERT_TRUE(read.code) << read.error;
    EXPECT_EQ(read.code->seed, 12);
    EXPECT_EQ(read.code->letters, (std::vector<std::string>{"D", "SCM+"}));
    EXPECT_EQ(read.code->game_hash, "0f3a9c21");
}

TEST(RollCode, RefusesWhatIsNotACodeSayingWhy) {
    struct Case {
        std::string text, error;
    };
    // Each text breaks one rule, and the expected error is a fragment of the message. "K17" lacks
    // every other field yet must be refused for its version, and the blank in the last text stays
    // inside the hash field, since only the ends are trimmed.
    const Case cases[] = {
        {"", "is not a roll code"},
        {"-816", "is not a roll code"},
        {"K0.1.0f3a9c21.5be0d4a7", "is not a roll code"},
        {"Kx.1.0f3a9c21.5be0d4a7", "is not a roll code"},
        {"K2.1.0f3a9c21.5be0d4a7", "is of format version 2; these tools read version 1"},
        {"K17", "is of format version 17"},
        {"K1.1.0f3a9c21", "is cut short"},
        {"K1.1000.0f3a9c21.5be0d4a7", "the seed '1000' is not a number from -999 to 999"},
        {"K1.-1000.0f3a9c21.5be0d4a7", "the seed '-1000'"},
        {"K1.+5.0f3a9c21.5be0d4a7", "the seed '+5'"},
        {"K1..0f3a9c21.5be0d4a7", "the seed ''"},
        {"K1.5.0f3a9c2.5be0d4a7", "'0f3a9c2' is not the first 8 hexadecimal digits"},
        {"K1.5.0f3a9c21.5be0d4ag", "'5be0d4ag'"},
        {"K1.5.0f3a9c21.5be0d4a7.DQ", "'DQ' is not korvane's letters"},
        {"K1.5.0f3a9c21.5be0d4a7.ZD", "'ZD'"},
        {"K1.5.0f3a9c21.5be0d4a7.D-", "'D-'"},
        {"K1.5.0f3a9c21.5be0d4a7.D.", "'' is not korvane's letters"},
        {"K1.5.0f3a9c21.5be0d4a7 D", "'5be0d4a7 D'"},
    };
    for (const auto& c : cases) {
        const auto read = read_roll_code(c.text);
        EXPECT_FALSE(read.code) << c.text;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.text << ": " << read.error;
    }
}

TEST(RollCode, NamesTheFileThatIsNotTheOneTheRollWasMadeFrom) {
    const auto code = read_roll_code(roll_code(7, {"z"}, game_sha, species_sha)).code;
    ASSERT_TRUE(code);
    EXPECT_EQ(roll_code_mismatch(*code, game_sha, species_sha), std::nullopt);
    // Eight digits in upper case still match, because the comparison lowers the digest and looks
    // no further than those digits.
    EXPECT_EQ(roll_code_mismatch(*code, "0F3A9C21", "5BE0D4A7"), std::nullopt);
    // Only the first digit changes, from 0 to 1, which is enough to make the hashes differ.
    const std::string other = "1f3a9c21" + game_sha.substr(8);
    EXPECT_EQ(roll_code_mismatch(*code, other, species_sha),
              "this roll was made from another save5.gam (its SHA-256 begins 0f3a9c21; this one's begins 1f3a9c21)");
    // The game agrees here, so the check goes on to the species file and names that one.
    const auto species = roll_code_mismatch(*code, game_sha, other);
    ASSERT_TRUE(species);
    EXPECT_TRUE(species->starts_with("this roll was made from another species.new")) << *species;
}

}  // namespace
}  // namespace korvane::tools
