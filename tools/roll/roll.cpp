#include "roll/roll.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <map>

#include "catalogue/bundled_catalogue.h"
#include "files/files.h"
#include "hash/game_hash.h"
#include "log/spoiler_log.h"
#include "platform/folder_disk.h"
#include "platform/forwarding_disk.h"
#include "run/driver.h"
#include "seeds/repeat.h"
#include "seeds/seed.h"
#include "species/species.h"
#include "state/random.h"
#include "words/printable.h"

namespace korvane::tools {
namespace {

namespace fs = std::filesystem;

// The output may be any file but the two the run reads, as the directory
// spells them, in any letter case, whether they exist or not, or another
// name (a link) for either, and is written as every output of the tools
// is; korvane's run writes a file, not a stream.
void check_output_name(CommandFiles& files, const fs::path& dir, const std::string& output) {
    if (files.names_descriptor(dir / output))
        throw ToolError(printable(output) + ": names a descriptor; roll writes the game into a file");
    files.check_output(dir / output, Existing::replace, false);
}

// What roll tells after the run, on standard output. A reader that left (a
// closed pipe) took what it wanted, as korvane's run holds it: only a failed
// write is a loss, and after one nothing more is tried.
class RollReport {
public:
    explicit RollReport(CommandFiles& files) : files_(files) {}
    void print(const std::string& text) {
        if (lost_) return;
        if (const auto put = files_.put_standard_output(text); !put && put.error() != EPIPE) lost_ = put.error_text();
    }
    // The system's reason when some of it was lost.
    const std::optional<std::string>& lost() const { return lost_; }

private:
    CommandFiles& files_;
    std::optional<std::string> lost_;
};

// The SHA-256 of the bytes korvane reads of the directory's two inputs, as
// the directory spells them: the saved game's 208,000 and the catalogue's
// 1,420.
struct InputHashes {
    std::string game, species;
};
InputHashes input_hashes(CommandFiles& files, const fs::path& dir, const RunNames& found) {
    return {sha256_hex(to_bytes(files.load_game(dir / found.game))),
            sha256_hex(to_bytes(files.load_catalogue(dir / found.species)))};
}

// A SHA-256 of bytes that come a record at a time, gathered into runs of up
// to 4 KiB before they are hashed: hashed a record at a time, between the
// run's own work, a roll's two games took some 50 µs more of the processor.
class GatheredSha256 {
public:
    void add(std::span<const std::byte> bytes) {
        if (used_ + bytes.size() > pending_.size()) {
            hash_.add(std::span(pending_).first(used_));
            used_ = 0;
        }
        if (bytes.size() >= pending_.size()) return hash_.add(bytes);
        std::copy(bytes.begin(), bytes.end(), pending_.begin() + static_cast<std::ptrdiff_t>(used_));
        used_ += bytes.size();
    }
    Sha256 finish() {
        hash_.add(std::span(pending_).first(used_));
        used_ = 0;
        return hash_.finish();
    }

private:
    Sha256Stream hash_;
    std::array<std::byte, 4096> pending_;
    std::size_t used_ = 0;
};

// The file seam with the SHA-256 of every file the run reads or creates,
// taken from the bytes on their way from or to the system: the files need
// not be read again to be named.
class HashingDisk final : public ForwardingDisk {
public:
    using ForwardingDisk::ForwardingDisk;

    // The digest of the bytes written into the file created last.
    // REQUIRES: a file was created.
    Sha256 written_hash() { return writing_->finish(); }

    // The digest of the first `size` bytes of the file read under `name`,
    // when the run read exactly those.
    std::optional<std::string> read_hash(std::string_view name, std::size_t size) {
        for (auto& [file, reading] : reading_) finish(reading);
        const auto it = read_.find(std::string(name));
        if (it == read_.end() || it->second.size != size) return std::nullopt;
        return it->second.digest;
    }

    Result<Handle> open_read(std::string_view name) override {
        auto file = ForwardingDisk::open_read(name);
        if (file) {
            reading_.erase(*file);
            reading_.try_emplace(*file, name);
        }
        return file;
    }
    Result<> read(Handle file, std::span<std::byte> dst) override {
        auto read = ForwardingDisk::read(file, dst);
        if (const auto it = reading_.find(file); read && it != reading_.end()) {
            it->second.hash.add(dst);
            it->second.size += dst.size();
        }
        return read;
    }
    Result<> close(Handle file) override {
        if (const auto it = reading_.find(file); it != reading_.end()) {
            finish(it->second);
            reading_.erase(it);
        }
        return ForwardingDisk::close(file);
    }
    Result<Handle> create_new(std::string_view name) override {
        auto file = ForwardingDisk::create_new(name);
        if (file) {
            created_ = *file;
            writing_.emplace();
        }
        return file;
    }
    Result<> write(Handle file, std::span<const std::byte> src) override {
        if (file == created_) writing_->add(src);
        return ForwardingDisk::write(file, src);
    }

private:
    struct Reading {
        explicit Reading(std::string_view file_name) : name(file_name) {}
        std::string name;
        GatheredSha256 hash;
        std::size_t size = 0;
        bool finished = false;
    };
    struct Read {
        std::string digest;
        std::size_t size = 0;
    };
    void finish(Reading& reading) {
        if (reading.finished) return;
        reading.finished = true;
        read_.insert_or_assign(reading.name, Read{hex_digits(reading.hash.finish()), reading.size});
    }

    std::map<Handle, Reading> reading_;
    std::map<std::string, Read> read_;
    std::optional<Handle> created_;
    std::optional<GatheredSha256> writing_;
};

// The inputs' hashes from the bytes the run read, or, for an input it did not
// read whole, from the file.
InputHashes hashes_read(HashingDisk& disk, CommandFiles& files, const fs::path& dir, const RunNames& found) {
    auto game = disk.read_hash(found.game, save_file_size);
    auto species = disk.read_hash(found.species, species_file_size);
    if (game && species) return {std::move(*game), std::move(*species)};
    InputHashes hashes = input_hashes(files, dir, found);
    return {game ? std::move(*game) : std::move(hashes.game),
            species ? std::move(*species) : std::move(hashes.species)};
}

// The spoiler log of the roll just made, its roll told and so checked.
void write_log(CommandFiles& files, RollReport& report, const fs::path& dir, const RunNames& found,
               const GameFile& written, const std::string& log_name, const std::vector<std::string>& letters,
               std::int64_t clock, const InputHashes& hashes) {
    const SaveGame before = files.load_game(dir / found.game), after = files.load_game(dir / written.name);
    const Catalogue species = files.load_catalogue(dir / found.species);
    const FileBytes species_bytes = to_bytes(species);
    const SpoilerLog log =
        traced_spoiler_log(before, after, species, {species_bytes, hashes.species, is_bundled_catalogue(species_bytes)},
                           {found.game, hashes.game}, written, {letters_read(letters), seed_of_clock(clock), clock});
    files.write_text(dir / log_name, spoiler_text(log, false));
    report.print("Spoiler log: " + log_name + "\n");
}

}  // namespace

int run_roll(const RollOptions& options, const std::function<std::int64_t()>& now, CommandFiles& files,
             Console& console) {
    const fs::path& dir = options.dir;
    if (!dir.empty()) files.require_directory(dir);
    // Several spellings of a name stop korvane's run itself, with its own texts.
    const RunNames found = files.names_in(dir, true);
    const std::string output = options.output.empty() ? found.output : options.output;
    // What the run will read is no place for what it writes, nor for the
    // console it shows it on.
    files.will_read_game_in(dir, found);
    files.refuse_console_onto_inputs();
    check_output_name(files, dir, output);
    if (!options.log.empty()) {
        check_output_name(files, dir, options.log);
        if ((dir / options.log).lexically_normal() == (dir / output).lexically_normal())
            throw ToolError(options.log + ": is the game the run writes; choose another name for the log");
    }
    std::vector<std::string> letters = options.letters;
    std::optional<int> chosen_seed = options.seed;
    if (options.code) {
        const InputHashes hashes = input_hashes(files, dir, found);
        if (const auto mismatch = roll_code_mismatch(*options.code, hashes.game, hashes.species))
            throw ToolError(*mismatch + "; nothing written");
        letters = options.code->letters;
        chosen_seed = options.code->seed;
    }
    const std::int64_t clock = options.clock ? *options.clock : chosen_seed ? clock_for_seed(*chosen_seed) : now();
    const int seed = seed_of_clock(clock);

    // korvane's own run, in the directory on the command's disk; the process
    // was readied as korvane's is: an interruption removes the temporary
    // file, a reader that leaves does not end the run.
    FolderDisk folder(files.disk(), dir.string());
    HashingDisk disk(folder);
    Environment run_environment{console, disk, [clock] { return clock; }};
    const auto chosen_output = options.output.empty() ? std::nullopt : std::optional<std::string_view>(output);
    const int status = run(letters, run_environment, chosen_output);

    // What korvane's run showed and could not deliver is lost, as it is for
    // korvane; what roll tells after it is its own, and checked.
    console.deliver();
    RollReport report(files);
    const std::string again = status == exit_complete
                                  ? "). The same galaxy again:\n    "
                                  : "): the run stopped and wrote nothing. The same run again:\n    ";
    report.print("Rolled with seed " + std::to_string(seed) + " (clock " + std::to_string(clock) + again +
                 repeat_command(letters, seed) + "\n");
    if (status == exit_complete) {
        const InputHashes hashes = hashes_read(disk, files, dir, found);
        report.print("Roll code " + roll_code(seed, letters, hashes.game, hashes.species) +
                     " (roll --code makes it again from the same save5.gam and species.new)\n");
        const std::string written = hex_digits(disk.written_hash());
        report.print(output + ": SHA-256 " + written.substr(0, short_hash_digits) + " (its first " +
                     std::to_string(short_hash_digits) + " digits)\n");
        if (!options.log.empty())
            write_log(files, report, dir, found, {output, written}, options.log, letters, clock, hashes);
    } else if (!options.log.empty()) {
        report.print(options.log + ": not written: the run made no game\n");
    }
    // The roll's code and hash are what makes it repeatable: lost, they
    // fail the command, though the run has written its game.
    if (const auto& lost = report.lost())
        throw ToolError("standard output: cannot write: " + *lost +
                        (status == exit_complete ? "; " + printable(output) + " is written" : ""));
    return status;
}

}  // namespace korvane::tools
