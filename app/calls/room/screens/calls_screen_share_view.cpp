/*
 * Builds a shared screen as a stack: a black rounded box at the bottom, then the video, a name tag
 * and, on request, a card of help. GTK paints overlay children in the order they are added, so the
 * order in the constructor decides what covers what. The view keeps no state after construction;
 * another track or label needs a new view. The card's button and the separate permission dialog
 * both lead to the same settings call.
 */
#include "app/calls/room/screens/calls_screen_share_view.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include "app/calls/room/screens/calls_confirm_dialog.h"
#include "app/settings/settings_screen_privacy.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_in_call.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/calls/room/screens/calls_video.h"

namespace qv::calls {
namespace {

// Returns a managed widget without a parent, so the caller has to put it into a container, which
// then owns it. Centred alignment keeps the card at its own size; the default fill would stretch
// it across the whole picture.
Gtk::Widget* blackScreenHint() {
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 10,
                                                 ui::tintedLook(ui::inCallColour::panel, 0.95, 14),
                                                 ui::Padding{18, 16, 18, 16});
  card->set_halign(Gtk::ALIGN_CENTER);
  card->set_valign(Gtk::ALIGN_CENTER);
  card->set_size_request(420, -1);
  card->content().pack_start(*ui::makeColouredIcon(ui::glyph::warningMark, 26, ui::status::waiting), false, false);
  card->content().pack_start(
      *ui::makeColouredText(ui::translateText("Mọi người đang thấy màn hình đen"), 14, 600, ui::status::white), false,
      false);
  // Shown as written: it names the steps of one platform's settings.
  auto* why = ui::makeColouredText(
      "macOS chưa cấp quyền «Ghi màn hình & âm thanh hệ thống» cho bản Quorvel đang chạy. Bật Quorvel trong Cài đặt, "
      "thoát hẳn app (⌘Q) rồi mở lại và chia sẻ lại.",
      12.5, 400, ui::status::white.withOpacity(0.7), false);
  // Wrapping needs the limit of 48 characters beside it: without one, the label asks for the width
  // of its whole text on one line and widens the card well past its 420 pixel minimum.
  why->set_line_wrap(true);
  why->set_max_width_chars(48);
  why->set_justify(Gtk::JUSTIFY_CENTER);
  card->content().pack_start(*why, false, false);
  auto* open = Gtk::make_managed<Gtk::Button>(ui::translateText("Mở Cài đặt"));
  open->get_style_context()->add_class("qv-filled-button");
  open->set_halign(Gtk::ALIGN_CENTER);
  open->signal_clicked().connect([] { settings::openScreenPrivacySettings(); });
  card->content().pack_start(*open, false, false);
  return card;
}

}  // namespace

ScreenShareView::ScreenShareView(int64_t track, const std::string& label, bool full, bool showBlackScreenHint) {
  set_name("screen-share-view");
  set_margin_top(full ? 70 : 64);
  set_margin_bottom(84);
  set_margin_start(10);
  set_margin_end(10);
  auto* box = Gtk::make_managed<Gtk::DrawingArea>();
  // The size is read on each draw, so the box follows every resize. Holding the raw pointer is
  // sound because the handler belongs to the box's own signal and goes away with it. Returning
  // true ends the drawing there.
  box->signal_draw().connect([box](const Cairo::RefPtr<Cairo::Context>& cr) {
    ui::roundedRect(cr, 0, 0, box->get_allocated_width(), box->get_allocated_height(), 12);
    ui::setSource(cr, ui::status::black);
    cr->fill();
    return true;
  });
  add(*box);
  // Track 0 stands for no picture yet: the black box and the tag still appear. With a track,
  // contain keeps the whole picture visible, so a 4:3 screen in a 16:9 box leaves black bars at
  // the left and right.
  if (track != 0) {
    add_overlay(*makeCallVideo(track, VideoTrackView::Fit::contain));
  }
  auto* tag = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 6,
                                                ui::tintedLook(ui::status::black, 0.55, 8), ui::Padding{8, 4, 10, 4});
  tag->content().pack_start(*ui::makeColouredIcon(ui::glyph::captureScreen, 13, ui::status::white), false, false);
  auto* text = ui::makeColouredText(label, 12, 500, ui::status::white);
  text->set_name("screen-share-label");
  tag->content().pack_start(*text, false, false);
  tag->set_halign(Gtk::ALIGN_START);
  tag->set_valign(Gtk::ALIGN_START);
  tag->set_margin_start(10);
  tag->set_margin_top(10);
  add_overlay(*tag);
  // Added last so that the card lies above the picture and the tag and its button can be clicked.
  if (showBlackScreenHint) add_overlay(*blackScreenHint());
}

// Cancelling does nothing; just a confirmed answer opens the settings. The callback captures
// nothing, so it does not depend on the context widget still existing when the answer comes.
void showScreenRecordingPermissionDialog(Gtk::Widget& context) {
  CallConfirmOptions options;
  options.points = {"Mở Cài đặt hệ thống → Quyền riêng tư & Bảo mật.",
                    "Chọn «Ghi màn hình & âm thanh hệ thống», bật Quorvel.", "Thoát hẳn Quorvel (⌘Q) rồi mở lại."};
  options.cancelLabel = ui::translateText("Để sau");
  showCallConfirmDialog(context, ui::glyph::warningMark,
                        "macOS chưa cho Quorvel ghi màn hình nên người khác chưa thấy được màn hình bạn chia sẻ.",
                        ui::translateText("Mở Cài đặt"), ui::translateText("Cần quyền ghi màn hình"),
                        [](bool confirmed) {
                          if (confirmed) settings::openScreenPrivacySettings();
                        },
                        options);
}

}  // namespace qv::calls
