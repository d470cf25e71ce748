// JSON values as they cross ports and channels.
#pragma once

#include <nlohmann/json.hpp>

namespace qv {
using Json = nlohmann::json;
}  // namespace qv
