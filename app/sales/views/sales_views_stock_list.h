// The stock tab of the sales section: the header with the link to the web administration, the
// filters (the store shared with the point of sale, the search, the kind chips with their counts,
// low stock, the offline mark) and the sections of stock rows on a virtual list, each section's
// rows drawn as one card.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/sales/state/sales_stock_list.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv {
class VirtualList;
}

namespace qv::sales {

// Below this width the rows leave out the price and narrow the quantity, and the search takes
// a line of its own.
inline constexpr int kStockCompactBelow = 600;
inline constexpr int kStockSearchWidth = 280;
inline constexpr int kStockListPadding = 16;

// The stores to look at: the warehouses, then the stores.
std::vector<std::pair<std::string, std::string>> stockStoreOptions(const std::optional<Json>& summary);

// "Tất cả {length}", "Sản phẩm {nProd}", "Nguyên vật liệu {nMat}".
struct StockKindChip {
  std::string key;
  std::string label;
};
std::vector<StockKindChip> stockKindChips(std::size_t all, std::size_t products, std::size_t materials);

class StockListBody;

class StockListView : public View {
 public:
  StockListView();
  // The list of rows, once an answer with rows is shown.
  VirtualList* rowsList() const;

 protected:
  Gtk::Widget* build() override;

 private:
  StockListBody* body_ = nullptr;
};

}  // namespace qv::sales
