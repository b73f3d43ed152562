// The words of the log for the format's fields and codes: one table, read
// the same wherever a field is shown.
#include "words/game_text.h"

#include <gtest/gtest.h>

namespace korvane::tools {
namespace {

// Each row goes through change_words alone, so it checks the label, both values and the way they
// are joined in one string.
TEST(GameText, FieldsAndCodesReadAsWords) {
    struct Case {
        std::string_view field;
        long long before, after;
        std::string_view words;
    };
    // Size 4 reads "largest (4)" but 7, outside the classes, "class 7 (unnamed)". A colony_index
    // of -1 reads "none", while picked_evolutionary_upgrade keeps its -1 as a number. Telepathic
    // from 0 to 1 has no arrow at all.
    const Case cases[] = {
        {"size", 1, 0, "size small (1) -> smallest (0)"},
        {"mineral_class", 4, 3, "minerals richest (4) -> rich (3)"},
        {"climate", 5, 8, "climate class 5 (terran, food 2) -> class 8 (food 2)"},
        {"gravity_class", 2, 1, "gravity class 2 (unnamed) -> normal gravity"},
        {"planet_special", 7, 0, "special unnamed code 7 -> none"},
        {"planet_special", 0, 10, "special none -> artifacts"},
        {"system_special", 9, 10, "special space monsters -> artifacts"},
        {"planet_type", 0, 1, "kind of body type 0 -> asteroid"},
        {"colony_index", 3, -1, "colony position 3 -> none"},
        {"food2_per_farmer", 6, 4, "food per farmer (half units) 6 -> 4"},
        {"picked_evolutionary_upgrade", -1, 0, "picked evolutionary upgrade -1 -> 0"},
        {"current_government", 1, 6, "government code 1 -> 6"},
        {"telepathic", 0, 1, "gained telepathic"},
        {"research_bonus", 1, 2, "research 1 -> 2"},
        {"size", 7, 4, "size class 7 (unnamed) -> largest (4)"},
        {"has_stargate", 0, 1, "stargate 0 -> 1"},
        {"player_n", 8, 6, "player count 8 -> 6"},
    };
    // A mismatch does not stop the loop, and the streamed field names the row; size and
    // planet_special have two rows each, told apart by the printed words.
    for (const auto& c : cases) EXPECT_EQ(change_words(c.field, c.before, c.after), c.words) << c.field;
}

}  // namespace
}  // namespace korvane::tools
