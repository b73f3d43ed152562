// `map`: the SVG read back as XML. One dot per star in use in its player's
// colour, the same colour for the same player on both sides of a run, every
// mark where the records put it and explained in the legend, and labels that
// never share room.
#include "map/map.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "map/map_labels.h"
#include "run/memory_run.h"
#include "sample/generate.h"
#include "savegame/codes.h"
#include "savegame/layout.h"
#include "words/game_text.h"

namespace korvane::tools {
namespace {

using tinyxml2::XMLElement;

// The parsed document, kept alive with the elements taken from it.
struct Svg {
    tinyxml2::XMLDocument doc;
    explicit Svg(const std::string& text) {
        EXPECT_EQ(doc.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS) << doc.ErrorStr();
    }
    const XMLElement* root() const { return doc.RootElement(); }
};

std::string attr(const XMLElement* e, const char* name) {
    const char* v = e ? e->Attribute(name) : nullptr;
    return v ? v : "";
}

bool has_class(const XMLElement* e, std::string_view cls) {
    const std::string all = attr(e, "class");
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t end = std::min(all.find(' ', at), all.size());
        if (std::string_view(all).substr(at, end - at) == cls) return true;
        at = end + 1;
    }
    return false;
}

// Every element under `e` (itself included) for which `keep` holds, in document order.
std::vector<const XMLElement*> all(const XMLElement* e, const std::function<bool(const XMLElement*)>& keep) {
    std::vector<const XMLElement*> out;
    if (!e) return out;
    if (keep(e)) out.push_back(e);
    for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        auto more = all(c, keep);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

std::vector<const XMLElement*> with_class(const XMLElement* e, std::string_view cls) {
    return all(e, [cls](const XMLElement* x) { return has_class(x, cls); });
}

std::vector<const XMLElement*> named(const XMLElement* e, std::string_view name) {
    return all(e, [name](const XMLElement* x) { return x->Name() == name; });
}

const XMLElement* first(const XMLElement* e, std::string_view cls) {
    const auto found = with_class(e, cls);
    return found.empty() ? nullptr : found.front();
}

std::string fill_of(const XMLElement* star) { return attr(first(star, "star-dot"), "fill"); }

// The classes of the marks drawn for a star, its dot and label aside.
std::set<std::string> marks_of(const XMLElement* star) {
    std::set<std::string> out;
    for (const XMLElement* c = star->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string cls = attr(c, "class");
        if (!cls.empty() && cls != "star-dot" && cls != "leader" && !has_class(c, "label")) out.insert(cls);
    }
    return out;
}

class MapTest : public ::testing::Test {
protected:
    SaveGame game = make_sample_game(5);
};

TEST_F(MapTest, EveryStarInUseIsOneDotInItsPlayersColour) {
    game.star_n = 20;
    game.player_n = 6;  // slots 6 and 7 out of play; their home stars are 7 and 8
    game.star[4].owner = -1;
    game.star[5].owner = 12;  // not a slot: drawn as no owner
    const Svg svg(galaxy_svg(game, "save5.gam"));
    ASSERT_NE(svg.root(), nullptr);
    EXPECT_EQ(attr(svg.root(), "xmlns"), "http://www.w3.org/2000/svg");
    EXPECT_EQ(named(svg.root(), "circle").size(), 20u);  // only stars are circles
    const auto stars = with_class(svg.root(), "star");
    ASSERT_EQ(stars.size(), 20u);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const s_star_data& s = game.star[i];
        EXPECT_EQ(attr(stars[i], "data-star"), std::to_string(i));
        EXPECT_EQ(with_class(stars[i], "star-dot").size(), 1u);
        EXPECT_EQ(fill_of(stars[i]), player_colour(is_player_slot(s.owner) ? s.owner : -1)) << "star " << i;
        EXPECT_EQ(marks_of(stars[i]).contains("out-of-play"), s.owner >= 6 && s.owner < 8) << "star " << i;
        EXPECT_EQ(marks_of(stars[i]).contains("home"), i == 1) << "star " << i;  // slot 0's home colony is there
        // A home star of a player in play names the player too (slot k's home is star k + 1).
        const std::string home_of = i >= 1 && i <= 6 ? " \xC2\xB7 " + text(game.player[i - 1].name) : "";
        if (const XMLElement* label = first(stars[i], "label")) {
            EXPECT_EQ(label->GetText(), text(s.name) + home_of);
        }
    }
    EXPECT_EQ(fill_of(stars[4]), fill_of(stars[5]));
    std::set<std::string_view> colours;
    for (int k = 0; k < 16; ++k) colours.insert(player_colour(k));
    EXPECT_EQ(colours.size(), 16u);
    EXPECT_FALSE(colours.contains(player_colour(-1)));
}

TEST_F(MapTest, StarsKeepTheirRelativePlaces) {
    game.star_n = 3;
    game.star[0].x = 0, game.star[0].y = 0;
    game.star[1].x = 100, game.star[1].y = 0;
    game.star[2].x = 100, game.star[2].y = 50;
    const Svg svg(galaxy_svg(game, "g"));
    const auto dots = with_class(svg.root(), "star-dot");
    ASSERT_EQ(dots.size(), 3u);
    const auto at = [&](std::size_t i, const char* axis) { return std::stod(attr(dots[i], axis)); };
    EXPECT_LT(at(0, "cx"), at(1, "cx"));
    EXPECT_DOUBLE_EQ(at(1, "cx"), at(2, "cx"));
    EXPECT_DOUBLE_EQ(at(0, "cy"), at(1, "cy"));
    EXPECT_LT(at(1, "cy"), at(2, "cy"));
    // One scale for both axes: 100 across is twice 50 down.
    EXPECT_NEAR(at(1, "cx") - at(0, "cx"), 2 * (at(2, "cy") - at(1, "cy")), 0.2);
}

TEST_F(MapTest, SpecialsAreMarkedBesideTheirStars) {
    game.star_n = 10;
    for (auto& s : game.star) s.system_special = no_special;
    game.star[2].system_special = space_monsters_special;
    game.star[3].system_special = space_monsters_special;
    game.star[7].system_special = artifacts_special;
    game.star[8].system_special = 3;
    const Svg svg(galaxy_svg(game, "g"));
    const auto stars = with_class(svg.root(), "star");
    ASSERT_EQ(stars.size(), 10u);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const auto marks = marks_of(stars[i]);
        EXPECT_EQ(marks.contains("monsters"), i == 2 || i == 3) << i;
        EXPECT_EQ(marks.contains("artifacts"), i == 7) << i;
        EXPECT_EQ(marks.contains("special"), i == 8) << i;
    }
}

TEST_F(MapTest, NamesAreEscapedSoAnyTextStaysWellFormed) {
    game.star_n = 9;
    game.star[1].name = {};
    const char hostile[] = "<A&B>\"q\" '\x01\x9B";  // a C0 and, read as Latin-1, a C1 control
    std::memcpy(game.star[1].name.data(), hostile, sizeof hostile);
    set_text(game.player[0].name, "Me & <you>");
    const Svg svg(galaxy_svg(game, "before: \"x\" <y>"));
    ASSERT_NE(svg.root(), nullptr);
    EXPECT_STREQ(first(with_class(svg.root(), "star")[1], "label")->GetText(), "<A&B>\"q\" '?? \xC2\xB7 Me & <you>");
    EXPECT_STREQ(first(svg.root(), "title")->GetText(), "before: \"x\" <y>");
    EXPECT_NE(std::string(first(first(svg.root(), "legend-player"), "legend")->GetText()).find("Me & <you>"),
              std::string::npos);
}

TEST_F(MapTest, TextsTooLongForTheirPlaceAreCutAtAWholeCharacter) {
    std::string title;
    for (int i = 0; i < 80; ++i) title += "a\xC3\x86";  // an a and Latin-1 Æ as UTF-8 (two bytes)
    const Svg svg(galaxy_svg(game, title));
    const std::string shown = first(svg.root(), "title")->GetText();
    const std::string ellipsis = "\xE2\x80\xA6";
    ASSERT_GT(shown.size(), ellipsis.size());
    EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis);
    const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
    EXPECT_EQ(title.compare(0, kept.size(), kept), 0);
    EXPECT_NE(static_cast<unsigned char>(title[kept.size()]) & 0xC0, 0x80);  // cut between characters
    EXPECT_LE(text_width(shown, 15), 640 - 2 * 12);
    // The longest such cut: one more character would not fit.
    const std::size_t next = static_cast<unsigned char>(title[kept.size()]) < 0x80 ? 1 : 2;
    EXPECT_GT(text_width(title.substr(0, kept.size() + next) + ellipsis, 15), 640 - 2 * 12);
}

// After a run in which every player moved to lookup[slot], slots from
// `kept` on left play, and the record now in slot 7 matches nobody.
SaveGame moved(const SaveGame& before, const std::array<int, player_count>& lookup, int kept) {
    SaveGame after = before;
    after.player_n = static_cast<std::int16_t>(kept);
    for (std::size_t b = 0; b < player_count; ++b) after.player[static_cast<std::size_t>(lookup[b])] = before.player[b];
    after.player[7].home_planet_id = static_cast<std::int16_t>(after.player[7].home_planet_id + 1);
    for (int i = 0; i < stars_in_use(after); ++i) {
        s_star_data& s = after.star[static_cast<std::size_t>(i)];
        if (is_player_slot(s.colonize_player))
            s.owner = s.colonize_player = static_cast<std::int8_t>(lookup[static_cast<std::size_t>(s.colonize_player)]);
    }
    return after;
}

TEST_F(MapTest, EachPlayerKeepsOneColourAcrossTheRun) {
    const std::array<int, player_count> lookup = {0, 3, 1, 2, 7, 4, 5, 6};
    const SaveGame after = moved(game, lookup, 6);
    ASSERT_EQ(game.star[10].colonize_player, -1);  // owned by slot 3 without a settler: not moved
    ASSERT_EQ(game.star[10].owner, 3);
    const Svg svg(galaxy_svg(game, after, {"before: a", "after: b"}));
    const auto panels = with_class(svg.root(), "panel");
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(attr(svg.root(), "width"), "1280.0");
    const auto before_stars = with_class(panels[0], "star"), after_stars = with_class(panels[1], "star");
    ASSERT_EQ(before_stars.size(), after_stars.size());
    int settled = 0;
    for (std::size_t i = 0; i < before_stars.size(); ++i) {
        // The same star at the same place in both panels.
        EXPECT_EQ(attr(first(before_stars[i], "star-dot"), "cx"), attr(first(after_stars[i], "star-dot"), "cx"));
        if (!is_player_slot(game.star[i].colonize_player) || i == 5) continue;  // 5: the unmatched player's
        ++settled;
        EXPECT_EQ(fill_of(before_stars[i]), fill_of(after_stars[i])) << "star " << i;
        EXPECT_EQ(fill_of(before_stars[i]), player_colour(game.star[i].colonize_player)) << "star " << i;
        EXPECT_EQ(marks_of(after_stars[i]).contains("out-of-play"), after.star[i].owner >= 6) << "star " << i;
    }
    EXPECT_EQ(settled, 7);
    // The unsettled star keeps owner 3, which after the run is the player from slot 1.
    EXPECT_EQ(fill_of(after_stars[10]), player_colour(1));
    // The record in slot 7 after the run came from nobody: a colour no one else has.
    EXPECT_EQ(fill_of(after_stars[5]), player_colour(8 + 7));  // slot 4's home star, now slot 7's
    // One legend row per player, its swatch the colour of its stars.
    const auto rows = with_class(svg.root(), "legend-player");
    std::map<std::string, std::string> colour_of_row;
    const auto slot_after = [&](int b) {
        return lookup[static_cast<std::size_t>(b)] == 7 ? -1 : lookup[static_cast<std::size_t>(b)];
    };
    for (const auto* row : rows) {
        colour_of_row[attr(row, "data-player")] = attr(first(row, "swatch"), "fill");
        const int b = std::stoi(attr(row, "data-slot-before"));
        if (b != -1) {
            EXPECT_EQ(attr(row, "data-slot-after"), std::to_string(slot_after(b))) << "slot " << b;
        }
    }
    std::set<std::string> distinct;
    for (const auto& [player, colour] : colour_of_row) {
        EXPECT_EQ(colour, player_colour(std::stoi(player)));
        distinct.insert(colour);
    }
    EXPECT_EQ(colour_of_row.size(), 9u);  // eight before, one unmatched after
    EXPECT_EQ(distinct.size(), 9u);
    for (const auto* star : after_stars)
        EXPECT_TRUE(colour_of_row.contains(attr(star, "data-player")) || attr(star, "data-player") == "-1");
}

TEST_F(MapTest, APlayerMatchedAmongRecordsAlikeIsCalledAGuess) {
    game.player[3] = game.player[2];  // two records the run cannot tell apart
    set_text(game.player[3].name, "Twin");
    const SaveGame after = moved(game, {0, 1, 3, 2, 4, 5, 6, 7}, 8);
    const Svg svg(galaxy_svg(game, after));
    int guesses = 0;
    for (const auto* row : with_class(svg.root(), "legend-player")) {
        const std::string line = first(row, "legend")->GetText();
        const bool guess = line.find("a guess") != std::string::npos;
        EXPECT_EQ(guess, attr(row, "data-slot-before") == "2" || attr(row, "data-slot-before") == "3") << line;
        guesses += guess;
    }
    EXPECT_EQ(guesses, 2);
}

// The after panel of a real run with monsters and artifacts on, at a fixed clock.
class RunMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        const SaveGame sample = make_sample_game(1);
        const MemoryRunResult run =
            run_in_memory({"ZA"}, 1000, {to_bytes(sample), to_bytes(make_sample_catalogue(1)), std::nullopt});
        ASSERT_EQ(run.status, 0) << run.transcript;
        ASSERT_TRUE(run.output);
        before = sample;
        after = *game_from_bytes(*run.output);
    }
    SaveGame before, after;
};

TEST_F(RunMapTest, ChangesAreMarkedWhereTheRecordsChanged) {
    const Svg svg(galaxy_svg(before, after));
    const auto panels = with_class(svg.root(), "panel");
    ASSERT_EQ(panels.size(), 2u);
    const auto before_stars = with_class(panels[0], "star"), after_stars = with_class(panels[1], "star");
    ASSERT_EQ(after_stars.size(), static_cast<std::size_t>(stars_in_use(after)));
    int moved_players = 0, cleared = 0, placed = 0, remade = 0;
    for (int i = 0; i < stars_in_use(after); ++i) {
        const auto& b = before.star[static_cast<std::size_t>(i)];
        const auto& a = after.star[static_cast<std::size_t>(i)];
        const auto marks = marks_of(after_stars[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(marks_of(before_stars[static_cast<std::size_t>(i)]).count("remade") == 0);
        const bool monsters_gone = b.system_special == space_monsters_special && a.system_special != b.system_special;
        EXPECT_EQ(marks.contains("monsters-removed"), monsters_gone) << "star " << i;
        cleared += monsters_gone;
        bool planet_special = false, planet_changed = false;
        for (int p = 0; p < planets_in_use(after); ++p) {
            const auto& pb = before.planet[static_cast<std::size_t>(p)];
            const auto& pa = after.planet[static_cast<std::size_t>(p)];
            if (pa.star_index != i) continue;
            planet_special |= pa.planet_special != pb.planet_special &&
                              (pa.planet_special == gold_special || pa.planet_special == gems_special ||
                               pa.planet_special == artifacts_special);
            planet_changed |= pa.climate != pb.climate || pa.size != pb.size || pa.planet_type != pb.planet_type ||
                              pa.mineral_class != pb.mineral_class || pa.gravity_class != pb.gravity_class ||
                              pa.planet_special != pb.planet_special;
        }
        // The star's artifact mark is the star's change; a planet's new special is the planet's.
        const bool artifacts = a.system_special == artifacts_special && b.system_special != a.system_special;
        EXPECT_EQ(marks.contains("artifacts-placed"), artifacts) << "star " << i;
        EXPECT_EQ(marks.contains("treasure"), planet_special) << "star " << i;
        EXPECT_EQ(marks.contains("orion"), i == orion_star) << "star " << i;
        placed += artifacts;
        if (marks.contains("remade")) {
            EXPECT_TRUE(planet_changed) << "star " << i;
            ++remade;
        }
        if (const XMLElement* label = first(after_stars[static_cast<std::size_t>(i)], "label")) {
            EXPECT_EQ(has_class(label, "renamed"), text_of(a.name) != text_of(b.name)) << "star " << i;
        }
        // A star settled before and owned after belongs to the same player.
        if (is_player_slot(b.colonize_player) && is_player_slot(a.owner)) {
            EXPECT_EQ(fill_of(before_stars[static_cast<std::size_t>(i)]),
                      fill_of(after_stars[static_cast<std::size_t>(i)]))
                << "star " << i;
            moved_players += a.owner != b.owner;
        }
    }
    // The roll moves players, clears monsters, places artifacts and re-rolls planets.
    EXPECT_GT(moved_players, 0);
    EXPECT_GT(cleared, 0);
    EXPECT_GT(placed, 0);
    EXPECT_GT(remade, 0);
}

TEST_F(RunMapTest, TheAfterGameAloneKeepsThePairsColoursMarksAndTitleBlock) {
    const Svg pair(galaxy_svg(before, after, {}, nullptr, {"Korvane 9 \xC2\xB7 seed 5", false}));
    const Svg alone(galaxy_svg(before, after, {}, nullptr, {"Korvane 9 \xC2\xB7 seed 5", true}));
    const auto pair_panels = with_class(pair.root(), "panel"), panels = with_class(alone.root(), "panel");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(attr(panels[0], "data-role"), "after");
    const auto stars = with_class(panels[0], "star"), pair_stars = with_class(pair_panels[1], "star");
    ASSERT_EQ(stars.size(), pair_stars.size());
    for (std::size_t i = 0; i < stars.size(); ++i) {
        EXPECT_EQ(fill_of(stars[i]), fill_of(pair_stars[i])) << "star " << i;
        EXPECT_EQ(marks_of(stars[i]), marks_of(pair_stars[i])) << "star " << i;
    }
    for (const Svg* svg : {&pair, &alone})
        EXPECT_STREQ(first(svg->root(), "about")->GetText(), "Korvane 9 \xC2\xB7 seed 5");
    EXPECT_EQ(with_class(alone.root(), "legend-player").size(), with_class(pair.root(), "legend-player").size());
}

TEST_F(RunMapTest, TheLegendExplainsEveryMarkAndColour) {
    const Svg svg(galaxy_svg(before, after));
    std::set<std::string> drawn, explained, players, rows;
    for (const auto* star : with_class(svg.root(), "star")) {
        const auto marks = marks_of(star);
        drawn.insert(marks.begin(), marks.end());
        if (has_class(first(star, "label"), "renamed")) drawn.insert("renamed");
        players.insert(attr(star, "data-player"));
    }
    for (const auto* key : with_class(svg.root(), "legend-mark"))
        for (const XMLElement* c = key->FirstChildElement(); c; c = c->NextSiblingElement())
            explained.insert(has_class(c, "renamed") ? "renamed" : attr(c, "class"));
    for (const auto* row : with_class(svg.root(), "legend-player")) rows.insert(attr(row, "data-player"));
    for (const auto& mark : drawn) EXPECT_TRUE(explained.contains(mark)) << mark;
    for (const auto& player : players) EXPECT_TRUE(player == "-1" || rows.contains(player)) << player;
    EXPECT_GE(drawn.size(), 5u);
}

// Any bytes at all: counts past the tables, owners and star indexes out of
// range, names without a terminator. The picture stays well-formed and
// draws exactly the stars in use.
TEST(MapOfAnyBytes, StaysWellFormedWithOneDotPerStarInUse) {
    std::mt19937 dice(11);
    const auto noise = [&] {
        std::vector<std::byte> image(save_file_size);
        for (auto& b : image) b = static_cast<std::byte>(dice());
        return *game_from_bytes(image);
    };
    for (int round = 0; round < 8; ++round) {
        SaveGame before = noise(), after = noise();
        if (round % 2) after.star_n = before.star_n = static_cast<std::int16_t>(round * 9);  // some within the table
        const Svg svg(galaxy_svg(before, after, {"a", "b"}));
        ASSERT_NE(svg.root(), nullptr) << "round " << round;
        const auto panels = with_class(svg.root(), "panel");
        ASSERT_EQ(panels.size(), 2u);
        EXPECT_EQ(with_class(panels[0], "star-dot").size(), static_cast<std::size_t>(stars_in_use(before)));
        EXPECT_EQ(with_class(panels[1], "star-dot").size(), static_cast<std::size_t>(stars_in_use(after)));
        EXPECT_EQ(named(svg.root(), "circle").size(),
                  static_cast<std::size_t>(stars_in_use(before) + stars_in_use(after)));
    }
}

TEST(LabelPlacer, LabelsStayInTheAreaClearOfMarksAndOfEachOther) {
    // Seventy-two stars, as many as a game holds, scattered over a plot the size of a panel's.
    const Box area{0, 0, 640, 470};
    LabelPlacer placer(area);
    std::mt19937 dice(7);
    std::uniform_real_distribution<double> x(34, 606), y(34, 436);
    std::vector<Box> marks, labels;
    for (int i = 0; i < 72; ++i) marks.push_back(around_point(x(dice), y(dice), 6));
    for (const Box& m : marks) placer.block(m);
    int unplaced = 0;
    for (const Box& m : marks) {
        const auto spot = placer.place(m, text_width("Wengolden", 10), 10);
        if (!spot) {
            ++unplaced;
            continue;
        }
        EXPECT_TRUE(area.contains(spot->box));
        for (const Box& other : marks) EXPECT_FALSE(spot->box.intersects(other));
        for (const Box& other : labels) EXPECT_FALSE(spot->box.intersects(other));
        labels.push_back(spot->box);
    }
    EXPECT_GE(labels.size(), 66u);  // crowded, yet nearly all find room
    EXPECT_EQ(labels.size() + static_cast<std::size_t>(unplaced), marks.size());
    // A text wider than the area finds no spot at all.
    EXPECT_FALSE(LabelPlacer(area).place(around_point(320, 235, 5), 700, 10));
}

TEST(LabelPlacer, APreferredSpotIsTakenWhenFreeAndTheBoxMatchesTheAnchor) {
    const Box area{0, 0, 400, 400};
    for (int k = 0; k < LabelPlacer::candidate_count(); ++k) {
        LabelPlacer placer(area);
        const auto spot = placer.place(around_point(200, 200, 6), 50, 10, k);
        ASSERT_TRUE(spot);
        EXPECT_EQ(spot->candidate, k);
        EXPECT_FALSE(spot->box.intersects(around_point(200, 200, 6)));
        const Box box = text_box(spot->x, spot->baseline, spot->anchor, 50, 10);
        EXPECT_DOUBLE_EQ(box.left, spot->box.left);
        EXPECT_DOUBLE_EQ(box.width(), 50);
    }
}

TEST(TextWidth, WideLettersCountForMoreAndEveryCharacterForSomething) {
    EXPECT_GT(text_width("WWW", 10), text_width("iii", 10));
    EXPECT_GT(text_width("Ab", 20), 2 * text_width("Ab", 10) - 1e-9);
    EXPECT_DOUBLE_EQ(text_width("", 10), 0);
    EXPECT_DOUBLE_EQ(text_width("\xC3\xA9", 10), text_width("\xC3\x86", 10));  // one character each, not two
    EXPECT_GT(text_width("\xC3\xA9", 10), 0);
}

}  // namespace
}  // namespace korvane::tools
