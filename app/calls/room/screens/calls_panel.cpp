/*
 * Builds the whole call panel from one snapshot of inputs: the stage as the base, then the header,
 * the own camera preview, the controls and the sharing banner laid over it. The widgets do not
 * follow the call themselves; apart from the lines that tick, a new state is shown by building a
 * new panel. Presses go the other way, to the room controller, which is held weakly. Errors come
 * back through callbacks that report on the host widget, because the panel may have been replaced
 * by then.
 */
#include "app/calls/room/screens/calls_panel.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include "app/calls/room/calls_room_controller.h"
#include "app/calls/room/screens/calls_control_button.h"
#include "app/calls/room/screens/calls_one_to_one_stage.h"
#include "app/calls/room/screens/calls_participant_tile.h"
#include "app/calls/room/screens/calls_record_press.h"
#include "app/calls/room/screens/calls_screen_picker.h"
#include "app/calls/room/screens/calls_screen_share_view.h"
#include "app/ui_kit/ui_kit_call_ticker.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_in_call.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "app/calls/room/screens/calls_video.h"
#include "platform/clock/platform_clock.h"

namespace qv::calls {
namespace {

using core::ICallPhase;

// Shared by the frame and by the shading over it: with different radii the shading would stick out
// at the panel's corners or fall short of them.
constexpr double kPanelRadius = 18;
// The corners of the small pictures over the stage, as the participant tiles have.
constexpr double kOwnPreviewRadius = 12;

// Reads the clock at each call and returns a new label, so the ticker that calls it again shows
// the time moving on. The count of remotes leaves out the local participant.
Gtk::Widget* statusLabel(const CallPanelInputs& inputs) {
  const StatusLine line =
      callStatusLine(inputs.call, static_cast<int>(inputs.remotes.size()), inputs.memberCount, nowMillis());
  auto* label = ui::makeColouredText(line.text, 12.5, 400,
                                     line.ended ? ui::inCallColour::endedText : ui::status::white.withOpacity(0.7));
  label->set_halign(Gtk::ALIGN_START);
  label->set_name("call-status-line");
  return label;
}

// Made anew by its ticker like the status line, since its text also depends on the current time.
Gtk::Widget* recordingBadge(const AppCall& call) {
  auto* badge = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* dot = Gtk::make_managed<Gtk::DrawingArea>();
  dot->set_size_request(8, 8);
  dot->set_valign(Gtk::ALIGN_CENTER);
  // A circle of radius 4 around (4, 4) just fills the 8 x 8 area asked for above.
  dot->signal_draw().connect([](const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->arc(4, 4, 4, 0, 2 * G_PI);
    ui::setSource(cr, ui::status::alert);
    cr->fill();
    return true;
  });
  badge->pack_start(*dot, false, false);
  auto* text = ui::makeColouredText(recordingBadgeText(call, nowMillis()), 12, 500, ui::status::white, false);
  text->set_line_wrap(true);
  text->set_lines(2);
  text->set_ellipsize(Pango::ELLIPSIZE_END);
  text->set_name("call-recording-badge");
  badge->pack_start(*text, false, false);
  badge->set_halign(Gtk::ALIGN_START);
  return badge;
}

// Lets a button's style be written inside the argument list: the function sets the fields it
// needs, and the others keep their defaults.
template <class F>
CallControlStyle styleOf(F set) {
  CallControlStyle style;
  set(style);
  return style;
}

// Darkens the panel's top under the header's texts, or its bottom under the controls, where they
// lie over a picture: painted by their own box before its children, so they stay on top.
void shadeBehind(Gtk::Box& band, bool top) {
  band.set_size_request(-1, 110);
  // Connected with false as the last argument, so it runs before the box's own draw handler, and
  // it returns false so that handler still draws the children. The reference to band stays valid
  // because the handler belongs to band itself.
  band.signal_draw().connect(
      [&band, top](const Cairo::RefPtr<Cairo::Context>& cr) {
        const double w = band.get_allocated_width(), h = band.get_allocated_height();
        // Runs from the panel's outer edge inwards, from an opacity of 0.6 to 0. On a band 110
        // high the middle, at 55, has 0.3.
        auto gradient = Cairo::LinearGradient::create(0, top ? 0 : h, 0, top ? h : 0);
        const ui::AppColor dark = ui::status::black.withOpacity(0.6);
        gradient->add_color_stop_rgba(0, dark.r, dark.g, dark.b, dark.a);
        gradient->add_color_stop_rgba(1, dark.r, dark.g, dark.b, 0);
        // The clip set below must not reach the children, which are drawn next with the same
        // context.
        cr->save();
        // Inside the panel's rounded corners.
        ui::roundedRect(cr, 0, top ? 0 : -kPanelRadius, w, h + kPanelRadius, kPanelRadius);
        cr->clip();
        cr->set_source(gradient);
        cr->paint();
        cr->restore();
        return false;
      },
      false);
}

}  // namespace

// inputs is moved into inputs_ before the body runs, so the body and all the builders read the
// member. Overlay children added later lie on top, which makes the order of the calls below the
// stacking order.
AppCallPanel::AppCallPanel(Gtk::Widget& host, std::shared_ptr<CallRoomController> controller, CallPanelInputs inputs,
                           std::function<void()> toggleFull)
    : host_(host), controller_(controller), inputs_(std::move(inputs)), toggleFull_(std::move(toggleFull)) {
  set_name("app-call-panel");
  setAccessible(*this, inputs_.call.peerName, AccessibleRole::panel);
  auto* frame = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [](const ui::AppPalette&) {
    return ui::BoxDecoration{ui::inCallColour::panel, ui::status::white.withOpacity(0.08), 1, kPanelRadius,
                             ui::BoxShadow{ui::status::black.withOpacity(0.35), 12, 30}};
  });
  // The stage sits inside the frame and is the overlay's main child, so the other layers are
  // placed within its area.
  frame->content().pack_start(*buildContent(), true, true);
  add(*frame);
  const AppCall& call = inputs_.call;
  const bool ended = call.phase == ICallPhase::ended;
  // True when a picture may lie under the texts: a group grid, a screen share from either side, or
  // the first remote's camera. A lone avatar on the dark panel needs no shading, and an ended call
  // gets none.
  const bool bright = call.group || presenting() || remoteScreenSharer(inputs_.remotes).has_value() ||
                      (!inputs_.remotes.empty() && participantVideoTrack(inputs_.remotes.front()) != 0);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  header->set_valign(Gtk::ALIGN_START);
  header->pack_start(*buildHeader(), false, false);
  if (!ended && bright) shadeBehind(*header, true);
  add_overlay(*header);
  // The preview goes in before the controls, so they stay on top and can be pressed where the two
  // meet.
  if (Gtk::Widget* preview = buildOwnPreview()) add_overlay(*preview);
  auto* controls = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  controls->set_valign(Gtk::ALIGN_END);
  controls->pack_end(*buildControlBar(), false, false);
  if (!ended && bright) shadeBehind(*controls, false);
  add_overlay(*controls);
  // Judged by the same local snapshot as the stage and the share button, so the three agree within
  // one panel.
  if (!ended && presenting()) add_overlay(*buildSharingBanner());
}

bool AppCallPanel::presenting() const { return isPresenting(inputs_.local); }

// The order of the checks is the order of precedence: someone else's shared screen, then one's
// own, then the group grid or the one-to-one stage. With both sides sharing, the remote screen is
// shown. An ended call skips the shares and falls through to the grid or the stage.
Gtk::Widget* AppCallPanel::buildContent() {
  const AppCall& call = inputs_.call;
  if (call.phase != ICallPhase::ended) {
    if (const auto sharer = remoteScreenSharer(inputs_.remotes)) {
      const std::string name = sharer->value("name", "");
      // A sharer without a name is called "Thành viên" in the caption.
      return Gtk::make_managed<ScreenShareView>(
          screenShareTrackOf(*sharer),
          ui::translateText("Màn hình của {name}", {{"name", name.empty() ? ui::translateText("Thành viên") : name}}),
          inputs_.full, false);
    }
    if (presenting()) {
      return Gtk::make_managed<ScreenShareView>(
          screenShareTrackOf(inputs_.local),
          ui::translateText("Bạn đang trình bày — mọi người đang thấy màn hình này"), inputs_.full,
          inputs_.captureDenied);
    }
  }
  // The grid gets the member lookup along with the participants, so tiles can be built for people
  // known by id.
  if (call.group) {
    return Gtk::make_managed<GroupCallGrid>(
        groupCallTiles(call, inputs_.local, inputs_.remotes, inputs_.currentUserId, inputs_.members), inputs_.full);
  }
  std::optional<Json> remote;
  // A one-to-one call takes the first remote. With none yet, the stage gets nullopt and falls back
  // to the peer's details in the call.
  if (!inputs_.remotes.empty()) remote = inputs_.remotes.front();
  return Gtk::make_managed<OneToOneStage>(call, remote);
}

// Puts the title, the ticking lines and the notice in a column that takes the free width, with the
// button for the panel's size at the right end.
Gtk::Widget* AppCallPanel::buildHeader() {
  const AppCall& call = inputs_.call;
  const bool ended = call.phase == ICallPhase::ended;
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_valign(Gtk::ALIGN_START);
  row->set_margin_start(16);
  row->set_margin_end(10);
  row->set_margin_top(inputs_.full ? 16 : 12);
  if (call.group) {
    auto* icon = ui::makeColouredIcon(ui::glyph::inCallGroup, 18, ui::status::white);
    icon->set_valign(Gtk::ALIGN_START);
    icon->set_margin_top(1);
    row->pack_start(*icon, false, false);
  }
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  // The group's own title needs a known, non-empty conversation title; without it a group call is
  // headed by the peer's name.
  const std::string title = call.group && inputs_.conversationTitle && !inputs_.conversationTitle->empty()
                                ? *inputs_.conversationTitle
                                : call.peerName;
  auto* titleLabel = ui::makeColouredText(title, 15, 600, ui::status::white);
  titleLabel->set_halign(Gtk::ALIGN_START);
  titleLabel->set_name("call-title");
  column->pack_start(*titleLabel, false, false);
  // The ticker's function gets its own copy, so it does not reach back into the panel when it
  // runs.
  const CallPanelInputs inputs = inputs_;
  // The flag is true in the active phase alone. The recording line passes true outright, as it is
  // added just for a recording that has not ended.
  column->pack_start(*Gtk::make_managed<ui::CallTicker>([inputs] { return statusLabel(inputs); },
                                                        call.phase == ICallPhase::active),
                     false, false);
  if (call.recording && !ended) {
    column->pack_start(*Gtk::make_managed<ui::CallTicker>([call] { return recordingBadge(call); }, true), false, false);
  }
  // The notice is dropped once the call has ended.
  if (const auto notice = call.shownNotice(); notice && !ended) {
    auto* badge = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0,
                                                    ui::tintedLook(ui::status::waiting, 0.9, 8), ui::Padding{8, 3, 8, 3});
    auto* text = ui::makeColouredText(*notice, 12, 500, ui::status::black, false);
    // A long notice wraps at about 40 characters and grows downwards instead of pushing the size
    // button aside.
    text->set_line_wrap(true);
    text->set_max_width_chars(40);
    badge->content().pack_start(*text, false, false);
    badge->set_halign(Gtk::ALIGN_START);
    column->pack_start(*badge, false, false);
  }
  row->pack_start(*column, true, true);
  const std::string tip = ui::translateText(inputs_.full ? "Thu nhỏ" : "Phóng to");
  auto* toggle = Gtk::make_managed<Gtk::Button>();
  toggle->get_style_context()->add_class("qv-icon-button");
  toggle->add(*ui::makeColouredIcon(inputs_.full ? ui::glyph::richExitFullscreen : ui::glyph::richFullscreen, 18,
                                    ui::status::white));
  toggle->set_tooltip_text(tip);
  setAccessible(*toggle, tip, AccessibleRole::pushButton);
  toggle->set_valign(Gtk::ALIGN_START);
  // The function is copied into the handler, and an empty one makes the press do nothing.
  toggle->signal_clicked().connect([toggle = toggleFull_] {
    if (toggle) toggle();
  });
  row->pack_end(*toggle, false, false);
  return row;
}

// Returns null, and the panel adds no preview, for a group call, an ended call or a camera that is
// off.
Gtk::Widget* AppCallPanel::buildOwnPreview() {
  const AppCall& call = inputs_.call;
  if (call.group || call.phase == ICallPhase::ended || !call.cameraOn) return nullptr;
  const int64_t track = participantVideoTrack(inputs_.local);
  // The camera may be marked on while the local participant has no track; there is no picture to
  // show then.
  if (track == 0) return nullptr;
  auto* video = makeCallVideo(track, VideoTrackView::Fit::cover, true, kOwnPreviewRadius);
  // Maximised, the preview is twice as wide but just as high.
  video->set_size_request(inputs_.full ? 220 : 110, 150);
  video->set_halign(Gtk::ALIGN_END);
  video->set_valign(Gtk::ALIGN_END);
  video->set_margin_end(12);
  // The controls reach 18 + 50 = 68 up from the bottom, so 92 leaves 24 between them and the
  // preview.
  video->set_margin_bottom(92);
  video->set_name("call-own-preview");
  return video;
}

// Picks icons, tooltips and styles from the snapshot of the call. A press changes none of them
// here: the button looks different once a new panel is built from the changed state. With all five
// buttons the bar is 4 * 50 + 72 + 4 * 14 = 328 wide.
Gtk::Widget* AppCallPanel::buildControlBar() {
  const AppCall& call = inputs_.call;
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
  bar->set_halign(Gtk::ALIGN_CENTER);
  bar->set_valign(Gtk::ALIGN_END);
  bar->set_margin_bottom(18);
  // For the callbacks that need the controller alone; a press after it has gone does nothing.
  std::weak_ptr<CallRoomController> weak = controller_;
  // An ended call has nothing left to control, so the bar holds just the button that dismisses it.
  if (call.phase == ICallPhase::ended) {
    bar->pack_start(*Gtk::make_managed<CallControlButton>(ui::glyph::close, ui::translateText("Đóng"), [weak] {
      if (auto c = weak.lock()) c->dismissEnded();
    }), false, false);
    return bar;
  }
  // The tooltip names the present state as well as the action while the microphone is off, since
  // the slash alone does not say what a press does.
  bar->pack_start(*Gtk::make_managed<CallControlButton>(
                      call.muted ? ui::glyph::callMicrophoneOff : ui::glyph::callMicrophone,
                      ui::translateText(call.muted ? "Đang tắt micro — bấm để bật" : "Tắt micro"),
                      [weak] {
                        if (auto c = weak.lock()) c->toggleMute();
                      },
                      styleOf([&](CallControlStyle& st) { st.off = call.muted; })),
                  false, false);
  // A camera that is off gets the slash and the alert background, in voice calls too. The callback
  // goes through the panel, which has the host needed for an error.
  bar->pack_start(*Gtk::make_managed<CallControlButton>(
                      call.cameraOn ? ui::glyph::inCallCamera : ui::glyph::inCallCameraOff,
                      ui::translateText(call.cameraOn ? "Tắt camera" : "Đang tắt camera — bấm để bật"),
                      [this] { onCameraPressed(); }, styleOf([&](CallControlStyle& st) { st.off = !call.cameraOn; })),
                  false, false);
  const bool sharing = presenting();
  // The same button starts and stops a share; the highlighted background marks a running one.
  bar->pack_start(*Gtk::make_managed<CallControlButton>(
                      ui::glyph::inCallShareScreen,
                      ui::translateText(sharing ? "Dừng chia sẻ màn hình" : "Chia sẻ màn hình hoặc cửa sổ"),
                      [this] { onSharePressed(); }, styleOf([&](CallControlStyle& st) { st.highlighted = sharing; })),
                  false, false);
  // Recording needs both the permission and a call id, so the button is missing while the id is
  // empty.
  if (call.canRecord && !call.callId.empty()) {
    auto* record = Gtk::make_managed<CallControlButton>(
        call.recording ? ui::glyph::autoDialStop : ui::glyph::inCallRecord,
        ui::translateText(call.recording ? "Dừng ghi" : "Ghi cuộc gọi"), [this] { onRecordPressed(); },
        styleOf([&](CallControlStyle& st) { st.alert = call.recording; }));
    bar->pack_start(*record, false, false);
  }
  // The explicit colour sets the background without the alert flag, which would also have coloured
  // the icon; so the icon stays white on it.
  bar->pack_start(*Gtk::make_managed<CallControlButton>(ui::glyph::callHangUp, ui::translateText("Kết thúc cuộc gọi"),
                                                        [weak] {
                                                          if (auto c = weak.lock()) c->endCall();
                                                        },
                                                        styleOf([](CallControlStyle& st) {
                                                          st.wide = true;
                                                          st.color = ui::status::alert;
                                                        })),
                  false, false);
  return bar;
}

void AppCallPanel::onCameraPressed() {
  auto controller = controller_.lock();
  if (!controller) return;
  // The answer may come after a rebuild has replaced this panel, so the callback holds the host
  // and its guard rather than this. No error means no message.
  controller->toggleCamera([host = &host_, alive = WidgetGuard(host_)](std::optional<std::string> error) {
    if (error && alive.alive()) ui::showSnack(*host, *error);
  });
}

// Gives the presenter a second way to stop, besides the share button in the bar.
Gtk::Widget* AppCallPanel::buildSharingBanner() {
  auto* banner = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 10,
                                                   ui::tintedLook(ui::inCallColour::banner, 1, 12),
                                                   ui::Padding{12, 6, 6, 6});
  auto* text = ui::makeColouredText(ui::translateText("Bạn đang chia sẻ màn hình"), 12.5, 500, ui::status::white);
  text->set_valign(Gtk::ALIGN_CENTER);
  banner->content().pack_start(*text, false, false);
  auto* stop = Gtk::make_managed<CallPillButton>(ui::status::white.withOpacity(0.2), ui::glyph::autoDialStop,
                                                 ui::translateText("Dừng chia sẻ"), [weak = controller_] {
                                                   if (auto c = weak.lock()) c->stopScreenShare();
                                                 });
  // Replaces the height of 42 that the pill asks for in its constructor.
  stop->set_size_request(120, 30);
  banner->content().pack_start(*stop, false, false);
  banner->set_halign(Gtk::ALIGN_CENTER);
  banner->set_valign(Gtk::ALIGN_END);
  // 80 from the bottom is 12 above the top of the controls, which end at 68.
  banner->set_margin_bottom(80);
  banner->set_name("call-sharing-banner");
  return banner;
}

// Stops a running share or starts the choice of a new one. It asks the controller rather than the
// snapshot, so a share begun or ended since this panel was built is taken into account.
void AppCallPanel::onSharePressed() {
  auto controller = controller_.lock();
  if (!controller) return;
  if (controller->isPresenting()) return controller->stopScreenShare();
  // The choice may take a while, and the callback must neither keep the controller alive nor rely
  // on this panel, so it takes a weak pointer and the guarded host.
  std::weak_ptr<CallRoomController> weak = controller;
  Gtk::Widget* host = &host_;
  pickScreenShareSource(host_, [weak, host, alive = WidgetGuard(host_)](std::optional<CaptureSource> source) {
    auto controller = weak.lock();
    // No source means nothing was chosen. The controller and the host are checked again because
    // either may have gone while the picker was open.
    if (!source || !controller || !alive.alive()) return;
    controller->startScreenShare(source->id, [host, alive](std::optional<std::string> error) {
      if (!error || !alive.alive()) return;
      // The missing permission is recognised by the text of the error: a message containing "Ghi
      // màn hình" opens the permission dialog, and others go to the message bar. The wording of
      // that error and this search have to stay in step.
      if (error->find("Ghi màn hình") != std::string::npos) return showScreenRecordingPermissionDialog(*host);
      ui::showSnack(*host, *error);
    });
  });
}

void AppCallPanel::onRecordPressed() {
  // The namespace is needed: inside this method the bare name finds the member itself, not the
  // free function. The controller is passed on even when lock gives null.
  calls::onRecordPressed(host_, controller_.lock());
}

}  // namespace qv::calls
