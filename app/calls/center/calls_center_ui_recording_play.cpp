/*
 * Plays one call's recording from a button that redraws itself as a spinner, a pause icon or a
 * play icon. A click enters toggleRecordingPlayback, which pauses, resumes or asks the worker for
 * the file; the path then goes to startPlayer, and the channel's reply supplies the player id. The
 * flags busy_ and playing_ together with player_ decide what the next click does, and refresh()
 * must follow a change to them because it draws from the flags. Replies and events arrive later,
 * so their callbacks test the shared alive_ flag before they touch the button.
 */
#include "app/calls/center/calls_center_ui_recording_play.h"

#include <gtkmm/button.h>
#include <gtkmm/spinner.h>

#include "app/calls/center/calls_center_recording_file.h"
#include "app/calls/center/calls_center_state.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::calls {

using ui::translateText;

namespace {

constexpr char kAudioChannel[] = "quorvel/audio";

void showFailure(Gtk::Widget& context, const std::string& error) {
  ui::showSnack(context, translateText("Không mở được ghi âm: {e}", {{"e", error}}));
}

}  // namespace

RecordingPlayButton::RecordingPlayButton(Json call) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), call_(std::move(call)) {
  set_name("recording-play");
  set_valign(Gtk::ALIGN_CENTER);
  refresh();
}

RecordingPlayButton::~RecordingPlayButton() {
  *alive_ = false;
  // A paused player keeps its id, so it is stopped here just like a playing one.
  if (player_ != 0) invokeMethod(kAudioChannel, "stop", {{"player", player_}}, {});
}

void RecordingPlayButton::refresh() {
  for (Gtk::Widget* child : get_children()) delete child;
  const std::string tip = playing_ ? translateText("Tạm dừng ghi âm") : translateText("Nghe ghi âm");
  Gtk::Button* button = nullptr;
  // The busy button is insensitive and has no click handler, so a second click cannot start
  // another download.
  if (busy_) {
    button = Gtk::make_managed<Gtk::Button>();
    button->get_style_context()->add_class("qv-icon-button");
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->set_size_request(14, 14);
    ring->start();
    button->add(*ring);
    button->set_tooltip_text(tip);
    button->set_sensitive(false);
  } else {
    button = ui::makeIconButton(playing_ ? ui::glyph::autoDialPause : ui::glyph::play, 18, tip);
    if (playing_) ui::setColourClass(*button->get_child(), "qv-fg-accent");
    button->signal_clicked().connect([this] { toggleRecordingPlayback(*this); });
  }
  button->set_name(playing_ ? "recording-pause-button" : "recording-play-button");
  pack_start(*button, false, false);
  show_all();
}

void RecordingPlayButton::onPlayerEvent(const Json& event) {
  // Events of other players on the same channel are dropped. The test for 0 is needed because an
  // event without an id also reads as 0 and would otherwise match an idle button.
  if (player_ == 0 || event.value("player", std::int64_t{0}) != player_) return;
  const std::string kind = event.value("event", "");
  if (kind != "ended" && kind != "error") return;
  // The player is forgotten at its end: the next play starts from the beginning.
  player_ = 0;
  playing_ = false;
  if (kind == "error") showFailure(*this, event.value("message", ""));
  refresh();
}

void RecordingPlayButton::startPlayer(const std::string& path) {
  if (!events_) {
    events_ = std::make_unique<ChannelListener>(kAudioChannel, [this, alive = alive_](const Json& event) {
      if (*alive) onPlayerEvent(event);
    });
  }
  // Set before the reply, so it names this file even when the play call then fails.
  playedFile_ = path;
  invokeMethod(kAudioChannel, "play", {{"file", path}}, [this, alive = alive_](const ChannelResult& result) {
    if (!*alive) return;
    busy_ = false;
    if (result.ok()) {
      // A reply without an id gives 0, which leaves playing_ false and brings the play icon back.
      player_ = result.value.value("player", std::int64_t{0});
      playing_ = player_ != 0;
    } else {
      showFailure(*this, result.message);
    }
    refresh();
  });
}

// The order of the tests is the state machine. With player 7: the first click finds player_ 0 and
// downloads, the second pauses 7 and keeps the id, the third resumes 7. After "ended" player_ is 0
// again, so the next click asks the worker anew.
void toggleRecordingPlayback(RecordingPlayButton& button) {
  if (button.busy_) return;
  if (button.playing_) {
    invokeMethod(kAudioChannel, "pause", {{"player", button.player_}}, {});
    button.playing_ = false;
    button.refresh();
    return;
  }
  if (button.player_ != 0) {
    invokeMethod(kAudioChannel, "resume", {{"player", button.player_}}, {});
    button.playing_ = true;
    button.refresh();
    return;
  }
  Scope* scope = scopeAround(button);
  server::WorkerHandle* worker = scope ? scope->read(session::workerProvider) : nullptr;
  if (worker == nullptr || worker->stopped()) {
    showFailure(button, translateText("Chưa kết nối"));
    return;
  }
  // Stays set through both the download and the play call; the failure branch below or the reply
  // in startPlayer clears it.
  button.busy_ = true;
  button.refresh();
  const std::string url = textForm(button.call_.value("recording_url", Json()));
  const bool sim = button.call_.value("channel", Json()) == Json("phone_sim");
  worker->call(
      server::downloadFileRequest(url, recordingFileName(button.call_)),
      [&button, alive = button.alive_, sim](server::Outcome outcome) {
        if (!*alive) return;
        // A successful outcome can still lack a usable path, and it then gets the general download
        // message, since outcome.failure is read only for a failed one.
        if (!outcome.ok() || !outcome.value.is_string() || outcome.value.get<std::string>().empty()) {
          button.busy_ = false;
          showFailure(button, outcome.ok() ? translateText("Không tải được tệp") : server::errorText(*outcome.failure));
          button.refresh();
          return;
        }
        const std::string downloaded = outcome.value.get<std::string>();
        button.startPlayer(sim ? fixRecordingExtension(downloaded) : downloaded);
      },
      server::ReplyType::text);
}

}  // namespace qv::calls
