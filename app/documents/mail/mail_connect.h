// The connected Google Drive accounts and mailboxes of the open account: the connections answer
// and its readers, the connect and disconnect actions, the connections page and the small views
// the mail and Drive screens share (service badges, storage sizes, file glyphs, attachment
// chips). Interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::documents {

// ---- The connections answer ("bootstrap" of api-connect)

// The answer, kept as the module access "connect"; none while the first load runs, when the
// module is refused and when nothing was ever kept. Each account scope computes it (the shell);
// alone it is none. It reloads with every documents refresh.
extern const Holder<std::optional<Json>> connectBootstrapProvider;
// True once the first load of connectBootstrapProvider has answered (with a map or none).
inline const StateHolder<bool> connectBootstrapAnsweredProvider{"connectBootstrapAnsweredProvider", false};

// False only when the answer's "can" is false; true for a null answer too.
bool canConnectGoogle(const Json& bootstrap);
// "internal_mail" when it is a map, else none.
std::optional<Json> internalMailOf(const Json& bootstrap);
// The maps of "drive_accounts" / "mail_accounts", in order (other items skipped; none: empty).
std::vector<Json> driveAccountsOf(const Json& bootstrap);
std::vector<Json> mailAccountsOf(const Json& bootstrap);
// A mailbox of the company's own mail server: "kind" "internal"; without "kind", any provider but "gmail".
bool isInternalMailbox(const Json& account);
// The mail accounts that are not internal mailboxes, in order.
std::vector<Json> gmailAccountsOf(const Json& bootstrap);
// The internal mailboxes, the one of "internal_mail" (e-mails compared lower-cased) first.
std::vector<Json> internalMailboxesOf(const Json& bootstrap);
// True when the company mailbox is offered: "internal_mail" has no "account_id" and no internal
// mailbox has its e-mail.
bool offersInternalMailbox(const Json& bootstrap);

// (kind "drive" or "gmail", account map).
using AccountPair = std::pair<std::string, Json>;
// Every Drive account as "drive", then every mail account (internal ones too) as "gmail".
std::vector<AccountPair> connectedAccountPairs(const Json& bootstrap);
// The account's "id" as text.
std::string accountIdOf(const Json& account);

// Shows the connections page on the account of kind with id, or on the first account of that
// kind when id is none (the selection stays when there is none).
void openConnectedAccount(Scope& scope, const std::string& kind, const Json& bootstrap,
                          const std::optional<std::string>& id);

// ---- Connecting and disconnecting

// Where a sign-in link is asked from: the connections page and side menu ("connect_link" of
// api-connect for both kinds), or the AI hub's account card (Gmail: "gmail_connect_link" of api-ai).
enum class LinkSource { connections, accountCard };
// Asks for the Google sign-in link of kind ("drive" or "gmail") and opens it in the browser; done
// gets the error text ("Không tạo được link" for an empty link), or none once the link is open.
void requestConnectLink(Scope& scope, const std::string& kind, LinkSource source,
                        std::function<void(std::optional<std::string> error)> done);
// The connections page's connect action: the link, then a message bar over context; once the
// link is open the next return to the window refreshes the documents area once.
void openConnectLink(Gtk::Widget& context, Scope& scope, const std::string& kind);
// The company mailbox's password dialog over context ("internal_connect"); internalMail is the
// answer's "internal_mail" map.
void connectInternalMailbox(Gtk::Widget& context, Scope& scope, const Json& internalMail);
// Asks "Ngắt Google Drive?" / "Ngắt hộp thư?" and, on "Ngắt", removes the account (Drive:
// "disconnect" of api-connect; mail: "mail_disconnect" of api-ai), then refreshes the documents
// area; done gets true once removed (false when cancelled or failed; a failure shows its text).
void disconnectAccount(Gtk::Widget& context, Scope& scope, const std::string& kind, const Json& account,
                       std::function<void(bool disconnected)> done = {});

// One action of api-connect through the open account's client; done on the interface thread.
void callConnectModule(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done);

// ---- Views and helpers the connected screens share

// The square mark of a source (size x size px): "drive" the Drive mark, "internal" the teal mail
// square, any other kind the white square with the red "M".
Gtk::Widget* buildServiceBadge(const std::string& kind, int size);
// The same mark under the name the account lists use.
Gtk::Widget* buildSourceLogo(const std::string& source, int size);
// The centred glyph, title and text of empty and error states, at most 420 px wide.
Gtk::Widget* buildCenteredNotice(char32_t glyph, const std::string& title, const std::string& text);

// A byte count as text: "" for none or not above 0, else "1023 B", "1.5 KB", "10 KB", ... up to TB.
std::string formatStorageSize(const Json& bytes);
// The glyph and colour (0xRRGGBB) of a Drive file or an attachment (by "is_folder" and "mime_type").
struct DriveFileGlyph {
  char32_t glyph;
  std::uint32_t rgb;
};
DriveFileGlyph driveFileIcon(const Json& file);

// The tile of one attachment of a mail (map with "attachment_id", "name", "mime", "size") with its
// menu "Mở", "Tải về máy", "Lưu vào Tài liệu…".
Gtk::Widget* buildMailAttachmentChip(const Json& attachment, const std::string& accountId,
                                     const std::string& messageId);

}  // namespace qv::documents
