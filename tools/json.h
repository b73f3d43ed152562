// The JSON type of the tools: objects keep their keys in the order written,
// so the output reads in the order of the records.
#pragma once

#include <nlohmann/json.hpp>

namespace korvane::tools {

using Json = nlohmann::ordered_json;

}  // namespace korvane::tools
