/*
 * Finds the first --help or --version among the arguments and returns the text that answers it,
 * with an empty optional from both functions when the arguments are letters for a run.
 */
#include "run/usage.h"

namespace korvane {
namespace {

constexpr const char* usage =
    "Usage: korvane [LETTERS]...\n"
    "Rewrites the saved game save5.gam of the current directory, with the species\n"
    "of species.new, into save6.gam. Letters count anywhere in any argument, in\n"
    "upper or lower case:\n"
    "  l        lock: every feature off (taken before all other letters)\n"
    "  d        print a summary of the settings\n"
    "  n        toggle imposing species on computer players\n"
    "  r        toggle drawing new relations\n"
    "  t        toggle the technology lock\n"
    "  z        remove space monsters\n"
    "  a        scatter artifacts\n"
    "  h        adjust home colonies and planets\n"
    "  o        draw a new plan for Orion\n"
    "  p        toggle reshuffling the players\n"
    "  s, c, m  planet size, climate, mineral delta 0; -1 when the argument\n"
    "           holds a '-', +1 when it holds a '+'\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "See korvane(1) for the whole story.\n";

}  // namespace

std::optional<std::string> answered_word(const std::vector<std::string>& args) {
    // Whole words are compared in argument order: d, --version, --help gives --version.
    for (const std::string& word : args)
        if (word == "--help" || word == "--version") return word;
    return std::nullopt;
}

std::optional<std::string> usage_or_version(const std::vector<std::string>& args) {
    const auto word = answered_word(args);
    if (!word) return std::nullopt;
    // answered_word returns one of two words, so what is not --help is --version. KORVANE_VERSION
    // must be a string literal, as it is joined to its neighbours at compile time.
    return *word == "--help" ? std::string(usage) : std::string("korvane " KORVANE_VERSION "\n");
}

}  // namespace korvane
