#include "roll.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "files.h"
#include "game_hash.h"
#include "platform/process_guard.h"
#include "platform/stdio_console.h"
#include "platform/system_disk.h"
#include "printable.h"
#include "run/driver.h"
#include "species/species.h"
#include "state/random.h"

namespace korvane::tools {
namespace {

namespace fs = std::filesystem;

// A word the shell passes on as it is.
bool plain_word(const std::string& word) {
    if (word.empty()) return false;
    for (const char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) &&
            std::string_view("+-_.,=/:").find(c) == std::string_view::npos)
            return false;
    return true;
}

std::string shell_quoted(const std::string& word) {
    if (plain_word(word)) return word;
    std::string out = "'";
    for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The output may be any file but the two the run reads, as the directory
// spells them.
void check_output_name(const fs::path& dir, const std::string& output, const RunNames& names) {
    const fs::path target = fs::weakly_canonical(dir / output);
    for (const std::string& input : {names.game, names.species}) {
        const fs::path source = fs::weakly_canonical(dir / input);
        std::error_code ec;
        if (target == source || fs::equivalent(target, source, ec))
            throw ToolError(output + ": is the run's input " + input + "; choose another output");
    }
}

void print(const std::string& text) { std::fputs(text.c_str(), stdout); }

// The SHA-256 of the bytes korvane reads of the directory's two inputs, as
// the directory spells them: the saved game's 208,000 and the catalogue's
// 1,420.
struct InputHashes {
    std::string game, species;
};
InputHashes input_hashes(const fs::path& dir, const RunNames& found) {
    return {sha256_hex(to_bytes(load_game(dir / found.game))),
            sha256_hex(to_bytes(load_catalogue(dir / found.species)))};
}

}  // namespace

int seed_of_clock(std::int64_t clock) noexcept { return static_cast<std::int16_t>(seed_from_time(clock)); }

std::int64_t clock_for_seed(int seed) noexcept { return seed >= 0 ? seed : 0x10000 + seed; }

std::string repeat_command(const std::vector<std::string>& letters, int seed) {
    std::string out = "korvane-tools roll --seed " + std::to_string(seed);
    // Letters after "--", when one of them starts with a dash, are not taken for options.
    if (std::any_of(letters.begin(), letters.end(), [](const std::string& w) { return w.starts_with('-'); }))
        out += " --";
    for (const auto& word : letters) {
        out += ' ';
        out += shell_quoted(word);
    }
    return out;
}

int run_roll(const RollOptions& options, const std::function<std::int64_t()>& now) {
    std::error_code ec;
    if (!options.dir.empty() && !fs::is_directory(options.dir, ec))
        throw ToolError(printable(options.dir.string()) + ": not a directory");
    SystemDisk disk(options.dir.string());
    DirectoryNames names(disk);
    const RunNames found = run_names(names);
    const std::string output = options.output.empty() ? found.output : options.output;
    const fs::path dir = options.dir.empty() ? fs::path(".") : options.dir;
    check_output_name(dir, output, found);
    std::vector<std::string> letters = options.letters;
    std::optional<int> chosen_seed = options.seed;
    if (options.code) {
        const InputHashes hashes = input_hashes(dir, found);
        if (const auto mismatch = roll_code_mismatch(*options.code, hashes.game, hashes.species))
            throw ToolError(*mismatch + "; nothing written");
        letters = options.code->letters;
        chosen_seed = options.code->seed;
    }
    const std::int64_t clock = options.clock ? *options.clock : chosen_seed ? clock_for_seed(*chosen_seed) : now();
    const int seed = seed_of_clock(clock);

    // The process is readied as korvane's is: an interruption removes the
    // temporary file, a reader that leaves does not end the run.
    if (!prepare_process()) return exit_stopped;
    StdioConsole console;
    Environment env{console, disk, [clock] { return clock; }};
    const int status = options.output.empty() ? run(letters, env) : run(letters, env, output);

    std::fflush(stdout);
    const std::string again = status == exit_complete
                                  ? "). The same galaxy again:\n    "
                                  : "): the run stopped and wrote nothing. The same run again:\n    ";
    print("Rolled with seed " + std::to_string(seed) + " (clock " + std::to_string(clock) + again +
          repeat_command(letters, seed) + "\n");
    if (status == exit_complete) {
        const InputHashes hashes = input_hashes(dir, found);
        print("Roll code " + roll_code(seed, letters, hashes.game, hashes.species) +
              " (roll --code makes it again from the same save5.gam and species.new)\n");
        print(output + ": SHA-256 " + short_hash(read_file(dir / output)) + " (its first " +
              std::to_string(short_hash_digits) + " digits)\n");
    }
    // A reader of the console that left early changes nothing for korvane's
    // run, so it changes nothing for its status here either.
    std::fflush(stdout);
    std::clearerr(stdout);
    return status;
}

}  // namespace korvane::tools
