// What the signing home reads of "sign_info" and how the history's parameters, badges, status
// looks and times are made, as tables of cases.
#include <gtest/gtest.h>

#include "app/approvals/signing/signing_history.h"
#include "app/approvals/signing/signing_home_info.h"

namespace qv::signing {
namespace {

// Each row hands one answer to four readers. An answer that has not arrived refuses nothing, but
// once it is there only a real true in "can_sign" lets the user sign, so both {} and "yes" refuse.
// The right to manage goes the other way: a missing value or 0 leaves it on, and the row with
// false turns it off.
TEST(SigningHomeRules, TheInfoAnswerIsReadAsTheServerSentIt) {
  const std::string dash = "\u2014";
  struct Case {
    const char* answer;  // none for "still loading"
    bool refuses;
    bool canManage;
    std::string signedCount;
    std::string pendingCount;
  };
  const Case cases[] = {
      {nullptr, false, true, dash, dash},
      {R"({})", true, true, dash, dash},
      {R"({"can_sign": "yes"})", true, true, dash, dash},
      {R"({"can_sign": true, "stats": {"signed": 0, "pending": null}})", false, true, "0", dash},
      {R"({"can_sign": true, "can_manage": false, "stats": {"signed": 12, "pending": "3"}})", false, false, "12", "3"},
      {R"({"can_sign": true, "can_manage": 0, "stats": []})", false, true, dash, dash},
  };
  for (const Case& c : cases) {
    // Keeps "no answer yet" apart from an empty answer, since the first must not refuse and the
    // second must.
    const std::optional<Json> info = c.answer ? std::optional<Json>(Json::parse(c.answer)) : std::nullopt;
    const std::string label = c.answer ? c.answer : "(loading)";
    EXPECT_EQ(signInfoRefusesSigning(info), c.refuses) << label;
    EXPECT_EQ(signInfoCanManage(info), c.canManage) << label;
    EXPECT_EQ(signInfoCount(info, "signed"), c.signedCount) << label;
    EXPECT_EQ(signInfoCount(info, "pending"), c.pendingCount) << label;
  }
  // Entries that are no objects are dropped and the rest move up, so "B" is at index 1 although it
  // was sent third. The numeric id 4 comes out as the text "4".
  const Json lists = Json::parse(
      R"({"certificates": [{"id": 4, "name": "A", "is_default": true}, 5, {"id": "x", "name": "B"}],
          "providers": [{"value": "v", "label": "V"}, "w"]})");
  const auto certificates = signInfoCertificates(lists);
  ASSERT_EQ(certificates.size(), 2u);
  EXPECT_EQ(certificates[0].id, "4");
  EXPECT_TRUE(certificates[0].isDefault);
  EXPECT_EQ(certificates[1].name, "B");
  ASSERT_EQ(signInfoProviders(lists).size(), 1u);
  EXPECT_TRUE(signInfoCertificates(std::nullopt).empty());
}

TEST(SigningHomeRules, HistoryParametersCarryOnlyWhatIsChosen) {
  // Comparing with an empty object proves that the keys are absent. A parameter sent with an empty
  // value would fail here.
  EXPECT_EQ(signHistoryParams("", ""), Json::object());
  EXPECT_EQ(signHistoryParams("", "   "), Json::object());
  EXPECT_EQ(signHistoryParams("failed", ""), (Json{{"status", "failed"}}));
  // The spaces around the search are cut and those inside it stay.
  EXPECT_EQ(signHistoryParams("signed", "  hợp đồng "), (Json{{"status", "signed"}, {"q", "hợp đồng"}}));
}

TEST(SigningHomeRules, BadgesStatusesAndNames) {
  // A long extension is shortened, "xlsxml" to "XLSX", and capitals also work beyond ASCII. The
  // last pair holds bytes that never occur in UTF-8 and must give an empty badge.
  const std::pair<const char*, const char*> badges[] = {
      {"pdf", "PDF"}, {"docx", "DOCX"}, {"xlsxml", "XLSX"}, {"", ""}, {"tệp", "TỆP"}, {"\xff\xfe", ""}};
  for (const auto& [extension, shown] : badges) EXPECT_EQ(extensionBadgeText(extension), shown) << extension;

  struct StatusCase {
    const char* status;
    const char* label;
    bool coloured;
    bool pending;
  };
  // A status outside the known ones is shown by its own text, without a colour and not as pending.
  const StatusCase statuses[] = {{"signed", "Đã ký", true, false},         {"pending", "Chờ ký", true, true},
                                 {"pending_client", "Chờ token", true, true}, {"failed", "Lỗi / huỷ", true, false},
                                 {"archived", "archived", false, false}};
  for (const StatusCase& c : statuses) {
    const SignHistoryStatusStyle style = signHistoryStatusStyle(c.status);
    EXPECT_EQ(style.label, c.label) << c.status;
    EXPECT_EQ(style.colour.has_value(), c.coloured) << c.status;
    EXPECT_EQ(signHistoryIsPending(c.status), c.pending) << c.status;
  }
  // The table only checks that a colour is there, so the equality of the two waiting statuses
  // needs its own line.
  EXPECT_EQ(signHistoryStatusStyle("pending_client").colour, signHistoryStatusStyle("pending").colour);

  EXPECT_EQ(signedCopyNameOf(Json{{"file_name", "a.pdf"}, {"signed_file_name", "a (đã ký).pdf"}}), "a (đã ký).pdf");
  EXPECT_EQ(signedCopyNameOf(Json{{"file_name", "a.pdf"}}), "a.pdf");
  // An empty signed name counts as a missing one.
  EXPECT_EQ(signedCopyNameOf(Json{{"file_name", "a.pdf"}, {"signed_file_name", ""}}), "a.pdf");
}

TEST(SigningHomeRules, TheTimeIsTheSigningElseTheCreationInLocalTime) {
  struct Case {
    Json session;
    const char* shown;
  };
  // An empty "signed_at" falls back to the creation, but an unreadable one does not: "không rõ"
  // gives no time although "created_at" is good. The date and time may be parted by a space or a
  // T, the seconds may be missing, and a number is not taken for a time.
  const Case cases[] = {
      {Json{{"signed_at", "2026-03-05 09:07:00"}, {"created_at", "2026-03-04 08:00:00"}}, "09:07 05/03/2026"},
      {Json{{"created_at", "2026-03-04T16:30:00"}}, "16:30 04/03/2026"},
      {Json{{"signed_at", ""}, {"created_at", "2026-12-31 23:59"}}, "23:59 31/12/2026"},
      {Json{{"signed_at", "không rõ"}, {"created_at", "2026-03-04 08:00:00"}}, ""},
      {Json{{"created_at", 1700000000}}, ""},
      {Json::object(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(signHistoryTimeText(c.session), c.shown) << c.session.dump();
}

}  // namespace
}  // namespace qv::signing
