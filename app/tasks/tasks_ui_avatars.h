// How people, projects and templates look across the tasks area: the square avatar of a project
// or person, an overlapping stack of people, and the selectable template card. They show the
// server's maps and load nothing.
#pragma once

#include <gtkmm/drawingarea.h>
#include <gtkmm/fixed.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_hover.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// Its colour at 16 % behind its emoji icon, or the first letter of its name in its colour.
class TaskPersonAvatar : public Gtk::DrawingArea {
 public:
  TaskPersonAvatar(const Json& entity, int size);
  // What it draws: the icon text, or the upper-cased first letter ("?" without a name).
  const std::string& mark() const { return mark_; }
  bool showsIcon() const { return icon_; }
  std::uint32_t argb() const { return argb_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  int size_;
  std::uint32_t argb_;
  std::string mark_;
  bool icon_ = false;
};

// The avatar address of a person map: its "avatar" when that starts with "http".
std::optional<std::string> httpAvatarUrl(const Json& person);

// The first maxShown people overlapping, then "+n" for the rest; the tooltip names everyone.
class AvatarStack : public Gtk::Fixed {
 public:
  AvatarStack(const std::vector<Json>& people, int size, int maxShown);
  // The width of a full stack: maxShown circles and the "+n" one.
  static int widestFor(int size, int maxShown);
  int shownCount() const { return shown_; }
  int hiddenCount() const { return hidden_; }
  int stackWidth() const { return width_; }

 private:
  int shown_ = 0;
  int hidden_ = 0;
  int width_ = 0;
};

// A selectable template: icon tile, name, description as text and tags.
class TemplateCard : public ui::HoverRegion {
 public:
  TemplateCard(const Json& templateMap, const std::vector<std::string>& tags, std::function<void()> onTap, bool selected);
};

}  // namespace qv::tasks
