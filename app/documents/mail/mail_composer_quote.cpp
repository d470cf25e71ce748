/*
 * Turns a source message and the typed fields into the text and JSON of an outgoing mail, without
 * touching any widget. mailDraftFor gives the opening values; mailSendPlan later checks the edited
 * ones and appends the reply or forward quote to the editor's HTML. Both quotes share the same
 * sender, date and body helpers, which escape plain text and pass HTML bodies through the
 * sanitiser.
 */
#include <set>

#include "app/core/core_text_trim.h"
#include "app/documents/mail/mail_body.h"
#include "app/documents/mail/mail_composer.h"
#include "app/documents/mail/mail_reader.h"
#include "platform/html/platform_html.h"
#include "platform/json/platform_json_fields.h"
#include "platform/richtext/richtext_html_convert.h"
#include "app/ui_kit/ui_kit_palette_connect.h"

namespace qv::documents {

namespace {

// Anything but an object, such as the null source of a new message, reads as "", so callers need
// no check of their own.
std::string member(const Json& map, const char* key) {
  return map.is_object() ? jsonTextForm(map.value(key, Json())) : std::string();
}

bool isReply(MailComposeMode mode) { return mode == MailComposeMode::reply || mode == MailComposeMode::replyAll; }

}  // namespace

std::string prefixSubject(const std::string& tag, const std::string& subject) {
  // Only a match at position 0 counts, colon included. With the tag "Re", "RE: Plan" stays as it
  // is, while "Report" becomes "Re: Report".
  if (mailLowercase(subject).rfind(mailLowercase(tag) + ":", 0) == 0) return subject;
  return tag + ": " + subject;
}

std::string escapeMailHtml(const std::string& text) { return richtext::escapeHtmlText(text); }

std::string mailQuoteDate(const Json& message) { return mailReceivedText(message, true); }

std::string mailQuoteSender(const Json& message) {
  const std::string name = member(message, "from_name");
  const std::string email = member(message, "from_email");
  // A name of nothing but spaces counts as missing, which avoids a blank before the bracketed
  // e-mail.
  if (core::trimmedText(name).empty()) return escapeMailHtml(email);
  return escapeMailHtml(name) + " &lt;" + escapeMailHtml(email) + "&gt;";
}

std::string quotedMailBody(const Json& message) {
  // The quote passes the one sanitiser as a shown body does: nothing a view would drop is sent on.
  const std::string cleaned = cleanMailHtml(member(message, "body_html"));
  // The HTML is used only if something other than white space is left after sanitising; otherwise
  // the plain text below takes over.
  if (!cleaned.empty()) {
    const std::string safe = html::sanitizeHtml(cleaned);
    if (!core::trimmedText(safe).empty()) return safe;
  }
  // Escaping comes before the line breaks are put in, or the "<br>" tags would be escaped too:
  // "a<b", newline, "c" becomes "a&lt;b<br>c".
  std::string escaped = escapeMailHtml(htmlBodyToText(message));
  std::string out;
  out.reserve(escaped.size());
  for (char c : escaped) {
    if (c == '\n') {
      out += "<br>";
    } else {
      out += c;
    }
  }
  return out;
}

// The sender and body helpers already return HTML, so they are joined as they are; escaping them
// again would show the entities as text.
std::string mailReplyQuote(const Json& source) {
  return std::string("<br><div class=\"gmail_quote\"><div style=\"color:") + ui::mailQuoteColour::header +
         ";font-size:13px\">Vào " + mailQuoteDate(source) +
         ", " + mailQuoteSender(source) +
         " đã viết:</div><blockquote class=\"gmail_quote\" style=\"margin:4px 0 0 .8ex;border-left:1px solid " +
         ui::mailQuoteColour::rule + ";padding-left:1ex\">" +
         quotedMailBody(source) + "</blockquote></div>";
}

// Decodes the subject before escaping it: "A &amp; B" becomes "A & B" and then "A &amp; B" again.
// Without the decoding the reader would see "&amp;" in the text.
std::string mailForwardQuote(const Json& source) {
  return std::string("<br><div class=\"gmail_quote\"><div style=\"color:") + ui::mailQuoteColour::header +
         ";font-size:13px\">---------- Thư chuyển tiếp "
         "----------<br>Từ: " +
         mailQuoteSender(source) + "<br>Ngày: " + mailQuoteDate(source) + "<br>Tiêu đề: " +
         escapeMailHtml(decodeHtmlEntities(member(source, "subject"))) + "<br>Đến: " +
         escapeMailHtml(formatAddressList(source.is_object() ? source.value("to", Json()) : Json())) + "</div><br>" +
         quotedMailBody(source) + "</div>";
}

MailDraft mailDraftFor(MailComposeMode mode, const Json& account, const Json& source) {
  MailDraft draft;
  draft.mode = mode;
  draft.from = member(account, "email");
  // Subjects come with character references; a reply's subject is text, not HTML.
  const std::string subject = core::trimmedText(decodeHtmlEntities(member(source, "subject")));
  if (isReply(mode)) {
    draft.subject = prefixSubject("Re", subject);
    draft.to = member(source, "from_email");
  } else if (mode == MailComposeMode::forward) {
    draft.subject = prefixSubject("Fwd", subject);
  }
  // Runs after To is set, since To is one of the addresses left out. If the user is A, the sender
  // B, To holds A and C, and Cc holds B, D and C, the draft's Cc becomes "C, D".
  if (mode == MailComposeMode::replyAll && source.is_object()) {
    const std::string own = mailLowercase(draft.from);
    const std::string to = mailLowercase(draft.to);
    // The vector keeps the order of To and then Cc; the set only spots repeats and would sort
    // them.
    std::vector<std::string> copies;
    std::set<std::string> seen;
    for (const char* key : {"to", "cc"}) {
      for (const std::string& address : parseAddressList(source.value(key, Json()))) {
        if (mailLowercase(address) == own || mailLowercase(address) == to) continue;
        if (!seen.insert(address).second) continue;
        copies.push_back(address);
      }
    }
    for (const std::string& address : copies) draft.cc += (draft.cc.empty() ? "" : ", ") + address;
    draft.showCopies = !copies.empty();
  }
  return draft;
}

MailSendPlan mailSendPlan(MailComposeMode mode, const Json& account, const Json& source, const std::string& to,
                          const std::string& cc, const std::string& bcc, const std::string& subject,
                          const std::string& editorHtml, bool editorEmpty) {
  MailSendPlan plan;
  if (core::trimmedText(to).empty()) {
    plan.refusal = "Nhập người nhận";
    return plan;
  }
  // A forward may go out with no text of its own, because the quoted message is its content.
  if (editorEmpty && mode != MailComposeMode::forward) {
    plan.refusal = "Nhập nội dung thư";
    return plan;
  }
  std::string body = editorHtml;
  if (isReply(mode)) body += mailReplyQuote(source);
  if (mode == MailComposeMode::forward) body += mailForwardQuote(source);
  Json request{{"account_id", account.is_object() ? account.value("id", Json()) : Json()}, {"to", core::trimmedText(to)}};
  // Blank Cc and Bcc are left out of the request, while the subject is sent even when empty.
  if (!core::trimmedText(cc).empty()) request["cc"] = core::trimmedText(cc);
  if (!core::trimmedText(bcc).empty()) request["bcc"] = core::trimmedText(bcc);
  request["subject"] = core::trimmedText(subject);
  request["body_html"] = body;
  // Only replies carry the source's thread, and only if it has one; a forward is sent without it.
  if (isReply(mode)) {
    const std::string thread = member(source, "thread_id");
    if (!thread.empty()) request["thread_id"] = thread;
  }
  plan.request = std::move(request);
  return plan;
}

}  // namespace qv::documents
