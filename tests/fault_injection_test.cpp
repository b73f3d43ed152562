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

using test_support::RunFixture;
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

// The calls of a complete run, in order: the directory listed, the
// catalogue (opened, its kind asked, read, closed), then save5.gam (opened,
// its kind and length asked), save6.gam looked up and its links followed,
// the temporary output created (and given the old save6.gam's permissions),
// the sections read and written in turn, the output flushed, synced and
// closed, save5.gam closed, the rename over save6.gam and the sync of the
// directory.
std::vector<Expected> expected_reports(const std::vector<std::string>& log) {
    std::vector<Expected> out;
    int closes = 0;
    const std::string write_line = "Cannot write output file.\n";
    for (const std::string& call : log) {
        const bool species = closes == 0;  // until the catalogue is closed
        const std::string open_line = species ? "Cannot open species file.\n" : "Cannot open input file.\n";
        if (call == "list")
            out.push_back({"", "", ""});  // not a stop: the names are used as written
        else if (call == "open_read")
            out.push_back({"fopen", open_line, fatal_no_newline});
        else if (call == "status")
            out.push_back({"fstat", open_line, fatal_no_newline});
        else if (call == "read")
            out.push_back(
                {"fread", species ? "Cannot read species file.\n" : "Cannot read input file.\n", fatal_no_newline});
        else if (call == "status_of")
            out.push_back({"stat", "", fatal_newline});
        else if (call == "link_end")  // save6.gam's links followed
            out.push_back({"lstat", "", fatal_newline});
        else if (call == "create_new")
            out.push_back({"fopen", "", fatal_newline});
        else if (call == "copy_owner")
            out.push_back({"fchown", write_line, fatal_newline});
        else if (call == "copy_mode")
            out.push_back({"fchmod", write_line, fatal_newline});
        else if (call == "write" || call == "flush")
            out.push_back({"fwrite", write_line, fatal_newline});
        else if (call == "sync")
            out.push_back({"fsync", write_line, fatal_newline});
        else if (call == "sync_directory")  // after the rename: the game is written
            out.push_back({"fsync", "", written_not_durable(output_file) + "[wait]"});
        else if (call == "close") {
            ++closes;
            if (closes == 1) out.push_back({"fclose", "Cannot read species file.\n", fatal_no_newline});
            if (closes == 2) out.push_back({"fclose", write_line, fatal_newline});
            if (closes == 3) out.push_back({"fclose", "Cannot read input file.\n", fatal_no_newline});
        } else if (call == "rename")
            out.push_back({"rename", write_line, fatal_newline});
        else
            out.push_back({"unexpected call " + call, "", ""});
    }
    return out;
}

// The calls a complete run makes, so the test notices when it makes other ones.
TEST(FaultInjection, ACompleteRunMakesTheseCalls) {
    for (const bool had_output : {false, true}) {
        RunFixture f;
        if (had_output) f.disk.files["save6.gam"] = Bytes(3, std::byte{1});
        ASSERT_EQ(f.run(), exit_complete);
        const auto& log = f.disk.call_log();
        std::vector<std::string> expected_first{"list",  // the names as the directory spells them
                                                "open_read", "status",    "read",
                                                "close",  // species.new, read in one piece
                                                "open_read", "status",    "status_of",  // save5.gam, save6.gam
                                                "link_end",  "create_new"};  // where save6.gam leads, the temporary
        if (had_output) expected_first.insert(expected_first.end(), {"copy_owner", "copy_mode"});
        const std::vector<std::string> last{"write", "flush", "sync", "close", "close", "rename", "sync_directory"};
        ASSERT_GT(log.size(), expected_first.size() + last.size());
        EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + std::ssize(expected_first)), expected_first);
        EXPECT_EQ(std::vector<std::string>(log.end() - std::ssize(last), log.end()), last);
        for (auto it = log.begin() + std::ssize(expected_first); it != log.end() - std::ssize(last); ++it)
            EXPECT_TRUE(*it == "read" || *it == "write") << *it;
    }
}

// Whichever open, status, read, write, flush, sync, close or rename fails,
// the run stops with a report of that operation and the system's reason,
// exit status 1; an existing save6.gam is byte for byte what it was, a
// missing one is still missing, save5.gam and species.new are unchanged, no
// temporary file is left and no file is left open. The one call after the
// rename, the directory's sync, stops the run as well, but the new save6.gam
// is in place by then, complete. A directory that cannot be listed is no
// stop: its names are used as written, and the run completes.
TEST(FaultInjection, EveryFailingCallStopsTheRunAndChangesNoFile) {
    const std::string reason = std::strerror(ENOSPC);
    for (const bool had_output : {true, false}) {
        const auto prepare = [had_output](RunFixture& f) {
            if (had_output) f.disk.files["save6.gam"] = Bytes(1000, std::byte{0x66});
        };
        RunFixture probe;
        prepare(probe);
        ASSERT_EQ(probe.run(), exit_complete);
        const auto log = probe.disk.call_log();
        const auto expected = expected_reports(log);
        const Bytes complete_output = probe.file("save6.gam");

        for (int call = 1; call <= static_cast<int>(log.size()); ++call) {
            const Expected& e = expected[static_cast<std::size_t>(call - 1)];
            const std::string& name = log[static_cast<std::size_t>(call - 1)];
            RunFixture f;
            prepare(f);
            auto after = f.disk.files;
            if (name == "sync_directory") after["save6.gam"] = complete_output;
            f.disk.fail_call(call, ENOSPC);
            const int status = f.run();
            const std::string what =
                "call " + std::to_string(call) + " (" + name + "), save6.gam " + (had_output ? "present" : "missing");
            EXPECT_FALSE(f.disk.any_open()) << what;
            if (name == "list") {
                EXPECT_EQ(status, exit_complete) << what;
                EXPECT_EQ(f.console.transcript, probe.console.transcript) << what;
                EXPECT_EQ(f.file("save6.gam"), complete_output) << what;
                continue;
            }
            EXPECT_EQ(status, exit_stopped) << what;
            EXPECT_EQ(f.disk.files, after) << what << ": the files are not as they should be";
            const std::string shown = "[stderr " + e.prefix + ": " + reason + "]" + e.line + e.fatal;
            EXPECT_TRUE(f.console.transcript.ends_with(shown))
                << what << "\nshown: " << f.console.transcript << "\nexpected the end: " << shown;
            EXPECT_EQ(f.console.err, e.prefix + ": " + reason + "\n") << what;
            EXPECT_EQ(f.console.transcript.find(banner), std::string::npos) << what;
        }
    }
}

// A failure is reported with its own reason, though the closes and removals
// that tidy up after it fail for another one.
TEST(FaultInjection, AFailureKeepsItsOwnReasonThroughTheCallsAfterIt) {
    RunFixture probe;
    ASSERT_EQ(probe.run(), exit_complete);
    const auto log = probe.disk.call_log();
    const auto expected = expected_reports(log);
    for (int call = 1; call <= static_cast<int>(log.size()); ++call) {
        const std::string& name = log[static_cast<std::size_t>(call - 1)];
        if (name == "list") continue;  // not a stop
        RunFixture f;
        f.disk.fail_call(call, EIO);
        f.disk.fail_calls_after(call, EBADF);
        EXPECT_EQ(f.run(), exit_stopped) << name;
        EXPECT_EQ(f.console.err, expected[static_cast<std::size_t>(call - 1)].prefix + ": " + std::strerror(EIO) + "\n")
            << "call " << call << " (" << name << ")";
    }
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

// Temporary files left by killed runs, of any process number, this one's
// included: the run takes a free name, completes, and leaves them alone.
TEST(FaultInjection, LeftoversOfKilledRunsNeverStopARun) {
    RunFixture f;
    f.disk.files["save6.gam"] = Bytes(5, std::byte{1});
    f.disk.files["save6.gam.tmp"] = Bytes(1, std::byte{2});
    f.disk.files["save6.gam.4242.tmp"] = Bytes(1, std::byte{2});
    for (int k = 1; k < 150; ++k) {
        f.disk.files["save6.gam.tmp" + std::to_string(k)] = Bytes(1, std::byte{2});
        f.disk.files["save6.gam.4242-" + std::to_string(k) + ".tmp"] = Bytes(1, std::byte{2});
    }
    auto leftovers = f.disk.files;
    leftovers.erase("save6.gam");
    EXPECT_EQ(f.run(), exit_complete);
    EXPECT_EQ(f.file("save6.gam").size(), save_file_size);
    for (const auto& [name, bytes] : leftovers) EXPECT_EQ(f.file(name), bytes) << name;
    EXPECT_EQ(f.disk.files.size(), leftovers.size() + 1);
}

// However many names of this process are taken (a container's recycled
// process numbers leave them), the run takes the next free one and leaves
// the others alone.
TEST(FaultInjection, AThousandLeftoversOfThisProcessNeverStopARun) {
    RunFixture f;
    f.disk.files["save6.gam"] = Bytes(5, std::byte{1});
    f.disk.files["save6.gam.4242.tmp"] = Bytes(1, std::byte{2});
    for (int k = 1; k < 1500; ++k)
        f.disk.files["save6.gam.4242-" + std::to_string(k) + ".tmp"] = Bytes(1, std::byte{2});
    auto leftovers = f.disk.files;
    leftovers.erase("save6.gam");
    EXPECT_EQ(f.run(), exit_complete) << f.console.err;
    EXPECT_EQ(f.file("save6.gam").size(), save_file_size);
    for (const auto& [name, bytes] : leftovers) EXPECT_EQ(f.file(name), bytes) << name;
    EXPECT_EQ(f.disk.files.size(), leftovers.size() + 1);
}

}  // namespace
}  // namespace korvane
