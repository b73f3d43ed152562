#include "rewrite/tech_lock.h"

#include <array>

namespace korvane {
namespace {

struct Pick {
    std::int16_t a, b, c;
};

// The 66 picks, in draw order. A 0 among the three names no application.
constexpr std::array<Pick, 66> picks = {{
    {0, 61, 87},   {13, 56, 66},    {0, 73, 70},     {22, 82, 132},   {46, 122, 155},  {0, 0, 163},
    {20, 71, 72},  {26, 180, 181},  {25, 179, 192},  {33, 57, 104},   {0, 51, 191},    {39, 48, 162},
    {14, 67, 164}, {114, 158, 159}, {27, 144, 156},  {9, 80, 94},     {0, 106, 142},   {0, 5, 200},
    {0, 107, 182}, {96, 97, 161},   {0, 115, 116},   {4, 17, 64},     {34, 134, 196},  {86, 136, 143},
    {0, 0, 183},   {79, 131, 188},  {24, 133, 186},  {19, 98, 149},   {0, 0, 135},     {0, 178, 198},
    {0, 99, 176},  {16, 23, 152},   {124, 172, 173}, {43, 59, 151},   {10, 11, 12},    {112, 127, 128},
    {0, 31, 154},  {102, 148, 197}, {108, 113, 203}, {0, 0, 18},      {0, 84, 147},    {0, 68, 190},
    {35, 78, 111}, {21, 44, 175},   {60, 85, 89},    {137, 138, 140}, {0, 49, 50},     {38, 81, 171},
    {6, 7, 8},     {0, 28, 193},    {88, 90, 146},   {0, 52, 54},     {36, 130, 199},  {117, 194, 202},
    {0, 76, 195},  {91, 105, 160},  {3, 83, 169},    {1, 110, 141},   {0, 0, 75},      {29, 62, 74},
    {0, 15, 55},   {53, 93, 177},   {95, 118, 139},  {0, 2, 184},     {170, 174, 185}, {37, 126, 129},
}};

// Taken out of every galaxy after the picks, in this order: 109, which no
// pick names, and 8, whichever of 6, 7 and 8 its pick took.
constexpr std::array<int, 2> always_taken_out = {109, 8};

}  // namespace

TechTable build_tech_table(Random& random) {
    TechTable tech;
    tech.fill(application_kept);
    tech[0] = 0;
    for (const Pick& p : picks) remove_application(tech, pick_one_of(random, p.a, p.b, p.c));
    for (const int application : always_taken_out) remove_application(tech, application);
    return tech;
}

void take_out_for_settings(TechTable& tech, const Settings& settings) noexcept {
    // The pick (0, 52, 54) may have taken it out already.
    if (settings.remove_xenon_raids) remove_application(tech, xenon_raid_application);
}

}  // namespace korvane
