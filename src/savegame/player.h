// The player record: one player's whole state. The player pass changes the
// fields noted below; every other byte is carried through as read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "savegame/fields.h"
#include "savegame/layout.h"
#include "savegame/little.h"
#include "savegame/race_profile.h"
#include "savegame/record.h"
#include "savegame/ship.h"

namespace korvane {

// One settler transport: two words of bit-fields, counted from the least
// significant bit. Never changed; kept as the raw words so the unused bits
// 10-15 of the second word go out exactly as they came in.
struct Settler_Info {
    // The low byte comes first in the file, so source_colony is the first byte of the entry and
    // dest_planet the second. Source 3 with destination 17 is the word 0x1103, stored as 03 11;
    // route & 0xFF gives back 3 and route >> 8 gives back 17.
    le_u16 route;  // source_colony 0-7, dest_planet 8-15
    // Player 2, eta 5 and job 1 with the unused bits clear make 0x0152, stored as 52 01. A real
    // bit-field struct would leave the placing of the bits to the compiler, while masks and shifts
    // on a plain word read the same everywhere.
    le_u16 bits;   // player 0-3, eta 4-7, job 8-9, unused 10-15
};

// The size counts 25 times over in s_player: settlers runs from 66 to 166, and one extra byte per
// entry would push total_pop from 166 to 191.
static_assert(sizeof(Settler_Info) == 4);
static_assert(Record<Settler_Info>);
// An explicit specialization has to stand before the first use of fields_of for this type, so the
// table stays between the struct and the check that reads it.
template <>
inline constexpr std::array<Field, 2> fields_of<Settler_Info> = {{
    KORVANE_FIELD(Settler_Info, route, 0),
    KORVANE_FIELD(Settler_Info, bits, 2),
}};
static_assert(covers_record<Settler_Info>(fields_of<Settler_Info>));

// The tables sized player_count are indexed by player slot; the other
// eight-entry tables are carried as they are, never reindexed.
struct s_player {
    std::int8_t picture;
    // The elements are std::int8_t, not char, so a byte such as 0xE9 reads as -23 and needs a cast
    // to unsigned before it is used as a character code or a table index. The text has 20 bytes,
    // offsets 1 to 20; a longer write would run into race_name.
    bytes_n<20> name;       // text; replaced from the imposed species
    // This text has 15 bytes against the 20 of name, so a length limit that fits one does not fit
    // the other. Byte 36, just past its end, is eliminated.
    bytes_n<15> race_name;  // text; replaced from the imposed species
    std::int8_t eliminated;
    std::int8_t race;
    std::int8_t color;
    std::int8_t personality;  // replaced from the imposed species
    std::int8_t objectives;   // replaced from the imposed species
    // This field starts at the odd offset 41. A plain std::int16_t would normally be aligned to an
    // even address, which would insert a padding byte here and shift the rest of the record; le16
    // has alignment 1 and stays in place.
    le16 home_planet_id;
    le16 network_player_id;
    std::int8_t player_done_flags;
    // Unsigned, unlike the le16 fields around it: the bytes FF FF read as 65535 here and as -1
    // there.
    le_u16 dead_field;
    std::int8_t research_breakthrough;
    std::int8_t tax_rate;
    // Like every le16 it converts to a signed 16-bit value on reading and narrows on assignment.
    // Arithmetic on it is done in int, so 32767 + 1 comes out as 32768 but is stored as -32768.
    // There is no compound assignment; a change is written as a read followed by an assignment.
    le16 bc;
    le16 n_freighters;
    le16 surplus_freighters;
    le16 dfs;
    le16 command_points;
    le16 command_points_used;
    le16 food_freighted;
    le16 settlers_freighted;
    // All 25 entries are present whether or not they are in use, 100 bytes in total. The array has
    // no count of its own beside it.
    std::array<Settler_Info, 25> settlers;
    le16 total_pop;
    le16 food_produced;
    le16 industry_produced;
    le16 research_produced;
    le16 bc_produced;
    le16 surplus_food;
    le16 surplus_bc;
    le16 total_maintenance;
    le16_n<6> maintenance;
    // Carried bytes still hold their place: without these two, tech_fields would start at 194
    // instead of 196 and every later field would be read from the wrong bytes.
    bytes_n<2> silly3;
    bytes_n<83> tech_fields;
    // The application number is the index, so application 211 is the last byte, at 279 + 211 =
    // 490, just before research_accumulated. Number 0 has a byte here as well, although a leader's
    // tech_application uses 0 for an empty slot.
    bytes_n<tech_application_count> tech_applications;  // state per application; 0, 1 or 3 when rewritten
    le16 research_accumulated;
    std::int8_t captured_orion;
    std::int8_t captured_antares;
    std::int8_t won_council_vote;
    // An eight-entry table spelled with a literal 8 has the same type as one spelled with
    // player_count, so the compiler cannot tell a reindexed table from a carried one. The spelling
    // is the only mark; keep it right when adding or changing a table.
    le16_n<8> player_defeated;
    le_u16 captured_population;
    std::int8_t last_attacker;
    std::int8_t ship_design_theme;
    std::int8_t ship_special_theme;
    bytes_n<4> tech_apps_learned;
    bytes_n<17> tech_modifiers;
    bytes_n<20> dfs2;
    bytes_n<8> hyper_advanced_tech;
    le16 total_known_tech_cost;
    std::int8_t knows_racial_stats;
    le16_n<8> last_tech_report_date;
    // Eight rows of 27 bytes, row after row, fill 585 to 800. The first index picks the row and
    // the second the byte in it, so [1][0] is at 612.
    std::array<bytes_n<27>, 8> player_tech_applications;
    std::int8_t current_research_field;
    std::int8_t current_research_application;
    std::int8_t got_new_app;
    le16 ship_range;
    // Six designs span 806 to 1399, which makes each 99 bytes. A change to the size of
    // s_ship_design therefore moves everything in this record from ships_built on.
    std::array<s_ship_design, 6> ship_designs;  // never read or changed here
    le16_n<6> ships_built;
    // Only the exact value 1 counts: a 2 read from the file goes out as 0, not as 1. Code that
    // tests for nonzero before the reindexing can thus disagree with the table written afterwards.
    bytes_n<player_count> contact;         // 1: in contact with that slot; reindexed, anything but 1 becomes 0
    // The mask depends on contact, so it has to be rebuilt after contact has its final order and
    // values. Contact with slots 0, 2 and 7 gives 1 + 4 + 128 = 133, the byte 0x85, which reads
    // back as -123 from this signed field; test a bit with a mask, not by the sign or size of the
    // value.
    std::int8_t just_established_contact;  // player mask, bit k set exactly when contact[k] is 1; rebuilt
    // Entry k speaks of the same slot as contact[k], so both tables must be moved by the same
    // mapping or a count ends up beside another player's contact flag.
    bytes_n<player_count> n_times_established_contact;  // contact count per slot; reindexed
    bytes_n<player_count> within_range;  // 1: within range of that slot; reindexed, anything but 1 becomes 0
    std::int8_t do_not_research;
    std::int8_t offensive_stagepoint;
    std::int8_t best_ftl_drive;
    std::int8_t ship_speed;
    std::int8_t officer_for_hire;
    le16 n_trade_pops;
    le16_n<8> current_trade_agreement_level;
    le16_n<8> trade_agreement_goal;
    le16 n_research_pops;
    le16_n<8> current_research_agreement_level;
    le16_n<8> research_agreement_goal;
    std::int8_t fighter_beam_type;
    std::int8_t fighter_bomb_type;
    le16 total_research;
    le16 total_ships;
    // Eight unsigned 32-bit values, 1516 to 1547. A record is 3753 bytes, an odd number, so
    // records in the table start at odd and even offsets in turn and no member could stay aligned
    // in all of them; le_u32 assembles its value byte by byte instead.
    std::array<le_u32, 8> total_ship_strength;
    le16 total_colonies;
    std::int8_t failed_to_expand;
    // Despite the likeness to contact, this table keeps its order when contact is reindexed.
    bytes_n<8> first_contact;
    // The index is the other player's slot, so the zero entry differs from record to record:
    // relations[3] is 0 in the record of slot 3 and may hold a drawn value in the others.
    bytes_n<player_count> relations;       // relation toward each slot, 0 at the own slot; may be drawn anew
    // Drawing the two tables together keeps them in step; a change that redraws only one would
    // leave a relation and its base from different draws.
    bytes_n<player_count> base_relations;  // base relation toward each slot, 0 at the own slot; drawn with relations
    bytes_n<32> sillyy;
    bytes_n<8> treaty;
    bytes_n<8> trade_treaty;
    bytes_n<8> research_treaty;
    le16_n<8> tribute_treaty;
    bytes_n<8> diplomacy_incident;
    bytes_n<8> diplomacy_message;
    le16_n<8> diplomacy_severity;
    le16_n<8> diplomacy_value;
    le16_n<8> diplomacy_system;
    le16_n<8> treaty_modifier;
    le16_n<8> trade_modifier;
    le16_n<8> tech_exchange_modifier;
    le16_n<8> peace_modifier;
    bytes_n<8> last_bad_diplomatic_incident;
    bytes_n<8> broken_treaties_modifier;
    bytes_n<8> last_broken_treaty;
    bytes_n<8> last_gift;
    le16_n<8> ship_war_losses;
    le16_n<8> colony_war_losses;
    bytes_n<8> biological_weapons_flag;
    bytes_n<8> time_since_last_attack;
    bytes_n<8> threats;
    bytes_n<8> dishonored_flag;
    bytes_n<8> peace_duration;
    le16_n<8> last_turn_diplomacy_severity;
    bytes_n<8> last_broken_treaty_type;
    bytes_n<8> last_turn_treaty;
    bytes_n<8> diplomacy_proposal_request;
    bytes_n<8> diplomacy_proposal_tribute_bribe;
    bytes_n<8> diplomacy_proposal_tech_bribe1;
    bytes_n<8> diplomacy_proposal_tech_bribe2;
    le16_n<8> diplomacy_proposal_gold_bribe;
    bytes_n<8> diplomacy_proposal_war_player;
    // The trailing underscore is part of the name, and the field table below spells it the same
    // way; a rename has to be made in both places.
    le16_n<8> diplomacy_proposal_exchange_max_;
    bytes_n<8> diplomacy_proposal_exchange_tech;
    le16_n<8> diplomacy_proposal_system_bribe;
    le16 sneak_attack_planet;
    std::int8_t sneak_attack_message;
    std::int8_t sneak_attack_player;
    std::int8_t council_threat;
    le16_n<8> reward_amount;
    bytes_n<8> reward_tech;
    bytes_n<8> reward_attack_player;
    le16 food_shortage_duration;
    bytes_n<8> trust_worthiness;
    bytes_n<8> trust_breaker_player;
    bytes_n<8> trust_breaker_treaty;
    bytes_n<8> stop_spying_duration;
    bytes_n<8> stop_blockading_duration;
    std::int8_t war_buildup_duration;
    le16_n<8> last_diplomacy_proposal_turn;
    le16_n<8> diplomacy_proposal_rejection;
    le16_n<8> opportunity_planet_num;
    le16_n<8> opportunity_planet_value;
    le16_n<8> opportunity_actual_attacker_rati;
    le16_n<8> temp_diplomacy_dummy1;
    bytes_n<8> diplomacy_demand_rejection_messa;
    bytes_n<8> last_diplomacy_threat_turn;
    bytes_n<8> delayed_diplomacy_orders;
    // The block is 31 bytes, 2207 to 2237, and has the same type as the one after it, so a single
    // assignment copies it whole.
    s_race_profile profile;                    // profile bytes 0..30, current_government to warlord
    // Being a separate copy, it does not follow later writes to profile. The snapshot has to be
    // taken once profile is complete, and the raising done after that, since a fresh snapshot
    // would overwrite the raised values.
    s_race_profile evolutionary_upgrade;       // the mirror: a snapshot of profile that make_mutate raises
    // This flag and the next take their value from the same species field, so they are equal once
    // a species has been imposed.
    std::int8_t picked_evolutionary_upgrade;   // set from the imposed species' picked_evolutionary_upgrade
    std::int8_t applied_evolutionary_upgrade;  // set from the imposed species' picked_evolutionary_upgrade
    // The four history tables are unsigned, unlike the byte tables above: a stored 200 reads as
    // 200, not as -56. Together they take 4 * 350 = 1400 bytes, 2271 to 3670.
    ubytes_n<350> fleet_history;
    ubytes_n<350> tech_history;
    ubytes_n<350> population_history;
    ubytes_n<350> production_history;
    bytes_n<2> silly2;
    bytes_n<8> spies;
    std::int8_t history_btns;
    std::int8_t ignoring;
    bytes_n<8> peace_flags;
    std::int8_t cheated;
    le16 stardate_last_offered_hero;
    std::int8_t current_zoom_level;
    le16 cur_map_x;
    le16 cur_map_y;
    std::int8_t council_voted_for;
    // A single byte here, while s_star_data has an eight-byte member of the same name; the two
    // field tables are kept apart by record type.
    std::int8_t surrender_to;
    le16 time_since_last_lucky_event;
    std::int8_t has_galactic_lore;
    std::int8_t warned_about_cheating_player;
    std::int8_t cheated_this_turn;
    le16 tribute_income;
    // The tail brings the record to its full length, 3708 + 45 = 3753. It is part of the stride
    // between players, so dropping it would misplace every record after the first.
    bytes_n<45> filler;
};

// The size alone would still match if two fields of equal width were swapped, such as
// food_produced and industry_produced; the table below gives each field its own offset by name.
static_assert(sizeof(s_player) == player_record_size);
static_assert(Record<s_player>);
// The player section, every record of it.
using PlayerTable = std::array<s_player, player_count>;
// The standard does not promise that std::array adds no bytes of its own, so the whole table is
// measured: 8 * 3753 = 30024. Slot k then starts at 109070 + 3753 * k in the file; for slot 2, bc
// is at 109070 + 7506 + 50 = 116626.
static_assert(sizeof(PlayerTable) == players_size);
template <>
inline constexpr std::array<Field, 169> fields_of<s_player> = {{
    KORVANE_FIELD(s_player, picture, 0),
    KORVANE_FIELD(s_player, name, 1),
    KORVANE_FIELD(s_player, race_name, 21),
    KORVANE_FIELD(s_player, eliminated, 36),
    KORVANE_FIELD(s_player, race, 37),
    KORVANE_FIELD(s_player, color, 38),
    KORVANE_FIELD(s_player, personality, 39),
    KORVANE_FIELD(s_player, objectives, 40),
    KORVANE_FIELD(s_player, home_planet_id, 41),
    KORVANE_FIELD(s_player, network_player_id, 43),
    KORVANE_FIELD(s_player, player_done_flags, 45),
    KORVANE_FIELD(s_player, dead_field, 46),
    KORVANE_FIELD(s_player, research_breakthrough, 48),
    KORVANE_FIELD(s_player, tax_rate, 49),
    KORVANE_FIELD(s_player, bc, 50),
    KORVANE_FIELD(s_player, n_freighters, 52),
    KORVANE_FIELD(s_player, surplus_freighters, 54),
    KORVANE_FIELD(s_player, dfs, 56),
    KORVANE_FIELD(s_player, command_points, 58),
    KORVANE_FIELD(s_player, command_points_used, 60),
    KORVANE_FIELD(s_player, food_freighted, 62),
    KORVANE_FIELD(s_player, settlers_freighted, 64),
    KORVANE_FIELD(s_player, settlers, 66),
    KORVANE_FIELD(s_player, total_pop, 166),
    KORVANE_FIELD(s_player, food_produced, 168),
    KORVANE_FIELD(s_player, industry_produced, 170),
    KORVANE_FIELD(s_player, research_produced, 172),
    KORVANE_FIELD(s_player, bc_produced, 174),
    KORVANE_FIELD(s_player, surplus_food, 176),
    KORVANE_FIELD(s_player, surplus_bc, 178),
    KORVANE_FIELD(s_player, total_maintenance, 180),
    KORVANE_FIELD(s_player, maintenance, 182),
    KORVANE_FIELD(s_player, silly3, 194),
    KORVANE_FIELD(s_player, tech_fields, 196),
    KORVANE_FIELD(s_player, tech_applications, 279),
    KORVANE_FIELD(s_player, research_accumulated, 491),
    KORVANE_FIELD(s_player, captured_orion, 493),
    KORVANE_FIELD(s_player, captured_antares, 494),
    KORVANE_FIELD(s_player, won_council_vote, 495),
    KORVANE_FIELD(s_player, player_defeated, 496),
    KORVANE_FIELD(s_player, captured_population, 512),
    KORVANE_FIELD(s_player, last_attacker, 514),
    KORVANE_FIELD(s_player, ship_design_theme, 515),
    KORVANE_FIELD(s_player, ship_special_theme, 516),
    KORVANE_FIELD(s_player, tech_apps_learned, 517),
    KORVANE_FIELD(s_player, tech_modifiers, 521),
    KORVANE_FIELD(s_player, dfs2, 538),
    KORVANE_FIELD(s_player, hyper_advanced_tech, 558),
    KORVANE_FIELD(s_player, total_known_tech_cost, 566),
    KORVANE_FIELD(s_player, knows_racial_stats, 568),
    KORVANE_FIELD(s_player, last_tech_report_date, 569),
    KORVANE_FIELD(s_player, player_tech_applications, 585),
    KORVANE_FIELD(s_player, current_research_field, 801),
    KORVANE_FIELD(s_player, current_research_application, 802),
    KORVANE_FIELD(s_player, got_new_app, 803),
    KORVANE_FIELD(s_player, ship_range, 804),
    KORVANE_FIELD(s_player, ship_designs, 806),
    KORVANE_FIELD(s_player, ships_built, 1400),
    KORVANE_FIELD(s_player, contact, 1412),
    KORVANE_FIELD(s_player, just_established_contact, 1420),
    KORVANE_FIELD(s_player, n_times_established_contact, 1421),
    KORVANE_FIELD(s_player, within_range, 1429),
    KORVANE_FIELD(s_player, do_not_research, 1437),
    KORVANE_FIELD(s_player, offensive_stagepoint, 1438),
    KORVANE_FIELD(s_player, best_ftl_drive, 1439),
    KORVANE_FIELD(s_player, ship_speed, 1440),
    KORVANE_FIELD(s_player, officer_for_hire, 1441),
    KORVANE_FIELD(s_player, n_trade_pops, 1442),
    KORVANE_FIELD(s_player, current_trade_agreement_level, 1444),
    KORVANE_FIELD(s_player, trade_agreement_goal, 1460),
    KORVANE_FIELD(s_player, n_research_pops, 1476),
    KORVANE_FIELD(s_player, current_research_agreement_level, 1478),
    KORVANE_FIELD(s_player, research_agreement_goal, 1494),
    KORVANE_FIELD(s_player, fighter_beam_type, 1510),
    KORVANE_FIELD(s_player, fighter_bomb_type, 1511),
    KORVANE_FIELD(s_player, total_research, 1512),
    KORVANE_FIELD(s_player, total_ships, 1514),
    KORVANE_FIELD(s_player, total_ship_strength, 1516),
    KORVANE_FIELD(s_player, total_colonies, 1548),
    KORVANE_FIELD(s_player, failed_to_expand, 1550),
    KORVANE_FIELD(s_player, first_contact, 1551),
    KORVANE_FIELD(s_player, relations, 1559),
    KORVANE_FIELD(s_player, base_relations, 1567),
    KORVANE_FIELD(s_player, sillyy, 1575),
    KORVANE_FIELD(s_player, treaty, 1607),
    KORVANE_FIELD(s_player, trade_treaty, 1615),
    KORVANE_FIELD(s_player, research_treaty, 1623),
    KORVANE_FIELD(s_player, tribute_treaty, 1631),
    KORVANE_FIELD(s_player, diplomacy_incident, 1647),
    KORVANE_FIELD(s_player, diplomacy_message, 1655),
    KORVANE_FIELD(s_player, diplomacy_severity, 1663),
    KORVANE_FIELD(s_player, diplomacy_value, 1679),
    KORVANE_FIELD(s_player, diplomacy_system, 1695),
    KORVANE_FIELD(s_player, treaty_modifier, 1711),
    KORVANE_FIELD(s_player, trade_modifier, 1727),
    KORVANE_FIELD(s_player, tech_exchange_modifier, 1743),
    KORVANE_FIELD(s_player, peace_modifier, 1759),
    KORVANE_FIELD(s_player, last_bad_diplomatic_incident, 1775),
    KORVANE_FIELD(s_player, broken_treaties_modifier, 1783),
    KORVANE_FIELD(s_player, last_broken_treaty, 1791),
    KORVANE_FIELD(s_player, last_gift, 1799),
    KORVANE_FIELD(s_player, ship_war_losses, 1807),
    KORVANE_FIELD(s_player, colony_war_losses, 1823),
    KORVANE_FIELD(s_player, biological_weapons_flag, 1839),
    KORVANE_FIELD(s_player, time_since_last_attack, 1847),
    KORVANE_FIELD(s_player, threats, 1855),
    KORVANE_FIELD(s_player, dishonored_flag, 1863),
    KORVANE_FIELD(s_player, peace_duration, 1871),
    KORVANE_FIELD(s_player, last_turn_diplomacy_severity, 1879),
    KORVANE_FIELD(s_player, last_broken_treaty_type, 1895),
    KORVANE_FIELD(s_player, last_turn_treaty, 1903),
    KORVANE_FIELD(s_player, diplomacy_proposal_request, 1911),
    KORVANE_FIELD(s_player, diplomacy_proposal_tribute_bribe, 1919),
    KORVANE_FIELD(s_player, diplomacy_proposal_tech_bribe1, 1927),
    KORVANE_FIELD(s_player, diplomacy_proposal_tech_bribe2, 1935),
    KORVANE_FIELD(s_player, diplomacy_proposal_gold_bribe, 1943),
    KORVANE_FIELD(s_player, diplomacy_proposal_war_player, 1959),
    KORVANE_FIELD(s_player, diplomacy_proposal_exchange_max_, 1967),
    KORVANE_FIELD(s_player, diplomacy_proposal_exchange_tech, 1983),
    KORVANE_FIELD(s_player, diplomacy_proposal_system_bribe, 1991),
    KORVANE_FIELD(s_player, sneak_attack_planet, 2007),
    KORVANE_FIELD(s_player, sneak_attack_message, 2009),
    KORVANE_FIELD(s_player, sneak_attack_player, 2010),
    KORVANE_FIELD(s_player, council_threat, 2011),
    KORVANE_FIELD(s_player, reward_amount, 2012),
    KORVANE_FIELD(s_player, reward_tech, 2028),
    KORVANE_FIELD(s_player, reward_attack_player, 2036),
    KORVANE_FIELD(s_player, food_shortage_duration, 2044),
    KORVANE_FIELD(s_player, trust_worthiness, 2046),
    KORVANE_FIELD(s_player, trust_breaker_player, 2054),
    KORVANE_FIELD(s_player, trust_breaker_treaty, 2062),
    KORVANE_FIELD(s_player, stop_spying_duration, 2070),
    KORVANE_FIELD(s_player, stop_blockading_duration, 2078),
    KORVANE_FIELD(s_player, war_buildup_duration, 2086),
    KORVANE_FIELD(s_player, last_diplomacy_proposal_turn, 2087),
    KORVANE_FIELD(s_player, diplomacy_proposal_rejection, 2103),
    KORVANE_FIELD(s_player, opportunity_planet_num, 2119),
    KORVANE_FIELD(s_player, opportunity_planet_value, 2135),
    KORVANE_FIELD(s_player, opportunity_actual_attacker_rati, 2151),
    KORVANE_FIELD(s_player, temp_diplomacy_dummy1, 2167),
    KORVANE_FIELD(s_player, diplomacy_demand_rejection_messa, 2183),
    KORVANE_FIELD(s_player, last_diplomacy_threat_turn, 2191),
    KORVANE_FIELD(s_player, delayed_diplomacy_orders, 2199),
    KORVANE_FIELD(s_player, profile, 2207),
    KORVANE_FIELD(s_player, evolutionary_upgrade, 2238),
    KORVANE_FIELD(s_player, picked_evolutionary_upgrade, 2269),
    KORVANE_FIELD(s_player, applied_evolutionary_upgrade, 2270),
    KORVANE_FIELD(s_player, fleet_history, 2271),
    KORVANE_FIELD(s_player, tech_history, 2621),
    KORVANE_FIELD(s_player, population_history, 2971),
    KORVANE_FIELD(s_player, production_history, 3321),
    KORVANE_FIELD(s_player, silly2, 3671),
    KORVANE_FIELD(s_player, spies, 3673),
    KORVANE_FIELD(s_player, history_btns, 3681),
    KORVANE_FIELD(s_player, ignoring, 3682),
    KORVANE_FIELD(s_player, peace_flags, 3683),
    KORVANE_FIELD(s_player, cheated, 3691),
    KORVANE_FIELD(s_player, stardate_last_offered_hero, 3692),
    KORVANE_FIELD(s_player, current_zoom_level, 3694),
    KORVANE_FIELD(s_player, cur_map_x, 3695),
    KORVANE_FIELD(s_player, cur_map_y, 3697),
    KORVANE_FIELD(s_player, council_voted_for, 3699),
    KORVANE_FIELD(s_player, surrender_to, 3700),
    KORVANE_FIELD(s_player, time_since_last_lucky_event, 3701),
    KORVANE_FIELD(s_player, has_galactic_lore, 3703),
    KORVANE_FIELD(s_player, warned_about_cheating_player, 3704),
    KORVANE_FIELD(s_player, cheated_this_turn, 3705),
    KORVANE_FIELD(s_player, tribute_income, 3706),
    KORVANE_FIELD(s_player, filler, 3708),
}};
// Widening a field means raising the offset in every row after it, and a new field also needs its
// own row and a larger array length than 169, since one row too many does not compile. The record
// size is fixed by the file, so added bytes have to be taken from somewhere else in the record.
static_assert(covers_record<s_player>(fields_of<s_player>));
}  // namespace korvane
