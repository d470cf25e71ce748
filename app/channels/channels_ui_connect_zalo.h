// The pane that links a personal Zalo account by QR code: it opens a link session, shows the
// server's QR picture, asks for the session's status every 2 s, counts its time down every
// second and ends linked or expired. A session left unfinished is cancelled on the server.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/label.h>

#include <memory>
#include <string>

#include "app/channels/channels_ui_connect_pane.h"
#include "app/channels/channels_zalo_qr.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::channels {

class ZaloPersonalLinkView : public ConnectPaneView {
 public:
  ZaloPersonalLinkView(Json platform, NarrowWindow narrow);
  ~ZaloPersonalLinkView() override;

  const ZaloQrState& state() const { return state_; }
  bool polling() const { return poll_.active(); }
  // The decoded QR picture, none when the image text does not decode.
  Glib::RefPtr<Gdk::Pixbuf> picture();

  // Starts a new session (cancelling the unfinished one); ignored while one starts.
  void restartZaloQrLink();
  // One status poll of the current token.
  void pollZaloQrStatus();
  // Sends "zalo_cn_cancel" for the current token unless the link is complete.
  void cancelUnlinkedSession();
  void toggleAdvanced();

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;
  void left() override;

 private:
  Gtk::Widget* buildLinked();
  Gtk::Widget* buildQrColumn();
  Gtk::Widget* buildInstructions();
  void tick();
  std::string noteText() const;
  void cancelToken(const std::string& token);

  Json platform_;
  ZaloQrState state_;
  Scope* scope_ = nullptr;
  std::shared_ptr<bool> showing_ = std::make_shared<bool>(true);
  Timer poll_;
  Timer tick_;
  Gtk::Label* note_ = nullptr;  // the session note of the last build, whose countdown each tick moves
  std::string decodedFrom_;
  Glib::RefPtr<Gdk::Pixbuf> picture_;
};

}  // namespace qv::channels
