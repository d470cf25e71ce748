// The money and figure texts of a project's items: values in billions and millions as people
// say them ("2,5 tỷ"), smaller ones in full dong, and shared parameters with their units.
#pragma once

#include <string>

#include "platform/json/platform_json.h"

namespace qv::tasks {

// "2,5 tỷ" from a billion up (two decimals at most), "1,2 triệu" from a million (one decimal),
// else "950.000 đ". A value that reads as no number counts as 0.
std::string formatProjectMoney(const Json& value);

// A shared parameter as "name: value unit" with the value in the Vietnamese pattern (up to three
// decimals, "1.234,5"); "key" stands in for a missing name, and no unit leaves the value last.
std::string projectParamText(const Json& param);

}  // namespace qv::tasks
