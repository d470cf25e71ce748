// "Ký số tài liệu": the modal dialog that signs one document. Its state and operations are the
// signing session's; this draws each state (preparing, unavailable, ready, signing, signed), the
// certificate rows, the PIN field of a USB token, the stamp's texts and place, and the footer.
#pragma once

#include <gtkmm/entry.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/approvals/signing/signing_session.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Box;
class Button;
class Label;
}  // namespace Gtk

namespace qv::ui {
class RichDialogFrame;
}

namespace qv::signing {

class SigningDialog : public ui::AnswerDialog<bool> {
 public:
  static constexpr int kMaxWidth = 560;
  SigningDialog(Gtk::Window* parent, Scope& scope, SigningSource source, Done done);
  ~SigningDialog() override;

  SigningSession& session() { return *session_; }
  Gtk::Entry& pinEntry() { return pin_; }
  Gtk::Entry& reasonEntry() { return reason_; }
  Gtk::Entry& locationEntry() { return location_; }
  Gtk::Button* mainButton() { return main_; }

  // The operations the controls run.
  void sign();
  void close();
  void choosePosition();
  void addCertificate();

 protected:
  void dismiss() override;
  void on_show() override;

 private:
  void render();
  void renderReady();
  void renderFooter();
  void watchTokenStatus(bool on);
  Gtk::Widget* buildPositionCard();

  Scope& scope_;
  std::shared_ptr<SigningSession> session_;
  Gtk::Entry pin_;
  Gtk::Entry reason_;
  Gtk::Entry location_;
  ui::RichDialogFrame* frame_ = nullptr;
  Gtk::Box* body_ = nullptr;
  Gtk::Box* notice_ = nullptr;     // preparing, unavailable, signed
  Gtk::Box* ready_ = nullptr;      // ready and signing
  Gtk::Box* certificates_ = nullptr;
  Gtk::Box* token_ = nullptr;
  Gtk::Box* tokenStatus_ = nullptr;
  Gtk::Box* locateSlot_ = nullptr;
  Gtk::Box* positionSlot_ = nullptr;
  Gtk::Box* progress_ = nullptr;
  Gtk::Box* error_ = nullptr;
  Gtk::Box* footer_ = nullptr;
  Gtk::Button* main_ = nullptr;
  bool shownToken_ = false;
  bool startedOnce_ = false;
  std::optional<LocalSignerStatus> status_;
  Subscription statusWatch_;
  bool watchingStatus_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Opens the dialog over context's window; done(true) only when it closes with a signed copy.
SigningDialog* openSigningDialog(Gtk::Widget& context, Scope& scope, SigningSource source,
                                 std::function<void(bool signed_)> done = {});

}  // namespace qv::signing

namespace qv::documents {
// The signing dialog over a library file (a map with "id" and "name"); done once it closes.
void showSigningDialog(Gtk::Widget& context, Scope& scope, const Json& file, std::function<void()> done = {});
}  // namespace qv::documents
