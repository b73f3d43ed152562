// The JSON type of the tools: objects keep their keys in the order written,
// so the output reads in the order of the records.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace korvane::tools {

using Json = nlohmann::ordered_json;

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
