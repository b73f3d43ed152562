/*
 * Decodes text one UTF-8 sequence at a time and rewrites control characters and malformed bytes as
 * visible escapes. The decoder's result tells printable how far to step, with 0 meaning a byte to
 * escape alone. Shortening picks its cut on the raw bytes first and escapes only the kept part. No
 * state is shared between calls.
 */
#include "words/printable.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/format.h"

namespace korvane::tools {

std::size_t utf8_sequence(std::string_view s, std::size_t at, std::uint32_t& code) {
    const auto lead = static_cast<unsigned char>(s[at]);
    std::size_t length = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // least is the smallest code that needs this length: C0 9B decodes to 0x1B, below 0x80, and is
    // refused at the end.
    if ((lead & 0xE0) == 0xC0)
        length = 2, code = lead & 0x1Fu, least = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, code = lead & 0x0Fu, least = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, code = lead & 0x07u, least = 0x10000;
    else
        return 0;
    // Must precede the loop, which reads s[at + k] without a check of its own.
    if (at + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(s[at + k]);
        if ((c & 0xC0) != 0x80) return 0;
        code = (code << 6) | (c & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = 0;
        const std::size_t length = utf8_sequence(text, i, code);
        // Only one byte is passed, so decoding restarts at the next: a cut-short E2 98 gives two
        // escapes.
        if (length == 0) {
            out += format("\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(text[i])));
            ++i;
            continue;
        }
        if (code < 0x20 || code == 0x7F)
            out += format("\\x%02X", static_cast<unsigned>(code));
        else if (code >= 0x80 && code <= 0x9F)
            out += format("\\u%04X", static_cast<unsigned>(code));
        else
            out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string shortened(std::string_view text, std::size_t keep) {
    // Past this return text[keep] exists, so the loop below may read it. keep counts bytes before
    // escaping; one ESC byte shows as four characters.
    if (text.size() <= keep) return printable(text);
    std::size_t cut = keep;
    // Never inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return printable(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes in all)";
}

// The cast matters: isxdigit is undefined for negative values other than EOF, which a plain char
// above 0x7F may be.
bool is_hex(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string lower_case(std::string_view text) {
    std::string out;
    for (const char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace korvane::tools
