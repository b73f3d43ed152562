/*
 * Checks the whole-game model against the section table by planting a different marker in the
 * first byte of each section's piece, then looking for it at that section's offset in the image.
 * The image is then read back and written again, which must give the same bytes. Section ids
 * double as indexes into the table, so their order must match.
 */
#include "savegame/save_game.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "savegame/layout.h"
#include "savegame/record.h"

namespace korvane {
namespace {

// The first byte of the piece of `game` that `id` names.
std::byte* first_byte(SaveGame& game, SectionId id) {
    switch (id) {
        case SectionId::header:
            return image_of(game.header).data();
        case SectionId::colonies:
            return image_of(game.colony[0]).data();
        case SectionId::planet_n:
            // A count is a plain std::int16_t, whose alignment is normally 2, so it is no Record
            // and image_of does not accept it.
            return reinterpret_cast<std::byte*>(&game.planet_n);
        case SectionId::planets:
            return image_of(game.planet[0]).data();
        case SectionId::star_n:
            return reinterpret_cast<std::byte*>(&game.star_n);
        case SectionId::stars:
            return image_of(game.star[0]).data();
        case SectionId::leaders:
            return image_of(game.leader[0]).data();
        case SectionId::player_n:
            return reinterpret_cast<std::byte*>(&game.player_n);
        case SectionId::players:
            return image_of(game.player[0]).data();
        case SectionId::ship_n:
            return reinterpret_cast<std::byte*>(&game.ship_n);
        case SectionId::ships:
            return image_of(game.ship[0]).data();
        case SectionId::trailer:
            return image_of(game.trailer).data();
    }
    // The test writes through the result, so a new section needs its own case above.
    return nullptr;
}

// Each piece of the whole-game model lands at its offset of the section
// table, and an image read back is the game that was written.
TEST(SaveGame, EveryPieceSitsWhereTheSectionTableSays) {
    // On the heap, because a game takes over 200,000 bytes, a lot for a stack frame.
    auto game = std::make_unique<SaveGame>();
    std::memset(static_cast<void*>(game.get()), 0, sizeof(SaveGame));
    // Piece k gets 0x40 + k, so piece 0 holds 0x40 and piece 3 holds 0x43; two swapped pieces
    // would show.
    for (std::size_t k = 0; k < sections.size(); ++k)
        *first_byte(*game, static_cast<SectionId>(k)) = static_cast<std::byte>(0x40 + k);

    const auto image = to_bytes(*game);
    ASSERT_EQ(image.size(), save_file_size);
    for (std::size_t k = 0; k < sections.size(); ++k)
        EXPECT_EQ(image[sections[k].offset], static_cast<std::byte>(0x40 + k)) << sections[k].name;

    const auto back = game_from_bytes(image);
    ASSERT_TRUE(back);
    EXPECT_EQ(to_bytes(*back), image);
    // The marker went into the low byte on a little-endian host and the high byte stayed zero, so
    // the count equals the marker.
    EXPECT_EQ(back->ship_n, 0x40 + static_cast<int>(SectionId::ship_n));
}

}  // namespace
}  // namespace korvane
