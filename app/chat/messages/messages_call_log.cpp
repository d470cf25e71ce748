/*
 * Builds the inside of a call message's bubble and hands in-app calls to the account's call room.
 * The message body is parsed once, and the resulting facts, together with whose message it is,
 * choose the glyph, the colours and both lines of text. The same facts go on to the call-back
 * button, so what is shown and what is called back cannot differ. Starting a call needs only a
 * widget, through which the surrounding scope and its call room are found.
 */
#include "app/chat/messages/messages_call_log.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/calls/room/calls_room_provider.h"
#include "app/chat/messages/messages_call_back.h"
#include "app/chat/messages/messages_item.h"
#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

using ui::AppColor;
using ui::AppPalette;
using ui::translateText;

namespace {

constexpr AppColor kMissedRed = ui::status::alert;
constexpr AppColor kMissedOnOwn = ui::fixed::missedCallOnOwn;

// An own bubble takes fixed colours whatever the palette; only a call from the other side that was
// not missed follows the palette's accent.
AppColor accentOf(const AppPalette& p, bool own, bool missed) {
  if (own) return missed ? kMissedOnOwn : ui::status::white;
  return missed ? kMissedRed : p.accent;
}

}  // namespace

std::string callLogSecondLine(const CallEventInfo& info, bool own) {
  std::string line;
  if (info.isMissed) {
    line = translateText(own ? "Không trả lời" : "Bạn bị nhỡ");
  } else {
    line = own ? "Cuộc gọi đi" : "Cuộc gọi đến";
  }
  const std::string note = core::trimmedText(info.text);
  // The note is left out when it is blank, contains "Cuộc gọi" or is itself a call event word, as
  // it would then repeat the caption. An incoming call with the note "02:15" reads "Cuộc gọi đến ·
  // 02:15".
  if (!note.empty() && note.find("Cuộc gọi") == std::string::npos && !parseCallEventWord(note)) line += " · " + note;
  if (info.fromZalo) line += " · Zalo";
  return line;
}

void startAppCall(Gtk::Widget& context, const std::string& conversationId, bool group, const std::string& title,
                  bool video, std::function<void(std::optional<std::string>)> done) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return;
  scope->read(calls::callRoomProvider)->startAppCall(conversationId, group, title, video, std::move(done));
}

Gtk::Widget* buildCallLogContent(const store::MessageRow& message, bool own, bool showMeta) {
  const CallEventInfo info = parseCallBody(message.body);
  auto* probe = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // The root box also serves as the widget through which the palette is found, so it has to exist
  // before the colours are chosen.
  const AppPalette& p = AppPalette::of(*probe);
  const AppColor accent = accentOf(p, own, info.isMissed);
  const AppColor caption = own ? ui::status::white : (info.isMissed ? kMissedRed : p.text);
  const AppColor second = own ? ui::status::white.withOpacity(0.75) : p.muted;
  probe->set_size_request(220, -1);

  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  // Only an own call that was not missed gets the stronger tint; the other three cases share 0.13.
  const double circleOpacity = own && !info.isMissed ? 0.2 : 0.13;
  auto* circle = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0,
                                                   [accent, circleOpacity](const AppPalette&) {
                                                     // The radius of 19 is half the 38 px side requested
                                                     // below, which makes the box a circle; change both
                                                     // together.
                                                     return ui::BoxDecoration{accent.withOpacity(circleOpacity),
                                                                              ui::status::clear, 0, 19};
                                                   });
  circle->set_size_request(38, 38);
  circle->set_valign(Gtk::ALIGN_CENTER);
  // Missed wins over video, so a missed video call shows the missed glyph.
  const char32_t glyph = info.isMissed ? ui::glyph::missedCall : (info.isVideo ? ui::glyph::videoCall : ui::glyph::phone);
  auto* icon = ui::makeColouredIcon(glyph, 18, accent);
  icon->set_valign(Gtk::ALIGN_CENTER);
  icon->set_vexpand(true);
  circle->content().pack_start(*icon, true, true);
  top->pack_start(*circle, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* title = ui::makeColouredText(info.label(), 14, 500, caption, true);
  title->set_xalign(0);
  texts->pack_start(*title, false, false);
  auto* line = ui::makeColouredText(callLogSecondLine(info, own), 12, 400, second, true);
  line->set_xalign(0);
  line->set_max_width_chars(26);
  texts->pack_start(*line, false, false);
  top->pack_start(*texts, true, true);
  if (showMeta) top->pack_start(*buildMessageMetaLine(message, own, second), false, false);
  top->set_margin_bottom(8);
  probe->pack_start(*top, false, false);

  auto* divider = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [own](const AppPalette& p) {
    return ui::BoxDecoration{own ? ui::status::white.withOpacity(0.18) : p.border, ui::status::clear, 0, 0};
  });
  divider->set_size_request(-1, 1);
  probe->pack_start(*divider, false, false);
  // This differs from accent in one case: an own missed call gets white here, not kMissedOnOwn.
  const AppColor backColour = own ? ui::status::white : (info.isMissed ? kMissedRed : p.accent);
  probe->pack_start(*Gtk::make_managed<CallBackButton>(message, info, backColour), false, false);
  return probe;
}

}  // namespace qv::chat
