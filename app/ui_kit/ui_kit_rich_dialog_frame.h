// The frame of every editor dialog: a header (badge with the glyph, title, subtitle, close
// button), a body, and a footer with a leading button, a note and the actions when any is given.
// It fades in over its first 100 ms on screen.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_opening_fade.h"
#include "app/ui_kit/ui_kit_rich_palette.h"
#include "engine/toolkit/toolkit_idle.h"

namespace Gtk {
class Label;
class Button;
}  // namespace Gtk

namespace qv::ui {

struct RichDialogFrameOptions {
  char32_t icon = 0;
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<AppColor> accent;
  std::vector<Gtk::Widget*> actions;
  Gtk::Widget* leading = nullptr;
  Gtk::Widget* footerNote = nullptr;
  // Shown under the title, after the subtitle (a row of chips).
  Gtk::Widget* underTitle = nullptr;
  // When the footer's width between its margins is below this, the note stands above the
  // actions, which keep to the right; 0 keeps them on one row.
  int footerStackBelow = 0;
  // Left, top, right, bottom around the body.
  int padLeft = 20, padTop = 16, padRight = 20, padBottom = 16;
  int maxWidth = 560;
  int maxHeight = 720;
  bool scrollable = true;
};

class RichDialogFrame : public Gtk::Box {
 public:
  // onClose runs when the close button is pressed (the owner closes without a result).
  RichDialogFrame(Gtk::Widget& body, RichDialogFrameOptions options, std::function<void()> onClose);
  Gtk::Label& title() { return *title_; }
  // Null when the frame was made without a subtitle (an empty one can be filled later).
  Gtk::Label* subtitle() { return subtitle_; }
  Gtk::Button& closeButton() { return *close_; }
  bool hasFooter() const { return footer_ != nullptr; }
  const OpeningFade& opening() const { return opening_; }
  // Space the window has for the body once header and footer are placed.
  void limitTo(int maxWidth, int maxHeight);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_style_updated() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;

 private:
  Gtk::Widget* divider();
  void restyle();
  // A window that holds only this frame follows its content's height at the width it has.
  void fitWindow(int width, int height);
  // Note and actions side by side, or the note above the actions.
  void stackFooter(bool stacked);

  RichDialogFrameOptions options_;
  Gtk::Label* badgeGlyph_ = nullptr;
  Gtk::Widget* badge_ = nullptr;
  Gtk::Label* title_ = nullptr;
  Gtk::Label* subtitle_ = nullptr;
  Gtk::Button* close_ = nullptr;
  Gtk::ScrolledWindow* scroller_ = nullptr;
  Gtk::Box* footer_ = nullptr;
  Gtk::Box* footerNote_ = nullptr;
  Gtk::Box* footerActions_ = nullptr;
  bool footerStacked_ = false;
  IdleCall restack_;
  std::vector<Gtk::Widget*> dividers_;
  OpeningFade opening_{*this, kDialogOpeningMs};
  int askedHeight_ = -1;
  IdleCall fit_;
};

}  // namespace qv::ui
