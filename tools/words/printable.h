// Texts from files, made safe to show: the tools print names and values that
// a saved game or a catalogue holds, and such bytes must never reach a
// terminal as commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::tools {

// The length of the UTF-8 sequence at `at` and the character it encodes in
// `code`, or 0 when the bytes there are not UTF-8 (overlong forms and
// surrogates too). REQUIRES: at < text.size().
std::size_t utf8_sequence(std::string_view text, std::size_t at, std::uint32_t& code);

// The text with every control character written out: C0 characters and DEL
// as "\x1B", C1 characters (U+0080..U+009F) as "\u009B", and bytes that are
// not UTF-8 as "\xFF". Everything else, other scripts included, is kept.
// Every text renderer passes names and file names through here; JSON output
// stays exact instead.
std::string printable(std::string_view text);

// The text, made printable and cut after about `keep` characters with the
// length of the whole said, so that a huge value cannot flood a message.
std::string shortened(std::string_view text, std::size_t keep = 60);

// Every character a hexadecimal digit (true for the empty text).
bool is_hex(std::string_view text);

// The text with its ASCII capitals made small.
std::string lower_case(std::string_view text);

}  // namespace korvane::tools
