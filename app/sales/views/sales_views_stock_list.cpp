/*
 * Shows the stock as one scrolling list of product and material rows under a row of filters. The
 * filters only write their values to providers; the views that watch those providers rebuild
 * themselves, while the page around them is made once. StockListBody picks the spinner, failure,
 * empty or rows state and turns the model, the kind and the collapsed groups into flat lines.
 * StockRowsScroller puts these lines on a virtual list whose widgets are reused, so binding a row
 * must set everything an earlier row may have left behind. The lines point into the model, which
 * therefore has to live at least as long as they do.
 */
#include "app/sales/views/sales_views_stock_list.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <utility>

#include "app/core/core_background_task.h"
#include "app/sales/state/sales_image_cache.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_pos_screen.h"
#include "app/sales/views/sales_views_stock_rows.h"
#include "app/sales/views/sales_views_web_link.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_filter_dropdown.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_stock_colours.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_idle.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

using ui::translateText;

namespace {

// These kinds decide which widget type a line gets. kindOf, create and bind must agree on them,
// since bind casts the widget without a check.
constexpr int kTitleKind = 0;
constexpr int kItemKind = 1;
constexpr int kGroupKind = 2;

// A row of one kind inside its share of the section's card.
template <class Row>
class CardRow : public ui::RowsCardPart {
 public:
  explicit CardRow(std::shared_ptr<ProductImageCache> cache) : ui::RowsCardPart(12), row(std::move(cache)) {
    content().pack_start(row, Gtk::PACK_SHRINK);
    set_margin_start(kStockListPadding);
    set_margin_end(kStockListPadding);
  }
  // A plain member and not a managed widget, so it lives exactly as long as its card part; bind
  // fills it directly.
  Row row;
};

// The store drop-down, shown only while there are stores to choose from.
class StockStoreChoice : public View {
 protected:
  Gtk::Widget* build() override {
    const auto options = stockStoreOptions(watch(salesSummaryProvider));
    if (options.empty()) return nullptr;
    auto* dropdown = buildStoreDropdown(scope(), options, watch(posStoreIdProvider), 240);
    // As high as the search beside it, not as the line of chips it may share.
    dropdown->set_valign(Gtk::ALIGN_CENTER);
    return dropdown;
  }
};

// The kind chips with the answer's counts, low stock, and the offline mark.
class StockFilterChips : public View {
 protected:
  Gtk::Widget* build() override {
    const auto model = watch(stockListModelProvider);
    const std::string kind = watch(stockKindFilterProvider);
    const bool lowOnly = watch(stockLowOnlyProvider);
    Scope* at = &scope();
    auto* row = Gtk::make_managed<ui::WrapRow>(8, 8);
    // Before the first answer there is no model, and the chips appear with counts of 0.
    const std::size_t all = model ? model->rows.size() : 0;
    for (const StockKindChip& chip :
         stockKindChips(all, model ? model->productCount : 0, model ? model->materialCount : 0)) {
      row->add(*Gtk::make_managed<ui::FilterToggleChip>(chip.label, chip.key == kind,
                                                        [at, key = chip.key] { at->set(stockKindFilterProvider, key); }));
    }
    row->add(*Gtk::make_managed<ui::FilterToggleChip>(translateText("Sắp hết (≤ 5)"), lowOnly,
                                                      [at, lowOnly] { at->set(stockLowOnlyProvider, !lowOnly); }));
    if (model && stockAnswerOffline(*model->answer)) {
      // The same word in every language.
      auto* offline = ui::makeText("offline", 12.5, 500, "qv-fg-muted", false);
      offline->set_valign(Gtk::ALIGN_CENTER);
      row->add(*offline);
    }
    return row;
  }
};

// The sections' rows on a virtual list: titles, and card rows that draw their share of the card.
class StockRowsScroller : public Gtk::ScrolledWindow {
 public:
  explicit StockRowsScroller(Scope& scope) : scope_(&scope) {
    set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    cache_ = scope.read(productImageCacheProvider);
    VirtualListRows rows;
    // The callbacks look into lines_ each time they are called, so they need no replacing when
    // show brings new lines.
    rows.kindOf = [this](std::size_t index) {
      switch (lines_[index].kind) {
        case StockListRow::Kind::sectionTitle: return kTitleKind;
        case StockListRow::Kind::groupHeader: return kGroupKind;
        default: return kItemKind;
      }
    };
    rows.create = [this](int kind) -> Gtk::Widget* {
      if (kind == kItemKind) return Gtk::make_managed<CardRow<StockItemRow>>(cache_);
      if (kind == kGroupKind) return Gtk::make_managed<CardRow<StockGroupRow>>(cache_);
      // A title box is made empty; bind fills it anew for each title.
      auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
      box->set_margin_start(kStockListPadding);
      box->set_margin_end(kStockListPadding);
      return box;
    };
    rows.bind = [this](Gtk::Widget& widget, std::size_t index) { bind(widget, index); };
    // Heights assumed per line: a title with ten rows under it is estimated at 46 + 10 * 66 = 706.
    rows.estimateHeight = [this](std::size_t index) {
      return lines_[index].kind == StockListRow::Kind::sectionTitle ? 46 : 66;
    };
    rows.idOf = [this](std::size_t index) { return idOf(index); };
    // Finer than kindOf: a child and a row on its own share one widget type but differ in look, by
    // the indent for instance.
    rows.lookOf = [this](std::size_t index) { return static_cast<int>(lines_[index].kind); };
    list_ = Gtk::make_managed<VirtualList>(0, std::move(rows));
    list_->setAccessibleName(translateText("Tồn kho"));
    add(*list_);
  }

  // The model must be the one the lines were made from, because they hold pointers into it and no
  // share of their own.
  void show(std::shared_ptr<const StockListModel> model, std::vector<StockListRow> lines) {
    // The model goes after the lines that point into it, on a worker: freeing thousands of rows
    // must not hold up the new rows' first frame. Nothing changes it, so it may end there.
    auto keep = std::move(model_);
    model_ = std::move(model);
    lines_ = std::move(lines);
    // Comes after the new lines are in place, since the list's callbacks index lines_ up to this
    // count.
    list_->reset(lines_.size());
    if (keep) {
      core::runInBackground([keep = std::move(keep)]() mutable { keep.reset(); }, [] {});
    }
  }
  VirtualList& list() { return *list_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::ScrolledWindow::on_size_allocate(allocation);
    const bool compact = allocation.get_width() < kStockCompactBelow;
    // Nothing is bound again while the width stays on the same side of the limit. compact_ starts
    // as false, so a list that opens wide needs no second round.
    if (compact == compact_) return;
    compact_ = compact;
    // Not inside the allocation: the rows are bound again on the next turn.
    relayout_.schedule([this] { list_->reset(lines_.size()); });
  }

 private:
  // Names a line by its content and not its position, so the id survives lines being added or
  // removed above it. For a group with key "g7", the header is "g7" and its child with product 15
  // is "g7|15". A row on its own uses the plain group key.
  std::string idOf(std::size_t index) const {
    const StockListRow& line = lines_[index];
    if (line.kind == StockListRow::Kind::sectionTitle) return line.material ? "title:m" : "title:p";
    std::string id = line.group->key;
    if (line.kind == StockListRow::Kind::child) id += "|" + jsonTextForm(member(*line.row, "product_id"));
    return id;
  }

  void bind(Gtk::Widget& widget, std::size_t index) {
    const StockListRow& line = lines_[index];
    const bool lastOfAll = index + 1 == lines_.size();
    if (line.kind == StockListRow::Kind::sectionTitle) {
      auto& box = static_cast<Gtk::Box&>(widget);
      // The box may still hold the title it was last used for.
      clearAll(box);
      box.pack_start(*buildStockSectionTitle(line.material, line.sectionRows, line.sectionGroups), Gtk::PACK_SHRINK);
      box.show_all();
      return;
    }
    auto& part = static_cast<ui::RowsCardPart&>(widget);
    part.place(line.firstInCard, line.lastInCard, line.kind == StockListRow::Kind::child ? kStockChildIndent : 0);
    // Set to 0 as well as 24, because a widget that once showed the last line would otherwise
    // carry its margin to another place.
    part.set_margin_bottom(lastOfAll ? 24 : 0);
    if (line.kind == StockListRow::Kind::groupHeader) {
      Scope* at = scope_;
      // Takes the key by value: the line and its group may be replaced by a later show before the
      // click comes.
      static_cast<CardRow<StockGroupRow>&>(part).row.show(*line.group, compact_, line.open, [at, key = line.group->key] {
        auto collapsed = at->read(stockCollapsedGroupsProvider);
        // erase returns 0 when the key was not in the set, and only then is it inserted. With
        // {"a"} stored, a click on "a" leaves an empty set, and a click on "b" gives {"a", "b"}.
        // Storing the set makes StockListBody work out the lines again.
        if (!collapsed.erase(key)) collapsed.insert(key);
        at->set(stockCollapsedGroupsProvider, std::move(collapsed));
      });
      return;
    }
    static_cast<CardRow<StockItemRow>&>(part).row.show(*line.row, compact_, line.kind == StockListRow::Kind::child);
  }

  Scope* scope_;
  std::shared_ptr<ProductImageCache> cache_;
  VirtualList* list_ = nullptr;
  // Keeps alive the data that lines_ points into. Declared before lines_, so on destruction the
  // lines go first.
  std::shared_ptr<const StockListModel> model_;
  std::vector<StockListRow> lines_;
  bool compact_ = false;
  IdleCall relayout_;
};

Gtk::Widget* centred(Gtk::Widget* widget) {
  widget->set_halign(Gtk::ALIGN_CENTER);
  widget->set_valign(Gtk::ALIGN_CENTER);
  widget->set_vexpand(true);
  return widget;
}

}  // namespace

// The body under the filters: the first load, the failure, the empty answer, or the rows.
class StockListBody : public View {
 public:
  // Null while the spinner, the failure or the empty answer is shown.
  VirtualList* list() const { return shownList_; }

 protected:
  Gtk::Widget* build() override {
    const StockList list = watch(stockListProvider);
    const auto model = watch(stockListModelProvider);
    const std::string kind = watch(stockKindFilterProvider);
    const auto collapsed = watch(stockCollapsedGroupsProvider);
    // Cleared before the early returns, so list() can't hand out a list that is no longer on
    // screen.
    shownList_ = nullptr;
    if (!model) {
      // The failure takes the whole body only when there is no model; with one at hand the rows
      // stay visible despite an error.
      if (list.error) {
        return centred(Gtk::make_managed<ui::EmptyStateView>(
            ui::glyph::salesStock, translateText("Không tải được tồn kho"), *list.error, nullptr, 380));
      }
      return ui::buildCentredSpinner();
    }
    if (model->rows.empty()) {
      return centred(Gtk::make_managed<ui::EmptyStateView>(
          ui::glyph::salesStock, translateText("Không có hàng tồn"),
          translateText("Kho này chưa có lô hàng hoặc không khớp bộ lọc."), nullptr, 380));
    }
    Scope* at = &scope();
    // The scroller is kept under its key from one build to the next, so its widgets are reused and
    // only new lines need to be shown.
    auto& scroller = keyedRoot<StockRowsScroller>("rows", [at] { return Gtk::make_managed<StockRowsScroller>(*at); });
    // A build can also come from a change in stockListProvider that leaves these three as they
    // were, and then the rows are not reset. The model is compared by pointer, so a new model
    // counts as changed even with equal content.
    if (model != shownModel_ || kind != shownKind_ || collapsed != shownCollapsed_) {
      // Drops this view's share of the old model before show runs; otherwise the scroller's
      // background release could not be the last one.
      shownModel_ = model;
      shownKind_ = kind;
      shownCollapsed_ = collapsed;
      scroller.show(model, stockListRowsOf(*model, kind, collapsed));
    }
    shownList_ = &scroller.list();
    return &scroller;
  }

 private:
  std::shared_ptr<const StockListModel> shownModel_;
  std::string shownKind_;
  std::set<std::string> shownCollapsed_;
  VirtualList* shownList_ = nullptr;
};

std::vector<std::pair<std::string, std::string>> stockStoreOptions(const std::optional<Json>& summary) {
  return storeOptionsOf(summary, {"warehouses", "pos_stores"});
}

// The keys are the values kept in stockKindFilterProvider and are compared with it to mark the
// active chip, so they must stay untranslated. Only the labels change with the language: 120 rows
// in all give "Tất cả 120".
std::vector<StockKindChip> stockKindChips(std::size_t all, std::size_t products, std::size_t materials) {
  return {{"all", translateText("Tất cả {length}", {{"length", std::to_string(all)}})},
          {"product", translateText("Sản phẩm {nProd}", {{"nProd", std::to_string(products)}})},
          {"material", translateText("Nguyên vật liệu {nMat}", {{"nMat", std::to_string(materials)}})}};
}

StockListView::StockListView() {
  set_hexpand(true);
  set_vexpand(true);
  setAccessible(*this, translateText("Tồn kho"), AccessibleRole::panel);
}

// Null before the first build, when body_ does not exist yet, and whenever the body shows
// something other than rows.
VirtualList* StockListView::rowsList() const { return body_ ? body_->list() : nullptr; }

Gtk::Widget* StockListView::build() {
  Scope* at = &scope();
  // Reads no watched value itself, so a change of filter rebuilds only the inner views and leaves
  // the header and the search box alone.
  return &keyedRoot<Gtk::Box>("page", [this, at] {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto* subtitle = ui::makeText(translateText("Tồn thực tế theo lô (FIFO) của từng kho."), 12.5, 400, "qv-fg-muted",
                                  true);
    subtitle->set_xalign(0);
    auto* web = ui::buildCompactActionButton(
        translateText("Nhập kho / kiểm kê trên web"),
        [this, at] { openSalesWebLink(*this, *at, "/admin/warehouse/list-products"); }, false, ui::glyph::openOnWeb);
    auto* header = ui::buildModuleHeader(ui::glyph::warehouse, ui::stock::products, translateText("Tồn kho"), subtitle, {web});
    header->set_margin_start(kStockListPadding);
    header->set_margin_end(kStockListPadding);
    header->set_margin_top(14);
    column->pack_start(*header, Gtk::PACK_SHRINK);

    // Shared by both layouts below. The text is read and not watched, so typing does not rebuild
    // the box, while a box made for the other layout starts with the current search. Text is
    // stored trimmed: " ao " becomes "ao".
    const auto search = [at](int width) {
      auto* box = Gtk::make_managed<ui::SearchBox>(translateText("Tên, biến thể, SKU (không dấu)"),
                                              at->read(stockSearchTextProvider),
                                              [at](const std::string& text) {
                                                at->set(stockSearchTextProvider, trimmedText(text));
                                              },
                                              width);
      box->set_valign(Gtk::ALIGN_CENTER);
      return box;
    };
    // The narrow layout, with the search on a line of its own and the store and chips below it.
    // Both layouts keep their state in providers, so nothing is lost when the width changes from
    // one to the other.
    auto* filters = Gtk::make_managed<WidthSwitch>([search](WidthSwitch&) -> Gtk::Widget* {
      auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
      box->pack_start(*search(0), Gtk::PACK_SHRINK);
      auto* row = Gtk::make_managed<ui::WrapRow>(8, 8);
      row->add(*Gtk::make_managed<StockStoreChoice>());
      row->add(*Gtk::make_managed<StockFilterChips>());
      box->pack_start(*row, Gtk::PACK_SHRINK);
      return box;
    });
    // Takes over from the same width limit at which the rows leave their compact form.
    filters->from(kStockCompactBelow, [search](WidthSwitch&) -> Gtk::Widget* {
      auto* row = Gtk::make_managed<ui::WrapRow>(8, 8);
      row->add(*Gtk::make_managed<StockStoreChoice>());
      row->add(*search(kStockSearchWidth));
      row->add(*Gtk::make_managed<StockFilterChips>());
      return row;
    });
    filters->set_margin_start(kStockListPadding);
    filters->set_margin_end(kStockListPadding);
    filters->set_margin_top(14);
    column->pack_start(*filters, Gtk::PACK_SHRINK);

    body_ = Gtk::make_managed<StockListBody>();
    body_->set_vexpand(true);
    column->pack_start(*body_, Gtk::PACK_EXPAND_WIDGET);
    return column;
  });
}

}  // namespace qv::sales
