// Theme building blocks and settings pieces: the theme-mode picker, the section label, the
// shortcut hint, popup-menu entries and dividers, the panel decoration, the section card, the
// divider, the setting row, the notice box and the compact action button.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/menuitem.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_theme.h"

namespace qv::ui {

// Light, dark and follow-the-system as three 32 x 26 segments in a soft pill; the current mode is
// raised on the surface colour with an accent glyph, over 140 ms. The picker keeps no mode of its
// own: the owner shows the notifier's value with setMode, and onChoose sets the notifier (it is not
// called for the mode already shown).
class ThemeModePicker : public Gtk::Box {
 public:
  ThemeModePicker(ThemeMode mode, std::function<void(ThemeMode)> onChoose);
  void setMode(ThemeMode mode);
  ThemeMode mode() const { return mode_; }
  // The segment of a mode (for its fill and accessible name).
  HoverRegion& segment(ThemeMode mode);
  FillBox& segmentFill(ThemeMode mode);

 private:
  struct Segment {
    ThemeMode mode;
    HoverRegion* region;
    FillBox* fill;
    Gtk::Widget* glyph;
  };
  Segment& find(ThemeMode mode);

  ThemeMode mode_;
  std::function<void(ThemeMode)> onChoose_;
  std::vector<Segment> segments_;
};

// A caption above a group of rows (12 px, medium, muted); text is translated.
Gtk::Widget* buildSectionLabel(const std::string& text);

// A key-cap chip with the keys as given, then the translated description in muted text.
Gtk::Widget* buildShortcutHint(const std::string& keys, const std::string& label);

// A soft shadow under a box, offsetY px down and blurred over blur px; a transparent colour draws
// none.
struct BoxShadow {
  AppColor colour = status::clear;
  double offsetY = 0;
  double blur = 0;
  bool operator==(const BoxShadow&) const = default;
  // How far beyond the box the shadow can reach, below it and on the other sides.
  double reachBelow() const { return offsetY + blur; }
  double reachAround() const { return blur; }
};

// A rounded box look: fill, border, radius and a shadow, painted by paintDecoration.
struct BoxDecoration {
  AppColor fill;
  AppColor border;
  double borderWidth = 1;
  double radius = 10;
  BoxShadow shadow{};
  bool operator==(const BoxDecoration&) const = default;
};
// The panel look: panelSurfaceColor, a 1 px hairline border, radius on all corners.
BoxDecoration panelDecoration(const Gtk::Widget& context, double radius = 10);
void paintDecoration(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                     const BoxDecoration& decoration);

// One popup-menu entry: icon at 15 px, 10 px, the label in 13 px light, at least 150 x 34 px; a
// danger entry is alert red in both themes.
Gtk::MenuItem* buildMenuEntryItem(char32_t icon, const std::string& label, bool danger = false);
template <class T>
Gtk::MenuItem* buildMenuEntry(T value, char32_t icon, const std::string& label, bool danger,
                              std::function<void(const T&)> chosen) {
  auto* item = buildMenuEntryItem(icon, label, danger);
  item->signal_activate().connect([value = std::move(value), chosen = std::move(chosen)] {
    if (chosen) chosen(value);
  });
  return item;
}
// The 9 px divider between groups of menu entries (a 1 px border-coloured line, 6 px in).
Gtk::MenuItem* menuDivider();

// A 1 px line in the border colour, across its container.
Gtk::Widget* buildDivider();

// A settings row: an optional leading icon, a title over a muted subtitle (and what goes below
// it), then the controls. The row's accessible name is its title.
Gtk::Widget* buildSettingRow(Gtk::Widget* leading, const std::string& title, const std::string& subtitle,
                             std::vector<Gtk::Widget*> controls, Gtk::Widget* below = nullptr);

// A rounded box in a background colour with an icon and a wrapped text in a text colour.
class NoticeBox : public Gtk::Box {
 public:
  NoticeBox(char32_t glyph, const std::string& text, AppColor textColour, AppColor background);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};
// The amber notice (information) and the red one (an error).
NoticeBox* buildMessageNotice(const std::string& text);
NoticeBox* buildErrorNotice(const std::string& text);

// The small text button of settings cards: filled (primary) or outlined on the surface colour,
// with an optional leading glyph at 15 px in the accent. Assistive technology reads the label.
Gtk::Button* buildCompactActionButton(const std::string& label, std::function<void()> action, bool filled,
                                      std::optional<char32_t> leadingGlyph = std::nullopt);

}  // namespace qv::ui
