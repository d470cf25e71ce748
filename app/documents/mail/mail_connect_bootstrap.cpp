/*
 * Turns the connections answer, a JSON object, into account lists and carries out the connect and
 * disconnect actions on them. The readers take the answer as a plain argument and return copies,
 * so they need no scope and leave the answer untouched; malformed input gives them empty results.
 * The actions start from a Scope, read the API client from it, and report through callbacks that
 * may run after the calling widget or the account scope has gone. For that reason the widget
 * actions carry an alive flag and a widget guard, and test them before touching either. A finished
 * disconnect bumps the documents refresh.
 */
#include <glib.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "app/chat/conversations/conversations_holders.h"
#include "app/core/core_desktop_json.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_resume.h"
#include "app/documents/documents_browse.h"
#include "app/documents/mail/mail_connect.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

// Starts as nullopt, which readers must tell apart from an answer without accounts: the first
// means nothing has been received, the second that nothing is connected.
const Holder<std::optional<Json>> connectBootstrapProvider{"connectBootstrapProvider",
                                                           [](Ref&) -> std::optional<Json> { return std::nullopt; }};

namespace {

// The list stored under key, or an empty one when the answer is no object, the key is missing or
// its value cannot be read as a list of maps. Callers can therefore loop over the result without
// checks.
std::vector<Json> mapsUnder(const Json& bootstrap, const char* key) {
  if (!bootstrap.is_object()) return {};
  try {
    return core::jsonMapList(bootstrap.value(key, Json()));
  } catch (const std::exception&) {
    return {};  // a list of another kind lists nothing
  }
}

std::string lowered(const std::string& text) {
  // g_utf8_strdown folds letters beyond ASCII too and returns a new string that the caller must
  // release with g_free, hence the copy into out first.
  gchar* down = g_utf8_strdown(text.c_str(), -1);
  std::string out = down ? down : "";
  g_free(down);
  return out;
}

}  // namespace

// Permission is assumed unless the answer holds a literal false under "can". A missing key, a null
// or the text "false" all leave connecting allowed.
bool canConnectGoogle(const Json& bootstrap) {
  if (!bootstrap.is_object()) return true;
  const auto it = bootstrap.find("can");
  return !(it != bootstrap.end() && it->is_boolean() && !it->get<bool>());
}

std::optional<Json> internalMailOf(const Json& bootstrap) {
  if (!bootstrap.is_object()) return std::nullopt;
  const auto it = bootstrap.find("internal_mail");
  if (it == bootstrap.end() || !it->is_object()) return std::nullopt;
  return *it;
}

std::vector<Json> driveAccountsOf(const Json& bootstrap) { return mapsUnder(bootstrap, "drive_accounts"); }

std::vector<Json> mailAccountsOf(const Json& bootstrap) { return mapsUnder(bootstrap, "mail_accounts"); }

// An explicit "kind" decides. When it is missing or null, the provider does, and whatever is not
// "gmail" counts as internal, so an account with neither field is internal too.
bool isInternalMailbox(const Json& account) {
  if (!account.is_object()) return false;
  if (account.contains("kind") && !account["kind"].is_null()) return jsonTextForm(account["kind"]) == "internal";
  return jsonTextForm(account.value("provider", Json())) != "gmail";
}

std::vector<Json> gmailAccountsOf(const Json& bootstrap) {
  std::vector<Json> out;
  // mailAccountsOf returns a fresh vector that lives as long as the loop, so its elements can be
  // moved out without changing the answer.
  for (Json& account : mailAccountsOf(bootstrap)) {
    if (!isInternalMailbox(account)) out.push_back(std::move(account));
  }
  return out;
}

// The internal mailboxes with the company's own first. With company address mail@co and the list
// a@co, Mail@CO, b@co, the result is Mail@CO, a@co, b@co: addresses are compared in lower case and
// the stable partition keeps the order of the others.
std::vector<Json> internalMailboxesOf(const Json& bootstrap) {
  const std::optional<Json> company = internalMailOf(bootstrap);
  const std::string companyEmail = company ? lowered(jsonTextForm(company->value("email", Json()))) : "";
  std::vector<Json> out;
  for (Json& account : mailAccountsOf(bootstrap)) {
    if (isInternalMailbox(account)) out.push_back(std::move(account));
  }
  if (!companyEmail.empty()) {
    std::stable_partition(out.begin(), out.end(), [&companyEmail](const Json& account) {
      return lowered(jsonTextForm(account.value("email", Json()))) == companyEmail;
    });
  }
  return out;
}

// True while the company mailbox exists but is not connected. Either sign of a connection ends the
// offer: a filled "account_id" in internal_mail, or an internal account in the list with the same
// address, ignoring case.
bool offersInternalMailbox(const Json& bootstrap) {
  const std::optional<Json> company = internalMailOf(bootstrap);
  if (!company) return false;
  if (company->contains("account_id") && !jsonTextForm((*company)["account_id"]).empty()) return false;
  const std::string email = lowered(jsonTextForm(company->value("email", Json())));
  for (const Json& account : internalMailboxesOf(bootstrap)) {
    if (lowered(jsonTextForm(account.value("email", Json()))) == email) return false;
  }
  return true;
}

std::string accountIdOf(const Json& account) {
  return account.is_object() ? jsonTextForm(account.value("id", Json())) : std::string();
}

// Drive accounts come first, then the mail accounts. The kind "gmail" stands for mail in general
// here, so internal mailboxes carry it as well; use isInternalMailbox to tell them apart.
std::vector<AccountPair> connectedAccountPairs(const Json& bootstrap) {
  std::vector<AccountPair> pairs;
  for (Json& account : driveAccountsOf(bootstrap)) pairs.emplace_back("drive", std::move(account));
  for (Json& account : mailAccountsOf(bootstrap)) pairs.emplace_back("gmail", std::move(account));
  return pairs;
}

void openConnectedAccount(Scope& scope, const std::string& kind, const Json& bootstrap,
                          const std::optional<std::string>& id) {
  // Without an id the first account of the kind is taken. If there is none, the connections page
  // still opens and the stored selection stays as it was.
  std::optional<std::string> chosen = id;
  if (!chosen) {
    const std::vector<Json> accounts = kind == "drive" ? driveAccountsOf(bootstrap) : mailAccountsOf(bootstrap);
    if (!accounts.empty()) chosen = accountIdOf(accounts.front());
  }
  scope.set(chat::currentSectionProvider, core::NavSection::documents);
  scope.set(documentsSectionProvider, core::DocView::connect);
  if (chosen) scope.set(selectedConnectionProvider, std::optional<Connection>(Connection{kind, *chosen}));
}

// Reading the client may throw, and this turns the exception into a failed outcome, so callers
// handle one kind of error. The read comes before done is moved away, which leaves done usable in
// the catch block.
void callConnectModule(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done) {
  std::shared_ptr<const server::ApiClient> client;
  try {
    client = scope.read(session::apiClientProvider);
  } catch (const std::exception& error) {
    if (done) done(server::Outcome::failed(server::StateFailure{error.what()}));
    return;
  }
  server::callConnectApi(*client, action, std::move(params), std::move(done));
}

// Asks the server for a sign-in link and opens it outside the app. done receives nullopt on
// success, otherwise the text to show: the server's error, a missing link or the opener's error.
void requestConnectLink(Scope& scope, const std::string& kind, LinkSource source,
                        std::function<void(std::optional<std::string> error)> done) {
  auto answered = [done = std::move(done)](server::Outcome outcome) {
    if (!outcome.ok()) {
      if (done) done(server::errorText(*outcome.failure));
      return;
    }
    const std::string url = outcome.value.is_object() ? jsonTextForm(outcome.value.value("url", Json())) : "";
    if (url.empty()) {
      if (done) done(translateText("Không tạo được link"));
      return;
    }
    core::openExternally(url, [done](const std::string& error) {
      if (done) done(error.empty() ? std::nullopt : std::optional<std::string>(error));
    });
  };
  // A mailbox asked for from an account card has its own action on the AI API. Drive from a card,
  // and either kind from the connections page, goes through "connect_link" with the kind as
  // parameter.
  if (source == LinkSource::accountCard && kind != "drive") {
    try {
      server::callAiApi(*scope.read(session::apiClientProvider), "gmail_connect_link", Json::object(),
                        std::move(answered));
    } catch (const std::exception& error) {
      answered(server::Outcome::failed(server::StateFailure{error.what()}));
    }
    return;
  }
  callConnectModule(scope, "connect_link", Json{{"kind", kind}}, std::move(answered));
}

void openConnectLink(Gtk::Widget& context, Scope& scope, const std::string& kind) {
  Scope* s = &scope;
  std::shared_ptr<const bool> alive = scope.read(session::accountScopeAliveProvider);
  requestConnectLink(scope, kind, LinkSource::connections, [s, alive, guard = WidgetGuard(context), &context](
                                                                std::optional<std::string> error) {
    // The order matters: a closed account scope stops everything, since s may be gone; then the
    // mark is set, which needs the scope but no widget; the guard is tested last, just before
    // context is used.
    if (alive && !*alive) return;
    // The return to the window refreshes even when the page has gone meanwhile.
    if (!error) setResumeMark(*s, ResumeMark::googleConnections);
    if (!guard.alive()) return;
    ui::showSnack(context, error ? *error
                                 : translateText("Đăng nhập Google trong trình duyệt, xong quay lại Quorvel — danh "
                                                 "sách tự làm mới."));
  });
}

void disconnectAccount(Gtk::Widget& context, Scope& scope, const std::string& kind, const Json& account,
                       std::function<void(bool disconnected)> done) {
  const bool drive = kind == "drive";
  const std::string email = jsonTextForm(account.value("email", Json()));
  const std::string id = accountIdOf(account);
  const std::string message =
      drive ? "Gỡ " + email + " khỏi hệ thống. File trên Google Drive vẫn còn nguyên."
            : translateText("Gỡ {p} khỏi hệ thống (thư đã đồng bộ về sẽ bị xoá khỏi bộ nhớ đệm).", {{"p", email}});
  Scope* s = &scope;
  std::shared_ptr<const bool> alive = scope.read(session::accountScopeAliveProvider);
  // Held through a shared pointer because the cancel path and the server's answer, two separate
  // lambdas, both need the same callback.
  auto finish = std::make_shared<std::function<void(bool)>>(std::move(done));
  ui::showConfirmDialog(
      context, translateText(drive ? "Ngắt Google Drive?" : "Ngắt hộp thư?"), message,
      [s, alive, drive, id, finish, guard = WidgetGuard(context), &context](bool confirmed) {
        if (!confirmed) {
          if (*finish) (*finish)(false);
          return;
        }
        auto answered = [s, alive, finish, guard, &context](server::Outcome outcome) {
          // Once the account scope has ended, neither the refresh nor finish runs, so callers
          // cannot count on being called back in that case.
          if (alive && !*alive) return;
          if (!outcome.ok()) {
            if (guard.alive()) ui::showFloatingNotice(context, server::errorText(*outcome.failure), true);
            if (*finish) (*finish)(false);
            return;
          }
          // The refresh is bumped before finish(true), and without asking the widget guard: the
          // account is gone on the server even when the page that started this has closed.
          bumpDocumentsRefresh(*s);
          if (*finish) (*finish)(true);
        };
        // Drive is disconnected through the connect module, which needs the kind beside the id; a
        // mailbox goes to the AI API with the id alone.
        if (drive) {
          callConnectModule(*s, "disconnect", Json{{"kind", "drive"}, {"account_id", id}}, std::move(answered));
        } else {
          try {
            server::callAiApi(*s->read(session::apiClientProvider), "mail_disconnect", Json{{"account_id", id}},
                              std::move(answered));
          } catch (const std::exception& error) {
            answered(server::Outcome::failed(server::StateFailure{error.what()}));
          }
        }
      },
      translateText("Ngắt"), true, translateText("Thôi"));
}

}  // namespace qv::documents
