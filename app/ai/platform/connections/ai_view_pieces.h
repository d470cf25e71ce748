// The small stateless pieces every AI and apps screen is drawn with: an app's logo tile, the
// status dot, the card, the section title and the guide row. The status pill is ui::buildStatusPill.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>

#include <functional>
#include <string>

#include "app/ai/platform/store/ai_store_catalog.h"
#include "app/ui_kit/ui_kit_painted_box.h"

namespace qv::ai {

// A rounded square of side size with the app's glyph (gdrive: the Drive mark), brand-filled for
// AI apps, white for the Google apps. A windowless box, so its shadow may fall outside it.
class AppLogoTile : public Gtk::Box {
 public:
  AppLogoTile(const CatalogApp& app, int size);
  // The glyph's font size as a share of the tile: 0.52 for 1 to 3 characters, else 0.4.
  static double glyphShare(const std::string& glyph);
  const std::string& appId() const { return app_.id; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  CatalogApp app_;
  int size_;
};

// A filled circle.
class StatusDot : public Gtk::DrawingArea {
 public:
  StatusDot(const ui::AppColor& colour, int diameter);
  const ui::AppColor& colour() const { return colour_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  ui::AppColor colour_;
};

// The surface card of the AI screens: 1 px border, radius 14, a soft shadow in the light theme
// only. Children go into content().
class AiCard : public ui::PaintedBox {
 public:
  explicit AiCard(ui::Padding padding, Gtk::Orientation orientation = Gtk::ORIENTATION_VERTICAL, int spacing = 0);
  explicit AiCard(int padding) : AiCard(ui::Padding{padding, padding, padding, padding}) {}
  // The look in the theme of palette (a shadow only when it is light).
  static ui::BoxDecoration lookFor(const ui::AppPalette& palette);
};

// A section heading: 17 px semibold with 12 px below.
Gtk::Widget* buildAiSectionTitle(const std::string& text);

// A small spaced caption in the muted colour ("NHÀ CUNG CẤP AI", "ĐANG DÙNG").
Gtk::Widget* buildAiCaption(const std::string& text, double sizePx);

// A full-width rounded row: glyph, the text, a chevron; a tap anywhere runs tapped.
Gtk::Widget* buildAiGuideRow(char32_t glyph, const std::string& text, std::function<void()> tapped);

// A text button of the AI screens: glyph and label, filled in the accent or outlined; pressed gets
// the button (to find the scope it is shown in).
Gtk::Button* buildAiButton(const std::string& label, char32_t glyph, bool filled,
                           std::function<void(Gtk::Button&)> pressed);

// Opens a web address with the desktop's opener, only when it is an http, https, mailto or tel
// link: an address from the server can never start a local file. Refused ones are logged and
// answer false.
bool openAiLink(const std::string& url);

}  // namespace qv::ai
