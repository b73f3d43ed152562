// Complete runs through the library entry point, in memory.
#include <gtest/gtest.h>

#include <cerrno>

#include "savegame/layout.h"
#include "support/run_fixture.h"

namespace korvane {
namespace {

using test_support::RunFixture;
using Bytes = MemoryDisk::Bytes;

// The run's last output when it succeeds: the banner, then one wait with nothing between them.
const std::string banner_wait = std::string(banner) + "[wait]";

TEST(Run, CompleteRunWritesTheWholeGameAndShowsTheBanner) {
    RunFixture f;
    // A copy, not a reference: the check after the run would otherwise compare the file with
    // itself.
    const Bytes input = f.file("save5.gam");
    EXPECT_EQ(f.run(), exit_complete);
    EXPECT_EQ(f.file("save6.gam").size(), save_file_size);
    EXPECT_EQ(f.file("save5.gam"), input);
    // The full list of names also shows that no temporary file is left behind.
    EXPECT_EQ(f.names(), (std::vector<std::string>{"save5.gam", "save6.gam", "species.new"}));
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // output begins with the description.
    EXPECT_EQ(f.console.out.rfind(" description = Sample galaxy 1\n", 0), 0u) << f.console.out;
    // The size is checked first because the subtraction below is unsigned and would wrap round on
    // a shorter transcript.
    ASSERT_GE(f.console.transcript.size(), banner_wait.size());
    EXPECT_EQ(f.console.transcript.substr(f.console.transcript.size() - banner_wait.size()), banner_wait);
    EXPECT_EQ(f.console.err, "");  // no report for a missing save6.gam, ever
    EXPECT_FALSE(f.disk.any_open());
}

TEST(Run, AFixedClockReproducesTheRunExactly) {
    RunFixture a, b, c;
    // One second away from the fixture's 123, which is enough to give another seed and so another
    // game.
    c.clock = 124;
    ASSERT_EQ(a.run({"d"}), exit_complete);
    ASSERT_EQ(b.run({"d"}), exit_complete);
    ASSERT_EQ(c.run({"d"}), exit_complete);
    EXPECT_EQ(a.file("save6.gam"), b.file("save6.gam"));
    EXPECT_EQ(a.console.transcript, b.console.transcript);
    EXPECT_NE(a.file("save6.gam"), c.file("save6.gam"));
}

TEST(Run, SummaryComesBeforeTheSavedGame) {
    RunFixture f;
    ASSERT_EQ(f.run({"d"}), exit_complete);
    EXPECT_EQ(f.console.out.rfind(" size delta is ", 0), 0u);
    // Everything before the description is the summary. Looking for the mineral line in that part
    // alone proves the order, which a search of the whole output would not.
    const auto summary_end = f.console.out.find(" description = ");
    ASSERT_NE(summary_end, std::string::npos);
    EXPECT_NE(f.console.out.substr(0, summary_end).find(" mineral delta is "), std::string::npos);

    // Without the letter d the summary must not appear at all.
    RunFixture quiet;
    ASSERT_EQ(quiet.run(), exit_complete);
    EXPECT_EQ(quiet.console.out.find(" size delta is "), std::string::npos);
}

TEST(Run, ExistingOutputIsReplacedWhole) {
    RunFixture f;
    // Ten bytes are far fewer than a game has. The result must equal that of a run with no old
    // output, so neither the old content nor its length may show through.
    f.disk.files["save6.gam"] = Bytes(10, std::byte{7});
    RunFixture fresh;
    ASSERT_EQ(f.run(), exit_complete);
    ASSERT_EQ(fresh.run(), exit_complete);
    EXPECT_EQ(f.file("save6.gam"), fresh.file("save6.gam"));
}

TEST(Run, LongerInputIsCutAtTheEndOfTheGame) {
    RunFixture exact, longer;
    // Both inputs get extra bytes at their end, with values other than zero. The run must accept
    // them, read only the known size of each file and carry none of the excess into the output.
    longer.file("save5.gam").resize(save_file_size + 500, std::byte{0x5A});
    longer.file("species.new").resize(species_file_size + 3, std::byte{1});
    ASSERT_EQ(exact.run(), exit_complete);
    ASSERT_EQ(longer.run(), exit_complete);
    EXPECT_EQ(longer.file("save6.gam"), exact.file("save6.gam"));
}

TEST(Run, AStaleTemporaryFileIsLeftAlone) {
    RunFixture f;
    const Bytes stale(5, std::byte{1});
    // The name is one a temporary file might well take. The run must neither overwrite this file
    // nor fail because of it.
    f.disk.files["save6.gam.tmp"] = stale;
    ASSERT_EQ(f.run(), exit_complete);
    EXPECT_EQ(f.file("save6.gam.tmp"), stale);
    EXPECT_EQ(f.file("save6.gam").size(), save_file_size);
    // Two inputs, the output and the stale file make four; a fifth name would be a temporary file
    // the run forgot.
    EXPECT_EQ(f.names().size(), 4u);
}

// The stops of the start and of the files: exact texts, status 1, and the
// files as they were.
TEST(Run, FileStops) {
    struct Case {
        const char* name;
        void (*prepare)(RunFixture&);
        std::string transcript;
    };
    // The whole transcript is compared here. A missing file fails to open and so brings a report
    // on standard error, while a short or empty one opens normally and brings only the printed
    // message. One byte under the full size is already too short.
    const Case cases[] = {
        {"no species file", [](RunFixture& f) { f.disk.files.erase("species.new"); },
         "[stderr fopen: No such file or directory]Cannot open species file.\n Fatal error. Cannot proceed [wait]"},
        {"species file one byte short", [](RunFixture& f) { f.file("species.new").resize(species_file_size - 1); },
         "Species file is too short.\n Fatal error. Cannot proceed [wait]"},
        {"empty species file", [](RunFixture& f) { f.file("species.new").clear(); },
         "Species file is too short.\n Fatal error. Cannot proceed [wait]"},
        {"no saved game", [](RunFixture& f) { f.disk.files.erase("save5.gam"); },
         "[stderr fopen: No such file or directory]Cannot open input file.\n Fatal error. Cannot proceed [wait]"},
        {"saved game one byte short", [](RunFixture& f) { f.file("save5.gam").resize(save_file_size - 1); },
         "Input file is too short.\n Fatal error. Cannot proceed [wait]"},
        {"empty saved game", [](RunFixture& f) { f.file("save5.gam").clear(); },
         "Input file is too short.\n Fatal error. Cannot proceed [wait]"},
    };
    for (const auto& c : cases) {
        for (const bool had_output : {false, true}) {
            RunFixture f;
            if (had_output) f.disk.files["save6.gam"] = Bytes(3, std::byte{9});
            c.prepare(f);
            // Taken after the case has removed or cut its file, so that the comparison shows only
            // what the run itself changed.
            const auto before = f.disk.files;
            EXPECT_EQ(f.run(), exit_stopped) << c.name;
            EXPECT_EQ(f.console.transcript, c.transcript) << c.name;
            EXPECT_EQ(f.disk.files, before) << c.name;
            EXPECT_FALSE(f.disk.any_open()) << c.name;
        }
    }
}

TEST(Run, NoSaveFileIsTouchedBeforeTheCatalogueIsRead) {
    RunFixture f;
    f.disk.files.erase("species.new");
    f.run();
    // The directory is listed once to find the spellings, then the open of the catalogue fails.
    // The log ends there, so save5.gam is not even opened.
    EXPECT_EQ(f.disk.call_log(), (std::vector<std::string>{"list", "open_read"}));
}

// Which call fails, what the user sees, and that save6.gam is as it was.
TEST(Run, OutputFailuresLeaveTheOldOutputWhole) {
    struct Case {
        const char* call;
        int occurrence;  // 1: the first such call of the run, -1: the last, -2: the one before
        int error;
        std::string shown;
    };
    const std::string cannot_write = "Cannot write output file.\n Fatal error. Cannot proceed \n[wait]";
    // A refused create_new goes straight to the fatal line. The later failures say first that the
    // output file cannot be written. The codes differ from row to row so that the report is seen
    // to follow the actual error.
    const Case cases[] = {
        {"create_new", 1, EACCES, "[stderr fopen: Permission denied] Fatal error. Cannot proceed \n[wait]"},
        {"write", 1, ENOSPC, "[stderr fwrite: No space left on device]" + cannot_write},
        {"write", -1, EFBIG, "[stderr fwrite: File too large]" + cannot_write},
        {"flush", -1, ENOSPC, "[stderr fwrite: No space left on device]" + cannot_write},
        // The output's close; the input is closed last.
        {"close", -2, EIO, "[stderr fclose: Input/output error]" + cannot_write},
        {"rename", 1, EXDEV, "[stderr rename: Invalid cross-device link]" + cannot_write},
    };
    for (const bool had_output : {false, true}) {
        const auto prepare = [had_output](RunFixture& f) {
            if (had_output) f.disk.files["save6.gam"] = Bytes(3, std::byte{9});
        };
        // The probe is a complete run whose log tells where each call falls. It gets the same old
        // output as the runs that fail, since an existing save6.gam may change the calls made.
        RunFixture probe;
        prepare(probe);
        ASSERT_EQ(probe.run(), exit_complete);
        const auto& log = probe.disk.call_log();
        for (const auto& c : cases) {
            std::vector<int> numbers;
            // Gathers the numbers of all calls of this kind, counted from 1 as fail_call expects.
            for (std::size_t i = 0; i < log.size(); ++i)
                if (log[i] == c.call) numbers.push_back(static_cast<int>(i) + 1);
            const int count = static_cast<int>(numbers.size());
            // Turns the occurrence into an index. With three such calls, 1 gives index 0, -1 gives
            // 2 and -2 gives 1. A kind of call that is missing from the log fails the next check
            // instead of reading outside the list.
            const int at = c.occurrence > 0 ? c.occurrence - 1 : count + c.occurrence;
            ASSERT_TRUE(at >= 0 && at < count) << c.call;
            RunFixture f;
            prepare(f);
            const auto before = f.disk.files;
            f.disk.fail_call(numbers[static_cast<std::size_t>(at)], c.error);
            EXPECT_EQ(f.run(), exit_stopped) << c.call;
            const auto& shown = f.console.transcript;
            ASSERT_GE(shown.size(), c.shown.size());
            EXPECT_EQ(shown.substr(shown.size() - c.shown.size()), c.shown) << c.call;
            // The banner belongs to a finished game, so no failure up to the rename may show it.
            EXPECT_EQ(shown.find(banner), std::string::npos);
            // The whole set of files is compared, so a temporary file left over after the failure
            // would be caught as well as a damaged save6.gam.
            EXPECT_EQ(f.disk.files, before) << c.call << " left the files changed";
        }
    }
}

TEST(Run, HeaderStopLeavesTheOldOutputWhole) {
    RunFixture f;
    auto game = make_sample_game(1);
    // Seeds one apart are enough to fail the check. This stop comes from the content of a
    // full-sized save, not from opening or reading it, and must spare the old output just the
    // same.
    game.header.random_seed = game.header.start_of_game_seed + 1;
    f.disk.files["save5.gam"] = to_bytes(game);
    f.disk.files["save6.gam"] = Bytes(3, std::byte{9});
    const auto before = f.disk.files;
    EXPECT_EQ(f.run(), exit_stopped);
    EXPECT_EQ(f.disk.files, before);
    EXPECT_NE(f.console.out.find(" At the start of a game these should match \n Fatal error. Cannot proceed \n"),
              std::string::npos);
}

// With every feature switched off, the sections no rule touches come out as
// they went in.
TEST(Run, LockedRunCarriesUntouchedSectionsThrough) {
    RunFixture f;
    ASSERT_EQ(f.run({"L"}), exit_complete);
    const Bytes& in = f.file("save5.gam");
    const Bytes& out = f.file("save6.gam");
    // Compares the same stretch of input and output, from the first offset up to but not including
    // the second. The offsets are widened to a signed type because iterator arithmetic takes one.
    auto same = [&](std::size_t from, std::size_t to) {
        return std::equal(in.begin() + static_cast<std::ptrdiff_t>(from), in.begin() + static_cast<std::ptrdiff_t>(to),
                          out.begin() + static_cast<std::ptrdiff_t>(from));
    };
    // The checks step round what even this run may change: colony record 8, the first planet
    // record, and the stretch from star_n_offset to the end of the held ships. A new rule that
    // touches any other section while locked makes one of them fail.
    EXPECT_TRUE(same(header_offset, colonies_offset));                             // header as read
    EXPECT_TRUE(same(colonies_offset, colonies_offset + 8 * colony_record_size));  // home colonies
    EXPECT_TRUE(same(colonies_offset + 9 * colony_record_size, planet_n_offset));  // record 9 and the tail
    EXPECT_TRUE(same(planet_n_offset, planets_offset));
    EXPECT_TRUE(same(planets_offset + planet_record_size, star_n_offset));                 // all planets but Orion's
    EXPECT_TRUE(same(ships_offset + held_ship_count * ship_record_size, save_file_size));  // ships 101.. and trailer
    // Record 8 is replaced by a copy of record 9.
    EXPECT_TRUE(std::equal(out.begin() + static_cast<std::ptrdiff_t>(colonies_offset + 8 * colony_record_size),
                           out.begin() + static_cast<std::ptrdiff_t>(colonies_offset + 9 * colony_record_size),
                           in.begin() + static_cast<std::ptrdiff_t>(colonies_offset + 9 * colony_record_size)));
}

}  // namespace
}  // namespace korvane
