// Names found ignoring the case of ASCII letters, and only of those.
#include "platform/directory_names.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(DirectoryNames, OnlyAsciiLettersMatchInEitherCase) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"SAVE5.GAM", "save5.gam", true},
        {"sAvE5.gAm", "SaVe5.GaM", true},
        {"az", "AZ", true},
        // Bytes 0x20 apart that are not letters, and letters of other scripts.
        {"@[\\]^", "`{|}~", false},
        {"save5.g\xc4m", "save5.g\xe4m", false},          // Latin-1 capital and small a-umlaut
        {"save5.g\xc3\x84m", "save5.g\xc3\xa4m", false},  // the same in UTF-8
        {"save5.gam", "save5.gam ", false},
        {"save5.gam", "save5.ga", false},
    };
    for (const auto& c : cases) EXPECT_EQ(equal_ignoring_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(in_capitals("save6.gam\xe4"), "SAVE6.GAM\xe4");
}

TEST(DirectoryNames, TheExactNameFirstThenTheOneOtherSpelling) {
    using Kind = FoundName::Kind;
    struct Case {
        std::vector<std::string> entries;
        Kind kind;
        std::string name;
        std::vector<std::string> spellings;
    };
    const Case cases[] = {
        {{"SAVE5.GAM", "save5.gam", "Save5.gam"}, Kind::as_written, "save5.gam", {}},
        {{"other", "Save5.Gam"}, Kind::other_case, "Save5.Gam", {}},
        {{"save5.gam.bak", "save6.gam", "save5.ga"}, Kind::none, "save5.gam", {}},
        {{}, Kind::none, "save5.gam", {}},
        {{"save5.gaM", "SAVE5.GAM", "x", "Save5.gam"},
         Kind::several,
         "save5.gam",
         {"SAVE5.GAM", "Save5.gam", "save5.gaM"}},
    };
    for (const auto& c : cases) {
        const FoundName found = find_name(c.entries, "save5.gam");
        EXPECT_EQ(found.kind, c.kind) << c.name;
        EXPECT_EQ(found.name, c.name);
        EXPECT_EQ(found.spellings, c.spellings);
    }
}

}  // namespace
}  // namespace korvane
