// The sales section: six tabs in two groups, of which one is shown. From 900 px of width a side
// navigation with the title, "Làm mới" and the state of the orders waiting on this machine; below
// it a strip of chips above the tab.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/sales/state/sales_order_queue.h"
#include "app/sales/state/sales_view_state.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::sales {

// The side navigation stands from this content width up.
inline constexpr int kSalesSideNavMinWidth = 900;
inline constexpr int kSalesSideNavWidth = 232;

struct SalesTab {
  SalesView view;
  char32_t glyph;
  const char* label;  // untranslated; translated where drawn
  const char* group;
};
// The tabs in their order.
const std::vector<SalesTab>& salesTabs();

// The line of the status box: its text and colour.
struct SalesSyncStatus {
  std::string text;
  ui::AppColor colour;
  bool online = true;
};
// online none: not known yet, shown as reachable. Pending and sending rows count as waiting;
// refused ones, alone, are told apart so they are not taken for orders on their way.
SalesSyncStatus salesSyncStatus(std::optional<bool> online, const OfflineQueueState& queue);

class SalesSection : public View {
 public:
  SalesSection();

 protected:
  Gtk::Widget* build() override;
};

class SalesSideNav : public View {
 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::sales
