// One notification of the list: the group's tile, the title (medium while unread) with its age,
// the content, the type in the group colour, the hover actions (read or unread, delete) that fade
// in over 120 ms while the pointer is over the row, and the unread dot. Rows are recycled by the
// virtual list: bind shows another item.
#pragma once

#include <gtkmm/revealer.h>

#include <cstdint>
#include <functional>

#include "app/settings/settings_notification_items.h"
#include "app/ui_kit/ui_kit_hover.h"

namespace Gtk {
class Button;
class Label;
}

namespace qv::settings {

class GroupGlyphTile;

struct NotificationRowActions {
  std::function<void(const NotificationItem&)> open;        // a tap on the row
  std::function<void(const NotificationItem&)> toggleRead;  // read -> unread, unread -> read
  std::function<void(const NotificationItem&)> remove;
};

class NotificationRow : public ui::HoverRegion {
 public:
  explicit NotificationRow(NotificationRowActions actions);
  void bind(const NotificationItem& item, bool selected, std::int64_t nowMs);
  const NotificationItem& item() const { return item_; }
  bool actionsShown() const { return actionsRevealer_.get_reveal_child(); }
  Gtk::Button& readButton() { return *readButton_; }
  Gtk::Button& deleteButton() { return *deleteButton_; }
  Gtk::Label& ageLabel() { return *age_; }
  bool dotShown() const;

 private:
  NotificationRowActions actions_;
  NotificationItem item_;
  bool selected_ = false;
  ui::FillBox* fill_ = nullptr;
  GroupGlyphTile* tile_ = nullptr;
  Gtk::Label* title_ = nullptr;
  Gtk::Label* age_ = nullptr;
  Gtk::Label* content_ = nullptr;
  Gtk::Label* typeLabel_ = nullptr;
  Gtk::Label* dot_ = nullptr;
  Gtk::Button* readButton_ = nullptr;
  Gtk::Button* deleteButton_ = nullptr;
  Gtk::Revealer actionsRevealer_;
};

}  // namespace qv::settings
