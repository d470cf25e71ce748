// The label and colour every sales screen gives an order state.
#pragma once

#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

struct OrderStateLabel {
  std::string label;
  ui::AppColor colour;
  bool operator==(const OrderStateLabel&) const = default;
};

// orderStateName's label, and the colour of the code's row of the state table, else slate.
OrderStateLabel orderStateLabel(const std::optional<Json>& summary, const std::string& code,
                                const std::optional<std::string>& name = std::nullopt);

}  // namespace qv::sales
