/*
 * Decides a run's settings in two steps: random draws, then the letters of the command arguments.
 * read_letters only gathers what the arguments say, and apply_letters carries it out on the
 * settings. The draws have to come first, because they overwrite adjust_homes, remove_monsters and
 * the three deltas whatever the letters had set.
 */
#include "state/settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "state/random.h"

namespace korvane {
namespace {

// Repeated entries are weights: of ten draws' values, four give 0, two each give -1 and 1, and one
// each gives -2 and 2.
constexpr std::array<std::int8_t, 10> size_deltas = {-2, -1, -1, 0, 0, 0, 0, 1, 1, 2};
constexpr std::array<std::int8_t, 10> climate_deltas = {-3, -2, -1, -1, 0, 0, 1, 1, 2, 3};
constexpr std::array<std::int8_t, 10> mineral_deltas = size_deltas;

bool has(std::string_view arg, char c) { return arg.find(c) != std::string_view::npos; }

std::string upper_case(std::string_view arg) {
    std::string out(arg);
    // The unsigned char parameter matters: std::toupper is undefined for a negative char other
    // than EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// S, C and M: 0, then -1 for a minus anywhere in the argument, then +1 for a plus.
std::int8_t delta_from(std::string_view arg) {
    std::int8_t d = 0;
    if (has(arg, '-')) d = -1;
    if (has(arg, '+')) d = 1;
    return d;
}

// Two of the ten values a draw of 10 gives, 0 and 1.
bool chance_of_two_in_ten(Random& random) { return random.draw(10) <= 1; }

}  // namespace

// Takes nine draws whatever their results, in this order, so reordering the lines changes what a
// seed produces. The flags set under an if are never cleared here.
void draw_settings(Settings& s, Random& random) {
    s.adjust_homes = random.coin() == 1;
    s.remove_monsters = random.coin() == 1;
    if (random.draw(3) == 0) s.remove_xenon_raids = true;
    if (chance_of_two_in_ten(random)) s.add_artifacts = true;
    if (chance_of_two_in_ten(random)) s.add_gold = true;
    if (chance_of_two_in_ten(random)) s.add_gems = true;
    s.size_delta = size_deltas[static_cast<std::size_t>(random.draw(10))];
    s.climate_delta = climate_deltas[static_cast<std::size_t>(random.draw(10))];
    s.mineral_delta = mineral_deltas[static_cast<std::size_t>(random.draw(10))];
}

LetterReading read_letters(const std::vector<std::string>& args) {
    std::vector<std::string> upper_args;
    for (const auto& arg : args) upper_args.push_back(upper_case(arg));
    LetterReading reading;
    for (const char letter : letter_table) {
        // Counts arguments, not occurrences: "NN" holds N once, while "N" "N" holds it twice and
        // so cancels a switching letter.
        const auto holding = std::count_if(upper_args.begin(), upper_args.end(),
                                           [&](const std::string& arg) { return has(arg, letter); });
        const bool switching = has(switching_letters, letter);
        if (switching ? holding % 2 == 1 : holding > 0) reading.counted += letter;
    }
    // The last argument holding the letter wins: "S+" then "S-" gives -1. One argument can serve
    // several letters, so "SM-" lowers both.
    for (std::size_t i = 0; i < delta_letters.size(); ++i)
        for (const auto& arg : upper_args)
            if (has(arg, delta_letters[i])) reading.deltas[i] = delta_from(arg);
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A sign has meaning only beside a delta letter in the same argument; alone it is reported
        // as ignored.
        const bool signs_count = upper_args[i].find_first_of(delta_letters) != std::string::npos;
        std::string ignored;
        for (std::size_t at = 0; at < args[i].size(); ++at) {
            const char c = upper_args[i][at];
            // The test uses the upper-case copy, but the character is kept as typed; both strings
            // have the same length.
            if (!has(letter_table, c) && !(signs_count && (c == '-' || c == '+'))) ignored += args[i][at];
        }
        // One entry per argument, empty when all of it was used, so the indexes match args.
        reading.ignored.push_back(std::move(ignored));
    }
    return reading;
}

void apply_letters(Settings& s, const LetterReading& letters) {
    const auto counts = [&](char letter) { return has(letters.counted, letter); };
    // L goes first so that other letters act on the cleared settings: L with N turns
    // impose_species from false back to true.
    if (counts('L')) {
        s.all_features_off = true;
        s.impose_species = s.apply_tech_lock = false;
        s.reroll_leaders = s.adjust_homes = s.plan_orion = s.reduce_players = false;
        s.add_artifacts = s.add_gems = s.add_gold = false;
        s.remove_xenon_raids = s.redraw_relations = s.remove_monsters = false;
        s.size_delta = s.climate_delta = s.mineral_delta = 0;
    }
    if (counts('D')) s.print_settings = true;
    if (counts('N')) s.impose_species = !s.impose_species;
    if (counts('R')) s.redraw_relations = !s.redraw_relations;
    if (counts('T')) s.apply_tech_lock = !s.apply_tech_lock;
    if (counts('Z')) s.remove_monsters = true;
    if (counts('A')) s.add_artifacts = true;
    if (counts('H')) s.adjust_homes = true;
    if (counts('O')) s.plan_orion = true;
    if (counts('P')) s.reduce_players = !s.reduce_players;
    std::int8_t* const deltas[] = {&s.size_delta, &s.climate_delta, &s.mineral_delta};
    // A delta letter without a sign forces 0, while an absent letter leaves the delta as it was.
    // Coming after L, "S+" still gives 1.
    for (std::size_t i = 0; i < delta_letters.size(); ++i)
        if (letters.deltas[i]) *deltas[i] = *letters.deltas[i];
}

void apply_letters(Settings& s, std::vector<std::string>& args) {
    // Changes the caller's strings as well.
    for (auto& arg : args) arg = upper_case(arg);
    apply_letters(s, read_letters(args));
}

}  // namespace korvane
