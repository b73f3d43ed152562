// The escape of texts from files before they reach a terminal.
#include "words/printable.h"

#include <gtest/gtest.h>

namespace korvane::tools {
namespace {

TEST(Printable, WritesOutEveryControlCharacterAndKeepsEverythingElse) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"Sable Lattice", "Sable Lattice"},
        {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},     // sets a terminal's title
        {"a\nb\tc\rd", "a\\x0Ab\\x09c\\x0Dd"},          // a forged line, among others
        {std::string("\0", 1) + "\x7F", "\\x00\\x7F"},  // NUL and DEL
        {"\xC2\x9B"
         "2J",
         "\\u009B2J"},                                            // CSI as a C1 character
        {"\xC2\x85\xC2\xA0\xC2\xBF", "\\u0085\xC2\xA0\xC2\xBF"},  // NEL; then no-break space and ¿ kept
        {"\x9B"
         "2J",
         "\\x9B2J"},  // a raw C1 byte is no UTF-8
        {"\xC3\xA9t\xC3\xA9 \xE2\x98\xBA \xF0\x9F\x9A\x80", "\xC3\xA9t\xC3\xA9 \xE2\x98\xBA \xF0\x9F\x9A\x80"},
        {"\xC0\x9B", "\\xC0\\x9B"},           // an overlong form of CSI
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
        {"\xE2\x98", "\\xE2\\x98"},           // cut short
    };
    for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

TEST(Printable, ShortensLongTextsAtACharacterAndSaysHowLong) {
    EXPECT_EQ(shortened("short"), "short");
    EXPECT_EQ(shortened(std::string(100, 'x'), 10), "xxxxxxxxxx... (100 bytes in all)");
    // The cut never splits "é" (two bytes), and the kept part is escaped too.
    EXPECT_EQ(shortened("\x1B"
                        "abcdefgh\xC3\xA9zz",
                        10),
              "\\x1Babcdefgh... (13 bytes in all)");
}

}  // namespace
}  // namespace korvane::tools
