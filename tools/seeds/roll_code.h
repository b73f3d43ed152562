// A roll code: one short text that pins a roll, to paste into a chat line,
// an address (index.html#code=...) or a file name. It holds the format
// version, the seed, the first digits of the SHA-256 of the save5.gam and
// of the species.new the roll was made from, and the letters, reduced to
// what korvane reads in them:
//
//     K1.-816.0f3a9c21.5be0d4a7.D.Z.S-
//
// Dots part the fields: "K" and the format version, the seed, the two
// hashes, then one field for each argument of letters (none when there are
// none). Only letters, digits and "-", "+", "." appear in a code.
//
// This unit only reads and writes the text: the hashes come from the caller,
// which has its own digest (the tools' library, the browser's).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::tools {

// The format these tools write and read. A code of a newer format is refused
// with its version named.
inline constexpr int roll_code_version = 1;

// Hexadecimal digits of each file's SHA-256 a code holds.
inline constexpr std::size_t roll_code_hash_digits = 8;

struct RollCode {
    int seed = 0;
    std::vector<std::string> letters;  // korvane's arguments, reduced (roll_code_letters)
    std::string game_hash;             // roll_code_hash_digits of save5.gam's SHA-256, lower case
    std::string species_hash;          // the same of species.new's
};

// The arguments as korvane reads them, each reduced to its letters of the
// table in the order it tests them, upper case, and the sign that counts
// ("+" over "-") when the argument has a delta letter; an argument that has
// no letter of the table is left out. korvane makes the same game of both.
std::vector<std::string> roll_code_letters(const std::vector<std::string>& args);

// The code of a roll. The hashes are SHA-256 digests in hexadecimal (at
// least roll_code_hash_digits digits; the rest are not kept).
// REQUIRES: is_seed(seed).
std::string roll_code(int seed, const std::vector<std::string>& args, std::string_view game_sha256,
                      std::string_view species_sha256);
std::string roll_code_text(const RollCode& code);

// A code read back, or why the text is not one: a code of a newer format
// version, a seed out of range, a hash or letters that no code holds. The
// reading ignores blanks around the code and the case of its letters.
struct RollCodeReading {
    std::optional<RollCode> code;
    std::string error;  // when there is no code
};
RollCodeReading read_roll_code(std::string_view text);

// Whether the files given are the ones the roll was made from: nothing when
// both hashes agree, else what differs, naming the file ("this roll was made
// from another save5.gam ...").
std::optional<std::string> roll_code_mismatch(const RollCode& code, std::string_view game_sha256,
                                              std::string_view species_sha256);

}  // namespace korvane::tools
