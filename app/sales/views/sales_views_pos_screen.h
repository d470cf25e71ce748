// The point of sale: the toolbar (sale mode, store, search, scan, in stock, reload), the state of
// the catalogue on this machine, the product grid, and the cart beside it from 980 px or behind
// the cart bar below that.
#pragma once

#include <gtkmm/entry.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// The cart stands beside the grid from this width, and is wider from the next.
inline constexpr int kPosCartBesideMinWidth = 980;
inline constexpr int kPosCartWideMinWidth = 1300;
inline constexpr int kPosCartWideWidth = 400;
inline constexpr int kPosCartWidth = 360;
// The cart sheet's share of the window's height.
inline constexpr double kPosCartSheetShare = 0.88;
// A scan looks at this many local rows before it asks the server.
inline constexpr int kScanLocalRows = 5;

// The status line under the toolbar: the stored catalogue's size and time, offline when the last
// sync failed; empty when there is nothing to say.
std::string catalogStatusText(const std::optional<Json>& meta, const std::optional<std::string>& syncError);

// The entries of the summary's lists, in order, one per id (a later one renames it in place).
std::vector<std::pair<std::string, std::string>> storeOptionsOf(const std::optional<Json>& summary,
                                                                std::initializer_list<const char*> lists);
// The stores and warehouses to sell from.
std::vector<std::pair<std::string, std::string>> posStoreOptions(const std::optional<Json>& summary);

// The store drop-down of the sales screens (options not empty); its value is storeId, else the
// first option. Choosing one is the point of sale's choice, so every screen follows it.
Gtk::Widget* buildStoreDropdown(Scope& scope, const std::vector<std::pair<std::string, std::string>>& options,
                                const std::optional<std::string>& storeId, int maxWidth);

// Whether item goes through the packing editor before it enters the cart.
bool needsSaleSpecEditor(const Json& item);

// Puts item into the cart of the account around context (through the packing editor
// where it needs one); done runs once it is in, not when the editor was closed without a line.
void addProductToCart(Gtk::Widget& context, const Json& item, const std::optional<Json>& parent = std::nullopt,
                      std::function<void()> done = {});
// Shows the variant picker and puts the chosen variant into the cart under product.
void pickVariantAndAdd(Gtk::Widget& context, const Json& product);

class PosToolbar;

class PosScreen : public View {
 public:
  PosScreen();
  ~PosScreen() override;
  // The scan field's Enter: finds the code locally (last match wins), else asks the server.
  void scanCode(const std::string& text);
  // Asks for a forced catalogue sync.
  void requestResync();
  // The scan field; null before the first build.
  Gtk::Entry* scanField() const;
  // Within the products' own notice host once built.
  Gtk::Widget& noticeContext();

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;

 private:
  void focusScanField();
  void focusScanFieldWithin(int turns);

  PosToolbar* toolbar_ = nullptr;
};

}  // namespace qv::sales
