#include "app/sales/views/sales_views_stock_rows.h"

#include <gtkmm/label.h>

#include <utility>

#include "app/sales/state/sales_decimal.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_product_thumbnail.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_stock_colours.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

using ui::translateText;

namespace {

const ui::AppColor kTeal = ui::stock::products;
const ui::AppColor kAmber = ui::stock::materials;
const ui::AppColor kSpecBlue = ui::stock::spec;
const ui::AppColor kLowRed = ui::stock::low;
const ui::AppColor kInStockGreen = ui::stock::inStock;

ui::AppColor kindColour(StockKind kind) {
  switch (kind) {
    case StockKind::material: return ui::stock::materials;
    case StockKind::materialVariant: return ui::stock::materialVariant;
    case StockKind::product: return ui::stock::product;
    case StockKind::productVariant: return ui::stock::productVariant;
  }
  return ui::stock::product;
}

std::string textOf(const Json& item, const char* name) {
  const Json& value = member(item, name);
  return value.is_null() ? std::string() : jsonTextForm(value);
}

Gtk::Label* muted(double sizePx, float xalign = 0) {
  auto* label = ui::makeText("", sizePx, 400, "qv-fg-muted", true);
  label->set_xalign(xalign);
  return label;
}

// Parts a row of another kind leaves out keep out of show_all; their own children are shown
// now, as show_all does not reach into them.
template <class W>
W* optional(W* widget) {
  widget->show_all();
  widget->hide();
  widget->set_no_show_all(true);
  return widget;
}

void showIf(Gtk::Widget& widget, bool shown) {
  if (widget.get_visible() != shown) widget.set_visible(shown);
}

void setText(Gtk::Label& label, const std::string& text) {
  if (label.get_text() != text) label.set_text(text);
}

}  // namespace

char32_t stockSectionGlyph(bool material) { return material ? ui::glyph::stockMaterial : ui::glyph::stockProduct; }

ui::AppColor stockSectionColour(bool material) { return material ? kAmber : kTeal; }

std::string stockSectionCounts(std::size_t rows, std::size_t groups) {
  return translateText("· {length} mã · {length2} mặt hàng",
                       {{"length", std::to_string(rows)}, {"length2", std::to_string(groups)}});
}

std::string stockQuantityText(const Json& item) {
  return formatSalesQuantity(Decimal::of(member(item, "qty_system"))) + " " + textOf(item, "unit");
}

ui::AppColor stockQuantityColour(const Json& item) { return stockQuantityLow(item) ? kLowRed : kInStockGreen; }

std::string stockRowName(const Json& item, bool asChild) {
  if (asChild) {
    const std::string label = textOf(item, "attributes_label");
    if (!label.empty()) return label;
  }
  const std::string name = textOf(item, "product_name");
  return name.empty() ? textOf(item, "variant_name") : name;
}

Gtk::Widget* buildStockSectionTitle(bool material, std::size_t rows, std::size_t groups) {
  const ui::AppColor colour = stockSectionColour(material);
  const std::string title = translateText(material ? "NGUYÊN VẬT LIỆU" : "SẢN PHẨM");
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  line->set_margin_top(18);
  line->set_margin_bottom(8);
  line->set_margin_start(4);
  line->pack_start(*ui::makeColouredIcon(stockSectionGlyph(material), 16, colour), Gtk::PACK_SHRINK);
  auto* heading = ui::makeColouredText(title, 12.5, 700, colour, false);
  setAccessible(*heading, title, AccessibleRole::heading);
  line->pack_start(*heading, Gtk::PACK_SHRINK);
  line->pack_start(*ui::makeText(stockSectionCounts(rows, groups), 12, 500, "qv-fg-muted", true), Gtk::PACK_SHRINK);
  return line;
}

StockItemRow::StockItemRow(std::shared_ptr<ProductImageCache> cache)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12), cache_(std::move(cache)) {
  set_margin_end(14);
  set_margin_top(10);
  set_margin_bottom(10);
  square_ = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.12), ui::status::clear, 0, 8}; });
  square_->set_valign(Gtk::ALIGN_CENTER);
  glyph_ = optional(ui::makeIcon(ui::glyph::stockProduct, kStockThumbSize * 0.5, "qv-fg-accent"));
  square_->content().pack_start(*glyph_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(*square_, Gtk::PACK_SHRINK);

  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  block->set_valign(Gtk::ALIGN_CENTER);
  name_ = ui::makeText("", 13.5, 600, "qv-fg-text", true);
  name_->set_xalign(0);
  block->pack_start(*name_, Gtk::PACK_SHRINK);
  auto* tags = Gtk::make_managed<ui::WrapRow>(6, 4);
  kindTag_ = optional(Gtk::make_managed<TintedBadge>("", kTeal));
  productionTag_ = optional(Gtk::make_managed<TintedBadge>(translateText("Thành phẩm SX"), kTeal));
  specTag_ = optional(Gtk::make_managed<TintedBadge>("", kSpecBlue));
  sku_ = optional(muted(12));
  variants_ = optional(ui::makeText("", 12, 500, "qv-fg-muted", false));
  for (Gtk::Widget* tag : std::initializer_list<Gtk::Widget*>{kindTag_, productionTag_, specTag_, sku_, variants_}) {
    tag->set_valign(Gtk::ALIGN_CENTER);
    tags->add(*tag);
  }
  block->pack_start(*tags, Gtk::PACK_SHRINK);
  pack_start(*block, Gtk::PACK_EXPAND_WIDGET);

  price_ = optional(ui::makeText("", 13, 500, "qv-fg-text", true));
  price_->set_xalign(1);
  price_->set_size_request(kStockPriceWidth, -1);
  pack_start(*price_, Gtk::PACK_SHRINK);
  quantityColumn_ = optional(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2));
  quantityColumn_->set_valign(Gtk::ALIGN_CENTER);
  quantity_ = ui::makeColouredText("", 14, 700, ui::stock::inStock, true);
  quantity_->set_xalign(1);
  quantity_->show();
  quantityColumn_->pack_start(*quantity_, Gtk::PACK_SHRINK);
  pack_start(*quantityColumn_, Gtk::PACK_SHRINK);
  total_ = optional(ui::makeText("", 13, 600, "qv-fg-text", true));
  total_->set_xalign(1);
  pack_start(*total_, Gtk::PACK_SHRINK);
  arrow_ = optional(ui::makeIcon(ui::glyph::chevronDown, 20, "qv-fg-muted"));
  arrow_->set_valign(Gtk::ALIGN_CENTER);
  pack_start(*arrow_, Gtk::PACK_SHRINK);
}

void StockItemRow::showThumbnail(const Json& item, int size) {
  square_->set_size_request(size, size);
  const std::string image = textOf(item, "image");
  const bool picture = image.starts_with("http") && cache_;
  if (picture && !picture_) {
    picture_ = optional(Gtk::make_managed<ProductThumbnail>(cache_, image, kStockThumbSize, kStockThumbSize,
                                                            PictureFit::cover));
    square_->content().pack_start(*picture_, Gtk::PACK_EXPAND_WIDGET);
  }
  if (picture) {
    if (picture_->url() != image) picture_->setUrl(image);
    picture_->set_size_request(size, size);
  }
  if (picture_) showIf(*picture_, picture);
  if (!picture) {
    setText(*glyph_, ui::iconText(isMaterialRow(item) ? ui::glyph::stockMaterial : ui::glyph::stockProduct));
    if (glyphSize_ != size) {
      glyphSize_ = size;
      ui::setFont(*glyph_, size * 0.5, 400, ui::kIconFontFamily);
      glyph_->set_size_request(size, size);
    }
  }
  showIf(*glyph_, !picture);
}

void StockItemRow::showTag(TintedBadge& tag, bool shown, const std::string& label, const ui::AppColor& colour) {
  if (shown) tag.show(label, colour);
  showIf(tag, shown);
}

void StockItemRow::show(const Json& item, bool compact, bool asChild) {
  const std::string name = stockRowName(item, asChild);
  set_margin_start(asChild ? kStockChildIndent : 14);
  showThumbnail(item, asChild ? kStockChildThumbSize : kStockThumbSize);
  setText(*name_, name);
  const StockKindTag kind = stockKindTag(item);
  showTag(*kindTag_, !asChild, translateText(kind.label), kindColour(kind.kind));
  showTag(*productionTag_, !asChild && isTrue(member(item, "is_production")), translateText("Thành phẩm SX"), kTeal);
  const std::string spec = textOf(item, "spec_label");
  showTag(*specTag_, !spec.empty(), spec, kSpecBlue);
  const std::string sku = textOf(item, "sku");
  setText(*sku_, sku);
  showIf(*sku_, !sku.empty());
  showIf(*variants_, false);
  setText(*price_, formatVnd(member(item, "selling_price")));
  showIf(*price_, !compact);
  quantityColumn_->set_size_request(compact ? kStockQuantityCompactWidth : kStockQuantityWidth, -1);
  setText(*quantity_, stockQuantityText(item));
  const bool low = stockQuantityLow(item);
  if (low != lowShown_) {
    lowShown_ = low;
    ui::setTextColour(*quantity_, stockQuantityColour(item));
  }
  const Json& lines = member(item, "spec_lines");
  const std::size_t count = lines.is_array() ? lines.size() : 0;
  while (specLines_.size() < count) {
    specLines_.push_back(optional(muted(11.5, 1)));
    quantityColumn_->pack_start(*specLines_.back(), Gtk::PACK_SHRINK);
  }
  for (std::size_t i = 0; i < specLines_.size(); ++i) {
    if (i < count) setText(*specLines_[i], jsonTextForm(lines[i]));
    showIf(*specLines_[i], i < count);
  }
  showIf(*quantityColumn_, true);
  showIf(*total_, false);
  showIf(*arrow_, false);
  if (name != named_) {
    named_ = name;
    setAccessible(*this, name, AccessibleRole::panel);
  }
}

StockGroupRow::StockGroupRow(std::shared_ptr<ProductImageCache> cache)
    : ui::HoverRegion("", AccessibleRole::toggleButton,
                      [this] {
                        if (onToggle_) onToggle_();
                      }),
      row_(std::move(cache)) {
  add(row_);
}

void StockGroupRow::show(const StockGroup& group, bool compact, bool open, std::function<void()> onToggle) {
  onToggle_ = std::move(onToggle);
  const Json& first = *group.rows.front();
  std::string name = textOf(first, "parent_name");
  if (name.empty()) name = textOf(first, "product_name");
  StockItemRow& r = row_;
  r.set_margin_start(14);
  r.showThumbnail(first, kStockThumbSize);
  setText(*r.name_, name);
  const StockKindTag kind = stockKindTag(first);
  r.showTag(*r.kindTag_, true, translateText(kind.label), kindColour(kind.kind));
  r.showTag(*r.productionTag_, isTrue(member(first, "is_production")), translateText("Thành phẩm SX"), kTeal);
  r.showTag(*r.specTag_, false, "", kSpecBlue);
  showIf(*r.sku_, false);
  setText(*r.variants_, translateText("{length} biến thể", {{"length", std::to_string(group.rows.size())}}));
  showIf(*r.variants_, true);
  showIf(*r.price_, false);
  showIf(*r.quantityColumn_, false);
  const auto total = stockGroupTotal(group.rows);
  if (total) setText(*r.total_, *total);
  r.total_->set_size_request(compact ? kStockQuantityCompactWidth : kStockQuantityWidth, -1);
  showIf(*r.total_, total.has_value());
  setText(*r.arrow_, ui::iconText(open ? ui::glyph::chevronUp : ui::glyph::chevronDown));
  showIf(*r.arrow_, true);
  if (name != named_) {
    named_ = name;
    setAccessible(*this, name, AccessibleRole::toggleButton);
  }
}

}  // namespace qv::sales
