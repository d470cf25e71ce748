// The mailbox's rules without widgets: recipients, received times, the folder chips, the split
// view's list width, the switcher's values, the composer's draft, quotes and request, and the
// account card's sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/documents/mail/mail_account_card.h"
#include "app/documents/mail/mail_box.h"
#include "app/documents/mail/mail_box_layout.h"
#include "app/documents/mail/mail_composer.h"
#include "app/documents/mail/mail_reader.h"

namespace qv::documents {
namespace {

// The machine's zone for one test.
class LocalZone {
 public:
  // Changes the zone of the whole process, so the object must live until the last time conversion
  // of its test.
  explicit LocalZone(const char* zone) {
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* before = std::getenv("TZ")) before_ = before;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~LocalZone() {
    if (before_) {
      setenv("TZ", before_->c_str(), 1);
    } else {
      // An unset TZ means the system's default zone, which an empty value does not, so it is
      // removed again instead of being set to an empty text.
      unsetenv("TZ");
    }
    // The C library keeps the zone it last read; without this call later tests could still see the
    // old one.
    tzset();
  }

 private:
  // Empty when TZ was not set at all.
  std::optional<std::string> before_;
};

// Parsing accepts null, a text split at commas and semicolons, and an array mixing objects and
// texts. A trailing separator adds no entry and an object without an address is skipped, but
// repeats are kept, which the count behind reply-all depends on.
TEST(MailBoxRulesTest, AddressListsAreReadFromEveryShapeTheServerSends) {
  using List = std::vector<std::string>;
  EXPECT_EQ(parseAddressList(Json()), List{});
  EXPECT_EQ(parseAddressList(Json("a@x.vn, b@x.vn; c@x.vn;")), (List{"a@x.vn", "b@x.vn", "c@x.vn"}));
  EXPECT_EQ(parseAddressList(Json::array({Json{{"email", " a@x.vn "}, {"name", "A"}}, "b@x.vn", Json{{"name", "n"}}, "a@x.vn"})),
            (List{"a@x.vn", "b@x.vn", "a@x.vn"}));
  // A name equal to the address is not written twice, and a blank entry leaves no stray comma.
  EXPECT_EQ(formatAddressList(Json::array({Json{{"email", "a@x.vn"}, {"name", "An"}}, Json{{"email", "b@x.vn"}, {"name", "b@x.vn"}},
                                           " ", "c@x.vn"})),
            "An <a@x.vn>, b@x.vn, c@x.vn");
  EXPECT_EQ(formatAddressList(Json{{"email", "a@x.vn"}}), "a@x.vn");
  // A text is passed through with its own separators, whereas an array is joined with commas.
  EXPECT_EQ(formatAddressList(Json("a@x.vn; b@x.vn")), "a@x.vn; b@x.vn");
  EXPECT_EQ(formatAddressList(Json()), "");
}

// A time ending in Z is UTC and moves by seven hours, 09:05 to 16:05; one without a zone is taken
// as local already. The quote pads day and month to two digits, the received text does not. An
// unreadable or missing time gives an empty text.
TEST(MailBoxRulesTest, AReceivedTimeIsShownInTheMachinesZone) {
  LocalZone zone("Asia/Ho_Chi_Minh");
  EXPECT_EQ(mailReceivedText(Json{{"received_at", "2025-07-03T09:05:00Z"}}), "16:05 3/7/2025");
  EXPECT_EQ(mailReceivedText(Json{{"received_at", "2025-07-03T09:05:00"}}), "09:05 3/7/2025");
  EXPECT_EQ(mailQuoteDate(Json{{"received_at", "2025-07-03T09:05:00Z"}}), "16:05 03/07/2025");
  EXPECT_EQ(mailReceivedText(Json{{"received_at", "hôm qua"}}), "");
  EXPECT_EQ(mailQuoteDate(Json::object()), "");
}

TEST(MailBoxRulesTest, ReplyAllIsOfferedOnlyWithMoreThanOneOtherAddress) {
  const std::string me = "Me@Congty.vn";
  EXPECT_FALSE(offersReplyAll(Json{{"to", "me@congty.vn"}}, me));
  EXPECT_FALSE(offersReplyAll(Json{{"to", "me@congty.vn, b@x.vn"}}, me));
  EXPECT_TRUE(offersReplyAll(Json{{"to", "b@x.vn, c@x.vn"}}, me));
  EXPECT_TRUE(offersReplyAll(Json{{"to", "b@x.vn"}, {"cc", Json::array({"b@x.vn"})}}, me)) << "duplicates count twice";
}

// The inbox moves ahead of sent mail although it comes later in the input, and the user's labels
// follow in the order given. Known system labels get fixed Vietnamese names, a label without a
// name shows its id, and an unread count is added only above zero.
TEST(MailBoxRulesTest, FolderChipsPutSystemLabelsFirstAndHideForeignSystemOnes) {
  const std::vector<Json> folders{
      Json{{"label_id", "Label_1"}, {"name", "Hoá đơn"}, {"unread_count", 2}},
      Json{{"label_id", "SENT"}, {"name", "Sent"}, {"unread_count", 0}, {"is_system", true}},
      Json{{"label_id", "CATEGORY_UPDATES"}, {"name", "Updates"}, {"is_system", true}},
      Json{{"label_id", "INBOX"}, {"name", "Inbox"}, {"unread_count", 5}, {"is_system", true}},
      Json{{"label_id", "Label_2"}},
  };
  EXPECT_EQ(mailFolderChips(folders), (std::vector<MailFolderChip>{{"INBOX", "Hộp thư đến  5"},
                                                                   {"SENT", "Đã gửi"},
                                                                   {"Label_1", "Hoá đơn  2"},
                                                                   {"Label_2", "Label_2"}}));
  // No folders at all gives three standard chips; a list holding just a user's label, as in the
  // next check, is not filled up with them.
  EXPECT_EQ(mailFolderChips({}), (std::vector<MailFolderChip>{{"INBOX", "Hộp thư đến"}, {"SENT", "Đã gửi"}, {"STARRED", "Gắn sao"}}));
  EXPECT_EQ(mailFolderChips({Json{{"label_id", "Label_9"}, {"name", "Riêng"}}}), (std::vector<MailFolderChip>{{"Label_9", "Riêng"}}));
}

// The widths fit a share of 42 percent held between 320 and 460: 900 gives 378, 760 would give
// 319.2 and is raised, 2000 would give 840 and is capped.
TEST(MailBoxRulesTest, TheListWidthAndTheSwitcherValues) {
  EXPECT_EQ(mailListWidth(760), 320);
  EXPECT_EQ(mailListWidth(900), 378);
  EXPECT_EQ(mailListWidth(2000), 460);
  // The value is split at the first colon, so an id may itself contain colons.
  const AccountChoice chosen = accountChoiceOf("gmail:a:b");
  EXPECT_FALSE(chosen.connect);
  EXPECT_EQ(chosen.kind, "gmail");
  EXPECT_EQ(chosen.id, "a:b");
  // A leading plus asks to connect a new account of that kind.
  const AccountChoice connect = accountChoiceOf("+drive");
  EXPECT_TRUE(connect.connect);
  EXPECT_EQ(connect.kind, "drive");
}

TEST(MailBoxRulesTest, MessageParametersAndIdsAndTheWebAddress) {
  // A blank search leaves q out of the request instead of sending it empty.
  EXPECT_EQ(mailMessagesParams("7", "INBOX", "   "), (Json{{"account_id", "7"}, {"folder", "INBOX"}}));
  EXPECT_EQ(mailMessagesParams("7", "SENT", " từ:lan "), (Json{{"account_id", "7"}, {"folder", "SENT"}, {"q", "từ:lan"}}));
  EXPECT_EQ(mailMessageIdOf(Json{{"id", 5}}), "5");
  // message_id wins over id when both are present.
  EXPECT_EQ(mailMessageIdOf(Json{{"id", "x"}, {"message_id", "m"}}), "m");
  EXPECT_EQ(gmailWebAddress("a@b.vn", "/"), "https://mail.google.com/mail/u/a@b.vn/");
}

// Only the same prefix counts as already there, in any letter case, and such a subject is returned
// untouched. A missing subject still gets the prefix with its trailing space.
TEST(MailBoxRulesTest, SubjectsArePrefixedOnce) {
  EXPECT_EQ(prefixSubject("Re", "RE: x"), "RE: x");
  EXPECT_EQ(prefixSubject("Re", "Fwd: x"), "Re: Fwd: x");
  EXPECT_EQ(prefixSubject("Fwd", "fwd:x"), "fwd:x");
  const Json account{{"id", 3}, {"email", "me@congty.vn"}};
  EXPECT_EQ(mailDraftFor(MailComposeMode::reply, account, Json{{"from_email", "a@x.vn"}}).subject, "Re: ");
}

// To and Cc together give me, b, b, c, A and B. The user and the sender A are dropped ignoring
// letter case, but repeats are compared exactly, so the second b goes and B stays.
TEST(MailBoxRulesTest, ReplyAllCopiesEveryOtherAddressOnce) {
  const Json account{{"id", 3}, {"email", "Me@congty.vn"}};
  const Json source{{"from_email", "a@x.vn"},
                    {"subject", " Báo giá "},
                    {"to", Json::array({Json{{"email", "me@congty.vn"}}, Json{{"email", "b@x.vn"}}})},
                    {"cc", "b@x.vn; c@x.vn, A@x.vn, B@x.vn"}};
  const MailDraft all = mailDraftFor(MailComposeMode::replyAll, account, source);
  EXPECT_EQ(all.to, "a@x.vn");
  EXPECT_EQ(all.cc, "b@x.vn, c@x.vn, B@x.vn") << "a repeated text once, another letter case again; never the user or To";
  EXPECT_TRUE(all.showCopies);
  EXPECT_EQ(all.subject, "Re: Báo giá");
  const MailDraft alone = mailDraftFor(MailComposeMode::replyAll, account, Json{{"from_email", "a@x.vn"}, {"to", "me@congty.vn"}});
  EXPECT_EQ(alone.cc, "");
  EXPECT_FALSE(alone.showCopies);
  EXPECT_EQ(mailDraftFor(MailComposeMode::forward, account, source).subject, "Fwd: Báo giá");
  // References in the subject are decoded first, because the draft's subject is plain text.
  EXPECT_EQ(mailDraftFor(MailComposeMode::reply, account, Json{{"subject", "A &amp; B&mdash;C"}}).subject, "Re: A & B\u2014C");
  EXPECT_EQ(mailDraftFor(MailComposeMode::forward, account, source).to, "");
  const MailDraft fresh = mailDraftFor(MailComposeMode::newMessage, account, Json());
  EXPECT_EQ(fresh.subject, "");
  EXPECT_EQ(fresh.from, "Me@congty.vn");
}

// The quotes are compared whole because they become part of the mail that is sent. The subject A
// &amp; B must come out escaped once, not as &amp;amp;.
TEST(MailBoxRulesTest, BothQuotesReadExactlyAndEscapeTheSender) {
  LocalZone zone("Asia/Ho_Chi_Minh");
  const Json source{{"from_name", "Lan <Anh> & Co"},
                    {"from_email", "lan@khach.vn"},
                    {"subject", "A &amp; B"},
                    {"to", Json::array({Json{{"email", "me@congty.vn"}, {"name", "Tôi"}}})},
                    {"received_at", "2025-07-03T09:05:00Z"},
                    {"body_html", "<p>Xin chào</p>"}};
  // Unescaped, the part <Anh> would be read as a tag and disappear from the quote.
  EXPECT_EQ(mailQuoteSender(source), "Lan &lt;Anh&gt; &amp; Co &lt;lan@khach.vn&gt;");
  EXPECT_EQ(mailReplyQuote(source),
            "<br><div class=\"gmail_quote\"><div style=\"color:#5f6368;font-size:13px\">Vào 16:05 03/07/2025, "
            "Lan &lt;Anh&gt; &amp; Co &lt;lan@khach.vn&gt; đã viết:</div><blockquote class=\"gmail_quote\" "
            "style=\"margin:4px 0 0 .8ex;border-left:1px solid #ccc;padding-left:1ex\"><p>Xin chào</p></blockquote></div>");
  EXPECT_EQ(mailForwardQuote(source),
            "<br><div class=\"gmail_quote\"><div style=\"color:#5f6368;font-size:13px\">---------- Thư chuyển tiếp "
            "----------<br>Từ: Lan &lt;Anh&gt; &amp; Co &lt;lan@khach.vn&gt;<br>Ngày: 16:05 03/07/2025<br>Tiêu đề: A &amp; B"
            "<br>Đến: Tôi &lt;me@congty.vn&gt;</div><br><p>Xin chào</p></div>");
  const Json undated{{"from_email", "x@y.vn"}, {"body_html", "<script>x()</script>"}, {"body_text", "a <b>\nc"}};
  // Position 0 means the quote begins with this text. Without a date its place stays empty, and
  // without a name the address stands alone, with no angle brackets.
  EXPECT_EQ(mailReplyQuote(undated).find("<br><div class=\"gmail_quote\"><div style=\"color:#5f6368;font-size:13px\">Vào , x@y.vn đã"), 0u);
  EXPECT_EQ(quotedMailBody(undated), "a &lt;b&gt;<br>c") << "a body of only a script is quoted from its text";
  EXPECT_NE(mailForwardQuote(undated).find("<br>Ngày: <br>"), std::string::npos);
  EXPECT_EQ(quotedMailBody(Json{{"body_html", "<p onclick=x()>a</p><script>b"}}), "<p>a</p>") << "quotes pass the sanitiser";
}

// An empty body is refused for a new message but accepted for a forward, where the quoted mail is
// content enough. Recipients of only spaces count as missing.
TEST(MailBoxRulesTest, TheSendRequestIsCheckedAndCarriesTheThreadOnlyInReplies) {
  const Json account{{"id", 3}, {"email", "me@congty.vn"}};
  const Json source{{"from_email", "a@x.vn"}, {"thread_id", "t1"}, {"body_text", "gốc"}};
  EXPECT_EQ(*mailSendPlan(MailComposeMode::newMessage, account, Json(), "  ", "", "", "", "<p>x</p>", false).refusal,
            "Nhập người nhận");
  EXPECT_EQ(*mailSendPlan(MailComposeMode::newMessage, account, Json(), "a@x.vn", "", "", "", "", true).refusal,
            "Nhập nội dung thư");
  const MailSendPlan forward = mailSendPlan(MailComposeMode::forward, account, source, "b@x.vn", "", "", "Fwd: s", "", true);
  // Stops the test here on a refusal, since the checks below read the request.
  ASSERT_FALSE(forward.refusal);
  EXPECT_FALSE(forward.request.contains("thread_id"));
  EXPECT_EQ(forward.request["body_html"], mailForwardQuote(source));
  const MailSendPlan reply =
      mailSendPlan(MailComposeMode::reply, account, source, " a@x.vn ", " c@x.vn ", " ", " Re: s ", "<p>ok</p>", false);
  ASSERT_FALSE(reply.refusal);
  // Comparing the whole object also proves that a blank bcc adds no key. The fields are trimmed,
  // the account id stays a number, and the quote follows the typed text.
  EXPECT_EQ(reply.request, (Json{{"account_id", 3},
                                 {"to", "a@x.vn"},
                                 {"cc", "c@x.vn"},
                                 {"subject", "Re: s"},
                                 {"body_html", "<p>ok</p>" + mailReplyQuote(source)},
                                 {"thread_id", "t1"}}));
  // An empty thread id is left out, even in a reply.
  EXPECT_FALSE(mailSendPlan(MailComposeMode::reply, account, Json{{"thread_id", ""}}, "a", "", "", "", "x", false)
                   .request.contains("thread_id"));
}

// The format is chosen before rounding: 99.96 is below a hundred, so it keeps its decimal and
// reads 100.0. A null size counts as zero.
TEST(MailBoxRulesTest, GigabytesAreWholeFromAHundredUp) {
  const double gb = 1073741824.0;
  EXPECT_EQ(formatGigabytes(Json(5 * gb)), "5.0 GB");
  EXPECT_EQ(formatGigabytes(Json(150 * gb)), "150 GB");
  EXPECT_EQ(formatGigabytes(Json(99.96 * gb)), "100.0 GB");
  EXPECT_EQ(formatGigabytes(Json()), "0.0 GB");
}

}  // namespace
}  // namespace qv::documents
