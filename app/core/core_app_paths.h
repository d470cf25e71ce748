#pragma once

#include <string>

namespace qv::core {

// The application support folder: the user's data folder joined with the application id.
std::string applicationSupportFolder();

}  // namespace qv::core
