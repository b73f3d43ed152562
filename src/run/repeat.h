// The one command of the companion tools that makes a run's game again:
// the same letters at the same seed, as a shell takes it.
#pragma once

#include <string>
#include <vector>

namespace korvane {

// "korvane-tools roll --seed 212 d z"; letters that start with a dash come
// after "--", and a word the shell would split or expand is quoted.
std::string repeat_command(const std::vector<std::string>& letters, int seed);

// The words, each after a blank, as a shell passes them on: " d 'z a'".
std::string shell_words(const std::vector<std::string>& words);

}  // namespace korvane
