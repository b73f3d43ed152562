// The JSON type of the tools: objects keep their keys in the order written,
// so the output reads in the order of the records.
#pragma once

#include <concepts>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace korvane::tools {

using Json = nlohmann::ordered_json;

// An object's members, in the order its text shows them, each key once.
// A braced list copies every value it holds, nested ones again at each
// level; here each value is moved in, no key is looked for, and the object
// is made at its size at once: growing it would copy every value it holds,
// as its vector keeps the keys const. What the large documents (a row of
// `rolls` a seed) need.
using JsonMember = std::pair<std::string, Json>;
inline JsonMember json_member(std::string key, Json value) { return {std::move(key), std::move(value)}; }
template <class... Members>
Json json_object(Members... members) {
    static_assert((std::same_as<Members, JsonMember> && ...), "an object's members are json_member(key, value)");
    Json::object_t object;
    object.reserve(sizeof...(members));
    (object.emplace_back(std::move(members.first), std::move(members.second)), ...);
    return Json(std::move(object));
}

}  // namespace korvane::tools

// to_json for a plain struct, its members by name in the order given, with
// nlohmann-json's own member mapping, for the tools' ordered JSON.
#define KORVANE_TO_JSON(Type, ...)                                                              \
    inline void to_json(::korvane::tools::Json& nlohmann_json_j, const Type& nlohmann_json_t) { \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                \
    }

// An optional value is its value, or null.
template <class T>
struct nlohmann::adl_serializer<std::optional<T>> {
    template <class BasicJson>
    static void to_json(BasicJson& j, const std::optional<T>& value) {
        if (value)
            j = *value;
        else
            j = nullptr;
    }
};
