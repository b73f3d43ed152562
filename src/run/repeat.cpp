#include "run/repeat.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace korvane {
namespace {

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

}  // namespace

std::string shell_words(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& word : words) out += ' ' + shell_quoted(word);
    return out;
}

std::string repeat_command(const std::vector<std::string>& letters, int seed) {
    std::string out = "korvane-tools roll --seed " + std::to_string(seed);
    // Letters after "--", when one of them starts with a dash, are not taken for options.
    if (std::any_of(letters.begin(), letters.end(), [](const std::string& w) { return w.starts_with('-'); }))
        out += " --";
    return out + shell_words(letters);
}

}  // namespace korvane
