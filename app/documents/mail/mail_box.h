// The mailbox of the connected account on show, without widgets: the folder, search and open
// message it keeps, the folder and message loaders over the response cache, the folder chips'
// order and texts, the manual synchronisation and the Gmail web address. Interface thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/server/server_cached_read.h"
#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::documents {

// The label id of the folder shown; not reset when the account changes.
inline const StateHolder<std::string> mailFolderProvider{"mailFolderProvider", "INBOX"};
// The last submitted search text.
inline const StateHolder<std::string> mailSearchProvider{"mailSearchProvider", ""};
// The id of the message open in the reader.
inline const StateHolder<std::optional<std::string>> selectedMailMessageProvider{"selectedMailMessageProvider",
                                                                                 std::nullopt};
// The three above, kept by each account.
std::vector<HolderOverride> mailAccountLocals();

// The "mail_messages" parameters of an account, folder and search: account_id, folder, and q
// (trimmed) only when not empty.
Json mailMessagesParams(const std::string& accountId, const std::string& folder, const std::string& search);

// The "mail_messages" answer of the selected mail account, folder and search ("mail.messages",
// scoped by the documents counter; a search is never cached); an empty answer at once when no
// mail account is selected.
extern const Holder<server::AnswerLoad> mailMessagesProvider;
// The folders ("folders" of "mail_folders") of the selected mail account ("mail.folders|<id>",
// scoped by the documents counter); none while none came, with no mail account, or after a
// failure with nothing kept.
extern const Holder<std::vector<Json>> mailFoldersProvider;
// One message ("message" of "mail_message", "mail.message|<account>|<id>", fetched once a run):
// none without a selection or while it is not a map.
extern const HolderFamily<server::AnswerLoad> mailMessageProvider;

// The id of a message summary: "message_id", else "id", as text.
std::string mailMessageIdOf(const Json& summary);
// The maps of the answer's "messages" (none for a missing or broken list).
std::vector<Json> mailMessagesOf(const std::optional<Json>& answer);

// A folder chip: its label id and its text ("Hộp thư đến  5" for an inbox with 5 unread).
struct MailFolderChip {
  std::string labelId;
  std::string text;
  bool operator==(const MailFolderChip&) const = default;
};
// The chips of a folder list: the system labels in their fixed order, then the user's labels in
// the answer's order (other system folders hidden); INBOX, SENT and STARRED when none is left.
std::vector<MailFolderChip> mailFolderChips(const std::vector<Json>& folders);

// The web client's address: the configured host, "/mail/u/", the e-mail and path ("/" for the
// mailbox, "/#all/<thread or message id>" for one message).
std::string gmailWebAddress(const std::string& email, const std::string& path);

// Asks the server to synchronise the mailbox ("mail_sync"); done gets none or the error text.
void syncMailbox(Scope& scope, const Json& account, std::function<void(std::optional<std::string> error)> done);

}  // namespace qv::documents
