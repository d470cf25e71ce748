// The screen "Nhật ký & kết nối": the connection views (connectionViewsProvider), then the account's log,
// newest first and grouped by day, with the level filter, the search field and four actions.
// Embedded (the settings window's page) it has no title bar and no side margins; as a dialog it
// has both. While shown it checks the log files' size every 2 s and reloads when it changed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/searchentry.h>

#include "app/logviewer/logviewer_holders.h"
#include "app/logviewer/logviewer_model.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv {
class VirtualList;
}

namespace qv::logviewer {

class LogLevelFilterBar;

// The filter bar sits beside the search field from this width, and only when both fit whole
// (the bar on one line, the search at least kLogSearchLeastWidth), else above it.
inline constexpr int kLogFilterRowMinWidth = 560;
// Room for the placeholder "Tìm trong nhật ký…" whole between the field's two icons.
inline constexpr int kLogSearchLeastWidth = 240;
inline constexpr int kLogFilterRowGap = 10;
// How often the viewer checks the size of the log files.
inline constexpr std::int64_t kLogSizeCheckMs = 2000;

class LogViewerContent;

// The viewer with the host of its notices around it.
class LogViewer : public ui::MessageBarHost {
 public:
  explicit LogViewer(bool embedded, std::function<void()> close = {});
  LogViewerContent& content() { return *content_; }

 private:
  LogViewerContent* content_;
};

class LogViewerContent : public View {
 public:
  LogViewerContent(bool embedded, std::function<void()> close);
  ~LogViewerContent() override;

  // The actions of the toolbar.
  void copyShown();
  void openFolder();
  void sendToSupport();
  void clearLog();

  const std::vector<LogEntry>& shown() const { return shown_; }
  std::optional<LogLevel> levelFilter() const { return levelFilter_; }
  // Size checks done since the viewer started (each tick of the 2 s timer).
  int sizeChecks() const { return sizeChecks_; }

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;

 private:
  Gtk::Widget* buildHeader(std::size_t all);
  Gtk::Widget* buildFilterRow(const LogLevelCounts& counts);
  Gtk::Widget* buildList(bool anyEntries);
  Gtk::Widget* buildEmptyState(bool anyEntries);
  void bindRow(Gtk::Widget& widget, std::size_t index);
  void checkSize();
  std::optional<std::filesystem::path> folder();

  bool embedded_;
  std::function<void()> close_;
  std::optional<LogLevel> levelFilter_;
  std::string query_;
  std::vector<LogEntry> shown_;
  std::vector<LogListItem> items_;
  std::set<std::string> expanded_;
  std::int64_t lastTotalSize_ = -1;
  int sizeChecks_ = 0;
  VirtualList* list_ = nullptr;
  // Kept across rebuilds and moved between the two filter layouts.
  Gtk::Box filterSlot_{Gtk::ORIENTATION_HORIZONTAL, 0};
  LogLevelFilterBar* levelBar_ = nullptr;
  Gtk::SearchEntry search_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Timer refreshTimer_{*this};  // cancelled with the viewer
};

// Opens the viewer as a dialog over context's window, in the state of context's scope.
Gtk::Window* showLogViewerDialog(Gtk::Widget& context);

}  // namespace qv::logviewer
