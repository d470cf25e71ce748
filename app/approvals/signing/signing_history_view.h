// "Lịch sử ký" at the foot of the signing home: the status chips, the file-name search and the
// user's signing sessions, each with what can still be done with it.
#pragma once

#include <gtkmm/box.h>

#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::signing {

// Narrower than this, an entry puts its pill and actions under its texts.
inline constexpr int kSigningHistoryWideFrom = 560;

class SigningHistorySection : public View {
 protected:
  Gtk::Widget* build() override;
};

// One session: extension badge, file name, method, certificate and time, the error of a failed
// one, the status pill, then "Ký ngay" and "Huỷ phiên ký" while it waits or "Mở bản đã ký" once
// signed. Narrow, the pill and the actions go under the texts, so the name keeps its width.
class SigningHistoryItem : public Gtk::Box {
 public:
  SigningHistoryItem(Scope& scope, Json session, bool narrow = false);

 private:
  Gtk::Widget* buildBadge();
  Gtk::Widget* buildTexts();
  Gtk::Widget* buildActions();
  void signNow();
  void cancel();
  void openSigned();

  Scope& scope_;
  Json session_;
  std::string status_;
};

}  // namespace qv::signing
