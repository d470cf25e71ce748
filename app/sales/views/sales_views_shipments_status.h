// What the client knows of a shipment's life: the label and colour of each status, the one step
// a card offers, the targets of its menu, and the statuses after which nothing may change. The
// server owns the shipments and checks every change.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::sales {

struct ShipmentStatus {
  const char* code;
  const char* label;  // Vietnamese source text
  ui::AppColor colour;
};
// In the order of the status chips.
const std::vector<ShipmentStatus>& shipmentStatusTable();
const ShipmentStatus* shipmentStatusOf(const std::string& code);

struct ShipmentNextStep {
  const char* next;
  const char* label;  // Vietnamese source text
  char32_t glyph;
};
const ShipmentNextStep* shipmentNextStepTable(const std::string& code);

// The targets a card's menu offers from code, in order; none from a closed or unknown status.
const std::vector<std::string>& shipmentTransitions(const std::string& code);
// Delivered, returned and cancelled shipments change no more.
bool shipmentClosed(const std::string& code);
// A shipment still under way: pending, picked up or in transit.
bool shipmentActive(const std::string& code);

}  // namespace qv::sales
