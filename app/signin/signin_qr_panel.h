// Signing in with a QR code: the panel that shows a one-time ticket as a code, polls the server
// every 2 s until the phone approves, and hands the approved session to the sign-in action.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/auth/auth_service.h"
#include "app/auth/auth_sign_in.h"
#include "app/core/core_stored_session.h"
#include "app/signin/signin_qr_code.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::signin {

// Whole seconds from now to expiresAt, from 0 to 999. A second that has begun counts as spent, so a
// fresh two-minute code reads 119.
int secondsLeft(std::int64_t expiresAtMillis, std::int64_t nowMillis);
// Seconds as minutes and seconds, "1:58"; raw seconds read badly past a minute.
std::string countdownText(int seconds);

// "Mã hết hạn sau {time}", refreshed every second by a timer of its own.
class QrExpiryCountdown : public Gtk::Label {
 public:
  explicit QrExpiryCountdown(std::int64_t expiresAtMillis);
  int left() const { return left_; }

 private:
  void refresh();
  std::int64_t expiresAt_;
  int left_ = 0;
  Timer tick_;
};

// The white box around the code, the margin inside it and the gap to the texts below, in px.
struct QrPanelSize {
  int box = 220;
  int inset = 16;
  int gap = 10;
};

class QrLoginPanel : public Gtk::Box {
 public:
  // serverBase: the normalised server URL. assetsDir holds "branding/quorvel-icon.png".
  QrLoginPanel(std::string serverBase, std::shared_ptr<auth::AuthService> auth, auth::OpenAccount signIn,
               std::string assetsDir);

  // A smaller code and tighter texts in a short window.
  void setSize(const QrPanelSize& size);
  const QrPanelSize& size() const { return size_; }

  // Asks for a new ticket and (re)starts polling ("Thử lại", "Lấy mã mới").
  void start();
  // One tick of the poll timer.
  void poll();

  const std::optional<auth::QrTicket>& ticket() const { return ticket_; }
  auth::QrPhase phase() const { return result_.phase; }
  const std::optional<std::string>& error() const { return error_; }
  bool polling() const { return pollTimer_.active(); }
  bool done() const { return done_; }
  // A poll request is out.
  bool pollInFlight() const { return busy_; }
  QrCodeView* codeView() const { return codeView_; }
  QrExpiryCountdown* countdown() const { return countdown_; }

 private:
  void rebuild();
  void placeCode();
  Gtk::Widget* buildBoxContent();
  Gtk::Widget* buildOverlay();

  std::string serverBase_;
  std::shared_ptr<auth::AuthService> auth_;
  auth::OpenAccount signIn_;
  std::optional<auth::QrTicket> ticket_;
  auth::QrPollResult result_;
  std::optional<std::string> error_;
  Timer pollTimer_;
  bool done_ = false;
  std::optional<QrCode> code_;
  Glib::RefPtr<Gdk::Pixbuf> brandIcon_;
  bool busy_ = false;
  QrPanelSize size_;
  // Answers for an earlier ticket request are dropped.
  std::uint64_t generation_ = 0;

  // The code fades to 8 % while an overlay speaks over it.
  ui::Animation codeFade_;
  Gtk::Box* box_ = nullptr;
  QrCodeView* codeView_ = nullptr;
  QrExpiryCountdown* countdown_ = nullptr;
  Gtk::Box* countdownSlot_ = nullptr;
};

}  // namespace qv::signin
