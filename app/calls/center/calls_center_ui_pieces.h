// The pieces the call cards share: the floating card's frame, the caller's identity block and a
// status line with its glyph.
#pragma once

#include <gtkmm/box.h>

#include <string>

#include "app/calls/center/calls_center_panel_texts.h"
#include "app/calls/center/calls_center_state.h"

namespace Gtk {
class Label;
}

namespace qv::calls {

inline constexpr int kCallCardWidth = 340;

// The card: 340 px, 18 px corners, white (the call card's dark fill in the dark theme), the
// palette's border and a shadow of black at 18 % (blur 30, 12 px down); content inside 16 px of
// padding; 20 px outside it to the right and below, 30 px to the left and above, where the
// shadow spreads.
Gtk::Widget* buildCallCardFrame(Gtk::Widget& content);

// The 48 px avatar of the display name (inside glow when given), the name (16 px, medium, at
// most two lines) and the sub-line.
Gtk::Widget* buildCallerIdentity(const CallCenterCall& call, Gtk::Widget* avatarFrame = nullptr);
// The avatar alone, for a frame that wraps it.
Gtk::Widget* buildCallerAvatar(const CallCenterCall& call);

// A glyph and a text in the line's tone; update() changes both in place.
class StatusRow : public Gtk::Box {
 public:
  StatusRow();
  void update(char32_t glyph, const StatusLine& line);
  std::string text() const;

 private:
  Gtk::Label* glyph_;
  Gtk::Label* text_;
};

// The label wraps or cuts within the card's width instead of widening the card; returns it.
Gtk::Label* withinCard(Gtk::Label* label);

// The CSS colour class of a tone.
const char* toneClass(StatusTone tone);

}  // namespace qv::calls
