// The two words korvane answers without running: --help and --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// When an argument is exactly "--help" or "--version" (the first such one
// counts), the text to print instead of a run: the short usage or the
// version line. Any other argument, "-h" or "help" among them, is letters.
std::optional<std::string> usage_or_version(const std::vector<std::string>& args);

// That argument, "--help" or "--version"; nothing when korvane runs.
std::optional<std::string> answered_word(const std::vector<std::string>& args);

}  // namespace korvane
