// Texts of the saved game: zero-terminated byte strings inside fixed-width
// fields, never read or written past their field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// The text of a field: its bytes up to the first zero, or the whole field.
template <std::size_t N>
std::string_view text_of(const std::array<std::int8_t, N>& field) noexcept {
    const char* p = reinterpret_cast<const char*>(field.data());
    std::size_t n = 0;
    while (n < N && p[n] != '\0') ++n;
    return {p, n};
}

// Writes the characters of `text` and its terminating zero into `field`,
// leaving the bytes after the terminator as they were. A text that does not
// fit is cut at the end of the field, and the zero is written only when the
// field has room for it.
template <std::size_t N>
void set_text(std::array<std::int8_t, N>& field, std::string_view text) noexcept {
    std::size_t n = 0;
    for (; n < N && n < text.size() && text[n] != '\0'; ++n) field[n] = static_cast<std::int8_t>(text[n]);
    if (n < N) field[n] = 0;
}

}  // namespace korvane
