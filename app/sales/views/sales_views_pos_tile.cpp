/*
 * Builds one card of the product grid and the modal list that picks a variant, both from a
 * product's JSON. The small helpers read stock and variants out of that JSON, and the card's
 * colour, chip, tooltip and badge are all derived from them. A product with variants gets the
 * callback that opens them, any other the callback that adds it. The card and its button both lead
 * to trigger(), which defers the chosen callback. The dialog reports through finish(): a row hands
 * over its variant, the header's close hands over nothing.
 */
#include "app/sales/views/sales_views_pos_tile.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include "app/sales/state/sales_decimal.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/views/sales_views_product_thumbnail.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

using ui::translateText;

namespace {

// Reserved whether a picture or the placeholder is shown, so names start at the same height on
// neighbouring cards.
constexpr int kImageBandHeight = 112;
// Used for both the default size and the column's minimum, so the dialog opens square and can't
// shrink below its content.
constexpr int kVariantDialogSide = 440;

Decimal stockOf(const Json& product) { return Decimal::of(member(product, "stock")); }
// A null stock_total falls back to this store's stock, so the total never reads as less known than
// the local figure: stock 4 without a total gives 4 for both.
Decimal totalOf(const Json& product) {
  const Json& total = member(product, "stock_total");
  return total.is_null() ? stockOf(product) : Decimal::of(total);
}

// A pill tinted with colour at 10 % holding its children in colour.
ui::PaintedBox* tintedPill(const ui::AppColor& colour, double alpha, int radius) {
  return Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 4,
      [colour, alpha, radius](const ui::AppPalette&) {
        return ui::BoxDecoration{colour.withOpacity(alpha), ui::status::clear, 0, static_cast<double>(radius)};
      },
      ui::Padding{6, 2, 6, 2});
}

}  // namespace

// The flag alone is enough: a product marked has_variants whose list is absent or empty still
// counts, and its dialog then shows the empty notice instead of the product being added without a
// choice.
bool productHasVariants(const Json& product) {
  const Json& variants = member(product, "variants");
  return isTrue(member(product, "has_variants")) || (variants.is_array() && !variants.empty());
}

// The order of the tests matters, as local stock wins over the total. Stock 3 of 10 gives success,
// 0 of 10 gives waiting, 0 of 0 gives alert; a negative quantity counts as none.
ui::AppColor productStockColour(const Json& product) {
  if (stockOf(product) > Decimal()) return ui::status::success;
  if (totalOf(product) > Decimal()) return ui::status::waiting;
  return ui::status::alert;
}

std::string productStockTooltip(const Json& product) {
  const Json& stores = member(product, "stock_stores");
  // An empty list falls through to the two-figure form below, which needs only the product's own
  // fields.
  if (stores.is_array() && !stores.empty()) {
    std::string text = translateText("Tồn từng kho:\n");
    bool first = true;
    for (const Json& store : stores) {
      // The break goes before each store but the first, so the tooltip doesn't end in a blank
      // line.
      if (!first) text += "\n";
      first = false;
      text += jsonTextForm(member(store, "name")) + ": " + formatSalesQuantity(Decimal::of(member(store, "qty")));
    }
    return text;
  }
  return translateText("Tồn kho này: ") + formatSalesQuantity(stockOf(product)) + translateText(" · toàn hệ thống: ") +
         formatSalesQuantity(totalOf(product));
}

std::string variantBadgeText(const Json& product) {
  const Json& variants = member(product, "variants");
  const std::size_t n = variants.is_array() ? variants.size() : 0;
  // The space belongs to the number, not to the template: 3 variants fill {p} with "3 ", while
  // none leave it empty and the badge has no leading gap.
  return translateText("{p}BIẾN THỂ", {{"p", n > 0 ? std::to_string(n) + " " : std::string()}});
}

// Reads all it shows from product here and keeps no reference to it; later changes to the JSON
// don't reach an existing tile.
ProductTile::ProductTile(const Json& product, std::function<void()> onAdd, std::function<void()> onOpenVariants,
                         std::shared_ptr<ProductImageCache> cache)
    : ui::HoverRegion(jsonTextForm(member(product, "name")), AccessibleRole::pushButton, [this] { trigger(); }) {
  const bool variants = productHasVariants(product);
  // Only one callback is kept, so trigger() needn't test for variants again.
  action_ = variants ? std::move(onOpenVariants) : std::move(onAdd);
  set_size_request(-1, kProductTileHeight);

  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 6,
      [variants](const ui::AppPalette& p) {
        return ui::BoxDecoration{p.surface, variants ? ui::status::variant.withOpacity(0.35) : p.border, 1, 12};
      },
      ui::Padding{10, 10, 10, 10});

  auto* band = Gtk::make_managed<Gtk::Overlay>();
  band->set_size_request(-1, kImageBandHeight);
  const std::string image = jsonTextForm(member(product, "image"));
  // Anything not starting with "http", an empty value included, gets the placeholder, as does
  // every product when cache is null.
  if (image.starts_with("http") && cache) {
    // The thumbnail is asked for at 150 by 112, narrower than the tile to leave room for the
    // card's padding.
    auto* picture = Gtk::make_managed<ProductThumbnail>(cache, image, kProductTileWidth - 40, kImageBandHeight);
    picture->set_halign(Gtk::ALIGN_CENTER);
    band->add(*picture);
  } else {
    band->add(*makeProductPicturePlaceholder(40));
  }
  if (variants) {
    auto* badge = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [](const ui::AppPalette&) { return ui::BoxDecoration{ui::status::variantBadge, ui::status::clear, 0, 6}; },
        ui::Padding{6, 2, 6, 2});
    badge->content().pack_start(*ui::makeColouredText(variantBadgeText(product), 10, 700, ui::status::white),
                                Gtk::PACK_SHRINK);
    badge->set_halign(Gtk::ALIGN_START);
    badge->set_valign(Gtk::ALIGN_START);
    band->add_overlay(*badge);
  }
  card->content().pack_start(*band, Gtk::PACK_SHRINK);

  auto* name = ui::makeText(jsonTextForm(member(product, "name")), 13, 600, "qv-fg-text");
  name->set_line_wrap(true);
  name->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  // The line limit works only together with wrapping and ellipsizing, so these settings must stay
  // together.
  name->set_lines(2);
  name->set_ellipsize(Pango::ELLIPSIZE_END);
  name->set_xalign(0);
  name->set_yalign(0);
  // Holds the space of a two-line name, so a short name doesn't pull the rows below it upwards.
  name->set_size_request(-1, 36);
  // Keeps the label's natural width tiny, so a long name can't widen its grid column; it still
  // fills the width it is given.
  name->set_max_width_chars(1);
  card->content().pack_start(*name, Gtk::PACK_SHRINK);

  auto* sku = ui::makeText(jsonTextForm(member(product, "sku")), 11, 500, "qv-fg-muted", true);
  sku->set_xalign(0);
  sku->set_max_width_chars(1);
  card->content().pack_start(*sku, Gtk::PACK_SHRINK);

  auto* priceRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* price = ui::makeText(formatVnd(member(product, "price")), 13.5, 700, "qv-fg-accent", true);
  price->set_xalign(0);
  price->set_max_width_chars(1);
  priceRow->pack_start(*price, Gtk::PACK_EXPAND_WIDGET);
  const ui::AppColor tone = productStockColour(product);
  auto* chip = tintedPill(tone, 0.10, 6);
  chip->content().pack_start(*ui::makeColouredIcon(ui::glyph::warehouse, 12, tone), Gtk::PACK_SHRINK);
  // This store first, then the total: 3 here of 12 overall reads "3 / 12".
  const std::string stockText =
      formatSalesQuantity(stockOf(product)) + " / " + formatSalesQuantity(totalOf(product));
  chip->content().pack_start(*ui::makeColouredText(stockText, 11, 600, tone), Gtk::PACK_SHRINK);
  chip->set_tooltip_text(productStockTooltip(product));
  chip->set_valign(Gtk::ALIGN_CENTER);
  priceRow->pack_end(*chip, Gtk::PACK_SHRINK);
  card->content().pack_start(*priceRow, Gtk::PACK_SHRINK);

  button_ = Gtk::make_managed<Gtk::Button>(variants ? translateText("Xem biến thể") : translateText("Thêm vào"));
  if (!variants) button_->get_style_context()->add_class("qv-filled");
  button_->signal_clicked().connect([this] { trigger(); });
  // Packed from the end, so the button stays at the card's bottom edge whatever height is left
  // above it.
  card->content().pack_end(*button_, Gtk::PACK_SHRINK);
  add(*card);
}

void ProductTile::trigger() {
  // A press on the button reaches the card as well: both land in this turn and act once.
  pending_.schedule([this] {
    // Calling an empty std::function throws, so a tile built without the matching callback does
    // nothing.
    if (action_) action_();
  });
}

VariantPickerDialog::VariantPickerDialog(Gtk::Window* parent, const Json& product, Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = jsonTextForm(member(product, "name"));
  setAccessible(*this, title, AccessibleRole::dialog);
  set_default_size(kVariantDialogSide, kVariantDialogSide);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->get_style_context()->add_class("qv-bg-surface");
  column->set_size_request(kVariantDialogSide, kVariantDialogSide);
  const ui::DialogHeader header =
      ui::buildDialogHeader(ui::glyph::salesPos, title, std::nullopt, [this] { finish(std::nullopt); });
  column->pack_start(*header.band, Gtk::PACK_SHRINK);
  const Json& variants = member(product, "variants");
  // Reached when a product carries the has_variants flag but no variants came with it.
  if (!variants.is_array() || variants.empty()) {
    auto* notice = Gtk::make_managed<ui::EmptyStateView>(ui::glyph::salesPos, translateText("Chưa có biến thể"),
                                                         translateText("Tải lại sản phẩm khi có mạng."));
    notice->set_halign(Gtk::ALIGN_CENTER);
    notice->set_valign(Gtk::ALIGN_CENTER);
    column->pack_start(*notice, Gtk::PACK_EXPAND_WIDGET);
  } else {
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    bool first = true;
    for (const Json& variant : variants) {
      if (!first) list->pack_start(*ui::buildDivider(), Gtk::PACK_SHRINK);
      first = false;
      const std::string label = jsonTextForm(member(variant, "attributes_label"));
      // Variants without an attribute label show their name instead; the same text names the row
      // for assistive tools.
      const std::string rowTitle = !label.empty() ? label : jsonTextForm(member(variant, "name"));
      // The variant is captured by copy, because the product reference is only good for the
      // constructor while a row may be pressed much later.
      auto* region = Gtk::make_managed<ui::HoverRegion>(rowTitle, AccessibleRole::pushButton,
                                                        [this, variant] { finish(variant); });
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
      row->set_margin_start(16);
      row->set_margin_end(16);
      row->set_margin_top(10);
      row->set_margin_bottom(10);
      auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      auto* t = ui::makeText(rowTitle, 13.5, 600, "qv-fg-text", true);
      t->set_xalign(0);
      texts->pack_start(*t, Gtk::PACK_SHRINK);
      auto* sub = ui::makeText(jsonTextForm(member(variant, "sku")) + " · " + formatVnd(member(variant, "price")), 12, 400,
                               "qv-fg-muted", true);
      sub->set_xalign(0);
      texts->pack_start(*sub, Gtk::PACK_SHRINK);
      row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
      // Only the variant's own stock is read, so there is no middle colour here as on the card. A
      // row at zero stock can still be chosen.
      const Decimal stock = Decimal::of(member(variant, "stock"));
      row->pack_start(*ui::makeColouredText(translateText("Tồn {p}", {{"p", formatSalesQuantity(stock)}}), 12, 600,
                                            stock > Decimal() ? ui::status::success : ui::status::alert),
                      Gtk::PACK_SHRINK);
      row->pack_start(*ui::makeIcon(ui::glyph::add, 18, "qv-fg-accent"), Gtk::PACK_SHRINK);
      region->add(*row);
      list->pack_start(*region, Gtk::PACK_SHRINK);
    }
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // Scrolls vertically only, so a long list stays within the dialog rather than stretching it.
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->add(*list);
    column->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  }
  add(*column);
  show_all();
}

// Covers a dialog destroyed before a row or the header's close called finish(), so the caller
// waiting on done isn't left without an answer.
VariantPickerDialog::~VariantPickerDialog() { answerIfUnfinished(); }

}  // namespace qv::sales
