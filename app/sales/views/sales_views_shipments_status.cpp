/*
 * Holds the fixed tables and tests for a shipment's status, keyed by the status code. Lookups
 * return pointers or references into function-local statics, so callers may keep them and must not
 * free them. An unknown code gives a null pointer, an empty list or false, and does not throw.
 */
#include "app/sales/views/sales_views_shipments_status.h"

#include <map>

#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_palette_sales.h"

namespace qv::sales {

const std::vector<ShipmentStatus>& shipmentStatusTable() {
  static const std::vector<ShipmentStatus> table{
      {"pending", "Chờ xử lý", ui::shipmentState::pending},
      {"picked_up", "Đã lấy hàng", ui::shipmentState::pickedUp},
      {"in_transit", "Đang giao", ui::shipmentState::inTransit},
      {"delivered", "Đã giao", ui::shipmentState::delivered},
      {"returned", "Hoàn về kho", ui::shipmentState::returned},
      {"cancelled", "Đã huỷ", ui::shipmentState::cancelled},
  };
  return table;
}

const ShipmentStatus* shipmentStatusOf(const std::string& code) {
  for (const ShipmentStatus& status : shipmentStatusTable()) {
    if (code == status.code) return &status;
  }
  return nullptr;
}

// Null for a closed or unknown status, so callers must test the pointer. Each step here is also
// among the targets of shipmentTransitions: pending steps to picked_up, which heads its list
// there. Keep the two in agreement.
const ShipmentNextStep* shipmentNextStepTable(const std::string& code) {
  static const std::map<std::string, ShipmentNextStep> steps{
      {"pending", {"picked_up", "Đã lấy hàng", ui::glyph::pickedUp}},
      {"picked_up", {"in_transit", "Bắt đầu giao", ui::glyph::cardDelivery}},
      {"in_transit", {"delivered", "Đã giao xong", ui::glyph::deliveredMark}},
  };
  auto it = steps.find(code);
  return it == steps.end() ? nullptr : &it->second;
}

const std::vector<std::string>& shipmentTransitions(const std::string& code) {
  static const std::map<std::string, std::vector<std::string>> targets{
      {"pending", {"picked_up", "in_transit", "cancelled"}},
      {"picked_up", {"in_transit", "delivered", "returned", "cancelled"}},
      {"in_transit", {"delivered", "returned", "cancelled"}},
  };
  static const std::vector<std::string> none;
  auto it = targets.find(code);
  return it == targets.end() ? none : it->second;
}

bool shipmentClosed(const std::string& code) {
  return code == "delivered" || code == "returned" || code == "cancelled";
}

// Not the opposite of shipmentClosed: an unknown code is neither active nor closed.
bool shipmentActive(const std::string& code) {
  return code == "pending" || code == "picked_up" || code == "in_transit";
}

}  // namespace qv::sales
