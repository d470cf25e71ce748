// Stand-ins for the connections side until it lands: the readers of the connections answer, the
// service marks and the attachment chip in their plainest form, and connect actions that only
// open the sign-in link.
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/core/core_desktop_json.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_refresh.h"
#include "app/documents/documents_browse.h"
#include "app/documents/mail/mail_connect.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

// The connections answer, asked for once per documents refresh.
const Holder<std::optional<Json>> connectBootstrapProvider{"connectBootstrapProvider", [](Ref& ref) {
  // Watching the refresh holder makes a bump run this function again and so ask the server again;
  // watching the client does the same when the client changes.
  ref.watch(documentsRefreshProvider);
  auto api = ref.watch(session::apiClientProvider);
  auto emit = ref.emitter<std::optional<Json>>();
  server::callConnectApi(*api, "bootstrap", Json::object(), [emit](server::Outcome outcome) {
    // Only a successful answer holding an object is emitted. After a failure the value returned
    // below stays in place, so a page that already shows accounts keeps them.
    if (outcome.ok() && outcome.value.is_object()) emit(outcome.value);
  });
  // The answer comes later through emit, so the previous value bridges the wait and the page does
  // not fall back to nothing at each refresh. On the first run there is no previous value and the
  // result is nullopt.
  return ref.previous<std::optional<Json>>().value_or(std::nullopt);
}};

// Only a JSON false under "can" forbids connecting. A missing key reads as null, which is not
// equal to false, and an answer that is no object allows it as well.
bool canConnectGoogle(const Json& bootstrap) {
  return !(bootstrap.is_object() && bootstrap.value("can", Json()) == Json(false));
}

namespace {
// An exception while reading the list becomes an empty list, so callers can loop over the result
// without handling errors.
std::vector<Json> mapsOf(const Json& bootstrap, const char* key) {
  try {
    return core::jsonMapList(bootstrap.is_object() ? bootstrap.value(key, Json()) : Json());
  } catch (const std::exception&) {
    return {};
  }
}
}  // namespace

std::vector<Json> driveAccountsOf(const Json& bootstrap) { return mapsOf(bootstrap, "drive_accounts"); }
std::vector<Json> mailAccountsOf(const Json& bootstrap) { return mapsOf(bootstrap, "mail_accounts"); }

// "kind" takes precedence when present. Without it, {"provider": "gmail"} is not internal, while
// any other provider, or none, makes the account internal.
bool isInternalMailbox(const Json& account) {
  if (!account.is_object()) return false;
  if (account.contains("kind")) return jsonTextForm(account["kind"]) == "internal";
  return jsonTextForm(account.value("provider", Json())) != "gmail";
}

// The order is Drive first, then mail, and every mail account gets the kind "gmail", internal ones
// too. The server's order is kept within each group.
std::vector<AccountPair> connectedAccountPairs(const Json& bootstrap) {
  std::vector<AccountPair> pairs;
  for (const Json& account : driveAccountsOf(bootstrap)) pairs.emplace_back("drive", account);
  for (const Json& account : mailAccountsOf(bootstrap)) pairs.emplace_back("gmail", account);
  return pairs;
}

// The id as text, the form in which a Connection holds it; a value that is no object gives an
// empty id instead of an exception.
std::string accountIdOf(const Json& account) {
  return account.is_object() ? jsonTextForm(account.value("id", Json())) : std::string();
}

// The answer is not consulted: a given id is selected as it stands, and without an id the
// selection does not change.
void openConnectedAccount(Scope& scope, const std::string& kind, const Json&, const std::optional<std::string>& id) {
  if (id) selectConnection(scope, kind, *id);
}

void callConnectModule(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done) {
  server::callConnectApi(*scope.read(session::apiClientProvider), action, std::move(params), std::move(done));
}

// Fetches a sign-in link, then opens it. done must hold a function, because it is called without a
// test, and it gets nullopt or the error text.
void requestConnectLink(Scope& scope, const std::string& kind, LinkSource source,
                        std::function<void(std::optional<std::string> error)> done) {
  auto api = scope.read(session::apiClientProvider);
  auto opened = [done](server::Outcome outcome) {
    // Each failure returns at once, so done runs a single time per answer.
    if (!outcome.ok()) return done(server::errorText(*outcome.failure));
    const std::string url = jsonText(outcome.value, "url");
    if (url.empty()) return done(core::translateText("Không tạo được link"));
    core::openExternally(url, [](const std::string&) {});
    // Reported right after the link is handed to the opener, so nullopt means that a link was
    // obtained and passed on.
    done(std::nullopt);
  };
  // A mailbox requested from an account card uses the AI API's own action. Everything else, Drive
  // from a card included, uses "connect_link" and names the kind.
  if (source == LinkSource::accountCard && kind != "drive") {
    server::callAiApi(*api, "gmail_connect_link", Json::object(), opened);
  } else {
    server::callConnectApi(*api, "connect_link", Json{{"kind", kind}}, opened);
  }
}

void openConnectLink(Gtk::Widget& context, Scope& scope, const std::string& kind) {
  Gtk::Widget* where = &context;
  requestConnectLink(scope, kind, LinkSource::connections, [where](std::optional<std::string> error) {
    if (error) ui::showSnack(*where, *error);
  });
}

// Asks for confirmation first, since removing a mailbox also deletes its synced mail from the
// cache, as the message says. done gets false on cancel or failure and true once the server has
// agreed; it may be empty.
void disconnectAccount(Gtk::Widget& context, Scope& scope, const std::string& kind, const Json& account,
                       std::function<void(bool disconnected)> done) {
  const std::string email = jsonTextForm(account.value("email", Json()));
  const bool drive = kind == "drive";
  const std::string message = drive ? "Gỡ " + email + " khỏi hệ thống. File trên Google Drive vẫn còn nguyên."
                                    : core::translateText("Gỡ {p} khỏi hệ thống (thư đã đồng bộ về sẽ bị xoá khỏi bộ nhớ đệm).", {{"p", email}});
  Scope* s = &scope;
  Gtk::Widget* where = &context;
  ui::showConfirmDialog(
      context, core::translateText(drive ? "Ngắt Google Drive?" : "Ngắt hộp thư?"), message,
      [s, where, drive, id = account.value("id", Json()), done](bool confirmed) {
        if (!confirmed) {
          if (done) done(false);
          return;
        }
        auto api = s->read(session::apiClientProvider);
        auto finished = [s, where, done](server::Outcome outcome) {
          if (!outcome.ok()) {
            ui::showSnack(*where, server::errorText(*outcome.failure));
            if (done) done(false);
            return;
          }
          // Bumped before done(true), so the accounts are already due to be read again when the
          // caller reacts.
          bumpDocumentsRefresh(*s);
          if (done) done(true);
        };
        if (drive) {
          // The id is sent as the JSON value the account carried, not as text, so a numeric id
          // stays a number in the request. Drive needs its kind beside it; the mailbox action
          // below takes the id alone.
          server::callConnectApi(*api, "disconnect", Json{{"kind", "drive"}, {"account_id", id}}, finished);
        } else {
          server::callAiApi(*api, "mail_disconnect", Json{{"account_id", id}}, finished);
        }
      },
      core::translateText("Ngắt"), true, core::translateText("Thôi"));
}

// A coloured square standing for the service. "drive" and "internal" have their own colours and
// every other kind gets the third, so "gmail" needs no case of its own.
Gtk::Widget* buildServiceBadge(const std::string& kind, int size) {
  const ui::AppColor colour = kind == "drive"      ? ui::AppColor::fromHex("#1FA463")
                              : kind == "internal" ? ui::AppColor::fromHex("#0F766E")
                                                   : ui::AppColor::fromHex("#EA4335");
  // The painter captures the colour and ignores the palette it is given, so the badge looks the
  // same whatever palette is in use.
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0, [colour](const ui::AppPalette&) { return ui::BoxDecoration{colour, colour, 0, 4}; });
  box->set_size_request(size, size);
  // Centred so that a taller row does not stretch the square.
  box->set_valign(Gtk::ALIGN_CENTER);
  return box;
}

// Centred both ways, so the notice keeps its natural size in the middle of the page instead of
// filling it. The managed widget belongs to the container it is added to.
Gtk::Widget* buildCenteredNotice(char32_t glyph, const std::string& title, const std::string& text) {
  auto* notice = Gtk::make_managed<ui::EmptyStateView>(glyph, title, text, nullptr, 420);
  notice->set_halign(Gtk::ALIGN_CENTER);
  notice->set_valign(Gtk::ALIGN_CENTER);
  return notice;
}

// The chip shows an icon and the attachment's name. The two unnamed strings do not affect it.
Gtk::Widget* buildMailAttachmentChip(const Json& attachment, const std::string&, const std::string&) {
  auto* chip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 6, [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 8}; },
      ui::Padding{10, 6, 10, 6});
  chip->set_name("mail-attachment-chip");
  // Children go into content(), the box inside the painted one, and not into the chip itself.
  chip->content().pack_start(*ui::makeIcon(ui::glyph::attachment, 14, "qv-fg-muted"), false, false);
  chip->content().pack_start(*ui::makeText(jsonTextForm(attachment.value("name", Json())), 12.5, 500, "qv-fg-text"),
                             false, false);
  return chip;
}

}  // namespace qv::documents
