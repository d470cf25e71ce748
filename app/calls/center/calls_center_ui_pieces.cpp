/*
 * Builds what the call cards share: the frame, the caller's avatar and name, and the status line.
 * The frame puts any panel into a box of fixed inner width, and the labels made here give up their
 * own width wishes, so long names and statuses wrap or are cut instead of widening the card. The
 * frame and identity are built once per call of their function, while the status row is kept and
 * updated in place.
 */
#include "app/calls/center/calls_center_ui_pieces.h"

#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_call_centre.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::calls {

const char* toneClass(StatusTone tone) {
  switch (tone) {
    case StatusTone::accent: return "qv-fg-accent";
    case StatusTone::muted: return "qv-fg-muted";
    case StatusTone::success: return "qv-fg-success";
    case StatusTone::danger: return "qv-fg-danger";
    case StatusTone::alert: return "qv-fg-alert";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new tone is not handled.
  return "qv-fg-muted";
}

namespace {

// Exactly the card's inner width, whatever its children would like: a row of chips or a long
// status wraps inside it instead of widening the card.
class CardContent : public Gtk::Box {
 public:
  // The two 16s are the left and right padding set in buildCallCardFrame and must change with it:
  // a card of 340 leaves 308 inside.
  static constexpr int kWidth = kCallCardWidth - 2 * 16;
  CardContent() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {}

 protected:
  // Height follows from width, which lets wrapped labels inside grow downwards.
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override { minimum = natural = kWidth; }
  // A height asked for without a width is answered for the fixed one; otherwise it could be
  // measured with the text unwrapped and come out too small.
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    get_preferred_height_for_width_vfunc(kWidth, minimum, natural);
  }
};

}  // namespace

// Lowers the label's natural width to about one character; it still fills whatever space its
// container allots. The same pointer is returned, so the call can wrap the label's creation.
Gtk::Label* withinCard(Gtk::Label* label) {
  // A wrapping or cut label asks for its whole text's width unless told a width in characters.
  label->set_max_width_chars(1);
  return label;
}

Gtk::Widget* buildCallCardFrame(Gtk::Widget& content) {
  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const ui::AppPalette& palette) {
        // Chosen from the palette passed at painting, so the card is not tied to the theme it was
        // built under.
        return ui::BoxDecoration{palette.isDark ? ui::callCardColour::darkFill : ui::status::white, palette.border, 1,
                                 18, ui::BoxShadow{ui::status::black.withOpacity(0.18), 12, 30}};
      },
      ui::Padding{16, 16, 16, 16});
  card->set_name("call-card");
  card->set_halign(Gtk::ALIGN_END);
  card->set_valign(Gtk::ALIGN_END);
  // Room for the shadow above and to the left; the card stands 20 px from the right and bottom.
  card->set_margin_start(30);
  card->set_margin_top(30);
  card->set_margin_end(20);
  card->set_margin_bottom(20);
  auto* inner = Gtk::make_managed<CardContent>();
  inner->pack_start(content, false, false);
  card->content().pack_start(*inner, false, false);
  return card;
}

Gtk::Widget* buildCallerAvatar(const CallCenterCall& call) {
  return Gtk::make_managed<ui::UserAvatar>(call.displayName(), std::nullopt, std::nullopt, 48);
}

Gtk::Widget* buildCallerIdentity(const CallCenterCall& call, Gtk::Widget* avatarFrame) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->set_name("caller-identity");
  // A caller may pass its own widget to stand in the avatar's place; null gives the plain avatar.
  Gtk::Widget* avatar = avatarFrame ? avatarFrame : buildCallerAvatar(call);
  avatar->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*avatar, false, false);
  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  lines->set_valign(Gtk::ALIGN_CENTER);
  Gtk::Label* name = withinCard(ui::makeWrappedText(call.displayName(), 16, 500, "qv-fg-text", 2));
  name->set_name("caller-name");
  name->set_xalign(0);
  lines->pack_start(*name, false, false);
  const std::string sub = callerSubLine(call);
  if (!sub.empty()) {
    Gtk::Label* subLine = withinCard(ui::makeText(sub, 12.5, 400, "qv-fg-muted", true));
    subLine->set_name("caller-sub-line");
    subLine->set_xalign(0);
    lines->pack_start(*subLine, false, false);
  }
  row->pack_start(*lines, true, true);
  return row;
}

// Starts without text or colour, so update() has to be called before the row says anything. The
// glyph is aligned to the top to stay beside the first line when the text wraps.
StatusRow::StatusRow() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6) {
  set_name("call-status");
  glyph_ = ui::makeIcon(ui::glyph::phone, 14);
  text_ = withinCard(ui::makeWrappedText("", 12.5, 500, "", 2));
  text_->set_xalign(0);
  glyph_->set_valign(Gtk::ALIGN_START);
  pack_start(*glyph_, false, false);
  pack_start(*text_, true, true);
}

// Changes the two existing labels instead of making new ones, and gives both the same tone.
void StatusRow::update(char32_t glyph, const StatusLine& line) {
  glyph_->set_text(ui::iconText(glyph));
  text_->set_text(line.text);
  ui::setColourClass(*glyph_, toneClass(line.tone));
  ui::setColourClass(*text_, toneClass(line.tone));
}

// The label's whole text, including any part cut off on screen.
std::string StatusRow::text() const { return text_->get_text(); }

}  // namespace qv::calls
