// The dialog that writes mail from a connected mailbox: a new message, a reply, a reply to all
// or a forward, with the source quoted as HTML below the user's text, sent through "mail_send".
// Interface thread.
#pragma once

#include <optional>
#include <string>

#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv {
class Scope;
}

namespace qv::documents {

enum class MailComposeMode { newMessage, reply, replyAll, forward };

// The subject unchanged when it already begins with tag and ":" (letter case ignored), else
// tag + ": " + subject.
std::string prefixSubject(const std::string& tag, const std::string& subject);
// & < > " (and ') written as HTML text.
std::string escapeMailHtml(const std::string& text);
// The received time as "HH:mm dd/MM/yyyy"; "" without one.
std::string mailQuoteDate(const Json& message);
// "Name &lt;email&gt;" (escaped) when the sender has a name, else the escaped e-mail.
std::string mailQuoteSender(const Json& message);
// The source's cleaned HTML, or its plain text escaped with "<br>" for line breaks.
std::string quotedMailBody(const Json& message);
// What follows the user's text in a reply and in a forward.
std::string mailReplyQuote(const Json& source);
std::string mailForwardQuote(const Json& source);

// What the dialog opens with.
struct MailDraft {
  MailComposeMode mode = MailComposeMode::newMessage;
  std::string from;  // the account's e-mail
  std::string to;
  std::string cc;
  std::string subject;
  bool showCopies = false;  // Cc and Bcc shown
};
// The draft of a mode: subject prefixed with "Re" or "Fwd", To the source's sender in replies,
// and for reply all every other address of the source's To and Cc in Cc (neither the user nor
// To, each text once).
MailDraft mailDraftFor(MailComposeMode mode, const Json& account, const Json& source);

// The typed message checked and made into the "mail_send" request: the text shown in the
// dialog, or the request. editorHtml is the editor's HTML; editorEmpty whether it holds nothing.
struct MailSendPlan {
  std::optional<std::string> refusal;
  Json request;
};
MailSendPlan mailSendPlan(MailComposeMode mode, const Json& account, const Json& source, const std::string& to,
                          const std::string& cc, const std::string& bcc, const std::string& subject,
                          const std::string& editorHtml, bool editorEmpty);

// Opens the composer over context for the account (its "id" and "email") with the source
// message of a reply, reply all or forward (null for a new message). A message that went out
// refreshes the documents area 6 s later, when the server has filed it.
void showMailComposer(Gtk::Widget& context, Scope& scope, const Json& account, MailComposeMode mode,
                      const Json& source = Json());

}  // namespace qv::documents
