// The shipments tab: every shipment of the company with a count per status, filtered by status,
// search and "mine", shown as a grid of cards or a list of rows; each card moves its shipment on,
// assigns its delivery staff member and opens its order on the web.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

inline const StateHolder<std::string> shipmentStatusFilterProvider{"shipmentStatusFilterProvider", ""};
inline const StateHolder<std::string> shipmentSearchProvider{"shipmentSearchProvider", ""};
inline const StateHolder<bool> shipmentMineOnlyProvider{"shipmentMineOnlyProvider", false};
inline const StateHolder<bool> shipmentGridViewProvider{"shipmentGridViewProvider", true};

// The newest "shipments" answer for the filters; the last one stays while the next loads.
struct ShipmentsLoad {
  bool loading = true;
  std::optional<Json> answer;
  std::optional<std::string> error;
  bool operator==(const ShipmentsLoad&) const = default;
};
extern const Holder<ShipmentsLoad> shipmentsProvider;

// The "shipments" parameters for the filters, in the order they are sent.
Json shipmentsParameters(const std::string& status, const std::string& search, bool mineOnly);
// Each status chip's count, and "" for "Tất cả": the sum of every count (whole numbers).
std::map<std::string, long long> shipmentCounts(const Json& answer);
// The filter after a tap on the chip of code: the selected chip (other than all) goes back to all.
std::string nextShipmentFilter(const std::string& current, const std::string& tapped);
// Columns of the grid for a body width: one per 340 px, 1 to 4.
int shipmentGridColumns(int width);
// Whether the user may assign delivery staff: the summary's "perms" "edit_delivery" is true.
bool canEditDelivery(const std::optional<Json>& summary);

// Sends a status change and says how it went under from.
void changeShipmentStatus(Gtk::Widget& from, Scope& scope, const Json& shipment, const std::string& status);

// One entry of a card's menu: a note or heading that cannot be chosen, a status to move to, a
// divider, the assignment, or the order on the web.
struct ShipmentMenuItem {
  enum class Kind { note, status, divider, assign, openOrder };
  Kind kind;
  std::string label;   // translated; empty for a divider
  std::string status;  // of a status item
  bool operator==(const ShipmentMenuItem&) const = default;
};
std::vector<ShipmentMenuItem> shipmentMenuItems(const Json& shipment, bool canEdit, bool hasOrder);

class ShipmentCard : public Gtk::Box {
 public:
  struct Actions {
    std::function<void(const std::string& status)> onStatus;
    std::function<void()> onAssign;
    std::function<void()> onOpenOrder;  // empty when the shipment has no order id
  };
  ShipmentCard(const Json& shipment, bool grid, bool canEdit, bool phone, Actions actions);

 private:
  void openMenu(Gtk::Widget& anchor);

  Json shipment_;
  bool canEdit_;
  Actions actions_;
};

class ShipmentsPage : public View {
 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::sales
