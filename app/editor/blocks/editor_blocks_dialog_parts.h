// Pieces the block dialogs share: a named choice of segments bound to a field of the block, in
// the wrapping row of choices under the fields.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_wrap_row.h"

namespace qv::editor {

// The row the choices wrap in, 24 px apart, its lines 10 px apart.
ui::WrapRow* choiceRow();
// Adds to row the label over the segments; a choice sets field, then runs changed.
ui::RichSegmented* addBoundChoice(ui::WrapRow& row, const std::string& label, std::vector<ui::RichSegment> segments,
                                  std::string& field, std::function<void()> changed, const ui::AppColor& accent);

}  // namespace qv::editor
