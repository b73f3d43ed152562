// The fuzz target of korvane-tools: what the tools make of hostile bytes,
// checked, not only survived. The first byte chooses what the rest is:
//   0  a JSON catalogue, as `species pack` reads it;
//   1  arbitrary bytes, laid end to end over a saved game and a catalogue,
//      for `show`, `diff` and `map`;
//   2  a generated game and catalogue (byte 1 picks the seed) and patches,
//      each 3 bytes of offset into game then catalogue and 1 byte of value.
//
// The rules:
// - a catalogue is packed, or refused with at most 50 reports, each one line
//   of printable text of a readable length; a packed catalogue unpacks and
//   packs back to the same bytes, and so does every 1,420 bytes;
// - the text of `show` and `diff` holds no control character but its line
//   ends, and no byte that is not UTF-8: names from the file are written out;
// - their JSON is valid UTF-8 (dumping it does not throw);
// - the map is well-formed XML.
// A broken rule aborts with a message.
#include <tinyxml2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/species_json.h"
#include "log/spoiler_log.h"
#include "map/map.h"
#include "readings/changes.h"
#include "readings/show.h"
#include "sample/generate.h"
#include "words/printable.h"

namespace korvane::tools::fuzz {
namespace {

using Bytes = std::vector<std::byte>;

[[noreturn]] void broken(const std::string& rule, std::string_view detail) {
    std::fprintf(stderr, "broken rule: %s\n%.*s\n", rule.c_str(),
                 static_cast<int>(std::min<std::size_t>(detail.size(), 2000)), detail.data());
    std::abort();
}

// The text is as printable() leaves it, but for its line ends: no control
// character, nothing that is not UTF-8.
void check_terminal_text(const std::string& what, const std::string& text) {
    std::string line_ends_written_out;
    line_ends_written_out.reserve(text.size() + text.size() / 8);
    for (const char c : text) c == '\n' ? line_ends_written_out += "\\x0A" : line_ends_written_out += c;
    const std::string shown = printable(text);
    if (shown == line_ends_written_out) return;
    const auto at =
        std::mismatch(shown.begin(), shown.end(), line_ends_written_out.begin(), line_ends_written_out.end());
    const std::size_t from = static_cast<std::size_t>(at.first - shown.begin());
    broken(what + ": a control character or a byte that is not UTF-8", shown.substr(from > 80 ? from - 80 : 0, 200));
}

void check_round_trip(const Catalogue& catalogue) {
    const PackResult again = catalogue_from_text(catalogue_to_text(catalogue));
    if (!again.catalogue) broken("an unpacked catalogue packs again", again.errors.empty() ? "" : again.errors.front());
    if (to_bytes(*again.catalogue) != to_bytes(catalogue)) broken("an unpacked catalogue packs to the same bytes", "");
}

void check_pack(std::string_view text) {
    const PackResult result = catalogue_from_text(text);
    if (result.catalogue) {
        if (result.problems != 0 || !result.errors.empty()) broken("a packed catalogue has no problems", "");
        return check_round_trip(*result.catalogue);
    }
    if (result.errors.empty() || result.errors.size() > 50 || result.problems < result.errors.size())
        broken("a refusal gives 1 to 50 reports and counts them all", std::to_string(result.errors.size()));
    for (const auto& e : result.errors) {
        if (e.size() > 600) broken("a report has a readable length", e);
        if (printable(e) != e) broken("a report is printable text", e);
    }
}

void check_games(const SaveGame& before, const SaveGame& after, const Catalogue& catalogue, bool dump_diff) {
    // `before` is a generated game, or the one before the patches: `show`
    // of the game under test is enough.
    (void)show_json(after).dump();  // throws on a text that is not UTF-8
    check_terminal_text("show", show_text(after));
    const SpoilerLog log = spoiler_log(before, after, &catalogue, {"before", ""}, {"after", ""});
    if (log.ledger.accounted() != log.differing) broken("the spoiler log accounts for every byte that differs", "");
    // The JSON of a diff between unrelated games is a megabyte: it is
    // dumped for patched games only, where it stays small.
    if (dump_diff) (void)spoiler_json(log).dump();
    check_terminal_text("diff", spoiler_text(log, dump_diff));

    for (const std::string& svg : {galaxy_svg(after, "after"), galaxy_svg(before, after, {}, &catalogue)}) {
        tinyxml2::XMLDocument doc;
        if (doc.Parse(svg.c_str(), svg.size()) != tinyxml2::XML_SUCCESS)
            broken(std::string("the map is well-formed XML: ") + doc.ErrorStr(), "");
    }

    check_round_trip(catalogue);
}

// The bytes laid end to end until they fill `size`.
Bytes tiled(std::span<const std::byte> data, std::size_t size) {
    Bytes out(size);
    for (std::size_t i = 0; i < size && !data.empty(); ++i) out[i] = data[i % data.size()];
    return out;
}

// Generating a game costs more than checking one: each is made once.
const SaveGame& sample_game(unsigned seed) {
    static const SaveGame samples[4] = {make_sample_game(0), make_sample_game(1), make_sample_game(2),
                                        make_sample_game(3)};
    return samples[seed % 4];
}

const Catalogue& sample_catalogue(unsigned seed) {
    static const Catalogue samples[4] = {make_sample_catalogue(0), make_sample_catalogue(1), make_sample_catalogue(2),
                                         make_sample_catalogue(3)};
    return samples[seed % 4];
}

// The bytes stand for the game after a run: the diff reads it against a
// generated game, and its catalogue is the bytes again, from byte 7.
void check_arbitrary(std::span<const std::byte> data) {
    const Bytes game = tiled(data, save_file_size);
    const Bytes species = tiled(data.subspan(std::min<std::size_t>(data.size(), 7)), species_file_size);
    check_games(sample_game(1), *game_from_bytes(game), *catalogue_from_bytes(species), false);
}

void check_patched(std::span<const std::byte> data) {
    const unsigned seed = data.empty() ? 0 : std::to_integer<unsigned>(data[0]);
    Bytes game = to_bytes(sample_game(seed));
    Bytes species = to_bytes(sample_catalogue(seed));
    for (std::size_t at = 1; at + 4 <= data.size(); at += 4) {
        const std::size_t offset =
            (std::to_integer<std::size_t>(data[at]) << 16 | std::to_integer<std::size_t>(data[at + 1]) << 8 |
             std::to_integer<std::size_t>(data[at + 2])) %
            (save_file_size + species_file_size);
        (offset < save_file_size ? game[offset] : species[offset - save_file_size]) = data[at + 3];
    }
    check_games(sample_game(seed), *game_from_bytes(game), *catalogue_from_bytes(species), true);
}

}  // namespace
}  // namespace korvane::tools::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::tools::fuzz;
    if (size == 0) return 0;
    const auto rest = std::as_bytes(std::span(data + 1, size - 1));
    switch (data[0] % 3) {
        case 0:
            check_pack(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
            break;
        case 1:
            check_arbitrary(rest);
            break;
        default:
            check_patched(rest);
            break;
    }
    return 0;
}
