/*
 * Draws the card of connected Google Drive or mail accounts and starts connecting, opening and
 * disconnecting them. build() lays the card out from the hub data it was made with, one
 * accountRow() per account, and adds the connect button when the user may connect. connect() marks
 * the card busy, has it rebuilt and asks for a sign-in link. The answer may outlive both the card
 * and the signed-in account, so it checks for each before using what belongs to it.
 */
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <cmath>
#include <cstdio>

#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/core/core_calendar.h"
#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_resume.h"
#include "app/documents/mail/mail_account_card.h"
#include "app/documents/mail/mail_connect.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_palette_signing.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

namespace {

const ui::AppColor& kDefaultViolet = ui::documentColour::defaultMark;
const ui::AppColor& kMutedDark = ui::documentColour::cardMutedDark;
const ui::AppColor& kMutedLight = ui::documentColour::cardMutedLight;

// A missing or non-numeric value counts as 0, so the "> 0" tests in accountRow() simply leave that
// detail out.
double numberOf(const Json& account, const char* key) {
  const Json& value = account.value(key, Json());
  return value.is_number() ? value.get<double>() : 0;
}

Gtk::Label* mutedText(const std::string& text, double size, bool dark) {
  auto* label = ui::makeColouredText(text, size, 400, dark ? kMutedDark : kMutedLight);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  label->set_xalign(0);
  return label;
}

Gtk::Widget* statusDot(bool error) {
  auto* dot = Gtk::make_managed<Gtk::DrawingArea>();
  dot->set_size_request(8, 8);
  dot->set_valign(Gtk::ALIGN_CENTER);
  dot->signal_draw().connect([error](const Cairo::RefPtr<Cairo::Context>& cr) {
    ui::setSource(cr, error ? ui::status::alert : ui::status::success);
    // A radius of 4 about (4, 4) fills the 8 by 8 area exactly.
    cr->arc(4, 4, 4, 0, 2 * G_PI);
    cr->fill();
    return true;
  });
  return dot;
}

// The card of one kind; its busy flag lives and dies with it, the mark of an opened sign-in
// page with the account.
class GoogleAccountCard : public View {
 public:
  GoogleAccountCard(Json hubData, std::string kind) : hubData_(std::move(hubData)), kind_(std::move(kind)) {
    set_name("google-account-card");
  }

 protected:
  Gtk::Widget* build() override {
    Scope& s = scope();
    const std::optional<Json> bootstrap = watch(connectBootstrapProvider);
    const bool drive = kind_ == "drive";
    // Only a JSON true grants it; a missing or null "can_mail" counts as no.
    const bool canConnect = hubData_.is_object() && hubData_.value("can_mail", Json()) == Json(true);
    const bool dark = ui::isDarkAt(*this);
    std::vector<Json> accounts;
    // A list that cannot be read leaves accounts empty, and the card is still drawn, as if nothing
    // were connected yet.
    try {
      accounts = core::jsonMapList(hubData_.is_object() ? hubData_.value(drive ? "drive_accounts" : "mail_accounts", Json())
                                                        : Json());
    } catch (const std::exception&) {
    }
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    const std::string intro =
        canConnect ? translateText(drive ? "Google Drive của bạn — duyệt file, kéo thả tải lên, lưu vào Tài liệu"
                                         : "Hộp thư của bạn")
                   : translateText("Tài khoản chưa có quyền \"Email\" — nhờ quản trị viên cấp quyền để kết nối {p}.",
                                   {{"p", drive ? "Google Drive" : "Gmail"}});
    auto* introLabel = ui::makeText(intro, 12.5, 400, "qv-fg-muted", false);
    introLabel->set_line_wrap(true);
    introLabel->set_xalign(0);
    column->pack_start(*introLabel, false, false);
    // Existing accounts are listed even without the right to connect; only the button below
    // depends on canConnect.
    for (const Json& account : accounts) {
      // While there is no connections answer, the rows are given a null Json in its place.
      column->pack_start(*accountRow(s, account, drive, dark, bootstrap.value_or(Json())), false, false);
    }
    if (canConnect) {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
      const std::string label = accounts.empty() ? (drive ? "Kết nối Google Drive" : "Kết nối Gmail")
                                                 : (drive ? "Thêm tài khoản Drive" : "Thêm hộp thư Gmail");
      auto* button = ui::buildCompactActionButton(translateText(label), [this] { connect(); }, true, ui::glyph::quickAdd);
      button->set_name("google-account-connect");
      // connect() sets busy_ and marks the card dirty, so the rebuilt button stays insensitive
      // until the answer clears the flag.
      button->set_sensitive(!busy_);
      row->pack_start(*button, false, false);
      auto* hint = ui::makeText(translateText("Mở trình duyệt để đăng nhập Google"), 12, 400, "qv-fg-muted", true);
      row->pack_start(*hint, false, true);
      column->pack_start(*row, false, false);
    }
    return column;
  }

 private:
  // account and bootstrap refer to values that live only as long as build() runs. The click
  // handlers below therefore take copies.
  Gtk::Widget* accountRow(Scope& s, const Json& account, bool drive, bool dark, const Json& bootstrap) {
    auto* box = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 10, [](const ui::AppPalette& p) { return ui::BoxDecoration{p.panel, p.border, 1, 10}; },
        ui::Padding{12, 10, 8, 10});
    box->set_name("google-account-" + accountIdOf(account));
    // Only the status "error" gives the alert colour; any other, or none, shows the success
    // colour.
    box->content().pack_start(*statusDot(jsonTextForm(account.value("sync_status", Json())) == "error"), false, false);
    auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto* email = ui::makeText(jsonTextForm(account.value("email", Json())), 13.5, 500, "qv-fg-text", true);
    email->set_xalign(0);
    first->pack_start(*email, false, true);
    if (account.value("is_default", Json()) == Json(true)) {
      first->pack_start(*ui::makeColouredText("Mặc định", 11.5, 600, kDefaultViolet), false, false);
    }
    // The mail list can mix providers, so each row names its own: "gmail" reads Gmail and
    // everything else IMAP. Drive rows need no such label.
    if (!drive) {
      const bool gmail = jsonTextForm(account.value("provider", Json())) == "gmail";
      first->pack_start(*mutedText(gmail ? "Gmail" : "IMAP", 11.5, dark), false, false);
    }
    lines->pack_start(*first, false, false);
    std::vector<std::string> parts;
    // Without a positive quota the used amount is not shown either.
    if (drive && numberOf(account, "storage_quota") > 0) {
      parts.push_back("đã dùng " + formatGigabytes(account.value("storage_used", Json())) + " / " +
                      formatGigabytes(account.value("storage_quota", Json())));
    }
    // operator[] on a const Json needs the key to exist; the test before it has proved that, since
    // a missing key would have counted as 0.
    if (numberOf(account, "unread_total") > 0) parts.push_back(jsonTextForm(account["unread_total"]) + " chưa đọc");
    const Json& synced = account.value("last_synced_at", Json());
    if (!synced.is_null()) {
      const std::optional<std::int64_t> at = synced.is_string() ? core::isoTimeMillis(synced.get<std::string>()) : std::nullopt;
      parts.push_back(at ? "đồng bộ " + ui::relativeTimeText(at, nowMillis()) : std::string("đồng bộ "));
    }
    std::string second;
    // The separator goes in front of every part but the first, for example "đã dùng 1.5 GB / 15.0
    // GB · 3 chưa đọc". With no parts the string stays empty and the row keeps a single line.
    for (const std::string& part : parts) second += (second.empty() ? "" : " · ") + part;
    if (!second.empty()) lines->pack_start(*mutedText(second, 12, dark), false, false);
    box->content().pack_start(*lines, true, true);
    const std::string id = accountIdOf(account);
    auto* open = Gtk::make_managed<Gtk::Button>(translateText("Mở"));
    open->set_relief(Gtk::RELIEF_NONE);
    open->set_valign(Gtk::ALIGN_CENTER);
    // s is held by reference, so the scope has to outlive the row.
    open->signal_clicked().connect([&s, kind = kind_, bootstrap, id] {
      openConnectedAccount(s, kind == "drive" ? "drive" : "gmail", bootstrap, id);
    });
    box->content().pack_start(*open, false, false);
    auto* cut = Gtk::make_managed<Gtk::Button>();
    cut->add(*ui::makeColouredText(translateText("Ngắt"), 13, 500, ui::status::alert));
    setAccessible(*cut, translateText("Ngắt"), AccessibleRole::pushButton);
    cut->set_relief(Gtk::RELIEF_NONE);
    cut->set_valign(Gtk::ALIGN_CENTER);
    cut->signal_clicked().connect([this, &s, account] {
      // This answer captures the scope and not the card, so it does not need the card to be there
      // still. The AI hub is refreshed only when the account was really removed.
      disconnectAccount(*this, s, kind_ == "drive" ? "drive" : "gmail", account, [&s](bool removed) {
        if (removed) ai::bumpAiRefresh(s);
      });
    });
    box->content().pack_start(*cut, false, false);
    return box;
  }

  void connect() {
    // Stops a second request, should another click arrive before the rebuild has disabled the
    // button.
    if (busy_) return;
    busy_ = true;
    markDirty();
    Scope* s = &scope();
    // Read before the request goes out, because the answer needs it to learn whether the scope may
    // still be used.
    std::shared_ptr<const bool> accountOpen = s->read(session::accountScopeAliveProvider);
    WidgetGuard alive(*this);
    requestConnectLink(*s, kind_ == "drive" ? "drive" : "gmail", LinkSource::accountCard,
                       [this, s, accountOpen, alive](std::optional<std::string> error) {
                         // Has to come first: everything after it works with the scope, which
                         // belongs to the account.
                         if (accountOpen && !*accountOpen) return;
                         // Back from the browser the shell refreshes the AI hub and the documents
                         // once, also when the card has gone meanwhile.
                         if (!error) setResumeMark(*s, ResumeMark::googleAccountCard);
                         // From here on the card itself is used. The resume mark above is set
                         // before this check, so a successful request counts even without the
                         // card.
                         if (!alive.alive()) return;
                         // Cleared on success and on failure alike, so the button can be pressed
                         // again.
                         busy_ = false;
                         markDirty();
                         ui::showFloatingNotice(
                             *this, error ? *error
                                          : translateText("Đăng nhập Google trong trình duyệt, xong quay lại Quorvel — "
                                                          "danh sách tự làm mới."),
                             error.has_value());
                       });
  }

  // Nothing in the class changes this after construction, so newer hub data calls for a new card.
  Json hubData_;
  std::string kind_;
  bool busy_ = false;
};

}  // namespace

std::string formatGigabytes(const Json& bytes) {
  const double value = (bytes.is_number() ? bytes.get<double>() : 0) / 1073741824.0;
  char text[48];
  // 161061273600 bytes are exactly 150 units and give "150 GB"; 1610612736 bytes give "1.5 GB".
  // The test looks at the unrounded value, so 99.96 takes the other branch and reads "100.0 GB".
  if (value >= 100) {
    // std::round takes halves away from zero, so 100.5 becomes 101, where "%.0f" alone would
    // usually round the half to the even 100.
    std::snprintf(text, sizeof text, "%.0f GB", std::round(value));
  } else {
    std::snprintf(text, sizeof text, "%.1f GB", value);
  }
  return text;
}

Gtk::Widget* buildGoogleAccountCard(const Json& hubData, const std::string& kind) {
  // The widget is managed: the container it is added to takes ownership.
  return Gtk::make_managed<GoogleAccountCard>(hubData, kind);
}

}  // namespace qv::documents
