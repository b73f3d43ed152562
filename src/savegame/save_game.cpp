#include "savegame/save_game.h"

#include <cstring>

#include "savegame/little.h"
#include "savegame/record.h"

namespace korvane {
namespace {

// Hands each piece of the game to `visit` in file order, the order of the
// section table; the count words are the std::int16_t members.
template <class Game, class Visit>
void each_piece(Game& g, Visit&& visit) {
    visit(g.header);
    visit(g.colony);
    visit(g.planet_n);
    visit(g.planet);
    visit(g.star_n);
    visit(g.star);
    visit(g.leader);
    visit(g.player_n);
    visit(g.player);
    visit(g.ship_n);
    visit(g.ship);
    visit(g.trailer);
}

class Writer {
public:
    template <class T>
    void operator()(const T& value) {
        const auto* p = reinterpret_cast<const std::byte*>(&value);
        out.insert(out.end(), p, p + sizeof(T));
    }
    // A non-template overload wins over the equally good template, so counts never go out in host
    // byte order.
    void operator()(std::int16_t n) {
        le16 word;
        word = n;
        (*this)(word);
    }
    std::vector<std::byte> out;
};

class Reader {
public:
    explicit Reader(std::span<const std::byte> in) : in_(in) {}
    template <class T>
    void operator()(T& value) {
        std::memcpy(&value, in_.data() + at_, sizeof(T));
        at_ += sizeof(T);
    }
    void operator()(std::int16_t& n) {
        le16 word;
        (*this)(word);
        n = word;
    }

private:
    std::span<const std::byte> in_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<std::byte> to_bytes(const SaveGame& g) {
    Writer w;
    w.out.reserve(save_file_size);
    each_piece(g, w);
    // A member is not moved implicitly on return; without std::move the whole image would be
    // copied.
    return std::move(w.out);
}

std::optional<SaveGame> game_from_bytes(std::span<const std::byte> image) {
    // Read straight into the game returned: a game is too large to copy twice.
    std::optional<SaveGame> g;
    if (image.size() < save_file_size) return g;
    Reader r(image);
    each_piece(g.emplace(), r);
    return g;
}

}  // namespace korvane
