// The screen of the notifications section. From 900 px the list pane (380 px, 460 px from
// 1200 px) stands beside the detail pane; narrower, the list and the detail (under a back row)
// take turns. The selection is the panel's own and is forgotten when the panel goes away; a
// failed change of the list shows its text in a 4 s bar.
#pragma once

#include <optional>
#include <string>

#include "app/settings/settings_notification_items.h"
#include "engine/toolkit/toolkit_idle.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::settings {

class NotificationListPane;

inline constexpr int kNotificationSideBySideFrom = 900;
inline constexpr int kNotificationWideListFrom = 1200;
inline constexpr int kNotificationListWidth = 380;
inline constexpr int kNotificationWideListWidth = 460;

class NotificationCentrePanel : public View {
 public:
  NotificationCentrePanel();

  const std::optional<std::string>& selectedId() const { return selectedId_; }
  void select(const NotificationItem& item);
  void clearSelection();
  // 0 narrow, 1 side by side, 2 side by side with the wide list; -1 before the first allocation.
  int layoutCase() const { return layoutCase_; }
  NotificationListPane* listPane() const { return listPane_; }

 protected:
  Gtk::Widget* build() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  Gtk::Widget* buildEmptyDetail();
  Gtk::Widget* buildDetail(const NotificationItem& item, bool withBackRow);

  std::optional<std::string> selectedId_;
  int layoutCase_ = -1;
  int width_ = 0;
  NotificationListPane* listPane_ = nullptr;
  IdleCall relayout_;
  Subscription failures_;
};

}  // namespace qv::settings
