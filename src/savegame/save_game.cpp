#include "savegame/save_game.h"

#include <cstring>

#include "savegame/little.h"
#include "savegame/record.h"

namespace korvane {
namespace {

class Writer {
public:
    template <class T>
    void put(const T& value) {
        const auto* p = reinterpret_cast<const std::byte*>(&value);
        out.insert(out.end(), p, p + sizeof(T));
    }
    void count(std::int16_t n) {
        le16 word;
        word = n;
        put(word);
    }
    std::vector<std::byte> out;
};

class Reader {
public:
    explicit Reader(std::span<const std::byte> in) : in_(in) {}
    template <class T>
    void get(T& value) {
        std::memcpy(&value, in_.data() + at_, sizeof(T));
        at_ += sizeof(T);
    }
    std::int16_t count() {
        le16 word;
        get(word);
        return word;
    }

private:
    std::span<const std::byte> in_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<std::byte> to_bytes(const SaveGame& g) {
    Writer w;
    w.out.reserve(save_file_size);
    w.put(g.header);
    w.put(g.colony);
    w.count(g.planet_n);
    w.put(g.planet);
    w.count(g.star_n);
    w.put(g.star);
    w.put(g.leader);
    w.count(g.player_n);
    w.put(g.player);
    w.count(g.ship_n);
    w.put(g.ship);
    w.put(g.trailer);
    return std::move(w.out);
}

std::optional<SaveGame> game_from_bytes(std::span<const std::byte> image) {
    if (image.size() < save_file_size) return std::nullopt;
    SaveGame g;
    Reader r(image);
    r.get(g.header);
    r.get(g.colony);
    g.planet_n = r.count();
    r.get(g.planet);
    g.star_n = r.count();
    r.get(g.star);
    r.get(g.leader);
    g.player_n = r.count();
    r.get(g.player);
    g.ship_n = r.count();
    r.get(g.ship);
    r.get(g.trailer);
    return g;
}

}  // namespace korvane
