// The bytes of a file between JavaScript and the module: one copy in, and
// out either a copy or a view of the module's memory. The page's entry and
// the species workshop's both hand files over so.
#pragma once

#include <emscripten/val.h>

#include <cstdint>

#include "run/memory_run.h"

namespace korvane::web {

// A Uint8Array's bytes, in one copy into the module's memory.
inline FileBytes bytes_of(const emscripten::val& array) {
    FileBytes bytes(array["length"].as<std::size_t>());
    emscripten::val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<std::uint8_t*>(bytes.data())))
        .call<void>("set", array);
    return bytes;
}

// The bytes as a Uint8Array that views them where they lie in the module's
// memory: no copy, and good only until the next call into the module, which
// may reuse or grow that memory. The caller copies what it keeps.
inline emscripten::val view_of(const FileBytes& bytes) {
    return emscripten::val(
        emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data())));
}

// The bytes as a new Uint8Array of their own, in one copy out.
inline emscripten::val array_of(const FileBytes& bytes) {
    return emscripten::val::global("Uint8Array").new_(view_of(bytes));
}

}  // namespace korvane::web
