// The detail pane of one notification: for a task the task's own detail, else the full layout
// (header, title, content, then the load's progress, its failure with "Thử lại", or the related
// record's card).
#pragma once

#include <functional>

#include "app/settings/settings_notification_items.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::settings {

struct NotificationDetailLoad;

class NotificationDetailView : public View {
 public:
  NotificationDetailView(NotificationItem item, std::function<void()> onClose);
  const NotificationItem& item() const { return item_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildFull(const NotificationItem& shown, const NotificationDetailLoad& load);

  NotificationItem item_;
  std::function<void()> onClose_;
};

}  // namespace qv::settings
