// The floating call panel (`AppCallPanel`): who is in the call (the one-to-one stage or the group
// grid) under a header with the title, the status line, the recording badge and the notice, the
// own camera's preview, and the bar of round controls.
#pragma once

#include <gtkmm/overlay.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calls/room/calls_room_panel_rules.h"

namespace qv::calls {

class CallRoomController;

// What the panel shows, read by the overlay from the call room and the conversation.
struct CallPanelInputs {
  AppCall call;
  Json local;  // null without a room
  std::vector<Json> remotes;
  bool full = false;
  std::optional<std::string> conversationTitle;
  int memberCount = 0;
  std::string currentUserId;
  MemberLookup members;
  bool captureDenied = false;  // the platform refused the own share's capture
};

class AppCallPanel : public Gtk::Overlay {
 public:
  // host outlives the panel (which is made again on every change of the room) and carries its
  // message bars and dialogs.
  AppCallPanel(Gtk::Widget& host, std::shared_ptr<CallRoomController> controller, CallPanelInputs inputs,
               std::function<void()> toggleFull);

  // The camera button: toggles the camera, a failure's text in a 4-second message bar.
  void onCameraPressed();
  // The record button: asks before a start, then starts or stops the recording.
  void onRecordPressed();
  // The share button: stops the own share, else picks a source and shares it.
  void onSharePressed();

 private:
  Gtk::Widget* buildContent();
  Gtk::Widget* buildHeader();
  Gtk::Widget* buildControlBar();
  Gtk::Widget* buildOwnPreview();
  Gtk::Widget* buildSharingBanner();
  bool presenting() const;

  Gtk::Widget& host_;
  std::weak_ptr<CallRoomController> controller_;
  CallPanelInputs inputs_;
  std::function<void()> toggleFull_;
};

}  // namespace qv::calls
