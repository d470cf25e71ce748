// The orders tab: the server's orders with state chips and filters, the orders still waiting on
// this machine above them, and the detail of the chosen order beside the list (from 1100 px) or
// over it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/toolkit/toolkit_view.h"

namespace qv::sales {

// From this width the detail stands beside the list, this wide; below it covers the list.
inline constexpr int kOrderDetailBesideMinWidth = 1100;
inline constexpr int kOrderDetailWidth = 440;

// The channel filter's options in their order: value and label (translated where it is a word).
std::vector<std::pair<std::string, std::string>> orderChannelOptions();

class OrdersListView : public View {
 public:
  OrdersListView();

 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::sales
