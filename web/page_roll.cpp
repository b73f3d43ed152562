#include "page_roll.h"

#include <memory>

#include "diff.h"
#include "map.h"
#include "savegame/save_game.h"
#include "species/species.h"

namespace korvane::web {
namespace {

// The games are large (208,000 bytes each): they live on the heap.
std::unique_ptr<SaveGame> game_of(const FileBytes& bytes) {
    auto game = game_from_bytes(bytes);
    return game ? std::make_unique<SaveGame>(*game) : nullptr;
}

}  // namespace

PageRoll roll_for_page(const std::vector<std::string>& args, std::int64_t clock, const FileBytes& game,
                       const std::optional<FileBytes>& species) {
    const FileBytes& catalogue = species ? *species : bundled_species();
    PageRoll roll{run_in_memory(args, clock, {game, catalogue, std::nullopt}), {}, {}};
    if (roll.run.status != 0 || !roll.run.output) return roll;

    const auto before = game_of(game), after = game_of(*roll.run.output);
    if (!before || !after) return roll;
    const auto imposed = catalogue_from_bytes(catalogue);
    roll.summary = tools::diff_text(tools::diff_games(*before, *after, imposed ? &*imposed : nullptr));
    roll.map_svg =
        tools::galaxy_svg(*before, *after, {"before: save5.gam", "after: save6.gam"}, imposed ? &*imposed : nullptr);
    return roll;
}

std::string console_text(const std::vector<ConsoleEvent>& events) {
    std::string text;
    for (const auto& e : events) switch (e.kind) {
            case ConsoleEvent::Kind::printed:
                text += e.text;
                break;
            case ConsoleEvent::Kind::reported:
                text += e.text + "\n";
                break;
            case ConsoleEvent::Kind::waited:
                text += std::string(enter_mark) + "\n";
                break;
        }
    return text;
}

}  // namespace korvane::web
