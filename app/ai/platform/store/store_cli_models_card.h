// The job types of this machine's command-line AI with their models: a row per job type opening
// the model dialog, and "Tách thêm loại", which registers one more job type with its own model.
#pragma once

#include <vector>

#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::ai {

// jobTypes: localCliJobTypes of the card (not empty).
Gtk::Widget* buildCliModelsCard(const std::vector<Json>& jobTypes);

}  // namespace qv::ai
