// printf-style formatting of the console texts into a string. The compiler
// checks each call's arguments against its pattern, which is therefore always
// a literal at the call.
#pragma once

#include <cstdio>
#include <string>

#if defined(__MINGW_PRINTF_FORMAT)
#define KORVANE_PRINTF_LIKE(pattern, first) __attribute__((format(__MINGW_PRINTF_FORMAT, pattern, first)))
#else
#define KORVANE_PRINTF_LIKE(pattern, first) __attribute__((format(printf, pattern, first)))
#endif

namespace korvane {

std::string format(const char* pattern, ...) KORVANE_PRINTF_LIKE(1, 2);

}  // namespace korvane
