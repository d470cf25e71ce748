/*
 * Shows the activity log as a list that can be searched and filtered by level, either embedded in
 * a page or in a modal dialog. Each build filters the watched entries into shown_ and groups them
 * into items_, and the list's callbacks read those two members by index, so both must be filled
 * before the list is reset. Typing or choosing a level stores the value and marks the view dirty;
 * the filtering itself happens in the next build. A timer watches the total size of the log folder
 * and reloads the entries when it changes. Background results that touch the view check the shared
 * alive_ flag first.
 */
#include "app/logviewer/logviewer_view.h"

#include <algorithm>

#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/searchentry.h>

#include "app/core/core_background_task.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_diagnostic_log.h"
#include "app/logviewer/logviewer_rows.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "platform/clock/platform_clock.h"

namespace qv::logviewer {

using ui::translateText;

namespace {

// kindOf, create and bindRow have to agree on these kinds, because bindRow casts the widget
// without a check.
constexpr int kDayHeaderKind = 0;
constexpr int kEntryKind = 1;
constexpr int kSideMargin = 22;

// Takes a kept widget out of the subtree it sat in, before it joins another.
void detach(Gtk::Widget& widget) {
  // A GTK widget can have only one parent, and packing it elsewhere while it still has one fails.
  // A widget without a parent is left as it is.
  if (Gtk::Container* parent = widget.get_parent()) parent->remove(widget);
}

}  // namespace

LogViewer::LogViewer(bool embedded, std::function<void()> close) {
  content_ = Gtk::make_managed<LogViewerContent>(embedded, std::move(close));
  add(*content_);
  setAccessible(*this, translateText("Nhật ký & kết nối"), AccessibleRole::panel);
}

LogViewerContent::LogViewerContent(bool embedded, std::function<void()> close)
    : embedded_(embedded), close_(std::move(close)) {
  set_hexpand(true);
  set_vexpand(true);
  search_.set_placeholder_text(translateText("Tìm trong nhật ký…"));
  search_.set_size_request(-1, 34);
  search_.set_hexpand(true);
  setAccessible(search_, translateText("Tìm trong nhật ký…"), AccessibleRole::textEntry);
  // "changed" fires on every edit, without the short delay of the entry's own "search-changed"
  // signal. query_ keeps the text for build(), which does the filtering.
  search_.signal_changed().connect([this] {
    query_ = search_.get_text();
    markDirty();
  });
}

// Background callbacks hold a copy of the pointer, not of the flag, so one that arrives after this
// point still reads false and leaves the destroyed view alone.
LogViewerContent::~LogViewerContent() { *alive_ = false; }

// Empty when there is no scope, when the scope is disposed, or when the provider has no folder.
// checkSize, openFolder and clearLog then return quietly, while sendToSupport passes the empty
// value on.
std::optional<std::filesystem::path> LogViewerContent::folder() {
  Scope* s = findScope();
  if (!s || s->disposed()) return std::nullopt;
  return s->read(currentLogsFolderProvider);
}

void LogViewerContent::firstShown() {
  refreshTimer_.startPeriodic(kLogSizeCheckMs, [this] { checkSize(); });
}

// The folder is measured in the background, and the result is compared in the second callback.
// sizeChecks_ counts the calls, including those that stop for want of a folder.
void LogViewerContent::checkSize() {
  ++sizeChecks_;
  const std::optional<std::filesystem::path> logs = folder();
  if (!logs) return;
  core::runInBackground<std::int64_t>(
      [logs = *logs] { return static_cast<std::int64_t>(totalLogSize(logs)); },
      [this, alive = alive_](std::int64_t& size) {
        // alive is tested first, since the other tests read members. While the view is unmapped
        // the new size is not stored, so a change made meanwhile is still noticed by the first
        // check after it is shown again. Only the total counts: a change that leaves it equal
        // causes no reload.
        if (!*alive || !get_mapped() || size == lastTotalSize_) return;
        lastTotalSize_ = size;
        reloadLogEntries(*this);
      });
}

Gtk::Widget* LogViewerContent::build() {
  const LogEntryList entries = watch(logEntriesProvider);
  // Counted before filtering, so the numbers on the level options do not shrink as the user types
  // or picks a level.
  const LogLevelCounts counts = countLogLevels(*entries);
  // shown_ has to come before items_: the items refer to entries by their index in shown_, so the
  // two are only valid as a pair.
  shown_ = filterLogEntries(*entries, levelFilter_, query_);
  items_ = buildLogItems(shown_, clock().nowMillis());

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // Embedded, the page around it gives the background: a fill of its own shows as a band.
  if (!embedded_) column->get_style_context()->add_class("qv-bg-surface");
  if (!embedded_) {
    auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    bar->set_margin_start(kSideMargin);
    bar->set_margin_end(12);
    bar->set_size_request(-1, 52);
    auto* title = ui::makeText(translateText("Nhật ký & kết nối"), 16, 700, "qv-fg-text");
    title->set_xalign(0);
    setAccessibleRole(*title, AccessibleRole::heading);
    bar->pack_start(*title, true, true);
    auto* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
    close->set_relief(Gtk::RELIEF_NONE);
    close->set_valign(Gtk::ALIGN_CENTER);
    close->signal_clicked().connect([this] {
      if (close_) close_();
    });
    bar->pack_end(*close, false, false);
    column->pack_start(*bar, false, false);
    column->pack_start(*ui::buildDivider(), false, false);
  }

  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  const int side = embedded_ ? 0 : kSideMargin;
  body->set_margin_start(side);
  body->set_margin_end(side);
  body->set_margin_top(16);
  body->set_margin_bottom(embedded_ ? 0 : 18);
  // Kept across rebuilds: the views follow their own values.
  const ConnectionViewsBuilder makeViews = watch(connectionViewsProvider);
  // The key lets this child survive rebuilds. An empty builder means no connection views, and the
  // header below then drops its 22 px gap.
  if (makeViews) body->pack_start(keyed<Gtk::Widget>("connection-views", makeViews), false, false);
  auto* header = buildHeader(counts.all);
  header->set_margin_top(makeViews ? 22 : 0);
  body->pack_start(*header, false, false);
  auto* filters = buildFilterRow(counts);
  filters->set_margin_top(10);
  body->pack_start(*filters, false, false);
  // The flag tells an empty log from a filter that matches nothing, which get different texts in
  // the empty state.
  auto* list = items_.empty() ? buildEmptyState(!entries->empty()) : buildList(!entries->empty());
  list->set_margin_top(10);
  body->pack_start(*list, true, true);
  column->pack_start(*body, true, true);
  return column;
}

// The heading counts all entries, while the copy button counts the filtered ones: with 200 entries
// and 12 matches they say 200 and 12. It reads shown_, so build() must have filled that first.
Gtk::Widget* LogViewerContent::buildHeader(std::size_t all) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* title = ui::makeText(translateText("Nhật ký hoạt động"), 14.5, 700, "qv-fg-text");
  setAccessibleRole(*title, AccessibleRole::heading);
  row->pack_start(*title, false, false);
  auto* count = ui::makeText(translateText("{length} dòng", {{"length", std::to_string(all)}}), 12, 400, "qv-fg-muted");
  count->set_valign(Gtk::ALIGN_BASELINE);
  row->pack_start(*count, false, false);
  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
  actions->pack_start(*buildLogToolbarButton(
                          ui::glyph::copy,
                          translateText("Sao chép {length} dòng đang hiện", {{"length", std::to_string(shown_.size())}}),
                          [this] { copyShown(); }),
                      false, false);
  actions->pack_start(
      *buildLogToolbarButton(ui::glyph::folderOpen, translateText("Mở thư mục nhật ký"), [this] { openFolder(); }),
      false, false);
  actions->pack_start(
      *buildLogToolbarButton(ui::glyph::send, translateText("Gửi nhật ký cho hỗ trợ"), [this] { sendToSupport(); }),
      false, false);
  actions->pack_start(*buildLogToolbarButton(ui::glyph::trash, translateText("Xoá nhật ký"), [this] { clearLog(); }),
                      false, false);
  row->pack_end(*actions, false, false);
  return row;
}

Gtk::Widget* LogViewerContent::buildFilterRow(const LogLevelCounts& counts) {
  // The bar is made once and kept in filterSlot_, so later builds only update it and it can
  // animate from the old choice to the new one.
  if (!levelBar_) {
    levelBar_ = Gtk::make_managed<LogLevelFilterBar>([this](std::optional<LogLevel> level) {
      levelFilter_ = level;
      markDirty();
    });
    filterSlot_.pack_start(*levelBar_, false, false);
    filterSlot_.show_all();
  }
  // The update comes before the measuring below, because new counts can change the bar's width.
  levelBar_->update(counts, levelFilter_);
  // The row's threshold follows the bar's own width (its counts, the font), so the key does too.
  int barLeast = 0, barNatural = 0;
  levelBar_->get_preferred_width(barLeast, barNatural);
  // The threshold leaves room for the bar, the gap and the narrowest search field, and never falls
  // under kLogFilterRowMinWidth, however short the bar is.
  const int together = std::max(kLogFilterRowMinWidth, barNatural + kLogFilterRowGap + kLogSearchLeastWidth);
  return &keyed<WidthSwitch>("filter-row-" + std::to_string(together), [this, together] {
    auto* layout = Gtk::make_managed<WidthSwitch>([this](WidthSwitch&) -> Gtk::Widget* {
      auto* stacked = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
      // There is one filterSlot_ and one search_ for both layouts, so whichever builder runs must
      // first take them out of the other layout. Moving them, instead of making new ones, keeps
      // the typed text.
      detach(filterSlot_);
      // The bar shows only when the options do not fit; it would otherwise sit under them for good.
      Gtk::ScrolledWindow* strip = ui::buildHorizontalScrollArea(&filterSlot_, 0, ui::HorizontalBar::overContent);
      stacked->pack_start(*strip, false, false);
      detach(search_);
      stacked->pack_start(search_, false, false);
      return stacked;
    });
    layout->from(together, [this](WidthSwitch&) -> Gtk::Widget* {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, kLogFilterRowGap);
      detach(filterSlot_);
      row->pack_start(filterSlot_, false, false);
      detach(search_);
      row->pack_start(search_, true, true);
      return row;
    });
    return layout;
  });
}

Gtk::Widget* LogViewerContent::buildList(bool) {
  // The frame, the list and its callbacks are made only when the key has no widget yet. The
  // callbacks capture this and read items_ and shown_ when called, so they follow each new filter
  // result without being replaced.
  auto& frame = keyed<PaintedBox>("list-frame", [this] {
    auto* box = Gtk::make_managed<PaintedBox>([](const Gtk::Widget& w) {
      const ui::AppPalette& p = ui::AppPalette::of(w);
      return ui::BoxDecoration{p.surface, p.border, 1, 8};
    });
    VirtualListRows rows;
    rows.kindOf = [this](std::size_t i) { return items_[i].dayLabel ? kDayHeaderKind : kEntryKind; };
    rows.create = [](int kind) -> Gtk::Widget* {
      if (kind == kDayHeaderKind) return Gtk::make_managed<LogDayHeader>();
      return Gtk::make_managed<LogEntryRow>();
    };
    rows.bind = [this](Gtk::Widget& widget, std::size_t i) { bindRow(widget, i); };
    // Only a first guess by kind; an expanded entry gets the same 34 as a folded one.
    rows.estimateHeight = [this](std::size_t i) { return items_[i].dayLabel ? 28 : 34; };
    // The id comes from the content, not the index, so an entry keeps its id when a filter moves
    // it from, say, position 40 to 3.
    rows.idOf = [this](std::size_t i) {
      const LogListItem& item = items_[i];
      return item.dayLabel ? "day|" + *item.dayLabel : logEntryKey(shown_[item.entry]);
    };
    list_ = Gtk::make_managed<VirtualList>(items_.size(), rows);
    list_->setAccessibleName(translateText("Nhật ký hoạt động"));
    auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroll->add(*list_);
    scroll->set_border_width(1);
    box->add(*scroll);
    return box;
  });
  frame.set_vexpand(true);
  frame.set_size_request(-1, 160);
  // Must follow keyed(), which sets list_ on the first pass. On later builds this is what tells
  // the kept list its new row count.
  list_->reset(items_.size());
  return &frame;
}

// Widgets are recycled, so every bind hands over the full state of the row. Nothing about an entry
// may be kept in the widget alone; whether it is expanded lives in expanded_.
void LogViewerContent::bindRow(Gtk::Widget& widget, std::size_t index) {
  const LogListItem& item = items_[index];
  if (item.dayLabel) {
    static_cast<LogDayHeader&>(widget).bind(*item.dayLabel, item.firstItem);
    return;
  }
  const LogEntry& entry = shown_[item.entry];
  const std::string key = logEntryKey(entry);
  static_cast<LogEntryRow&>(widget).bind(entry, item.lastOfDay, expanded_.count(key) > 0, [this, key, index] {
    // erase returns how many keys it removed: 1 means the row was open and is now folded, 0 means
    // it was folded, so the key is inserted.
    if (!expanded_.erase(key)) expanded_.insert(key);
    // index dates from the bind, and the list may have become shorter since, so it is checked
    // against the present items_ before the row is announced as changed.
    if (list_ && index < items_.size()) list_->notifyChanged(index, 1);
  });
}

Gtk::Widget* LogViewerContent::buildEmptyState(bool anyEntries) {
  auto* box = Gtk::make_managed<PaintedBox>([](const Gtk::Widget& w) {
    const ui::AppPalette& p = ui::AppPalette::of(w);
    return ui::BoxDecoration{p.surface, p.border, 1, 8};
  });
  box->set_size_request(-1, 160);
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  inner->set_valign(Gtk::ALIGN_CENTER);
  inner->set_halign(Gtk::ALIGN_CENTER);
  Gtk::Label* glyph = nullptr;
  std::string text;
  if (anyEntries) {
    glyph = ui::makeIcon(ui::glyph::searchIndex, 28, "qv-fg-muted");
    text = translateText("Không có dòng nào khớp bộ lọc.");
  } else {
    glyph = Gtk::make_managed<Gtk::Label>();
    glyph->set_markup(ui::iconMarkup(ui::glyph::check, 28, ui::status::success));
    text = translateText("Chưa có hoạt động nào được ghi — mọi thứ đang chạy êm.");
  }
  inner->pack_start(*glyph, false, false);
  inner->pack_start(*ui::makeText(text, 13, 400, "qv-fg-muted"), false, false);
  box->add(*inner);
  return box;
}

void LogViewerContent::copyShown() {
  std::string text;
  // Copies just the entries that pass the filter, in list order and without the day headers. The
  // line break goes before each entry but the first, so three entries are joined by two breaks and
  // none trails.
  for (const LogEntry& entry : shown_) {
    if (!text.empty()) text += "\n";
    text += formatLogEntryForCopy(entry);
  }
  Gtk::Clipboard::get()->set_text(text);
  ui::showSnack(*this, translateText("Đã sao chép {length} dòng nhật ký.", {{"length", std::to_string(shown_.size())}}));
}

// The folder is created first, so there is something to open even before any log was written;
// create_directories accepts one that exists. Both handlers that take a message are empty, so the
// user is not told of a failure.
void LogViewerContent::openFolder() {
  const std::optional<std::filesystem::path> logs = folder();
  if (!logs) return;
  core::runInBackground(
      [logs = *logs] { std::filesystem::create_directories(logs); },
      [logs = *logs] { core::openPathExternally(logs.string(), [](const std::string&) {}); },
      [](const std::string&) {});
}

void LogViewerContent::sendToSupport() {
  core::DiagnosticLog::instance().upload(folder(), "manual", [this, alive = alive_](core::ClientLogUploadResult r) {
    // The upload can end after the view is gone, so the flag is read before the snack uses this.
    // r.code is dereferenced only in the ok() case.
    if (!*alive) return;
    if (r.ok()) {
      ui::showSnack(*this, translateText("Đã gửi nhật ký. Mã hỗ trợ: {code}", {{"code", *r.code}}));
    } else {
      ui::showSnack(*this, translateText("Không gửi được nhật ký: {replaceFirst}", {{"replaceFirst", r.error}}));
    }
  });
}

void LogViewerContent::clearLog() {
  const std::optional<std::filesystem::path> logs = folder();
  if (!logs) return;
  // A file that cannot be deleted reaches the error hook, and the list stays as it was.
  core::runInBackground([logs = *logs] { core::deleteLogFiles(logs); }, [this, alive = alive_] {
    // Reloads after the deletion has finished, so the list is read from what is left in the
    // folder.
    if (*alive) reloadLogEntries(*this);
  });
}

// ---------------------------------------------------------------------------------------------

namespace {

constexpr int kDialogMaxWidth = 860;
constexpr int kDialogScreenMargin = 60;

// Puts a non-embedded LogViewer in a modal window of its own, with its size capped to fit the
// monitor.
class LogViewerDialog : public ui::SelfClosingWindow {
 public:
  LogViewerDialog(Gtk::Widget& context, Scope* scope) {
    auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
    ui::prepareModalWindow(*this, parent);
    setAccessible(*this, translateText("Nhật ký & kết nối"), AccessibleRole::dialog);
    // At most 860 px wide and 60 px short of the height of the monitor it opens on (the screen
    // spans every monitor), whatever size is asked for later.
    Gdk::Rectangle area(0, 0, 1280, 900);
    // A parent that is not realized has no GDK window to find a monitor by, and the 1280 by 900
    // fallback above is used.
    if (parent && parent->get_window()) {
      if (auto monitor = parent->get_display()->get_monitor_at_window(parent->get_window())) monitor->get_workarea(area);
    }
    Gdk::Geometry limits{};
    // The fallback area gives 860 by 840. The lower bounds win on a tiny one: 700 by 280 gives 700
    // by 240, as 280 less 60 would be only 220.
    limits.max_width = std::max(320, std::min(kDialogMaxWidth, area.get_width()));
    limits.max_height = std::max(240, area.get_height() - kDialogScreenMargin);
    // With HINT_MAX_SIZE alone GTK reads just the two maximum fields, so the other zeros in limits
    // have no effect.
    set_geometry_hints(*this, limits, Gdk::HINT_MAX_SIZE);
    set_default_size(limits.max_width, limits.max_height);
    viewer_ = Gtk::make_managed<LogViewer>(false, [this] { dismiss(); });
    // This window is a separate toplevel, outside the widget tree of context, so the scope is
    // handed over directly, and before the dialog is shown, for the first build to find its
    // providers.
    viewer_->content().setScope(scope);
    add(*viewer_);
  }
  LogViewer& viewer() { return *viewer_; }

 protected:
  // The viewer's close button ends here too; the empty function means nothing more is to be done
  // on closing.
  void dismiss() override { finishWith([] {}); }

 private:
  LogViewer* viewer_ = nullptr;
};

}  // namespace

// Returns as soon as the dialog is on screen, without waiting for it to close. The scope is looked
// up around context, so context has to sit in the caller's widget tree at this point.
Gtk::Window* showLogViewerDialog(Gtk::Widget& context) {
  auto* dialog = new LogViewerDialog(context, scopeAround(context));
  dialog->show_all();
  dialog->present();
  return dialog;
}

}  // namespace qv::logviewer
