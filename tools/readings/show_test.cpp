// `show`: the summary of a generated game, checked field by field against the
// records it was read from.
#include "readings/show.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "sample/generate.h"
#include "words/game_text.h"

namespace korvane::tools {
namespace {

// GoogleTest builds a new fixture for each test, so every test may overwrite records in its own
// copy of the game without disturbing the others. Literals such as "Sample galaxy 7" depend on the
// seed given here.
class ShowTest : public ::testing::Test {
protected:
    SaveGame game = make_sample_game(7);
};

TEST_F(ShowTest, HeaderCarriesTheRecordsValues) {
    // The sum is 135536, the value expected below. Its lower 16 bits equal those of 70000, so a
    // summary that cut the seed to 16 bits would show 4464 and fail.
    game.header.random_seed = 70000u + 0x10000u;  // differs from the start seed in its upper bits
    game.player_n = 6;
    const Json summary = show_json(game);
    EXPECT_EQ(summary["schema"], "korvane-show");
    EXPECT_EQ(summary["schema_version"], show_schema_version);
    const Json h = summary["header"];
    EXPECT_EQ(h["description"], "Sample galaxy 7");
    EXPECT_EQ(h["game_type"], 0);
    EXPECT_EQ(h["difficulty"], game.header.game_difficulty);
    EXPECT_EQ(h["colony_count"], 8);
    EXPECT_EQ(h["player_count"], 6);
    // The cast brings the record's value to the unsigned type the summary holds, so both sides
    // compare as the same type.
    EXPECT_EQ(h["start_of_game_seed"], static_cast<std::uint32_t>(game.header.start_of_game_seed));
    EXPECT_EQ(h["random_seed"], 135536u);
    EXPECT_EQ(h["stars_in_use"], static_cast<int>(game.star_n));
    const std::string text = show_text(game);
    // One search covers both seeds and the remark after them, so it also fails if the comparison
    // picks the wrong remark.
    EXPECT_NE(text.find("seeds: start of game " + std::to_string(game.header.start_of_game_seed) +
                        ", current 135536 (they differ: not saved at the start)"),
              std::string::npos)
        << text;
}

TEST_F(ShowTest, PlayersShowTheirRaceGovernmentBonusesTraitsAndContacts) {
    s_player& p = game.player[3];
    set_text(p.name, "Orsolan & Co");
    // Clearing the profile first removes the race the sample gave this player. The exact checks on
    // traits and on the bonuses line need that.
    p.profile = {};
    p.profile.current_government = 5;
    p.profile.ship_attack = -20;
    p.profile.telepathic = 1;
    p.profile.lucky = 2;                   // a flag byte that is not 1 shows its value
    p.contact = {1, 0, 2, 0, 1, 1, 0, 0};  // only entries of 1 are contacts
    game.player_n = 3;
    const Json players = show_json(game)["players"];
    // Eight players are expected although player_n is 3, because slots out of play are listed too.
    ASSERT_EQ(players.size(), 8u);
    const Json& j = players[3];
    EXPECT_EQ(j["name"], "Orsolan & Co");
    EXPECT_EQ(j["race_name"], std::string(text_of(p.race_name)));
    EXPECT_EQ(j["government"], 5);
    EXPECT_EQ(j["bonuses"]["ship_attack"], -20);
    // The JSON keeps all nine bonuses, zeros included, while the text checked below shows only the
    // one that is not zero.
    EXPECT_EQ(j["bonuses"].size(), 9u);
    // Comparing the whole object also proves that flags left at zero are absent.
    EXPECT_EQ(j["traits"], (Json{{"telepathic", 1}, {"lucky", 2}}));
    EXPECT_EQ(j["contacts"], Json::array({0, 4, 5}));
    EXPECT_FALSE(j["in_play"].get<bool>());  // slot 3 with 3 players in play
    EXPECT_TRUE(players[2]["in_play"].get<bool>());
    const std::string text = show_text(game);
    EXPECT_NE(text.find("slot 3  Orsolan & Co (race "), std::string::npos);
    EXPECT_NE(text.find("government 5,"), std::string::npos) << text;
    // The line break closes the expected line, so a further bonus after ship attack would fail the
    // check.
    EXPECT_NE(text.find("bonuses: ship attack -20\n"), std::string::npos) << text;
    EXPECT_NE(text.find("traits: telepathic, lucky (2)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("in contact with slots: 0, 4, 5\n"), std::string::npos);
}

// Empties one record, fills one far behind the rest and gives a third a planet number out of
// range, then checks that the list follows the records and not a count.
TEST_F(ShowTest, ColoniesAreTheRecordsInUseWithTheirOwnersPlanetsAndClimates) {
    game.colony[2].owner = -1;   // an empty record is not a colony
    game.colony[120].owner = 4;  // a colony anywhere in the section is one
    game.colony[120].planet = 359;
    game.colony[5].planet = 2000;  // a planet number past the table is shown as such
    const Json colonies = show_json(game)["colonies"];
    std::vector<int> positions;
    for (const auto& c : colonies) positions.push_back(c["position"].get<int>());
    // Record 2 drops out and record 120 comes in, so there are still eight entries, but from the
    // third on the place in the list differs from the record number.
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 120}));
    const Json& first = colonies[0];
    const s_colony& c0 = game.colony[0];
    const s_planet_data& p0 = game.planet[static_cast<std::size_t>(c0.planet)];
    EXPECT_EQ(first["owner"], 0);
    EXPECT_EQ(first["owner_name"], std::string(text_of(game.player[0].name)));
    EXPECT_EQ(first["climate"], c0.climate);
    EXPECT_EQ(first["planet"]["index"], static_cast<int>(c0.planet));
    EXPECT_EQ(first["planet"]["climate"], p0.climate);
    EXPECT_EQ(first["planet"]["star_name"],
              std::string(text_of(game.star[static_cast<std::size_t>(p0.star_index)].name)));
    // Entry 4 is record 5, the one with planet 2000, because record 2 was skipped. Entry 7 is
    // record 120.
    EXPECT_TRUE(colonies[4]["planet"].is_null());
    EXPECT_EQ(colonies[7]["planet"]["index"], 359);
}

// The text speaks a player's words: no record field name, and the codes the
// saved game does not name are told so.
TEST_F(ShowTest, TheTextNamesNoRecordField) {
    // Matches lower-case words or digits joined by underscores, such as food2_per_farmer. The same
    // words with spaces between them pass.
    const std::regex field_name(R"(\b[a-z0-9]+(_[a-z0-9]+)+\b)");
    for (const std::uint32_t seed : {1u, 2u, 11u}) {
        // The text needs a variable of its own, since the match result points into it and is read
        // again for the failure message.
        const std::string text = show_text(make_sample_game(seed));
        std::smatch found;
        EXPECT_FALSE(std::regex_search(text, found, field_name)) << found.str() << " in\n" << text;
        EXPECT_NE(text.find(std::string(government_legend)), std::string::npos);
        EXPECT_NE(text.find(std::string(xenon_legend)), std::string::npos);
    }
}

// Sets two special codes that have a name and one that has none, which must fall back to its
// number, as in "special 3".
TEST_F(ShowTest, StarsInUseWithNamesOwnersAndSpecials) {
    game.star_n = 12;
    game.star[4].system_special = 9;
    game.star[5].system_special = 10;
    game.star[6].system_special = 3;
    const Json stars = show_json(game)["stars"];
    // The list must follow the star_n set above and not the size of the star table.
    ASSERT_EQ(stars.size(), 12u);
    EXPECT_EQ(stars[0]["name"], "Orion");
    EXPECT_EQ(stars[4]["special"], "space monsters");
    EXPECT_EQ(stars[5]["special"], "artifacts");
    EXPECT_EQ(stars[6]["special"], "special 3");
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(stars[i]["owner"], game.star[i].owner);
        EXPECT_EQ(stars[i]["x"], static_cast<int>(game.star[i].x));
    }
}

// The seven ships counted split into two Guardians, one monster, one other owner, two ships of
// slot 2 and one of slot 7. Each branch of the count is reached.
TEST_F(ShowTest, ShipCountsKeepMonstersAndGuardiansApart) {
    game.ship_n = 7;
    const auto ship = [&](std::size_t i, const char* name, int owner) {
        set_text(game.ship[i].d.name, name);
        game.ship[i].owner = static_cast<std::int8_t>(owner);
    };
    ship(0, "Guardian", 10);
    ship(1, "Guardian", 3);      // a Guardian is one whatever its owner
    ship(2, "Guardian II", 11);  // not a Guardian: a monster
    ship(3, "Scout", 2);
    ship(4, "Frigate", 2);
    ship(5, "Hauler", 8);  // neither a player nor a monster
    ship(6, "Lancer", 7);
    // This record lies past ship_n. If it were counted, slot 1 would gain an entry and by_player
    // would hold three.
    ship(7, "Beyond the count", 1);
    const Json ships = show_json(game)["ships"];
    EXPECT_EQ(ships["in_use"], 7);
    EXPECT_EQ(ships["guardians"], 2);
    EXPECT_EQ(ships["monsters"], 1);
    EXPECT_EQ(ships["other_owners"], 1);
    // Slots without ships are left out, so slot 7 is found at entry 1.
    ASSERT_EQ(ships["by_player"].size(), 2u);
    EXPECT_EQ(ships["by_player"][0]["slot"], 2);
    EXPECT_EQ(ships["by_player"][0]["count"], 2);
    EXPECT_EQ(ships["by_player"][1]["slot"], 7);
    EXPECT_EQ(ships["by_player"][1]["count"], 1);
}

TEST_F(ShowTest, LeadersShowSkillBitsAndApplications) {
    s_leader_data& l = game.leader[65];
    set_text(l.name, "Ulvek");
    // Sets bits 0, 8 and 31, which covers the lowest and the highest bit of the 32-bit mask.
    l.general_skills = 0x80000101u;
    l.special_skills = 0u;
    // The zero entry must not appear among the applications, so 17 and 211 are what remains.
    l.tech_application = {0, 17, 211};
    const Json leaders = show_json(game)["leaders"];
    // Every leader record is listed, which is why index 65 can be used directly below.
    ASSERT_EQ(leaders.size(), leader_count);
    EXPECT_EQ(leaders[65]["name"], "Ulvek");
    EXPECT_EQ(leaders[65]["general_skills"], Json::array({0, 8, 31}));
    EXPECT_EQ(leaders[65]["special_skills"], Json::array());
    EXPECT_EQ(leaders[65]["applications"], Json::array({17, 211}));
}

TEST_F(ShowTest, TextsWithAnyByteBecomeValidJson) {
    // Clears the old name, so nothing of it is left behind the bytes copied in.
    game.star[3].name = {};
    const char odd[] = "N\xE9\x92";
    // The size includes the closing zero, so four bytes are copied and the name ends after the
    // third.
    std::memcpy(game.star[3].name.data(), odd, sizeof odd);
    const std::string dumped = show_json(game).dump();  // throws on text that is not UTF-8
    // Each byte becomes the code point of the same number, written in UTF-8: E9 turns into C3 A9,
    // and 92 into C2 92.
    EXPECT_EQ(Json::parse(dumped)["stars"][3]["name"], "N\xC3\xA9\xC2\x92");
}

}  // namespace
}  // namespace korvane::tools
