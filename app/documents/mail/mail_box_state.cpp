/*
 * Feeds the mailbox screen from the server through the response cache, and turns the raw maps into
 * ids, chips and addresses. The three loaders share one course: a provider watches what its
 * request depends on, returns at once what can be shown meanwhile, and passes the later result to
 * its emitter. The message list and the folder list also watch the documents counter and use it as
 * the cache scope, so a new count runs both again. The open message does not watch it. The
 * functions after the loaders hold no state of their own.
 */
#include <utility>

#include "app/core/core_desktop_json.h"
#include "app/core/core_text_trim.h"
#include "app/documents/common/documents_common_refresh.h"
#include "app/documents/documents_browse.h"
#include "app/documents/mail/mail_box.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "platform/json/platform_json_fields.h"

#ifndef QV_GMAIL_WEB_URL
// A build may define another host, with or without a closing slash, since gmailWebAddress strips
// it.
#define QV_GMAIL_WEB_URL "https://mail.google.com"
#endif

namespace qv::documents {

namespace {

// The selected account when it is a mailbox.
std::optional<std::string> selectedMailbox(Ref& ref) {
  // Watched on behalf of the calling provider, so that provider runs again when another account is
  // chosen.
  const std::optional<Connection> selected = ref.watch(selectedConnectionProvider);
  // A connection of another kind counts as no mailbox, and both list loaders then return without a
  // request.
  if (!selected || selected->first != "gmail") return std::nullopt;
  return selected->second;
}

// One cached read of api-connect: the load shown while it runs (the last answer kept), then the
// answer or the failure beside the last answer.
template <class Value>
void readConnect(Ref& ref, const HolderBase& self, const char* action, Json params, std::string cacheKey,
                 server::CachedReadOptions options, std::function<Value(const Json&)> parse,
                 std::function<void(server::CachedValue<Value>)> done) {
  auto api = ref.watch(session::apiClientProvider);
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  // The request closure holds its own copies of api and params and does not lean on this frame. Of
  // action it keeps only the pointer, so callers must pass a text that lives on, such as a
  // literal.
  server::cachedApiFetch<Value>(
      *database, server::holderReader(ref, self), std::move(cacheKey),
      [api, action, params](server::OutcomeCallback answer) {
        server::callConnectApi(*api, action, params, std::move(answer));
      },
      std::move(parse), std::move(done), std::move(options));
}

// Begins with the provider's previous value, so the list stays on show during a refresh. Only the
// flag and the old error change; the first run has no answer yet.
server::AnswerLoad startLoad(Ref& ref) {
  server::AnswerLoad loading = ref.previous<server::AnswerLoad>().value_or(server::AnswerLoad{});
  loading.loading = true;
  loading.error.reset();
  return loading;
}

// Turns any other kind of value into an empty map, so readers can look up keys without checking
// again.
Json mapAnswer(const Json& map) { return map.is_object() ? map : Json::object(); }

}  // namespace

std::vector<HolderOverride> mailAccountLocals() {
  return {keepLocal(mailFolderProvider), keepLocal(mailSearchProvider), keepLocal(selectedMailMessageProvider)};
}

// A search of "  invoice " gives q "invoice". A search of blanks gives no q at all, so it has the
// same parameters, and the same cache key, as the plain folder.
Json mailMessagesParams(const std::string& accountId, const std::string& folder, const std::string& search) {
  Json params{{"account_id", accountId}, {"folder", folder}};
  const std::string q = core::trimmedText(search);
  if (!q.empty()) params["q"] = q;
  return params;
}

const Holder<server::AnswerLoad> mailMessagesProvider{"mailMessagesProvider", [](Ref& ref) {
  const int counter = ref.watch(documentsRefreshProvider);
  const std::optional<std::string> account = selectedMailbox(ref);
  const std::string folder = ref.watch(mailFolderProvider);
  const std::string search = ref.watch(mailSearchProvider);
  // Stands after the four watches, so a change of any of them still runs the provider again. The
  // empty map with loading off reads as a finished, empty mailbox and not as one still waited for.
  if (!account) return server::AnswerLoad{Json::object(), std::nullopt, false};
  const Json params = mailMessagesParams(*account, folder, search);
  server::CachedReadOptions options;
  options.scope = counter;
  // A search always asks the server and its answer is never kept.
  options.useCache = !params.contains("q");
  server::AnswerLoad loading = startLoad(ref);
  auto emit = ref.emitter<server::AnswerLoad>();
  // The parameters are copied and not moved, because the cache key in the same call is made from
  // them and the order in which arguments are evaluated is not fixed.
  readConnect<Json>(ref, mailMessagesProvider, "mail_messages", params, server::apiCacheKey("mail.messages", params),
                    options, [](const Json& map) {
                      // A "messages" of another kind is a broken answer, not an empty mailbox.
                      (void)core::jsonMapList(map.is_object() ? map.value("messages", Json()) : Json());
                      // The list made above is dropped, as it serves as a check only. The whole
                      // map is kept, and mailMessagesOf takes the list out of it later.
                      return mapAnswer(map);
                    },
                    [emit, last = loading.answer](server::CachedValue<Json> loaded) {
                      emit(server::finishedAnswerLoad(std::move(loaded), last));
                    });
  return loading;
}};

const Holder<std::vector<Json>> mailFoldersProvider{"mailFoldersProvider", [](Ref& ref) {
  const int counter = ref.watch(documentsRefreshProvider);
  const std::optional<std::string> account = selectedMailbox(ref);
  if (!account) return std::vector<Json>{};
  server::CachedReadOptions options;
  options.scope = counter;
  auto emit = ref.emitter<std::vector<Json>>();
  // The folders of the previous run stay until the reply comes. An empty list here would make the
  // chips fall back to the three default ones during each refresh.
  const std::vector<Json> shown = ref.previous<std::vector<Json>>().value_or(std::vector<Json>{});
  readConnect<std::vector<Json>>(
      ref, mailFoldersProvider, "mail_folders", Json{{"account_id", *account}}, "mail.folders|" + *account, options,
      [](const Json& map) { return core::jsonMapList(map.is_object() ? map.value("folders", Json()) : Json()); },
      [emit](server::CachedValue<std::vector<Json>> loaded) {
        // A failure without a kept answer leaves the default chips.
        emit(loaded.value ? std::move(*loaded.value) : std::vector<Json>{});
      });
  return shown;
}};

const HolderFamily<server::AnswerLoad> mailMessageProvider{
    "mailMessageProvider",
    [](Ref& ref, const std::string& messageId) {
      const std::optional<Connection> selected = ref.watch(selectedConnectionProvider);
      if (!selected) return server::AnswerLoad{std::nullopt, std::nullopt, false};
      const std::string accountId = selected->second;
      server::CachedReadOptions options;
      // A message does not change: fetched once a run, and a cached copy refreshed in the background.
      options.minRefreshMs = 365LL * 24 * 3600 * 1000;
      // Starts without an answer, unlike the message list, so the reader waits instead of showing
      // earlier text.
      server::AnswerLoad loading{std::nullopt, std::nullopt, true};
      auto emit = ref.emitter<server::AnswerLoad>();
      auto api = ref.watch(session::apiClientProvider);
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      // The folder when the fetch starts: a change of folder alone does not reload an open message.
      const std::string folder = ref.read(mailFolderProvider);
      server::cachedApiFetch<Json>(
          *database, server::holderReader(ref, mailMessageProvider(messageId)),
          "mail.message|" + accountId + "|" + messageId,
          [api, accountId, messageId, folder](server::OutcomeCallback answer) {
            server::callConnectApi(*api, "mail_message",
                                   Json{{"account_id", accountId}, {"message_id", messageId}, {"folder", folder}},
                                   std::move(answer));
          },
          [](const Json& map) {
            // Anything but a map becomes null here, and the callback below turns that null into no
            // answer.
            const Json message = map.is_object() ? map.value("message", Json()) : Json();
            return message.is_object() ? message : Json();
          },
          [emit](server::CachedValue<Json> loaded) {
            server::AnswerLoad done = server::finishedAnswerLoad(std::move(loaded), std::nullopt);
            if (done.answer && !done.answer->is_object()) done.answer.reset();
            emit(std::move(done));
          },
          options);
      return loading;
    },
    WhenUnheard::stop};

// The presence of the key decides, not its value: a summary with both keys takes "message_id".
// Anything but a map gives "".
std::string mailMessageIdOf(const Json& summary) {
  if (!summary.is_object()) return "";
  if (summary.contains("message_id")) return jsonTextForm(summary["message_id"]);
  return jsonTextForm(summary.value("id", Json()));
}

std::vector<Json> mailMessagesOf(const std::optional<Json>& answer) {
  if (!answer || !answer->is_object()) return {};
  try {
    return core::jsonMapList(answer->value("messages", Json()));
  } catch (const std::exception&) {
    // A list of the wrong kind counts as no messages, so code that draws from the answer meets no
    // exception.
    return {};
  }
}

namespace {

// The order of the table is the order of the chips, since mailFolderChips walks it in its outer
// loop.
struct SystemLabel {
  const char* id;
  const char* text;
};
// Shown as they stand in every language.
constexpr SystemLabel kSystemLabels[] = {
    {"INBOX", "Hộp thư đến"}, {"SENT", "Đã gửi"},      {"DRAFT", "Thư nháp"}, {"STARRED", "Gắn sao"},
    {"IMPORTANT", "Quan trọng"}, {"SPAM", "Thư rác"}, {"TRASH", "Thùng rác"},
};

// Compares exactly, case included; null means that the label is not in the table.
const char* systemLabelText(const std::string& id) {
  for (const SystemLabel& label : kSystemLabels) {
    if (id == label.id) return label.text;
  }
  return nullptr;
}

// Needs a map, as looking up a key in another kind throws. The fixed text wins over the server's
// name, and a label without a name shows its id: "Label_3" with 2 unread becomes "Label_3  2". A
// count of 0, or one that is no number, adds nothing.
MailFolderChip chipOf(const Json& folder) {
  MailFolderChip chip;
  chip.labelId = jsonTextForm(folder.value("label_id", Json()));
  if (const char* fixed = systemLabelText(chip.labelId)) {
    chip.text = fixed;
  } else {
    const std::string name = jsonTextForm(folder.value("name", Json()));
    chip.text = name.empty() ? chip.labelId : name;
  }
  const Json& unread = folder.value("unread_count", Json());
  if (unread.is_number() && unread.get<double>() > 0) chip.text += "  " + jsonTextForm(unread);
  return chip;
}

}  // namespace

// A user label "Work", then SENT, then INBOX come out as INBOX, SENT, "Work".
std::vector<MailFolderChip> mailFolderChips(const std::vector<Json>& folders) {
  std::vector<MailFolderChip> chips;
  for (const SystemLabel& label : kSystemLabels) {
    for (const Json& folder : folders) {
      if (jsonTextForm(folder.value("label_id", Json())) == label.id) chips.push_back(chipOf(folder));
    }
  }
  for (const Json& folder : folders) {
    const std::string id = jsonTextForm(folder.value("label_id", Json()));
    // Labels of the table were added by the first pass and would appear twice without this test.
    // Only a true "is_system" hides a folder; one without the key counts as the user's.
    if (folder.value("is_system", Json()) == Json(true) || systemLabelText(id)) continue;
    chips.push_back(chipOf(folder));
  }
  if (chips.empty()) {
    for (const char* id : {"INBOX", "SENT", "STARRED"}) chips.push_back(chipOf(Json{{"label_id", id}}));
  }
  return chips;
}

// Nothing is put between email and path, so path has to begin with its own slash.
std::string gmailWebAddress(const std::string& email, const std::string& path) {
  std::string host = QV_GMAIL_WEB_URL;
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + "/mail/u/" + email + path;
}

// The scope is used only to start the request, not in the reply. A caller whose widget may be gone
// by then has to guard done itself; an empty done is allowed.
void syncMailbox(Scope& scope, const Json& account, std::function<void(std::optional<std::string> error)> done) {
  auto api = scope.read(session::apiClientProvider);
  server::callConnectApi(*api, "mail_sync", Json{{"account_id", account.value("id", Json())}},
                         [done = std::move(done)](server::Outcome outcome) {
                           if (!done) return;
                           if (outcome.ok()) {
                             done(std::nullopt);
                           } else {
                             done(server::errorText(*outcome.failure));
                           }
                         });
}

}  // namespace qv::documents
