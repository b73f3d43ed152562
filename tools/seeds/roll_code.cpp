/*
 * Turns a roll's seed, file hashes and letters into one dotted line of text and parses such a line
 * back. Letters pass through reduced on the way out and again on the way in, where a field that
 * reduced would change is refused. Reading trims and splits the text, then checks version, number
 * of fields, seed, hashes and letters in that order, so the first check that fails decides the
 * message. Bad text comes back as an error string with no code.
 */
#include "seeds/roll_code.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "run/driver.h"
#include "seeds/seed.h"
#include "species/species.h"
#include "state/settings.h"
#include "words/printable.h"

namespace korvane::tools {
namespace {

constexpr char code_mark = 'K';
constexpr char separator = '.';

// A code as it is shown to a player who gave it, kept short.
std::string named(std::string_view text) { return "roll code '" + shortened(text, 80) + "'"; }

// The cast matters: std::toupper is undefined for a negative value, which a plain char holding a
// non-ASCII byte can be.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool has(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

// Walking the table rather than the argument gives the letters in table order and drops repeats
// and strangers: "hello world" becomes "LDRHO" and "zz" becomes "Z". A sign is kept only beside a
// delta letter, so "d-" becomes "D", while "scm+-" becomes "SCM+".
std::string reduced(std::string_view arg) {
    std::string upper_arg;
    for (const char c : arg) upper_arg += upper(c);
    std::string out;
    for (const char letter : letter_table)
        if (has(upper_arg, letter)) out += letter;
    if (out.empty()) return out;
    if (std::any_of(out.begin(), out.end(), [](char c) { return has(delta_letters, c); })) {
        if (has(upper_arg, '+'))
            out += '+';
        else if (has(upper_arg, '-'))
            out += '-';
    }
    return out;
}

// substr clamps its length, so a digest shorter than eight digits gives a shorter hash instead of
// throwing.
std::string short_digits(std::string_view sha256) { return lower_case(sha256.substr(0, roll_code_hash_digits)); }

// The result has at least one field, even for empty text, so callers may read the first without a
// check. Two dots in a row or a dot at the end give an empty field. The views point into the
// caller's text.
std::vector<std::string_view> fields_of(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
        out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

std::optional<int> number_of(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading "-" but no "+", so "+5" is refused; the end test refuses trailing
    // characters as in "5x", and ec catches overflow.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

RollCodeReading refused(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

std::vector<std::string> roll_code_letters(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (const auto& arg : args)
        if (std::string letters = reduced(arg); !letters.empty()) out.push_back(std::move(letters));
    return out;
}

std::string roll_code_text(const RollCode& code) {
    std::string out = code_mark + std::to_string(roll_code_version);
    for (const std::string& field : {std::to_string(code.seed), code.game_hash, code.species_hash})
        out += separator + field;
    for (const auto& arg : code.letters) out += separator + arg;
    return out;
}

std::string roll_code(int seed, const std::vector<std::string>& args, std::string_view game_sha256,
                      std::string_view species_sha256) {
    return roll_code_text({seed, roll_code_letters(args), short_digits(game_sha256), short_digits(species_sha256)});
}

RollCodeReading read_roll_code(std::string_view text) {
    text = trimmed(text);
    const auto fields = fields_of(text);
    const std::string_view mark = fields[0];
    // A lone "K" has no digits to parse and counts as no version, as does any other first
    // character.
    const auto version = mark.size() > 1 && upper(mark[0]) == code_mark ? number_of(mark.substr(1)) : std::nullopt;
    if (!version || *version < 1)
        return refused(named(text) + " is not a roll code (a code looks like K" + std::to_string(roll_code_version) +
                       ".-816.0f3a9c21.5be0d4a7.D.Z)");
    // This comes before the count of fields, so that "K17" is reported as a newer format and not
    // as cut short.
    if (*version > roll_code_version)
        return refused(named(text) + " is of format version " + std::to_string(*version) +
                       "; these tools read version " + std::to_string(roll_code_version) +
                       ": a newer korvane-tools makes this roll");
    if (fields.size() < 4) return refused(named(text) + " is cut short: it has no seed and two file hashes");
    RollCode code;
    const auto seed = number_of(fields[1]);
    if (!seed || !is_seed(*seed))
        return refused(named(text) + ": the seed '" + shortened(fields[1]) + "' is not a number from " +
                       std::to_string(lowest_seed) + " to " + std::to_string(highest_seed));
    code.seed = *seed;
    for (const auto field : {fields[2], fields[3]})
        if (field.size() != roll_code_hash_digits || !is_hex(field))
            return refused(named(text) + ": '" + shortened(field) + "' is not the first " +
                           std::to_string(roll_code_hash_digits) + " hexadecimal digits of a SHA-256");
    code.game_hash = lower_case(fields[2]);
    code.species_hash = lower_case(fields[3]);
    for (std::size_t i = 4; i < fields.size(); ++i) {
        const std::string letters = reduced(fields[i]);
        // A field holds the letters of one argument, reduced: anything else
        // in it was not written by roll_code.
        std::string upper_field;
        for (const char c : fields[i]) upper_field += upper(c);
        // Case may differ, but order, repeats and signs may not: "ZD" reduces to "DZ" and "D-" to
        // "D", so both are refused. The empty field after a trailing dot fails too.
        if (letters.empty() || letters != upper_field)
            return refused(named(text) + ": '" + shortened(fields[i]) +
                           "' is not korvane's letters as a code holds them");
        code.letters.push_back(letters);
    }
    return {std::move(code), {}};
}

std::optional<std::string> roll_code_mismatch(const RollCode& code, std::string_view game_sha256,
                                              std::string_view species_sha256) {
    struct File {
        std::string_view name, code_hash, sha256;
    };
    // The game is compared first, so when both files differ only the game is named. Just the given
    // digest is lowered here; the code's hashes must already be lower case.
    for (const File& f :
         {File{input_file, code.game_hash, game_sha256}, File{species_file, code.species_hash, species_sha256}})
        if (short_digits(f.sha256) != f.code_hash)
            return "this roll was made from another " + std::string(f.name) + " (its SHA-256 begins " +
                   std::string(f.code_hash) + "; this one's begins " + short_digits(f.sha256) + ")";
    return std::nullopt;
}

}  // namespace korvane::tools
