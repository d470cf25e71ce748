// The small views of the conversation info panel and of the wallpaper picker: the shared-link
// row, the round quick action, the action row, the presence dot, the band between sections, the
// picker's section caption, and the date of the link and file lists.
#pragma once

#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/ui_kit/ui_kit_hover.h"

namespace qv::chat {

// The local date of an epoch-millisecond time as "dd/MM/yyyy".
std::string formatDayMonthYear(std::int64_t epochMs);

// What a shared link's row shows: the host without its first "www.", then the path when it is at
// least 2 characters long; and the host alone.
struct SharedLinkLines {
  std::string title;
  std::string host;
  bool operator==(const SharedLinkLines&) const = default;
};
SharedLinkLines sharedLinkLines(const std::string& link);

// A row of the info panel's link list; a click opens the whole link with the system.
class SharedLinkRow : public ui::HoverRegion {
 public:
  SharedLinkRow(std::string link, std::int64_t time);
  const std::string& link() const { return link_; }

 private:
  std::string link_;
};

// A round button over its label, 84 px wide: notifications, pinning, members or labels.
class InfoQuickAction : public ui::HoverRegion {
 public:
  InfoQuickAction(char32_t glyph, const std::string& label, std::function<void()> action, bool active);
  // The circle's fill (running toward the colour of the state over 150 ms).
  ui::FillBox& circle() const { return *circle_; }

 private:
  ui::FillBox* circle_;
};

// A full-width row: glyph, label and a chevron; a danger row is red, indented and without chevron.
class InfoActionRow : public ui::HoverRegion {
 public:
  InfoActionRow(char32_t glyph, const std::string& label, std::function<void()> action, bool danger);
  bool danger() const { return danger_; }

 private:
  bool danger_;
};

// A filled green circle.
class PresenceDot : public Gtk::DrawingArea {
 public:
  explicit PresenceDot(double diameter);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double diameter_;
};

// A full-width band 6 px tall between sections.
class InfoSectionBand : public Gtk::DrawingArea {
 public:
  InfoSectionBand();

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
};

// Muted caption text with 8 px below it.
class WallpaperSectionCaption : public Gtk::Label {
 public:
  explicit WallpaperSectionCaption(const std::string& text);
};

}  // namespace qv::chat
