/*
 * Puts together the point-of-sale page: toolbar, catalogue status and product grid, with the cart
 * beside them on wide windows or behind a bar and a sheet on narrow ones. The parts share state
 * through providers in one scope: the toolbar writes search text, sale mode and stock filter, and
 * the views rebuild from what they watch. A product comes from a tile, the variant picker or a
 * scan, and all three end in addProductToCart, which decides whether an editor must come first.
 * The screen holds a pointer to its toolbar, because focus after a scan and the place of the
 * notices depend on it.
 */
#include "app/sales/views/sales_views_pos_screen.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>

#include "app/core/core_clock_text.h"
#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_cart.h"
#include "app/sales/state/sales_catalog_sync.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_image_cache.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_local_store.h"
#include "app/sales/state/sales_pos_products.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/state/sales_stock_levels.h"
#include "app/sales/views/sales_views_cart_panel.h"
#include "app/sales/views/sales_views_line_packing_editor.h"
#include "app/sales/views/sales_views_pos_tile.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dashboard_format.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_filter_dropdown.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_idle.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

using ui::translateText;

namespace {

constexpr int kSearchWidth = 300;
constexpr int kScanWidth = 200;
// The toolbar, status line and tile rows use the same side margin, so their edges line up. PosGrid
// also takes it off twice when it counts columns.
constexpr int kGridPadding = 16;
// Turns of the main loop the scan field may take to come on screen.
constexpr int kFocusTurns = 20;

// Goes through Glib::ustring because the text is UTF-8: accented letters are lowered as
// characters, which a byte-wise tolower would not do. Both sides of a SKU comparison must pass
// through here.
std::string lower(const std::string& text) { return Glib::ustring(text).lowercase(); }

std::string nameOf(const Json& item) { return jsonTextForm(member(item, "name")); }

// The two sale modes as raised segments in a rounded track.
Gtk::Widget* buildSaleModeToggle(SaleMode value, std::function<void(SaleMode)> onChanged) {
  auto* track = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 2,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, p.border, 1, 10}; }, ui::Padding{3, 3, 3, 3});
  struct Segment {
    SaleMode mode;
    char32_t glyph;
    const char* label;
  };
  for (const Segment& s : {Segment{SaleMode::pos, ui::glyph::cardStore, "Bán tại quầy"},
                           Segment{SaleMode::order, ui::glyph::salesOrders, "Đơn hàng"}}) {
    const bool on = s.mode == value;
    const std::string label = translateText(s.label);
    // The mode is copied into the callback because s refers to an entry of a temporary list that
    // is gone after the loop. A tap on the segment that is already on calls onChanged too.
    auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::toggleButton,
                                                      [onChanged, mode = s.mode] { onChanged(mode); });
    auto* segment = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 6,
        [on](const ui::AppPalette& p) {
          return ui::BoxDecoration{on ? p.surface : ui::status::clear, on ? p.border : ui::status::clear, on ? 1.0 : 0.0,
                                   8};
        },
        ui::Padding{10, 5, 10, 5});
    const std::string colour = on ? "qv-fg-accent" : "qv-fg-muted";
    segment->content().pack_start(*ui::makeIcon(s.glyph, 15, colour), Gtk::PACK_SHRINK);
    segment->content().pack_start(*ui::makeText(label, 12.5, on ? 600 : 500, colour), Gtk::PACK_SHRINK);
    region->add(*segment);
    track->content().pack_start(*region, Gtk::PACK_SHRINK);
  }
  return track;
}

// A product that is missing or not an object becomes null, which the scan takes as "not found".
Json scanAnswerProduct(const Json& answer) {
  const Json& product = member(answer, "product");
  return product.is_object() ? product : Json();
}

}  // namespace

// Without a stored catalogue the text is the "first connection needed" line after a sync error, or
// empty when there was none. With one it gives count and time, and a sync error adds the offline
// wording around that same text. Metadata lacking "at" counts as no catalogue.
std::string catalogStatusText(const std::optional<Json>& meta, const std::optional<std::string>& syncError) {
  // Json() makes the whole conditional a temporary, and binding it to the const reference keeps it
  // alive to the end of the function.
  const Json& at = meta ? member(*meta, "at") : Json();
  if (!meta || at.is_null()) {
    return syncError ? translateText("Chưa có dữ liệu sản phẩm — cần kết nối mạng lần đầu") : std::string();
  }
  // Passing through a double loses nothing here: whole numbers are exact up to 2^53, and a
  // present-day time in milliseconds is about 1.7e12.
  const auto ms = static_cast<std::int64_t>(Decimal::of(at).toDouble());
  const std::string when = core::localTimeText(ms, "%H:%M %d/%m");
  const Json& count = member(*meta, "count");
  const std::string s = translateText("{p} sản phẩm · cập nhật {p2}",
                                      {{"p", count.is_null() ? "0" : jsonTextForm(count)}, {"p2", when}});
  if (syncError) return translateText("{s} · đang offline (bán theo bảng giá này)", {{"s", s}});
  return s;
}

// The order of the lists matters: the entries of "pos_stores" lead the result, and its first entry
// is the fallback store of the toolbar and the dropdown.
std::vector<std::pair<std::string, std::string>> posStoreOptions(const std::optional<Json>& summary) {
  return storeOptionsOf(summary, {"pos_stores", "warehouses"});
}

// Joins the lists by id. A repeated id keeps its first position and takes the later name: A(1),
// B(2) followed by C(2), D(3) gives A(1), C(2), D(3). A missing summary, a list that is no array
// and entries that are no objects add nothing.
std::vector<std::pair<std::string, std::string>> storeOptionsOf(const std::optional<Json>& summary,
                                                                std::initializer_list<const char*> lists) {
  std::vector<std::pair<std::string, std::string>> options;
  if (!summary) return options;
  for (const char* list : lists) {
    const Json& entries = member(*summary, list);
    if (!entries.is_array()) continue;
    for (const Json& entry : entries) {
      if (!entry.is_object()) continue;
      const std::string id = jsonTextForm(member(entry, "id"));
      const std::string name = jsonTextForm(member(entry, "name"));
      auto it = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == id; });
      if (it != options.end()) {
        it->second = name;
      } else {
        options.emplace_back(id, name);
      }
    }
  }
  return options;
}

// The options must not be empty: options.front() is evaluated even when a store id is given,
// because value_or takes its argument ready made. The toolbar checks this before it calls.
Gtk::Widget* buildStoreDropdown(Scope& scope, const std::vector<std::pair<std::string, std::string>>& options,
                                const std::optional<std::string>& storeId, int maxWidth) {
  Scope* at = &scope;
  std::vector<ui::DropdownOption> choices(options.begin(), options.end());
  return Gtk::make_managed<ui::FilterDropdown>(
      storeId.value_or(options.front().first), choices,
      [at](const std::string& id) {
        if (auto session = at->read(posSessionProvider)) session->selectStore(id);
      },
      ui::glyph::warehouse, maxWidth);
}

// Box variants alone are enough for a yes. Without them the product must allow a cut plan and have
// a profile other than "simple".
bool needsSaleSpecEditor(const Json& item) {
  const Json& boxes = member(item, "box_variants");
  if (boxes.is_array() && !boxes.empty()) return true;
  const SaleSpec spec = saleSpecOf(item);
  return spec.canCutPlan && spec.specProfile != "simple";
}

// Adds at once when no editor is needed, otherwise after the editor's answer. done runs only after
// the cart call, so a caller can announce the product from it; it may be left empty, as the tiles
// do.
void addProductToCart(Gtk::Widget& context, const Json& item, const std::optional<Json>& parent,
                      std::function<void()> done) {
  Scope* scope = scopeAround(context);
  if (!scope) return;
  // Used for its id, to find a line of the same product in the cart, and as the editor's starting
  // point when there is none.
  const CartLine candidate = CartLine::of(item, parent);
  const auto finish = [done] {
    if (done) done();
  };
  if (!needsSaleSpecEditor(item)) {
    cartAdd(*scope, item, parent);
    return finish();
  }
  const auto lines = scope->read(posCartProvider);
  const auto existing = std::find_if(lines.begin(), lines.end(), [&](const CartLine& l) { return l.id() == candidate.id(); });
  // A product that needs the editor just for its boxes is asked about once. If its line in the
  // cart has neither cuts nor boxes, the next tap adds straight to it.
  if (existing != lines.end() && existing->cutPieces.empty() && existing->boxSelections.empty() &&
      !saleSpecOf(item).canCutPlan) {
    cartAdd(*scope, item, parent);
    return finish();
  }
  // The editor opens on the line already in the cart, so cuts and boxes entered earlier are there
  // to be changed.
  const CartLine& line = existing != lines.end() ? *existing : candidate;
  showSaleSpecEditor(context, *scope, line, whileAlive(context, [scope, finish](std::optional<CartLine> edited) {
                       // Closing the editor without an answer leaves the cart as it was, and done
                       // is not called.
                       if (!edited) return;
                       cartPutLine(*scope, *edited);
                       finish();
                     }));
}

void pickVariantAndAdd(Gtk::Widget& context, const Json& product) {
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  Gtk::Widget* at = &context;
  // The answer comes long after this function has returned. whileAlive ties it to the context
  // widget, which the callback dereferences. The product goes along as the variant's parent.
  new VariantPickerDialog(parent, product, whileAlive(context, [at, product](std::optional<Json> variant) {
                            if (variant) addProductToCart(*at, *variant, product);
                          }));
}

// ---- The toolbar

class PosToolbar : public View {
 public:
  explicit PosToolbar(PosScreen& owner) : owner_(owner) {}
  // Null until the first build has made the scan box, so callers have to test it.
  Gtk::Entry* scanEntry() const { return scan_; }

 protected:
  // Runs again when a provider watched here changes. The plain parts are made anew each time,
  // while the search and scan fields are keyed and carry over. The search text is written here but
  // not watched, so typing does not rebuild the toolbar.
  Gtk::Widget* build() override {
    const auto summary = watch(salesSummaryProvider);
    const auto storeId = watch(posStoreIdProvider);
    const SaleMode mode = watch(saleModeProvider);
    const CatalogSyncStatus sync = watch(posCatalogSyncStatusProvider);
    const bool inStockOnly = watch(posInStockOnlyProvider);
    Scope* at = &scope();

    auto* row = Gtk::make_managed<ui::WrapRow>(8, 8);
    row->add(*buildSaleModeToggle(mode, [at](SaleMode m) { at->set(saleModeProvider, m); }));

    const auto options = posStoreOptions(summary);
    // Guards buildStoreDropdown, which needs at least one option.
    if (!options.empty()) {
      auto* stores = buildStoreDropdown(*at, options, storeId, 220);
      row->add(*stores);
      if (!storeId) {
        // The summary's own default store comes first; if it names none, the first option is
        // taken, which is also what the dropdown shows while no store is chosen.
        std::string fallback = summary ? defaultStoreIdOf(*summary) : std::string();
        if (fallback.empty()) fallback = options.front().first;
        // Set on a later turn, because this build is still reading the providers. By then the
        // toolbar may be gone, hence whileAlive, and the session is read at that moment.
        defaultStore_.schedule(whileAlive(*this, [at, fallback] {
          if (auto session = at->read(posSessionProvider)) session->setDefaultStore(fallback);
        }));
      }
    }

    // Keyed so that a rebuild, for instance when a sync starts, does not throw away the text and
    // cursor of someone typing.
    auto& search = keyed<ui::SearchBox>("search", [at] {
      return Gtk::make_managed<ui::SearchBox>(
          translateText("Tìm tên, SKU (cả biến thể)… không dấu"), "",
          [at](const std::string& text) { at->set(posSearchTextProvider, text); }, kSearchWidth);
    });
    row->add(search);

    auto& scanBox = keyed<Gtk::Box>("scan", [this] {
      auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
      box->pack_start(*ui::makeIcon(ui::glyph::barcode, 18, "qv-fg-muted"), Gtk::PACK_SHRINK);
      auto* entry = Gtk::make_managed<Gtk::Entry>();
      entry->set_placeholder_text(translateText("Quét mã vạch / SKU"));
      entry->set_size_request(kScanWidth, 36);
      setAccessible(*entry, translateText("Quét mã vạch / SKU"));
      // Enter activates the entry, so a typed code and a scanner that ends its code with Enter
      // take the same path.
      entry->signal_activate().connect([this, entry] { owner_.scanCode(entry->get_text()); });
      // Moved to another layout (a width crossing) the field takes the focus back, unless the
      // cashier is at work somewhere else in the window.
      entry->signal_map().connect([entry] {
        auto* window = dynamic_cast<Gtk::Window*>(entry->get_toplevel());
        if (window && !window->get_focus()) entry->grab_focus_without_selecting();
      });
      box->pack_start(*entry, Gtk::PACK_SHRINK);
      // Set where the entry is made and not on each build, since the keyed box keeps this same
      // entry.
      scan_ = entry;
      return box;
    });
    row->add(scanBox);

    // The chip writes the opposite of the value it was built with. That stays right because the
    // provider is watched, so the write brings a new chip.
    row->add(*Gtk::make_managed<ui::FilterToggleChip>(translateText("Còn hàng"), inStockOnly,
                                                      [at, inStockOnly] { at->set(posInStockOnlyProvider, !inStockOnly); }));

    const std::string reloadName = translateText("Tải lại sản phẩm & tồn kho");
    Gtk::Button* reload = nullptr;
    // During a sync a disabled button with a spinner takes the place of the reload button, so no
    // second reload can be started from here. Tooltip and accessible name stay the same in both
    // forms.
    if (sync.busy) {
      reload = Gtk::make_managed<Gtk::Button>();
      reload->get_style_context()->add_class("qv-icon-button");
      auto* ring = Gtk::make_managed<Gtk::Spinner>();
      ring->set_size_request(16, 16);
      ring->start();
      reload->add(*ring);
      reload->set_sensitive(false);
      reload->set_tooltip_text(reloadName);
      setAccessible(*reload, reloadName, AccessibleRole::pushButton);
    } else {
      reload = ui::makeIconButton(ui::glyph::refresh, 17, reloadName);
      reload->signal_clicked().connect([this] { owner_.requestResync(); });
    }
    row->add(*reload);
    row->set_margin_start(kGridPadding);
    row->set_margin_end(kGridPadding);
    row->set_margin_top(12);
    return row;
  }

 private:
  PosScreen& owner_;
  Gtk::Entry* scan_ = nullptr;
  IdleCall defaultStore_;
};

namespace {

class PosStatusLine : public View {
 protected:
  Gtk::Widget* build() override {
    const auto meta = watch(posCatalogMetaProvider);
    const CatalogSyncStatus sync = watch(posCatalogSyncStatusProvider);
    const std::string text = catalogStatusText(meta, sync.error);
    // Returning no widget leaves out the line and its margins while there is nothing to say.
    if (text.empty()) return nullptr;
    auto* line = ui::makeText(text, 12, 400, "qv-fg-muted", true);
    line->set_xalign(0);
    line->set_margin_start(kGridPadding);
    line->set_margin_end(kGridPadding);
    line->set_margin_top(6);
    return line;
  }
};

// The tiles in rows on a virtual list: only the rows near the viewport are built.
class PosGrid : public Gtk::ScrolledWindow {
 public:
  // The context is the product area around the grid: the scope is looked up from it, and the
  // editor and picker dialogs are opened from it.
  explicit PosGrid(Gtk::Widget& context) : context_(context) {
    set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    VirtualListRows rows;
    rows.create = [](int) {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, kProductGridGap);
      // Equal cells are what makes tiles line up between rows; bindRow fills a short last row for
      // the same reason.
      row->set_homogeneous(true);
      row->set_margin_start(kGridPadding);
      row->set_margin_end(kGridPadding);
      row->set_margin_bottom(kProductGridGap);
      return row;
    };
    rows.bind = [this](Gtk::Widget& widget, std::size_t index) { bindRow(static_cast<Gtk::Box&>(widget), index); };
    // Includes the gap, because the row carries it as its own bottom margin.
    rows.estimateHeight = [](std::size_t) { return kProductTileHeight + kProductGridGap; };
    // A row goes by the id of its first product: with 4 columns, row 2 takes the id of product 8.
    // A different column count therefore gives the rows different ids.
    rows.idOf = [this](std::size_t index) {
      const std::size_t at = index * static_cast<std::size_t>(columns_);
      return at < products_.size() ? jsonTextForm(member(products_[at], "id")) : std::string();
    };
    list_ = Gtk::make_managed<VirtualList>(0, std::move(rows));
    list_->setAccessibleName(translateText("Sản phẩm"));
    add(*list_);
  }

  // Goes back to the top, since the old scroll position means nothing in a different list. The
  // reset comes first, so the list knows its new row count before it scrolls.
  void setProducts(std::vector<Json> products) {
    products_ = std::move(products);
    list_->reset(rowCount());
    list_->scrollToIndex(0);
  }
  VirtualList& list() { return *list_; }
  int columns() const { return columns_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::ScrolledWindow::on_size_allocate(allocation);
    const int columns = ui::gridColumnCount(allocation.get_width() - 2 * kGridPadding, kProductTileWidth,
                                        kProductGridMaxColumns);
    // Without this stop each allocation would reset the list, and the reset would lead to the next
    // allocation.
    if (columns == columns_) return;
    // Set before the reset is scheduled, because rowCount and bindRow both work from it.
    columns_ = columns;
    // Not inside the allocation: the rows are laid out again on the next turn.
    relayout_.schedule([this] { list_->reset(rowCount()); });
  }

 private:
  // Rounds up, so a partly filled row counts: 10 products in 4 columns give (10 + 3) / 4 = 3 rows,
  // and none give 0. columns_ must be at least 1.
  std::size_t rowCount() const {
    const auto per = static_cast<std::size_t>(columns_);
    return (products_.size() + per - 1) / per;
  }

  // The list may hand in a row that still holds the tiles of another index, so it is emptied
  // first; the new tiles would otherwise be packed behind the old ones.
  void bindRow(Gtk::Box& row, std::size_t index) {
    for (Gtk::Widget* child : row.get_children()) {
      row.remove(*child);
      delete child;
    }
    auto cache = imageCache();
    for (int c = 0; c < columns_; ++c) {
      // Products run left to right, then down: with 4 columns, row 2 and column 1 is product 9.
      const std::size_t at = index * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c);
      if (at >= products_.size()) {
        // An empty box keeps the place of a missing tile. With 10 products in 4 columns the last
        // row has 2 tiles and 2 such boxes, and its tiles stay as wide as those above.
        row.pack_start(*Gtk::make_managed<Gtk::Box>(), Gtk::PACK_EXPAND_WIDGET);
        continue;
      }
      // The tap callbacks take their own copy, because setProducts may replace the list while the
      // tile is still there.
      const Json product = products_[at];
      Gtk::Widget* context = &context_;
      auto* tile = Gtk::make_managed<ProductTile>(
          product, [context, product] { addProductToCart(*context, product); },
          [context, product] { pickVariantAndAdd(*context, product); }, cache);
      row.pack_start(*tile, Gtk::PACK_EXPAND_WIDGET);
    }
    // GTK 3 widgets start hidden, so tiles packed after the row was first shown need this.
    row.show_all();
  }

  // Reads the provider once, on the first bound row. The separate flag also remembers that no
  // cache was found, so a null result is not looked up again for later rows.
  std::shared_ptr<ProductImageCache> imageCache() {
    if (cacheRead_) return cache_;
    cacheRead_ = true;
    if (Scope* scope = scopeAround(context_)) cache_ = scope->read(productImageCacheProvider);
    return cache_;
  }

  Gtk::Widget& context_;
  VirtualList* list_ = nullptr;
  std::vector<Json> products_;
  // Used until the first allocation works out the count that fits the width.
  int columns_ = 4;
  IdleCall relayout_;
  bool cacheRead_ = false;
  std::shared_ptr<ProductImageCache> cache_;
};

class PosProductArea : public View {
 protected:
  // The order of the tests matters: an error is shown only while there is no data, so products
  // already loaded stay up when a later read fails. An empty list means "still loading" during a
  // sync and "nothing matches" otherwise.
  Gtk::Widget* build() override {
    const PosProducts products = watch(posProductsProvider);
    const CatalogSyncStatus sync = watch(posCatalogSyncStatusProvider);
    if (!products.hasData && products.error) {
      return notice(translateText("Không đọc được sản phẩm"), server::errorText(*products.error));
    }
    if (!products.hasData) return ui::buildCentredSpinner();
    if (products.products.empty()) {
      if (sync.busy) {
        return notice(translateText("Đang tải sản phẩm…"), translateText("Lần đầu cần mạng để tải danh mục về máy."));
      }
      return notice(translateText("Không có sản phẩm"), translateText("Thử từ khoá khác, hoặc bỏ lọc \"Còn hàng\"."));
    }
    // Keyed, so the grid and its scroll position outlive a rebuild.
    auto& grid = keyedRoot<PosGrid>("grid", [this] { return Gtk::make_managed<PosGrid>(*this); });
    // The sync status also triggers this build. Handing over an unchanged list would throw the
    // cashier back to the top, so the grid is touched only when the products differ.
    if (shown_ != products.products) {
      shown_ = products.products;
      grid.setProducts(products.products);
    }
    return &grid;
  }

 private:
  Gtk::Widget* notice(const std::string& title, const std::string& message) {
    // Forgets what the grid was given. When products return after a notice they are set again,
    // even if the list is the same as before; a newly made grid would otherwise stay empty.
    shown_.clear();
    auto* view = Gtk::make_managed<ui::EmptyStateView>(ui::glyph::salesPos, title, message, nullptr, 380);
    view->set_halign(Gtk::ALIGN_CENTER);
    view->set_valign(Gtk::ALIGN_CENTER);
    return view;
  }

  std::vector<Json> shown_;
};

// The cart in a sheet over the lower 88 % of the window.
class PosCartSheet : public ui::AnswerDialog<bool> {
 public:
  // The answer callback does nothing, since the cart lives in its provider and the sheet has no
  // result to give. Without a parent window the 600 by 700 default stands in for its size.
  PosCartSheet(Gtk::Window* parent, Scope& scope) : AnswerDialog([](bool) {}, false) {
    ui::prepareModalWindow(*this, parent);
    setAccessible(*this, translateText("Giỏ hàng"), AccessibleRole::dialog);
    int width = 600, height = 700;
    if (parent) parent->get_size(width, height);
    const int sheetHeight = static_cast<int>(height * kPosCartSheetShare);
    set_default_size(width, sheetHeight);
    set_size_request(width, sheetHeight);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->get_style_context()->add_class("qv-bg-surface");
    auto* close = ui::makeIconButton(ui::glyph::close, 17, translateText("Đóng"));
    close->set_halign(Gtk::ALIGN_END);
    close->signal_clicked().connect([this] { finish(false); });
    column->pack_start(*close, Gtk::PACK_SHRINK);
    column->pack_start(*buildPosCartPanel(scope), Gtk::PACK_EXPAND_WIDGET);
    add(*column);
    column->show_all();
    if (parent) {
      int x = 0, y = 0;
      parent->get_position(x, y);
      // Puts the sheet's lower edge on the parent's. With a share of 88 % and a parent 1000 px
      // high, the sheet is 880 px high and starts 120 px below the parent's top.
      move(x, y + height - sheetHeight);
    }
    show();
  }
  // Covers a sheet that goes away by some way other than its close button.
  ~PosCartSheet() override { answerIfUnfinished(); }
};

// Below 980 px: the cart's line count and total on the accent; a tap opens the sheet.
class PosCartBar : public View {
 protected:
  // The number in the label counts cart lines, not pieces: three lines of ten items each show 3.
  // The total is summed from the figures of those lines.
  Gtk::Widget* build() override {
    const auto lines = watch(posCartProvider);
    Decimal total;
    for (const CartLine& line : lines) total += line.figures().amount;
    const std::string label = translateText("Giỏ hàng ({length})", {{"length", std::to_string(lines.size())}});
    Scope* at = &scope();
    auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton, [this, at] {
      // The window is looked up at the tap and not during build, when the bar may not yet be
      // inside one.
      new PosCartSheet(dynamic_cast<Gtk::Window*>(get_toplevel()), *at);
    });
    auto* bar = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 10,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent, ui::status::clear, 0, 0}; },
        ui::Padding{18, 12, 18, 12});
    bar->content().pack_start(*ui::makeColouredIcon(ui::glyph::cart, 18, ui::status::white), Gtk::PACK_SHRINK);
    bar->content().pack_start(*ui::makeColouredText(label, 14, 700, ui::status::white), Gtk::PACK_SHRINK);
    bar->content().pack_end(*ui::makeColouredText(formatVnd(total), 14, 700, ui::status::white), Gtk::PACK_SHRINK);
    region->add(*bar);
    return region;
  }
};

}  // namespace

PosScreen::PosScreen() {
  set_hexpand(true);
  set_vexpand(true);
  setAccessible(*this, translateText("POS / Tạo đơn"), AccessibleRole::panel);
}

PosScreen::~PosScreen() = default;

// Null as long as the layout has not made the toolbar or the toolbar has not made its entry.
Gtk::Entry* PosScreen::scanField() const { return toolbar_ ? toolbar_->scanEntry() : nullptr; }

// The toolbar sits inside the products' message bar host, so a notice raised from it shows there.
// The screen itself serves only until the toolbar exists.
Gtk::Widget& PosScreen::noticeContext() {
  if (toolbar_) return *toolbar_;
  return *this;
}

Gtk::Widget* PosScreen::build() {
  // Watched so the background stock refresh runs while the point of sale is shown.
  watch(stockSyncProvider);
  Scope* at = &scope();
  return &keyedRoot<WidthSwitch>("layout", [this, at] {
    // The scan's notices show over the products, never over the cart bar or column a cashier
    // reaches for next.
    const auto products = [this](WidthSwitch& s) -> ui::MessageBarHost& {
      // Kept by the switch and shared by all the layouts: crossing a width moves the same toolbar,
      // scan field and grid over, with their text and scroll position. toolbar_ is therefore set
      // once.
      return s.keep<ui::MessageBarHost>("products", [this] {
        auto* host = Gtk::make_managed<ui::MessageBarHost>();
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
        host->add(*column);
        toolbar_ = Gtk::make_managed<PosToolbar>(*this);
        column->pack_start(*toolbar_, Gtk::PACK_SHRINK);
        column->pack_start(*Gtk::make_managed<PosStatusLine>(), Gtk::PACK_SHRINK);
        auto* area = Gtk::make_managed<PosProductArea>();
        area->set_margin_top(12);
        column->pack_start(*area, Gtk::PACK_EXPAND_WIDGET);
        return host;
      });
    };
    // Gives back a layout builder for one cart width, so the two wide layouts differ in that
    // number alone.
    const auto beside = [products, at](int width) {
      return [products, at, width](WidthSwitch& s) -> Gtk::Widget* {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
        row->pack_start(products(s), Gtk::PACK_EXPAND_WIDGET);
        auto* line = Gtk::make_managed<Gtk::Box>();
        line->set_size_request(1, -1);
        line->get_style_context()->add_class("qv-bg-border");
        row->pack_start(*line, Gtk::PACK_SHRINK);
        auto* cart = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
        cart->set_size_request(width, -1);
        cart->get_style_context()->add_class("qv-bg-surface");
        // Unlike the products, the cart panel is made anew for each layout; the cart's lines are
        // held in the provider and not in the panel.
        cart->pack_start(*buildPosCartPanel(*at), Gtk::PACK_EXPAND_WIDGET);
        setAccessible(*cart, translateText("Giỏ hàng"), AccessibleRole::panel);
        row->pack_start(*cart, Gtk::PACK_SHRINK);
        return row;
      };
    };
    // The layout for widths below the first threshold: the products, with the cart reduced to a
    // bar beneath them.
    auto* layout = Gtk::make_managed<WidthSwitch>([products](WidthSwitch& s) {
      auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
      column->pack_start(products(s), Gtk::PACK_EXPAND_WIDGET);
      column->pack_start(*Gtk::make_managed<PosCartBar>(), Gtk::PACK_SHRINK);
      return column;
    });
    layout->from(kPosCartBesideMinWidth, beside(kPosCartWidth));
    layout->from(kPosCartWideMinWidth, beside(kPosCartWideWidth));
    return layout;
  });
}

void PosScreen::firstShown() {
  // The search field starts empty, so the held text goes too: the grid never filters by a text
  // the cashier cannot see.
  if (!scope().read(posSearchTextProvider).empty()) scope().set(posSearchTextProvider, std::string());
  focusScanField();
}

void PosScreen::focusScanField() { focusScanFieldWithin(kFocusTurns); }

// Tries at once and then once per idle turn until the field is mapped. Starting from 20 that makes
// 21 tries at most, the last with turns at 0, after which it gives up quietly.
void PosScreen::focusScanFieldWithin(int turns) {
  if (Gtk::Entry* field = scanField(); field && field->get_mapped()) {
    // A plain grab_focus would select the text in the entry, and the next key would then replace
    // it.
    field->grab_focus_without_selecting();
    return;
  }
  // The toolbar builds in a pass after this view's, so the field may come a few turns later.
  if (turns <= 0) return;
  // One idle call per try lets the main loop do the pending builds in between. A screen closed
  // meanwhile ends the chain.
  Glib::signal_idle().connect_once(whileAlive(*this, [this, turns] { focusScanFieldWithin(turns - 1); }));
}

// A counter and not a flag: each request is a new value, so a second one is seen as a change
// without anything having to be reset.
void PosScreen::requestResync() { scope().set(posCatalogResyncRequest, scope().read(posCatalogResyncRequest) + 1); }

// Looks for the code in the local catalogue first and asks the server only when no SKU there
// matches, so known products can be scanned offline. Both lookups answer later, which is why the
// callbacks hold copies and are tied to the life of the screen. A blank code does nothing.
void PosScreen::scanCode(const std::string& text) {
  const std::string code = trimmedText(text);
  if (code.empty()) return;
  Scope& at = scope();
  const std::string storeId = at.read(posStoreIdProvider).value_or("");
  auto store = at.read(salesLocalStoreProvider);
  auto api = at.read(session::apiClientProvider);
  // After the lookup, found or not: the field empties and keeps the focus for the next scan.
  auto conclude = whileAlive(*this, [this, code](Json match, std::optional<Json> parent) {
    // Emptied before the product is added, so the next code does not run on from this one while an
    // editor is open.
    if (Gtk::Entry* field = scanField()) field->set_text("");
    focusScanField();
    if (match.is_null()) {
      ui::showSnack(noticeContext(), translateText("Không thấy sản phẩm mã \"{code}\"", {{"code", code}}));
      return;
    }
    std::string shown = nameOf(match);
    // A variant may have no name of its own; the notice then uses the name of its product.
    if (shown.empty() && parent) shown = nameOf(*parent);
    // The notice is passed as the done callback, so it appears after the product has gone into the
    // cart and not when the editor is closed without an answer.
    addProductToCart(*this, match, parent, whileAlive(*this, [this, shown] {
                       ui::showSnack(noticeContext(), translateText("Đã thêm {p}", {{"p", shown}}));
                     }));
  });
  auto fail = whileAlive(*this, [this](std::string message) { ui::showSnack(noticeContext(), message); });
  store->queryCatalog(
      storeId, code, kScanLocalRows,
      [conclude, fail, api, code, storeId](db::DbOutcome<std::vector<Json>> rows) mutable {
        // The query may return rows that match loosely, so the SKU is compared here as a whole and
        // without regard to case: "ab-12" finds "AB-12" but not "AB-123".
        const std::string wanted = lower(code);
        Json match;
        std::optional<Json> parent;
        // A failed local read is not reported; match stays null and the server is asked as if
        // nothing had been found.
        if (rows.ok()) {
          for (const Json& row : rows.value()) {
            if (lower(jsonTextForm(member(row, "sku"))) == wanted) {
              match = row;
              // The loop does not stop at a match, so a later one replaces an earlier one. The
              // parent is cleared here, or a product could keep the parent of a variant found in a
              // previous row.
              parent.reset();
            }
            const Json& variants = member(row, "variants");
            if (!variants.is_array()) continue;
            for (const Json& variant : variants) {
              if (lower(jsonTextForm(member(variant, "sku"))) == wanted) {
                match = variant;
                // The row goes along as parent: the cart line is built from both, and the notice
                // may need the product's name.
                parent = row;
              }
            }
          }
        }
        if (!match.is_null()) return conclude(match, parent);
        api->call(kSalesModulePath, "scan", {{"code", code}, {"store_id", storeId}},
                  [conclude, fail](server::Outcome outcome) mutable {
                    if (!outcome.ok()) {
                      fail(server::errorText(*outcome.failure));
                      return conclude(Json(), std::nullopt);
                    }
                    // The server's product is passed on without a parent. An answer without a
                    // product arrives as null and leads to the "not found" notice.
                    conclude(scanAnswerProduct(outcome.value), std::nullopt);
                  });
      });
}

}  // namespace qv::sales
