// The rows of the stock list: one product, material or variant with its tags and quantity, and
// the header of a parent product over its variants, each drawn as its share of the section's
// card; the section title above a card.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/sales/state/sales_image_cache.h"
#include "app/sales/state/sales_stock_list.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

inline constexpr int kStockPriceWidth = 120;
inline constexpr int kStockQuantityWidth = 120;
inline constexpr int kStockQuantityCompactWidth = 88;
inline constexpr int kStockThumbSize = 44;
inline constexpr int kStockChildThumbSize = 32;
// How far dividers and child rows start in from the card's edge.
inline constexpr int kStockDividerIndent = 70;
inline constexpr int kStockChildIndent = 40;

// The spec of a section: "SẢN PHẨM" in teal, "NGUYÊN VẬT LIỆU" in amber.
char32_t stockSectionGlyph(bool material);
ui::AppColor stockSectionColour(bool material);
// "· {length} mã · {length2} mặt hàng".
std::string stockSectionCounts(std::size_t rows, std::size_t groups);

// "{quantity} {unit}" as the quantity column shows it, and its colour: red at 5 or less.
std::string stockQuantityText(const Json& item);
ui::AppColor stockQuantityColour(const Json& item);
// The name a row shows: a child's attribute label, else the name, else the variant's name.
std::string stockRowName(const Json& item, bool asChild);

// The glyph and title of a section, then its counts in muted text.
Gtk::Widget* buildStockSectionTitle(bool material, std::size_t rows, std::size_t groups);

class TintedBadge;
class ProductThumbnail;

// One row: thumbnail, name, tags, price unless compact, quantity with the stock by
// packing label under it; a child row is indented further. Shown again in place for another
// item, as the list recycles its rows.
class StockItemRow : public Gtk::Box {
 public:
  explicit StockItemRow(std::shared_ptr<ProductImageCache> cache);
  void show(const Json& item, bool compact, bool asChild);

 private:
  friend class StockGroupRow;
  void showThumbnail(const Json& item, int size);
  void showTag(TintedBadge& tag, bool shown, const std::string& label, const ui::AppColor& colour);

  std::shared_ptr<ProductImageCache> cache_;
  ui::PaintedBox* square_ = nullptr;
  Gtk::Label* glyph_ = nullptr;
  int glyphSize_ = 0;
  ProductThumbnail* picture_ = nullptr;
  Gtk::Label* name_ = nullptr;
  TintedBadge* kindTag_ = nullptr;
  TintedBadge* productionTag_ = nullptr;
  TintedBadge* specTag_ = nullptr;
  Gtk::Label* sku_ = nullptr;
  Gtk::Label* variants_ = nullptr;
  Gtk::Label* price_ = nullptr;
  Gtk::Box* quantityColumn_ = nullptr;
  Gtk::Label* quantity_ = nullptr;
  std::vector<Gtk::Label*> specLines_;
  Gtk::Label* total_ = nullptr;
  Gtk::Label* arrow_ = nullptr;
  bool lowShown_ = false;
  std::string named_;  // the accessible name last given
};

// The header of a parent product: thumbnail, name, tags with the variants' count, the total when
// the units agree, and the arrow that shows whether its variants are open; a tap runs onToggle.
class StockGroupRow : public ui::HoverRegion {
 public:
  explicit StockGroupRow(std::shared_ptr<ProductImageCache> cache);
  void show(const StockGroup& group, bool compact, bool open, std::function<void()> onToggle);

 private:
  StockItemRow row_;
  std::function<void()> onToggle_;
  std::string named_;
};

}  // namespace qv::sales
