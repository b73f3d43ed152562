// Prints the saved game's section table as shell assignments, for the
// process tests to source: for each section NAME, NAME_offset, NAME_size,
// NAME_record_size and NAME_count; then save_file_size and the held counts.
#include <cstdio>

#include "savegame/layout.h"

int main() {
    using namespace korvane;
    for (const Section& s : sections) {
        const auto name = static_cast<int>(s.name.size());
        const char* n = s.name.data();
        std::printf("%.*s_offset=%zu\n%.*s_size=%zu\n", name, n, s.offset, name, n, s.size());
        std::printf("%.*s_record_size=%zu\n%.*s_count=%zu\n", name, n, s.record_size, name, n, s.count);
    }
    std::printf("save_file_size=%zu\nheld_colony_count=%zu\nheld_ship_count=%zu\n", save_file_size, held_colony_count,
                held_ship_count);
    return 0;
}
