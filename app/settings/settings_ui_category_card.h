// One server group of notification types on the settings page: its glyph and tint, the count of
// types received, a chevron that turns over 150 ms as the card opens, the group switch, and while
// open one switch per type. The card keeps only whether it is open; the page hands it new types
// and preferences with update(), which keeps it open.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>
#include <vector>

#include "app/settings/settings_notification_prefs.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "platform/json/platform_json.h"

namespace qv::settings {

// The chevron glyph, turned by half a turn times its animation's value.
class TurningChevron : public Gtk::DrawingArea {
 public:
  TurningChevron();
  void setTurned(bool turned);
  double turn() const { return turn_.value(); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  ui::Animation turn_;
};

// "Nhận tất cả · N loại" when every type is on, else the translated "Nhận {onCount} / {length} loại".
std::string categorySubtitle(int onCount, int length);

class CategoryGroupCard : public Gtk::Box {
 public:
  using Save = std::function<void(NotificationPrefs)>;
  CategoryGroupCard(std::string groupName, std::vector<Json> types, NotificationPrefs prefs, Save save);
  void update(std::vector<Json> types, NotificationPrefs prefs, Save save);

  void toggleExpanded();
  bool expanded() const { return expanded_; }
  std::string subtitle() const { return subtitle_->get_text(); }
  TurningChevron& chevron() { return chevron_; }

 private:
  std::vector<std::string> codes() const;
  void fill();

  std::string groupName_;
  std::vector<Json> types_;
  NotificationPrefs prefs_;
  Save save_;
  bool expanded_ = false;
  TurningChevron chevron_;
  Gtk::Label* subtitle_ = nullptr;
  Gtk::Box* switchSlot_ = nullptr;
  Gtk::Box* typeRows_ = nullptr;
};

}  // namespace qv::settings
