// The rounded square of a notification group: its glyph in the group colour on that colour at a
// given opacity. Rows that are recycled set another group's look with setGroup.
#pragma once

#include <string>

#include "app/settings/settings_ui_group_style.h"
#include "app/ui_kit/ui_kit_painted_box.h"

namespace qv::settings {

class GroupGlyphTile : public ui::PaintedBox {
 public:
  GroupGlyphTile(int size, double glyphPx, double tintOpacity);
  void setGroup(const std::string& groupName);
  const NotificationGroupStyle& style() const { return style_; }

 private:
  NotificationGroupStyle style_;
  double tintOpacity_;
  Gtk::Label* glyph_ = nullptr;
};

}  // namespace qv::settings
