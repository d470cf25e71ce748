/*
 * Builds the orders tab as a column of header, state chips, filters, reload line and list, with
 * the selected order's panel beside it or over it. The sections are separate views that hold no
 * pointers to each other and meet in the scope's providers. Chips and filters write
 * ordersFilterProvider, a press on an order writes salesSelectedOrderProvider, and the views
 * watching those values build from them. The list body first turns the last answer and the offline
 * queue into a flat table of rows, then resets its virtual list, whose callbacks read that table.
 */
#include "app/sales/views/sales_views_orders_list.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <memory>

#include "app/sales/state/sales_cart.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_order_queue.h"
#include "app/sales/state/sales_orders_list.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/state/sales_view_state.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_order_detail_panel.h"
#include "app/sales/views/sales_views_order_state.h"
#include "app/sales/views/sales_views_orders_rows.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_filter_dropdown.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

using ui::translateText;

namespace {

constexpr int kPagePadding = 16;
constexpr int kOrdersSearchWidth = 340;
constexpr int kPulseMs = 120;

// Creating is refused on an explicit boolean false alone: without a summary, or with a value of
// another type such as 0, the buttons are offered.
bool createAllowed(const std::optional<Json>& summary) {
  if (!summary) return true;
  const Json& allowed = member(member(*summary, "perms"), "create_order");
  return !(allowed.is_boolean() && !allowed.get<bool>());
}

// Copies, in queue order, the entries not yet synced, so the rows built from them do not depend on
// the queue's own storage.
std::vector<OfflineOrderEntry> waitingEntries(const OfflineQueueState& queue) {
  std::vector<OfflineOrderEntry> waiting;
  for (const OfflineOrderEntry& entry : queue.items) {
    if (entry.state != "synced") waiting.push_back(entry);
  }
  return waiting;
}

// The thin line that tells a reload runs while the last answer stays on screen; it moves on the
// clock and stops with the line.
class ReloadLine : public Gtk::ProgressBar {
 public:
  ReloadLine() : pulse_(*this) {
    // Each tick moves the block by 0.15 of the bar, so at 120 ms a tick it crosses in about 7
    // ticks, some 840 ms.
    set_pulse_step(0.15);
    schedule();
  }

 private:
  // Each tick arms the next one, so the movement goes on without a counter until the timer itself
  // goes away.
  void schedule() {
    pulse_.start(kPulseMs, [this] {
      pulse();
      schedule();
    });
  }

  // Has to be a member: its callback captures this and must not outlive the widget.
  Timer pulse_;
};

class OrdersHeader : public View {
 protected:
  Gtk::Widget* build() override {
    const auto summary = watch(salesSummaryProvider);
    // The click handlers run after build() has returned, so they capture this pointer by value and
    // not a local reference.
    Scope* at = &scope();
    auto* subtitle = ui::makeText(translateText("Đơn bán, POS, đơn web — cùng dữ liệu với hệ thống."), 12.5, 400,
                                  "qv-fg-muted", true);
    subtitle->set_xalign(0);
    std::vector<Gtk::Widget*> actions;
    if (createAllowed(summary)) {
      actions.push_back(makeSalesButton(translateText("POS bán hàng"), ButtonWeight::outlined, [at] {
        // The mode is set before the view, so whatever reacts to the switch already finds the
        // right mode. Both buttons lead to the same view and differ in the mode alone.
        at->set(saleModeProvider, SaleMode::pos);
        at->set(salesViewProvider, SalesView::pos);
      }));
      actions.push_back(makeSalesButton(translateText("Tạo đơn mới"), ButtonWeight::filled, [at] {
        at->set(saleModeProvider, SaleMode::order);
        at->set(salesViewProvider, SalesView::pos);
      }));
    }
    Gtk::Widget* header =
        ui::buildModuleHeader(ui::glyph::salesOrders, ui::status::info, translateText("Đơn hàng"), subtitle, actions);
    header->set_margin_start(kPagePadding);
    header->set_margin_end(kPagePadding);
    header->set_margin_top(14);
    return header;
  }
};

class OrdersStateChips : public View {
 protected:
  Gtk::Widget* build() override {
    const auto summary = watch(salesSummaryProvider);
    const OrdersFilter filter = watch(ordersFilterProvider);
    const OrdersLoad load = watch(ordersProvider);
    // Until there is an answer the counts are a null value, and the chips are built all the same.
    const Json counts = load.answer ? member(*load.answer, "counts") : Json();
    Scope* at = &scope();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    for (const OrderStateChipData& chip : orderStateChips(summary, counts)) {
      // The chip with an empty code stands for all states: it is lit when filter.state is empty,
      // and its label is the one translated here.
      const bool all = chip.code.empty();
      const bool selected = all ? filter.state.empty() : filter.state == chip.code;
      const ui::AppColor colour = all ? ui::status::neutral : orderStateLabel(summary, chip.code).colour;
      const std::string label = all ? translateText(chip.label) : chip.label;
      const std::string code = chip.code;
      row->pack_start(*buildOrderStateChip(label, chip.count, colour, selected,
                                           [at, code, all] {
                                             // Reads the filter at the press, not at the build, so
                                             // a search text or channel changed in between is
                                             // kept. With "pending" on, pressing "pending" gives
                                             // an empty state and pressing "complete" gives
                                             // "complete".
                                             OrdersFilter next = at->read(ordersFilterProvider);
                                             // The chip that is on turns the state filter off.
                                             next.state = all || next.state == code ? std::string() : code;
                                             at->set(ordersFilterProvider, next);
                                           }),
                      Gtk::PACK_SHRINK);
    }
    auto& scroller = keyedRoot<Gtk::ScrolledWindow>("chips", [] {
      return ui::buildHorizontalScrollArea(nullptr, 0, ui::HorizontalBar::overContent);
    });
    // The scroller is reused across builds and can still hold the last row of chips. It takes a
    // single child, so the old one has to leave before the new row is added.
    if (scroller.get_child()) scroller.remove();
    row->set_margin_start(kPagePadding);
    row->set_margin_end(kPagePadding);
    scroller.add(*row);
    return &scroller;
  }
};

class OrdersFilters : public View {
 protected:
  Gtk::Widget* build() override {
    const OrdersFilter filter = watch(ordersFilterProvider);
    Scope* at = &scope();
    const bool phone = ui::isPhoneLayout(*this);
    auto* row = Gtk::make_managed<ui::WrapRow>(8, 8);
    // Keyed so that a new filter value, which typing itself causes, does not replace the box under
    // the user's hands. filter.q is just its starting text. Phone and wide layouts have separate
    // keys because the width, -1 or 340, is given at creation.
    auto& search = keyed<ui::SearchBox>(phone ? "search-phone" : "search", [at, filter, phone] {
      return Gtk::make_managed<ui::SearchBox>(
          translateText("Mã đơn, SĐT hoặc tên khách (không dấu)"), filter.q,
          [at](const std::string& text) {
            OrdersFilter next = at->read(ordersFilterProvider);
            // Spaces around the text do not count, so " an " filters as "an".
            next.q = trimmedText(text);
            at->set(ordersFilterProvider, next);
          },
          phone ? -1 : kOrdersSearchWidth);
    });
    row->add(search);
    std::vector<ui::DropdownOption> channels;
    for (const auto& option : orderChannelOptions()) channels.push_back(option);
    row->add(*Gtk::make_managed<ui::FilterDropdown>(
        filter.channel, channels,
        [at](const std::string& value) {
          OrdersFilter next = at->read(ordersFilterProvider);
          next.channel = value;
          at->set(ordersFilterProvider, next);
        },
        ui::glyph::filter, 220));
    row->add(*Gtk::make_managed<ui::FilterToggleChip>(translateText("Đơn của tôi"), filter.mine, [at] {
      OrdersFilter next = at->read(ordersFilterProvider);
      // Flips the value found at the press, not the one this chip was drawn with.
      next.mine = !next.mine;
      at->set(ordersFilterProvider, next);
    }));
    Gtk::Button* refresh = ui::makeIconButton(ui::glyph::refresh, 17, translateText("Làm mới"));
    refresh->signal_clicked().connect([at] { bumpSalesRefresh(*at); });
    row->add(*refresh);
    row->set_margin_start(kPagePadding);
    row->set_margin_end(kPagePadding);
    return row;
  }
};

class OrdersReloadLine : public View {
 protected:
  Gtk::Widget* build() override {
    const OrdersLoad load = watch(ordersProvider);
    // The line needs both a running load and an earlier answer. During the first load there is no
    // answer, and OrdersBody shows its spinner instead.
    if (!load.loading || !load.answer) return nullptr;
    auto* line = Gtk::make_managed<ReloadLine>();
    line->set_margin_start(kPagePadding);
    line->set_margin_end(kPagePadding);
    return line;
  }
};

// What one row of the body's list shows.
enum class BodyRow { queueTitle, queued, offline, orders, empty };

// While the queue is busy the send button gives way to a spinner, so no second flush can be
// started from this row.
Gtk::Widget* queueTitle(Scope& scope, std::size_t waiting, bool busy) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->pack_start(*ui::makeColouredIcon(ui::glyph::clock, 16, ui::status::waiting), Gtk::PACK_SHRINK);
  row->pack_start(*ui::makeColouredText(translateText("CHỜ ĐỒNG BỘ ({length})", {{"length", std::to_string(waiting)}}),
                                        12, 700, ui::status::waiting),
                  Gtk::PACK_SHRINK);
  if (busy) {
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->set_size_request(16, 16);
    ring->start();
    row->pack_end(*ring, Gtk::PACK_SHRINK);
  } else {
    Scope* at = &scope;
    row->pack_end(*makeSalesButton(translateText("Gửi ngay"), ButtonWeight::plain,
                                   [at] {
                                     // The queue is looked up at the press and may be null; the
                                     // press then does nothing.
                                     if (auto queue = at->read(offlineOrderQueueProvider)) queue->flush();
                                   }),
                  Gtk::PACK_SHRINK);
  }
  return row;
}

// Its fields are a snapshot of the last build that had an answer. The virtual list calls back
// later, while scrolling for instance, and reads them then, so they have to change together and
// before the list is reset.
class OrdersBody : public View {
 protected:
  Gtk::Widget* build() override {
    const OrdersLoad load = watch(ordersProvider);
    const OfflineQueueState queue = watch(offlineQueueStateProvider);
    // Watched so the queue runs while its panel is shown, whatever else is on screen.
    watch(unsyncedOrderCount);
    const auto selected = watch(salesSelectedOrderProvider);
    summary_ = watch(salesSummaryProvider);
    if (!load.answer && load.loading) return ui::buildCentredSpinner();
    // Reached with no answer and no load running. An answer that is there wins over load.error, so
    // a failed reload leaves the list on screen.
    if (!load.answer) {
      auto* notice = Gtk::make_managed<ui::EmptyStateView>(ui::glyph::errorMark, translateText("Không tải được đơn hàng"),
                                                           load.error.value_or(""), nullptr, 380);
      notice->set_halign(Gtk::ALIGN_CENTER);
      notice->set_valign(Gtk::ALIGN_CENTER);
      return notice;
    }
    waiting_ = waitingEntries(queue);
    busy_ = queue.busy;
    answer_ = *load.answer;
    selected_ = selected.value_or("");
    // Two waiting orders, an offline answer and some orders give five rows: queueTitle, queued 0,
    // queued 1, offline, orders.
    rows_.clear();
    if (!waiting_.empty()) {
      rows_.push_back({BodyRow::queueTitle, 0});
      for (std::size_t i = 0; i < waiting_.size(); ++i) rows_.push_back({BodyRow::queued, i});
    }
    if (isTrue(member(answer_, "_offline"))) rows_.push_back({BodyRow::offline, 0});
    const Json& orders = member(answer_, "orders");
    // A missing, non-array or empty "orders" gives the empty row, so the list has at least one
    // row.
    rows_.push_back({orders.is_array() && !orders.empty() ? BodyRow::orders : BodyRow::empty, 0});

    // The scroller and list are made once and kept, which is why the callbacks capture this and
    // not copies: they have to see the rows of later builds.
    auto& scroller = keyedRoot<Gtk::ScrolledWindow>("list", [this] {
      auto* s = Gtk::make_managed<Gtk::ScrolledWindow>();
      s->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
      VirtualListRows rows;
      rows.kindOf = [this](std::size_t index) { return static_cast<int>(rows_[index].first); };
      rows.create = [](int) {
        auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
        holder->set_margin_start(kPagePadding);
        holder->set_margin_end(kPagePadding);
        holder->set_margin_bottom(8);
        return holder;
      };
      rows.bind = [this](Gtk::Widget& widget, std::size_t index) { bindRow(static_cast<Gtk::Box&>(widget), index); };
      rows.estimateHeight = [this](std::size_t index) {
        switch (rows_[index].first) {
          case BodyRow::queued: return 84;
          // All orders share one row, so its estimate grows with them: 10 orders give 640.
          // Elements that bindRow skips are counted too.
          case BodyRow::orders: return 64 * static_cast<int>(member(answer_, "orders").size());
          case BodyRow::empty: return 200;
          default: return 32;
        }
      };
      // A queued row is known by its clientId, so it keeps its identity when an entry above it
      // leaves and its index drops from 2 to 1. The other kinds occur at most once, so the kind is
      // enough; the prefixes keep the two sorts of id apart.
      rows.idOf = [this](std::size_t index) {
        const auto& [kind, at] = rows_[index];
        if (kind == BodyRow::queued) return "q:" + waiting_[at].clientId;
        return "k:" + std::to_string(static_cast<int>(kind));
      };
      list_ = Gtk::make_managed<VirtualList>(0, std::move(rows));
      list_->setAccessibleName(translateText("Đơn hàng"));
      s->add(*list_);
      return s;
    });
    // Runs on each build that gets here, after rows_ is filled, because the list was created with
    // 0 rows and is reused.
    list_->reset(rows_.size());
    return &scroller;
  }

 private:
  void bindRow(Gtk::Box& holder, std::size_t index) {
    // A holder can come back with another row's content, so it is emptied before anything is
    // packed.
    clearAll(holder);
    Scope* at = &scope();
    const auto& [kind, item] = rows_[index];
    Gtk::Widget* shown = nullptr;
    switch (kind) {
      case BodyRow::queueTitle:
        shown = queueTitle(*at, waiting_.size(), busy_);
        break;
      case BodyRow::queued: {
        // The id is copied into the callbacks because waiting_ may have been replaced by the time
        // a button is pressed.
        const std::string id = waiting_[item].clientId;
        Gtk::Widget* self = this;
        shown = buildQueuedOrderRow(
            waiting_[item],
            [at, id] {
              if (auto queue = at->read(offlineOrderQueueProvider)) queue->retryNow(id);
            },
            [self, at, id] { confirmDiscardQueuedOrder(*self, *at, id); });
        break;
      }
      case BodyRow::offline: {
        Gtk::Label* line = ui::makeText(translateText("Đang offline — hiển thị danh sách đã lưu trên máy."), 12, 400,
                                        "qv-fg-muted", true);
        line->set_xalign(0);
        shown = line;
        break;
      }
      case BodyRow::orders: {
        std::vector<Gtk::Widget*> cards;
        for (const Json& order : member(answer_, "orders")) {
          // An element that is not an object is left out, and the rest of the orders still show.
          if (!order.is_object()) continue;
          const std::string id = jsonTextForm(member(order, "id"));
          // Ids are compared as text because the selection is a string. An empty selection means
          // none, so it marks no order even if an id came out empty.
          cards.push_back(buildOrderListRow(order, summary_, !selected_.empty() && id == selected_,
                                            [at, id] { at->set(salesSelectedOrderProvider, id); }));
        }
        shown = ui::buildRowsCard(cards, 0, 12);
        break;
      }
      case BodyRow::empty: {
        auto* notice = Gtk::make_managed<ui::EmptyStateView>(ui::glyph::salesOrders, translateText("Chưa có đơn"),
                                                             translateText("Không có đơn phù hợp bộ lọc."));
        notice->set_halign(Gtk::ALIGN_CENTER);
        notice->set_margin_top(40);
        shown = notice;
        break;
      }
    }
    // Each BodyRow value has a case that sets shown; a new kind without one would dereference null
    // here.
    holder.pack_start(*shown, Gtk::PACK_SHRINK);
    // GTK 3 widgets start hidden, so content packed after the holder was shown has to be shown as
    // well.
    holder.show_all();
  }

  // The second value is an index into waiting_ for queued rows and an unused 0 for the other
  // kinds.
  std::vector<std::pair<BodyRow, std::size_t>> rows_;
  std::vector<OfflineOrderEntry> waiting_;
  bool busy_ = false;
  Json answer_;
  std::string selected_;
  std::optional<Json> summary_;
  // Null until the first build with an answer; the widget belongs to the scroller it was added to.
  VirtualList* list_ = nullptr;
};

}  // namespace

// Pairs of filter value and label. The empty value is the choice that covers all channels.
std::vector<std::pair<std::string, std::string>> orderChannelOptions() {
  return {{"", translateText("Mọi kênh bán")},
          {"pos", "POS"},
          {"store", translateText("Cửa hàng / tạo đơn")},
          {"web", "Website"},
          {"app", translateText("App khách hàng")}};
}

OrdersListView::OrdersListView() {
  set_hexpand(true);
  set_vexpand(true);
  setAccessible(*this, translateText("Đơn hàng"), AccessibleRole::panel);
}

Gtk::Widget* OrdersListView::build() {
  const auto selected = watch(salesSelectedOrderProvider);
  const bool beside = widthAtLeast(kOrderDetailBesideMinWidth);
  // The column is kept across builds, so opening or closing an order does not make its sections
  // anew.
  auto& column = keyed<Gtk::Box>("column", [] {
    auto* c = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    c->get_style_context()->add_class("qv-bg-page");
    c->pack_start(*Gtk::make_managed<OrdersHeader>(), Gtk::PACK_SHRINK);
    c->pack_start(*Gtk::make_managed<OrdersStateChips>(), Gtk::PACK_SHRINK);
    c->pack_start(*Gtk::make_managed<OrdersFilters>(), Gtk::PACK_SHRINK);
    c->pack_start(*Gtk::make_managed<OrdersReloadLine>(), Gtk::PACK_SHRINK);
    c->pack_start(*Gtk::make_managed<OrdersBody>(), Gtk::PACK_EXPAND_WIDGET);
    return c;
  });
  // A GTK widget has one parent, and the column still sits in the overlay or row of the last
  // build, so it is taken out before being packed again.
  if (column.get_parent()) column.get_parent()->remove(column);
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  if (!selected) {
    overlay->add(column);
    return overlay;
  }
  // A new id builds a new panel, so nothing of the last order's panel carries over.
  auto& panel = keyed<OrderDetailPanel>("detail:" + *selected, [&] { return Gtk::make_managed<OrderDetailPanel>(*selected); });
  if (panel.get_parent()) panel.get_parent()->remove(panel);
  if (beside) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    row->pack_start(column, Gtk::PACK_EXPAND_WIDGET);
    auto* line = Gtk::make_managed<Gtk::Box>();
    line->set_size_request(1, -1);
    line->get_style_context()->add_class("qv-bg-border");
    row->pack_start(*line, Gtk::PACK_SHRINK);
    panel.set_hexpand(false);
    panel.set_size_request(kOrderDetailWidth, -1);
    row->pack_start(panel, Gtk::PACK_SHRINK);
    overlay->add(*row);
    return overlay;
  }
  // The same panel may come from a wide build that fixed its width at kOrderDetailWidth; this
  // undoes that so it can fill the overlay.
  panel.set_hexpand(true);
  panel.set_size_request(-1, -1);
  overlay->add(column);
  // The column stays the overlay's main child underneath, and the panel is laid over it.
  overlay->add_overlay(panel);
  return overlay;
}

}  // namespace qv::sales
