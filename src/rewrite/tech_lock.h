// The technology lock table: which technology applications a run takes out
// of the galaxy, for players and leaders alike.
#pragma once

#include "state/random.h"
#include "state/run_state.h"

namespace korvane {

// The application that the xenon raids depend on; a game without raids
// takes it out of the galaxy.
inline constexpr int xenon_raid_application = 52;

// Builds the table: every application stays but the 66 three-way picks, 0,
// 8 and 109. Takes exactly 66 values from the random source.
TechTable build_tech_table(Random& random);

// Completes the table once the settings are drawn and the letters applied:
// a run that removes the xenon raids takes their application out as well.
void take_out_for_settings(TechTable& tech, const Settings& settings) noexcept;

// True when the application is taken out. Numbers past the table are never
// looked up: they count as not removed.
inline bool is_removed(const TechTable& tech, int application) noexcept {
    return application >= 0 && application < static_cast<int>(tech.size()) &&
           tech[static_cast<std::size_t>(application)] == 0;
}

inline void remove_application(TechTable& tech, int application) noexcept {
    if (application >= 0 && application < static_cast<int>(tech.size()))
        tech[static_cast<std::size_t>(application)] = 0;
}

}  // namespace korvane
