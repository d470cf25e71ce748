// The list pane of the notification centre: the header (title, unread pill, "Đọc tất cả",
// "Cài đặt thông báo"), the strip of tab chips and the notifications under day headings on the
// virtual list, which asks for the next page 300 px before its end.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/settings_notification_items.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class ScrolledWindow;
}

namespace qv {
class VirtualList;
}

namespace qv::settings {

class NotificationListNotifier;

// From this header width "Đọc tất cả" is a text button, narrower an icon button.
inline constexpr int kReadAllTextFrom = 400;

class NotificationListPane : public View {
 public:
  struct Hooks {
    std::function<std::optional<std::string>()> selectedId;
    std::function<void(const NotificationItem&)> select;
  };
  explicit NotificationListPane(Hooks hooks);

  // The header's width decides the form of "Đọc tất cả"; set by the panel's layout.
  void setHeaderWidth(int width);
  VirtualList* list() const { return list_; }

  // One line of the list: a day heading, a notification, or the loading line after the last row.
  struct Line {
    enum Kind { heading = 0, notification = 1, loadingMore = 2 } kind = heading;
    std::string dayLabel;
    NotificationItem item;
  };
  // The lines of items under their day headings (a heading whenever the day label changes).
  static std::vector<Line> linesOf(const NotificationList& list, std::int64_t nowMs);

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildHeader(int unread);
  Gtk::Widget* buildTabStrip(int unread);
  Gtk::Widget* buildBody(const NotificationList& list);
  void nearEnd();
  // A wheel or touchpad turn upwards while the list is at its top: pulled far enough, the list is
  // asked again from its first page.
  bool pulled(GdkEventScroll* event);
  void refreshByPull();

  Hooks hooks_;
  int headerWidth_ = kReadAllTextFrom;
  std::vector<Line> lines_;
  VirtualList* list_ = nullptr;
  double pull_ = 0;  // how far the list was pulled past its top, in wheel notches
  bool listLoading_ = false;
  std::shared_ptr<NotificationListNotifier> notifier_;
};

}  // namespace qv::settings
