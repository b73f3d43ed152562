// Emscripten's standard library is older than the compilers the program is
// built with elsewhere and lacks a few C++20 pieces the program uses. The
// page's build includes this first in every unit; each piece is given only
// where the library has none, in the way newer libraries make it.
#pragma once

#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
#include <cstddef>
#include <memory>
#include <type_traits>
namespace std {
// The array form, the only one the program uses: its elements left
// uninitialised, as the newer libraries leave them.
template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}
}  // namespace std
#endif
