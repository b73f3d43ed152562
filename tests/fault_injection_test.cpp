// Fault injection through the program's own file seam: every call of a
// complete run is made to fail in turn.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "savegame/layout.h"
#include "support/run_fixture.h"

namespace korvane {
namespace {

using testing::RunFixture;
using Bytes = MemoryDisk::Bytes;

const std::string fatal_no_newline = std::string(fatal_text_no_newline) + "[wait]";
const std::string fatal_newline = std::string(fatal_text) + "[wait]";

// What the user must see when a call fails: the report naming the operation
// and the system's reason, the line saying which file, and the fatal text.
struct Expected {
    std::string prefix;
    std::string line;
    std::string fatal;
};

// The calls of a complete run, in order: the catalogue (opened, read, closed),
// then save5.gam (opened, its length asked), the temporary output (created,
// then the sections read and written in turn), the output flushed and
// closed, save5.gam closed, and the rename over save6.gam.
std::vector<Expected> expected_reports(const std::vector<std::string>& log) {
    std::vector<Expected> out;
    int closes = 0;
    for (const std::string& call : log) {
        const bool species = closes == 0;  // until the catalogue is closed
        if (call == "open_read")
            out.push_back(
                {"fopen", species ? "Cannot open species file.\n" : "Cannot open input file.\n", fatal_no_newline});
        else if (call == "read")
            out.push_back(
                {"fread", species ? "Cannot read species file.\n" : "Cannot read input file.\n", fatal_no_newline});
        else if (call == "size")
            out.push_back({});  // not a failure the run stops for: see below
        else if (call == "create_new")
            out.push_back({"fopen", "", fatal_newline});
        else if (call == "write" || call == "flush")
            out.push_back({"fwrite", "Cannot write output file.\n", fatal_newline});
        else if (call == "close") {
            ++closes;
            if (closes == 1) out.push_back({"fclose", "Cannot read species file.\n", fatal_no_newline});
            if (closes == 2) out.push_back({"fclose", "Cannot write output file.\n", fatal_newline});
            if (closes == 3) out.push_back({"fclose", "Cannot read input file.\n", fatal_no_newline});
        } else if (call == "rename")
            out.push_back({"rename", "Cannot write output file.\n", fatal_newline});
        else
            out.push_back({"unexpected call " + call, "", ""});
    }
    return out;
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The calls a complete run makes, so the test notices when it makes other ones.
TEST(FaultInjection, ACompleteRunMakesTheseCalls) {
    RunFixture f;
    ASSERT_EQ(f.run(), exit_complete);
    const auto& log = f.disk.call_log();
    ASSERT_GT(log.size(), 30u);
    const std::vector<std::string> first(log.begin(), log.begin() + 25);
    std::vector<std::string> expected_first{"open_read"};
    expected_first.insert(expected_first.end(), species_count, "read");
    expected_first.insert(expected_first.end(), {"close", "open_read", "size", "create_new"});
    EXPECT_EQ(first, expected_first);
    const std::vector<std::string> last(log.end() - 5, log.end());
    EXPECT_EQ(last, (std::vector<std::string>{"write", "flush", "close", "close", "rename"}));
    for (auto it = log.begin() + 25; it != log.end() - 4; ++it) EXPECT_TRUE(*it == "read" || *it == "write") << *it;
}

// Whichever open, read, write, flush, close or rename fails, the run stops
// with a report of that operation and the system's reason, exit status 1;
// an existing save6.gam is byte for byte what it was, a missing one is still
// missing, save5.gam and species.new are unchanged, no temporary file is left
// and no file is left open.
TEST(FaultInjection, EveryFailingCallStopsTheRunAndChangesNoFile) {
    RunFixture probe;
    ASSERT_EQ(probe.run(), exit_complete);
    const auto log = probe.disk.call_log();
    const auto expected = expected_reports(log);
    const Bytes complete_output = probe.file("save6.gam");
    const std::string reason = std::strerror(ENOSPC);

    int stops = 0;
    for (int call = 1; call <= static_cast<int>(log.size()); ++call) {
        const Expected& e = expected[static_cast<std::size_t>(call - 1)];
        for (const bool had_output : {true, false}) {
            RunFixture f;
            if (had_output) f.disk.files["save6.gam"] = Bytes(1000, std::byte{0x66});
            const auto before = f.disk.files;
            f.disk.fail_call(call, ENOSPC);
            const int status = f.run();
            const std::string what = "call " + std::to_string(call) + " (" + log[static_cast<std::size_t>(call - 1)] +
                                     "), save6.gam " + (had_output ? "present" : "missing");
            EXPECT_FALSE(f.disk.any_open()) << what;
            if (e.prefix.empty()) {
                // Asking for the input's length only lets a short file be refused
                // early; without the answer the reads find a short file just as well.
                EXPECT_EQ(status, exit_complete) << what;
                EXPECT_EQ(f.file("save6.gam"), complete_output) << what;
                continue;
            }
            ++stops;
            EXPECT_EQ(status, exit_stopped) << what;
            EXPECT_EQ(f.disk.files, before) << what << ": the files changed";
            const std::string shown = "[stderr " + e.prefix + ": " + reason + "]" + e.line + e.fatal;
            EXPECT_TRUE(ends_with(f.console.transcript, shown))
                << what << "\nshown: " << f.console.transcript << "\nexpected the end: " << shown;
            EXPECT_EQ(f.console.err, e.prefix + ": " + reason + "\n") << what;
            EXPECT_EQ(f.console.transcript.find(banner), std::string::npos) << what;
        }
    }
    EXPECT_EQ(stops, 2 * (static_cast<int>(log.size()) - 1));  // every call but the one size
}

// A read that meets the end of the file is not an error of the system: it
// says the file is too short, without a report.
TEST(FaultInjection, AFileThatEndsEarlyIsTooShortNotAnError) {
    RunFixture f;
    f.file("species.new").resize(species_file_size - 1);
    EXPECT_EQ(f.run(), exit_stopped);
    EXPECT_EQ(f.console.err, "");
    EXPECT_EQ(f.console.transcript, "Species file is too short.\n" + fatal_no_newline);
}

// Every temporary name taken (by crashed runs): the output cannot be
// created, and nothing is touched.
TEST(FaultInjection, NoFreeTemporaryNameStopsWithoutTouchingAFile) {
    RunFixture f;
    f.disk.files["save6.gam"] = Bytes(5, std::byte{1});
    f.disk.files["save6.gam.tmp"] = Bytes(1, std::byte{2});
    for (int k = 1; k < 100; ++k) f.disk.files["save6.gam.tmp" + std::to_string(k)] = Bytes(1, std::byte{2});
    const auto before = f.disk.files;
    EXPECT_EQ(f.run(), exit_stopped);
    EXPECT_EQ(f.disk.files, before);
    EXPECT_EQ(f.console.err, "fopen: " + std::string(std::strerror(EEXIST)) + "\n");
    EXPECT_TRUE(ends_with(f.console.transcript, fatal_newline));
}

}  // namespace
}  // namespace korvane
