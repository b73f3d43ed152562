// The page's way into the program: one function, `roll`, seen from
// JavaScript. It takes the arguments, the clock and the chosen files and
// gives back everything the page shows. Nothing here rewrites anything: the
// run is the program's own.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>

#include "page_roll.h"

namespace {

using emscripten::val;
using korvane::FileBytes;

FileBytes bytes_of(const val& array) {
    const auto numbers = emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
    FileBytes bytes(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) bytes[i] = std::byte{numbers[i]};
    return bytes;
}

// A fresh Uint8Array holding a copy of the bytes.
val array_of(const FileBytes& bytes) {
    const val view(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data())));
    return val::global("Uint8Array").new_(view);
}

// args: an array of strings; clock: whole seconds; game: a Uint8Array;
// species: a Uint8Array, or null for the bundled catalogue.
val roll(const val& args, double clock, const val& game, const val& species) {
    const auto letters = emscripten::vecFromJSArray<std::string>(args);
    std::optional<FileBytes> catalogue;
    if (!species.isNull() && !species.isUndefined()) catalogue = bytes_of(species);
    const auto roll =
        korvane::web::roll_for_page(letters, static_cast<std::int64_t>(std::trunc(clock)), bytes_of(game), catalogue);

    val result = val::object();
    result.set("status", roll.run.status);
    result.set("console", korvane::web::console_text(roll.run.events));
    result.set("summary", roll.summary);
    result.set("map", roll.map_svg);
    result.set("output", roll.run.status == 0 && roll.run.output ? array_of(*roll.run.output) : val::null());
    return result;
}

val bundled_species() { return array_of(korvane::web::bundled_species()); }

}  // namespace

EMSCRIPTEN_BINDINGS(korvane_page) {
    emscripten::function("roll", &roll);
    emscripten::function("bundledSpecies", &bundled_species);
}
