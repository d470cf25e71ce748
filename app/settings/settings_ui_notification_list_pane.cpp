/*
 * Shows notifications as a header, a strip of filter chips and a virtual list grouped under day
 * headings. build watches the notifier, the list and the unread count, and passes them on to one
 * builder per part. linesOf flattens the list into lines_, which the virtual list's callbacks read
 * by index, so lines_ has to be replaced before the list is reset to its new size. Row actions go
 * to the notifier or the hooks. Scrolling near the end asks for another page, and wheel notches
 * past the top ask for a refresh.
 */
#include "app/settings/settings_ui_notification_list_pane.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/viewport.h>

#include <algorithm>

#include "app/chat/conversations/conversations_holders.h"
#include "app/settings/settings_notification_dates.h"
#include "app/settings/settings_notification_list.h"
#include "app/settings/settings_ui_notification_row.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_edge_fade.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_page_fill.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::settings {

namespace {

constexpr char32_t kReadAllGlyph = 0xE021;
// The next page is asked for this far before the end of the list.
constexpr double kNextPageBeforeEndPx = 300;
// Two wheel notches past the top ask for a refresh: one alone is too easily a stray turn.
constexpr double kPullToRefreshNotches = 2;
// A notch of a plain mouse wheel moves the tab strip this far.
constexpr double kWheelNotchPx = 40;
// Chips that run past an edge of the strip fade out over this width, so the strip reads as
// scrolling and no chip looks cut or flush with the column's edge.
constexpr double kStripFadePx = 28;

// Fades the strip's content into the pane's colour at each edge with more chips beyond it.
bool drawStripFades(Gtk::ScrolledWindow& strip, const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::EdgeFades fades = ui::edgeFadesOf(strip);
  const double width = strip.get_allocated_width();
  const double height = strip.get_allocated_height();
  const ui::AppColor panel = ui::AppPalette::of(strip).panel;
  // Runs from clear at "from" to the full pane colour at "to", so "to" is the outer edge and the
  // left fade is passed backwards. In a strip 300 wide the right fade goes from 272 to 300 and the
  // left from 28 to 0; the smaller number is where the rectangle starts.
  const auto fade = [&](double from, double to) {
    auto gradient = Cairo::LinearGradient::create(from, 0, to, 0);
    gradient->add_color_stop_rgba(0, panel.r, panel.g, panel.b, 0);
    gradient->add_color_stop_rgba(1, panel.r, panel.g, panel.b, 1);
    cr->set_source(gradient);
    cr->rectangle(std::min(from, to), 0, kStripFadePx, height);
    cr->fill();
  };
  if (fades.right) fade(width - kStripFadePx, width);
  if (fades.left) fade(kStripFadePx, 0);
  // False lets the remaining draw handlers run.
  return false;
}

// The box claims the spare height and sits in the middle of it, so the child does not stick to the
// top.
Gtk::Widget* centred(Gtk::Widget* child) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  box->set_valign(Gtk::ALIGN_CENTER);
  box->set_halign(Gtk::ALIGN_CENTER);
  box->set_vexpand(true);
  box->pack_start(*child, false, false);
  return box;
}

// Created without text, because the list's bind callback sets the day label when the line is given
// a position.
Gtk::Widget* buildHeadingLine() {
  auto* label = ui::makeText("", 11.5, 600, "qv-fg-muted");
  label->set_xalign(0);
  label->set_margin_start(16);
  label->set_margin_top(10);
  label->set_margin_bottom(4);
  return label;
}

Gtk::Widget* buildLoadingLine() {
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->start();
  spinner->set_size_request(18, 18);
  spinner->set_margin_top(10);
  spinner->set_margin_bottom(10);
  return spinner;
}

// The unread counter as a white number on an accent pill.
Gtk::Widget* buildCountPill(int count) {
  auto* pill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0, [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent, p.accent, 0, 9}; },
      ui::Padding{7, 1, 7, 1});
  pill->content().pack_start(*ui::makeText(std::to_string(count), 11.5, 600, "qv-fg-white"), false, false);
  pill->set_valign(Gtk::ALIGN_CENTER);
  return pill;
}

}  // namespace

NotificationListPane::NotificationListPane(Hooks hooks) : hooks_(std::move(hooks)) {
  set_hexpand(true);
  set_vexpand(true);
  // The list's own colour, as the conversation list beside an open conversation.
  ui::fillOwnBox(*this, &ui::AppPalette::panel);
}

void NotificationListPane::setHeaderWidth(int width) {
  // The width matters just for which side of kReadAllTextFrom it falls on, so a resize that stays
  // on one side causes no rebuild. headerWidth_ therefore holds the width at the last crossing and
  // not the current one.
  if ((width >= kReadAllTextFrom) == (headerWidth_ >= kReadAllTextFrom)) return;
  headerWidth_ = width;
  markDirty();
}

// Puts a heading before a notification whose day label differs from the one before it. Labels A,
// A, B give heading A, two notifications, heading B and one notification. Only neighbours are
// compared, so the items are expected in time order; a label that comes back later gets a second
// heading.
std::vector<NotificationListPane::Line> NotificationListPane::linesOf(const NotificationList& list,
                                                                      std::int64_t nowMs) {
  std::vector<Line> lines;
  // Empty until the first item is handled, so that item gets a heading even when its own label is
  // the empty one of a notification without a time.
  std::optional<std::string> previous;
  for (const NotificationItem& item : list.items) {
    const std::optional<std::int64_t> at = item.createdAt();
    std::string label = at ? notificationDayLabel(*at, nowMs) : std::string();
    if (!previous || *previous != label) lines.push_back(Line{Line::heading, label, {}});
    previous = label;
    lines.push_back(Line{Line::notification, {}, item});
  }
  // An empty list gets no loading line, since buildBody shows a large spinner for that case.
  if (list.loading && !list.items.empty()) lines.push_back(Line{Line::loadingMore, {}, {}});
  return lines;
}

Gtk::Widget* NotificationListPane::build() {
  // Stored before the builders run, because the buttons they make take weak references from it.
  notifier_ = watch(notificationListNotifierProvider);
  const NotificationList list = watch(notificationListProvider);
  const int unread = watch(notificationUnreadCountProvider);
  auto* pane = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  pane->pack_start(*buildHeader(unread), false, false);
  pane->pack_start(*buildTabStrip(unread), false, false);
  pane->pack_start(*buildBody(list), true, true);
  setAccessible(*pane, ui::translateText("Thông báo"), AccessibleRole::panel);
  return pane;
}

Gtk::Widget* NotificationListPane::buildHeader(int unread) {
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->set_margin_start(16);
  header->set_margin_end(10);
  header->set_margin_top(14);
  header->set_margin_bottom(6);
  auto* title = ui::makeText(ui::translateText("Thông báo"), 18, 700, "qv-fg-text", true);
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  header->pack_start(*title, false, true);
  if (unread >= 1) header->pack_start(*buildCountPill(unread), false, false);
  // An empty box that takes the spare width and pushes the buttons to the right edge.
  header->pack_start(*Gtk::make_managed<Gtk::Box>(), true, true);

  const std::string readAll = ui::translateText("Đọc tất cả");
  // A weak reference keeps the button from extending the notifier's life; a click after the
  // notifier is gone does nothing.
  const auto markAll = [weak = std::weak_ptr<NotificationListNotifier>(notifier_)] {
    if (auto n = weak.lock()) n->markAllRead();
  };
  Gtk::Button* readAllButton = nullptr;
  // A wide header spells the action out, and a narrow one shows the icon with the same text passed
  // along. Both run markAll.
  if (headerWidth_ >= kReadAllTextFrom) {
    readAllButton = ui::buildCompactActionButton(readAll, markAll, false, kReadAllGlyph);
  } else {
    readAllButton = ui::makeIconButton(kReadAllGlyph, 18, readAll);
    readAllButton->signal_clicked().connect(markAll);
  }
  readAllButton->set_sensitive(unread != 0);
  readAllButton->set_valign(Gtk::ALIGN_CENTER);
  header->pack_start(*readAllButton, false, false);

  auto* settingsButton = ui::makeIconButton(ui::glyph::settings, 18, ui::translateText("Cài đặt thông báo"));
  settingsButton->set_valign(Gtk::ALIGN_CENTER);
  settingsButton->signal_clicked().connect([this] {
    if (Scope* s = findScope()) s->set(chat::currentSectionProvider, core::NavSection::notificationSettings);
  });
  header->pack_start(*settingsButton, false, false);
  return header;
}

Gtk::Widget* NotificationListPane::buildTabStrip(int unread) {
  const NotificationTabs tabs = watch(notificationTabsProvider);
  const std::optional<std::string> selected = watch(notificationTabProvider);
  // The scroller and its handlers are made in the factory, while the chips are added below on each
  // build. A strip kept under this key thus gets new chips without connecting its handlers again.
  auto& strip = keyed<Gtk::ScrolledWindow>("tabs", [] {
    auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    // The external policy scrolls without a scrollbar and lets the row be wider than the strip.
    scroll->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
    // Chips keep their whole text: the row is laid out at its natural width and scrolls, never
    // squeezed to the strip's width.
    auto* viewport = Gtk::make_managed<Gtk::Viewport>(scroll->get_hadjustment(), scroll->get_vadjustment());
    viewport->set_hscroll_policy(Gtk::SCROLL_NATURAL);
    viewport->set_shadow_type(Gtk::SHADOW_NONE);
    scroll->add(*viewport);
    scroll->add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
    // Connected to run after the default drawing, so the fades lie over the chips and not under
    // them.
    scroll->signal_draw().connect([scroll](const Cairo::RefPtr<Cairo::Context>& cr) { return drawStripFades(*scroll, cr); },
                                  true);
    // The fades stay at the strip's edges while the chips move, so a new position needs the strip
    // redrawn. The next line does the same for a new range, which can also change the edges that
    // have chips beyond them.
    scroll->get_hadjustment()->signal_value_changed().connect([scroll] { scroll->queue_draw(); });
    scroll->get_hadjustment()->signal_changed().connect([scroll] { scroll->queue_draw(); });
    // A vertical wheel moves the strip sideways, clamped to its range.
    scroll->signal_scroll_event().connect(
        [scroll](GdkEventScroll* event) {
          double delta = 0;
          // Smooth devices report parts of a notch: 0.5 moves the strip 20 pixels. The plain
          // directions below move it a full 40.
          if (event->direction == GDK_SCROLL_SMOOTH) delta = event->delta_y * kWheelNotchPx;
          if (event->direction == GDK_SCROLL_DOWN) delta = kWheelNotchPx;
          if (event->direction == GDK_SCROLL_UP) delta = -kWheelNotchPx;
          // An event without vertical movement is left to the default handler, which can deal with
          // sideways scrolling.
          if (delta == 0) return false;
          auto adjustment = scroll->get_hadjustment();
          // Chips narrower than the strip would give a negative limit, and clamp needs a range
          // that is not reversed. With 500 of content in 300 the limit is 200, so a notch from 180
          // stops at 200 and not at 220.
          const double largest = std::max(0.0, adjustment->get_upper() - adjustment->get_page_size());
          adjustment->set_value(std::clamp(adjustment->get_value() + delta, 0.0, largest));
          // This handler runs ahead of the default one, and true keeps the same event from
          // scrolling twice.
          return true;
        },
        false);
    return scroll;
  });
  // Relies on the factory above having added a Gtk::Viewport as the direct child.
  auto& viewport = *static_cast<Gtk::Viewport*>(strip.get_child());
  // A viewport holds a single child, so the old row of chips goes before the new one is added.
  destroyChildren(viewport);
  auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  chips->set_margin_start(14);
  chips->set_margin_end(14);
  chips->set_margin_top(4);
  chips->set_margin_bottom(8);
  // Two optionals are compared to mark the active chip, so the chip with no key is active when no
  // tab is chosen. A count of zero is left out: "Tin nhắn" with 3 reads "Tin nhắn  3", and with 0
  // just the name.
  const auto addChip = [&](const std::string& label, std::optional<std::string> key, int count) {
    const std::string text = count > 0 ? label + "  " + std::to_string(count) : label;
    chips->pack_start(*Gtk::make_managed<ui::FilterToggleChip>(text, key == selected, [this, key] {
      if (Scope* s = findScope()) s->set(notificationTabProvider, key);
    }), false, false);
  };
  addChip(ui::translateText("Tất cả"), std::nullopt, 0);
  addChip(ui::translateText("Chưa đọc"), std::string("unread"), unread);
  // Without tab data the strip still has its two fixed chips.
  for (const Json& tab : tabs.value_or(std::vector<Json>{})) {
    const std::string group = jsonTextForm(tab.value("group", Json()));
    // A missing or non-numeric count becomes 0, which addChip shows as a plain label.
    const Json count = tab.value("unread", Json());
    addChip(group, group, count.is_number() ? count.get<int>() : 0);
  }
  viewport.add(*chips);
  return &strip;
}

Gtk::Widget* NotificationListPane::buildBody(const NotificationList& list) {
  // Kept for refreshByPull, which runs later from a scroll event and has no list at hand.
  listLoading_ = list.loading;
  // Cleared first because the spinner and empty states return early; nearEnd and pulled do nothing
  // while it is null.
  list_ = nullptr;
  // An empty list that is loading has to be told apart before the next test, which would report
  // that there are no notifications.
  if (list.items.empty() && list.loading) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    spinner->set_size_request(24, 24);
    return centred(spinner);
  }
  if (list.items.empty()) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    box->pack_start(*ui::makeIcon(ui::glyph::notifications, 40, "qv-fg-muted"), false, false);
    box->pack_start(*ui::makeText(ui::translateText(list.error ? "Không tải được thông báo" : "Không có thông báo"), 13.5,
                                  500, "qv-fg-muted"),
                    false, false);
    if (list.error) {
      auto* retry = ui::buildCompactActionButton(ui::translateText("Thử lại"), [weak = std::weak_ptr<NotificationListNotifier>(notifier_)] {
        // The same call as a pull makes.
        if (auto n = weak.lock()) n->fetchNotificationPage(true);
      }, false);
      retry->set_halign(Gtk::ALIGN_CENTER);
      box->pack_start(*retry, false, false);
    }
    return centred(box);
  }

  // Filled before the list is created or reset, because both hand out indexes into it. Day labels
  // are worked out against the current time on each build.
  lines_ = linesOf(list, nowMillis());
  auto& scroll = keyed<Gtk::ScrolledWindow>("list", [this] {
    auto* window = Gtk::make_managed<Gtk::ScrolledWindow>();
    window->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    VirtualListRows rows;
    // The callbacks reach lines_ through this and do not copy it, so a list kept from an earlier
    // build reads the current lines.
    rows.kindOf = [this](std::size_t i) { return static_cast<int>(lines_[i].kind); };
    rows.create = [this](int kind) -> Gtk::Widget* {
      if (kind == Line::heading) return buildHeadingLine();
      if (kind == Line::loadingMore) return buildLoadingLine();
      NotificationRowActions actions;
      actions.open = [this](const NotificationItem& item) {
        // The hook is optional; without one a click on a row has no effect.
        if (hooks_.select) hooks_.select(item);
      };
      actions.toggleRead = [this](const NotificationItem& item) {
        if (!notifier_) return;
        if (item.isRead()) {
          notifier_->markUnread(item);
        } else {
          notifier_->markRead(item);
        }
      };
      actions.remove = [this](const NotificationItem& item) {
        if (notifier_) notifier_->remove(item);
      };
      return Gtk::make_managed<NotificationRow>(std::move(actions));
    };
    rows.bind = [this](Gtk::Widget& widget, std::size_t i) {
      const Line& line = lines_[i];
      // The cast holds because create made a label for this kind. A loading line has nothing to
      // fill in and leaves at the next test.
      if (line.kind == Line::heading) static_cast<Gtk::Label&>(widget).set_text(line.dayLabel);
      if (line.kind != Line::notification) return;
      // Asked at each bind, so a row reflects the selection of that moment. With no hook or no
      // selection the comparison is false and no row is marked.
      const std::optional<std::string> selected = hooks_.selectedId ? hooks_.selectedId() : std::nullopt;
      static_cast<NotificationRow&>(widget).bind(line.item, selected == line.item.id(), nowMillis());
    };
    rows.estimateHeight = [this](std::size_t i) {
      return lines_[i].kind == Line::heading ? 30 : lines_[i].kind == Line::loadingMore ? 38 : 84;
    };
    rows.idOf = [this](std::size_t i) {
      const Line& line = lines_[i];
      // A notification is known by its own id and keeps it when lines are added above. Headings
      // and the loading line have no id and use their position, as in "h:0"; the prefixes keep the
      // two sorts from clashing.
      return line.kind == Line::notification ? "n:" + line.item.id() : "h:" + std::to_string(i);
    };
    auto* virtualList = Gtk::make_managed<VirtualList>(lines_.size(), std::move(rows));
    virtualList->setAccessibleName(ui::translateText("Thông báo"));
    window->add(*virtualList);
    // Placed in the factory, so a scroller that is kept does not gather one more handler with each
    // build.
    window->get_vadjustment()->signal_value_changed().connect([this] { nearEnd(); });
    window->add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
    // The one trigger of a pull: notches past the top. The scroller's own overshoot also fires on
    // a fling that merely reaches the top, and with both one gesture refreshed twice.
    window->signal_scroll_event().connect([this](GdkEventScroll* event) { return pulled(event); }, false);
    return window;
  });
  // Gives null if the scroller's child is not the list itself, and the scroll handlers then do
  // nothing.
  list_ = dynamic_cast<VirtualList*>(scroll.get_child());
  // A list kept from an earlier build still has the old count; without the reset its callbacks
  // could be given indexes past the end of lines_.
  if (list_) list_->reset(lines_.size());
  return &scroll;
}

void NotificationListPane::nearEnd() {
  if (!list_ || !notifier_) return;
  auto adjustment = list_->verticalAdjustment();
  // The largest position the list can scroll to. With 2000 of content and a page of 600 it is
  // 1400, so a fetch is asked for beyond 1100. A list shorter than the page passes the test at
  // position 0 too.
  const double largest = adjustment->get_upper() - adjustment->get_page_size();
  if (adjustment->get_value() > largest - kNextPageBeforeEndPx) notifier_->fetchNotificationPage();
}

bool NotificationListPane::pulled(GdkEventScroll* event) {
  if (!list_) return false;
  // Counted in notches with up as positive; GTK's smooth delta is positive downwards, so its sign
  // is turned.
  double up = 0;
  if (event->direction == GDK_SCROLL_UP) up = 1;
  else if (event->direction == GDK_SCROLL_DOWN) up = -1;
  else if (event->direction == GDK_SCROLL_SMOOTH) up = -event->delta_y;
  auto adjustment = list_->verticalAdjustment();
  // The handler runs before the default scrolling, so this is the position before the event. The
  // notch that brings the list to the top is therefore not counted, and the next one is the first
  // of a pull.
  const bool atTop = adjustment->get_value() <= adjustment->get_lower();
  // Moving down, sideways or away from the top drops what was gathered, so the notches have to
  // follow one another at the top.
  if (up <= 0 || !atTop) {
    pull_ = 0;
    return false;
  }
  // Smooth devices add up in parts: four events of 0.5 reach the 2 notches needed.
  pull_ += up;
  if (pull_ >= kPullToRefreshNotches) refreshByPull();
  // Also false when a refresh was asked for, so the scroller still handles the event in its usual
  // way.
  return false;
}

void NotificationListPane::refreshByPull() {
  // Cleared before the test below, so a pull made during a load is dropped and does not count
  // towards a later one.
  pull_ = 0;
  // A refresh already on its way is not started over.
  if (!notifier_ || listLoading_) return;
  // Passes true, unlike nearEnd, which asks for the following page with no argument.
  notifier_->fetchNotificationPage(true);
}

}  // namespace qv::settings
