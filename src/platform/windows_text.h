// Windows takes file names as UTF-16; the program holds them as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace korvane {

std::wstring wide(std::string_view text);
std::string narrow(std::wstring_view text);

}  // namespace korvane
