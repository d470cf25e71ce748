#include "app/calls/center/calls_center_ui_appointments.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <utility>
#include <vector>

#include "app/calls/center/calls_center_appointments.h"
#include "app/calls/center/calls_center_appointments_texts.h"
#include "app/calls/center/calls_center_auto_dial_runner.h"
#include "app/calls/center/calls_center_state.h"
#include "app/calls/center/calls_center_ui_appointment_row.h"
#include "app/calls/center/calls_center_ui_auto_dial.h"
#include "app/calls/center/calls_center_ui_auto_dial_start.h"
#include "app/calls/center/calls_center_ui_due_filter_chip.h"
#include "app/channels/care/care_ui_call_pieces.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/clock/platform_clock.h"

namespace qv::calls {
namespace {

constexpr int kWideMargin = 24;
constexpr int kCompactMargin = 14;
constexpr int kRowGap = 8;
// Narrower lists put a row's buttons under its texts.
constexpr int kNarrowBelow = 640;

const char* const kGroupOrder[] = {"overdue", "today", "upcoming"};

std::string autoCallTooltip(const DialerSettings& settings) {
  if (!settings.autoDial) return ui::translateText("Bật «Tự động gọi» trong Cài đặt");
  if (settings.isAiCaller()) return ui::translateText("AI lần lượt gọi cho khách có lịch hẹn");
  return ui::translateText("Lần lượt gọi cho khách có lịch hẹn, tự gọi người tiếp theo sau ") +
         std::to_string(settings.delaySec) + "s";
}

}  // namespace

AppointmentCallList::AppointmentCallList(bool compact) : compact_(compact) { set_name("appointment-call-list"); }

Json AppointmentCallList::shownItems() const {
  Json shown = Json::array();
  for (int index : shown_) shown.push_back(items_[static_cast<std::size_t>(index)]);
  return shown;
}

void AppointmentCallList::filterRows() {
  const std::string query = appointmentSearchQuery(query_);
  rows_.clear();
  shown_.clear();
  for (const char* group : kGroupOrder) {
    const std::size_t header = rows_.size();
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (memberText(items_[i], "group").value_or("") != group) continue;
      if (!query.empty() && haystacks_[i].find(query) == std::string::npos) continue;
      if (rows_.size() == header) rows_.push_back({group, -1, 0});
      rows_.push_back({group, static_cast<int>(i), 0});
      shown_.push_back(static_cast<int>(i));
    }
    if (rows_.size() > header) rows_[header].count = static_cast<std::int64_t>(rows_.size() - header - 1);
  }
}

void AppointmentCallList::onSearch(const std::string& text) {
  query_ = text;
  const bool hadRows = !rows_.empty();
  filterRows();
  if (listShown_ && hadRows && !rows_.empty() && list_ != nullptr) {
    list_->reset(rows_.size());
  } else {
    markDirty();
  }
}

Gtk::Widget* AppointmentCallList::build() {
  const AppointmentsLoad load = watch(appointmentsProvider);
  const std::string filter = watch(appointmentsFilterProvider);
  const DialerSettings settings = watch(dialerSettingsProvider);
  const AutoDialState dialer = watch(autoDialProvider);
  const auto runner = watch(autoDialRunnerProvider);
  const int margin = compact_ ? kCompactMargin : kWideMargin;
  narrow_ = !widthAtLeast(kNarrowBelow);
  Scope* at = &scope();

  auto& column = keyedRoot<Gtk::Box>("column", [] { return Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10); });
  for (Gtk::Widget* child : column.get_children()) column.remove(*child);
  column.set_margin_top(12);

  // The chips.
  const Json stats = load.answer && load.answer->is_object() ? load.answer->value("stats", Json::object()) : Json::object();
  auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  for (const DueFilter& due : dueFilters()) {
    chips->pack_start(*buildDueFilterChip(*at, due, stats, filter), false, false);
  }
  chips->set_margin_start(margin);
  chips->set_margin_end(margin);
  auto& chipScroller = keyed<Gtk::ScrolledWindow>("chips", [] {
    return ui::buildHorizontalScrollArea(nullptr, 0, ui::HorizontalBar::overContent);
  });
  if (chipScroller.get_child()) chipScroller.remove();
  chipScroller.add(*chips);
  column.pack_start(chipScroller, false, false);

  // The search and the start button.
  auto* tools = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  tools->set_margin_start(margin);
  tools->set_margin_end(margin);
  auto& search = keyed<ui::SearchBox>("search", [this] {
    return Gtk::make_managed<ui::SearchBox>(ui::translateText("Tìm tên, số điện thoại…"), query_,
                                            [this](const std::string& text) { onSearch(text); },
                                            0, ui::SearchBoxLook{40});
  });
  search.set_name("appointment-search");
  tools->pack_start(search, true, true);
  Gtk::Button* start = buildGreenCallButton(
      settings.isAiCaller() ? ui::glyph::richAi : ui::glyph::autoDial,
      settings.isAiCaller() ? ui::translateText("AI gọi lần lượt") : ui::translateText("Tự động gọi"),
      settings.autoDial && !dialer.running ? std::function<void()>([this] { startAutoDialFromAppointments(*this, shownItems()); })
                                           : nullptr);
  start->set_name("appointment-auto-call");
  start->set_tooltip_text(autoCallTooltip(settings));
  tools->pack_start(*start, false, false);
  column.pack_start(*tools, false, false);

  if (dialer.running) {
    auto* banner = Gtk::make_managed<AutoDialBanner>(dialer, autoDialActionsOf(runner));
    banner->set_margin_start(margin);
    banner->set_margin_end(margin);
    column.pack_start(*banner, false, false);
  }

  margin_ = margin;
  column.pack_start(*buildBody(load, filter, dialer), true, true);
  return &column;
}

Gtk::Widget* AppointmentCallList::buildBody(const AppointmentsLoad& load, const std::string& filter,
                                            const AutoDialState& dialer) {
  listShown_ = false;
  items_.clear();
  haystacks_.clear();
  if (!load.answer) {
    rows_.clear();
    shown_.clear();
    if (load.error) {
      auto* failed = Gtk::make_managed<care::FollowUpEmptyState>(
          ui::glyph::errorMark, ui::translateText("Không tải được lịch hẹn"), server::errorText(*load.error));
      failed->set_name("appointments-failed");
      return failed;
    }
    return ui::buildCentredSpinner();
  }
  const Json* list = load.answer->is_object() && load.answer->contains("items") ? &(*load.answer)["items"] : nullptr;
  if (list != nullptr && list->is_array()) {
    for (const Json& item : *list) {
      if (!item.is_object()) continue;
      haystacks_.push_back(appointmentSearchText(item));
      items_.push_back(item);
    }
  }
  filterRows();
  if (rows_.empty()) {
    const bool searching = !appointmentSearchQuery(query_).empty();
    std::optional<std::string> line;
    if (filter == "today" && !searching) line = ui::translateText("Bạn đã xử lý hết lịch hôm nay.");
    auto* empty = Gtk::make_managed<care::FollowUpEmptyState>(ui::glyph::callbackTime,
                                                              appointmentsEmptyTitle(filter, query_), line);
    empty->set_name("appointments-empty");
    return empty;
  }
  const auto current = dialer.running ? dialer.current() : std::nullopt;
  callingId_ = current ? memberText(*current, "customer_id").value_or("") : "";
  calling_ = current.has_value();
  now_ = nowMillis();
  listShown_ = true;

  auto& scroller = keyed<Gtk::ScrolledWindow>("list", [this] {
    auto* s = Gtk::make_managed<Gtk::ScrolledWindow>();
    s->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    VirtualListRows rows;
    rows.kindOf = [this](std::size_t index) { return rows_[index].item < 0 ? 0 : 1; };
    rows.create = [](int) { return Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0); };
    rows.bind = [this](Gtk::Widget& widget, std::size_t index) { bindRow(static_cast<Gtk::Box&>(widget), index); };
    rows.estimateHeight = [this](std::size_t index) { return rows_[index].item < 0 ? 34 : (narrow_ ? 140 : 86); };
    rows.idOf = [this](std::size_t index) {
      const Row& row = rows_[index];
      if (row.item < 0) return "g:" + row.group;
      const Json& item = items_[static_cast<std::size_t>(row.item)];
      return "a:" + memberText(item, "customer_id").value_or("") + "|" + memberText(item, "history_id").value_or("");
    };
    list_ = Gtk::make_managed<VirtualList>(0, std::move(rows));
    list_->setAccessibleName(ui::translateText("Lịch hẹn"));
    s->add(*list_);
    return s;
  });
  scroller.set_name("appointments-scroller");
  list_->reset(rows_.size());
  return &scroller;
}

void AppointmentCallList::bindRow(Gtk::Box& holder, std::size_t index) {
  for (Gtk::Widget* child : holder.get_children()) delete child;
  holder.set_margin_start(margin_);
  holder.set_margin_end(margin_);
  const Row& row = rows_[index];
  const bool last = index + 1 == rows_.size();
  holder.set_margin_bottom(last ? 20 : kRowGap);
  if (row.item < 0) {
    holder.set_margin_top(index == 0 ? 0 : 8);
    holder.pack_start(*Gtk::make_managed<care::FollowUpGroupHeader>(row.group, row.count), false, false);
  } else {
    holder.set_margin_top(0);
    const Json& item = items_[static_cast<std::size_t>(row.item)];
    const bool calling = calling_ && !callingId_.empty() && memberText(item, "customer_id").value_or("") == callingId_;
    holder.pack_start(*Gtk::make_managed<AppointmentRow>(scope(), item, calling, now_, narrow_), false, false);
  }
  holder.show_all();
}

}  // namespace qv::calls
