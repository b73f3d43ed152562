/*
 * Joins the reduced letters with single blanks for display, and puts the words from shell_words
 * straight after the program's name.
 */
#include "seeds/repeat.h"

#include "seeds/roll_code.h"

namespace korvane::tools {

std::string letters_read(const std::vector<std::string>& letters) {
    std::string words;
    for (const auto& word : roll_code_letters(letters)) words += (words.empty() ? "" : " ") + word;
    return words;
}

std::string korvane_command(const std::vector<std::string>& letters) { return "korvane" + shell_words(letters); }

}  // namespace korvane::tools
