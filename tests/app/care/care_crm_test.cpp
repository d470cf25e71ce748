// How the customer card reads a conversation's detail, and the contact history fetched for its
// user id from the scripted server (tests/server/fixtures/api/get_contact_history.json).
#include <gtest/gtest.h>

#include "app/channels/care/care_crm.h"
#include "tests/app/care/care_test_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::care {
namespace {


// Reads one full detail first, then a table of sparse or malformed ones. The same function has to
// cope with maps in different places, blank values and values of the wrong type.
TEST(CustomerCrmTest, TheDetailsMapsAndCleanValuesGiveTheRowsInOrder) {
  ASSERT_TRUE(test::kTokyoZone);
  // The detail holds crm_info twice, inside customer_info with the status "Cũ" and directly under
  // metadata with "VIP". It also has a phone with spaces around it, a company that is the text
  // "null" and an empty district.
  const Json detail = Json::parse(R"({
    "metadata": {"customer_info": {"phone": " 0909123456 ", "email": "hoa@example.com", "gender": "female",
                                   "birthday": "12/03/1990", "company": "null", "address_detail": "12 Lê Lợi",
                                   "address": {"ward": "Bến Nghé", "district": "", "province": "TP HCM"},
                                   "source": "Facebook", "user_id": 77, "crm_info": {"customer_status": "Cũ"}},
                 "crm_info": {"customer_status": "VIP", "priority": "Cao", "customer_value_vnd": 1250000,
                              "staff_assignees_display": "Trần Minh", "crm_notes": "Thích giao buổi chiều",
                              "next_contact_at": "2026-12-30T03:00:00Z"}}})");
  const CustomerCrm crm = customerCrmOf(detail);
  // The phone is trimmed, and there is no company row because the text "null" counts as no value.
  // Gender and birthday share one row. The address joins its parts with commas and skips the empty
  // district, so no double comma appears.
  EXPECT_EQ(crm.rows, (std::vector<CrmRow>{{"Điện thoại", "0909123456", true},
                                           {"Email", "hoa@example.com", true},
                                           {"Cá nhân", "Nữ · 12/03/1990", false},
                                           {"Địa chỉ", "12 Lê Lợi, Bến Nghé, TP HCM", true},
                                           {"Nguồn", "Facebook", false},
                                           {"Phụ trách", "Trần Minh", false}}));
  EXPECT_EQ(crm.chips, (std::vector<CrmChip>{{"Trạng thái", "VIP"}, {"Ưu tiên", "Cao"}, {"Giá trị", "1.250.000 ₫"}}))
      << "the metadata's crm_info wins";
  EXPECT_EQ(crm.notes, "Thích giao buổi chiều");
  // The user id arrives as the number 77 but is kept as text, the form contactHistoryProvider
  // takes.
  EXPECT_EQ(crm.userId, "77");
  // The next contact stays as the server wrote it here; turning it into local time is left to the
  // display.
  EXPECT_EQ(crm.nextContact, "2026-12-30T03:00:00Z");

  struct Case {
    const char* what;
    const char* detail;
    bool empty;
    std::vector<CrmRow> rows;
  };
  // A next contact alone still counts as an empty card. The gender is matched in its exact
  // lower-case form, so "MALE" gives no row, and a gender of "null" leaves the birthday alone in
  // its row. A customer_info that is a string is passed over for the one under metadata.
  const std::vector<Case> cases{
      {"only the next contact", R"({"customer_info": {"crm_info": {"next_contact_at": "2026-12-30"}}})", true, {}},
      {"a gender in capitals", R"({"customer_info": {"gender": "MALE"}})", true, {}},
      {"a gender of null", R"({"customer_info": {"gender": "null", "birthday": "1990"}})", false,
       {{"Cá nhân", "1990", false}}},
      {"only a province", R"({"customer_info": {"address": {"province": "Huế"}}})", false, {{"Địa chỉ", "Huế", true}}},
      {"a string for a map", R"({"customer_info": "Hoa", "metadata": {"customer_info": {"company": "ACME"}}})", false,
       {{"Công ty", "ACME", false}}},
  };
  for (const Case& c : cases) {
    const CustomerCrm read = customerCrmOf(Json::parse(c.detail));
    EXPECT_EQ(read.empty(), c.empty) << c.what;
    EXPECT_EQ(read.rows, c.rows) << c.what;
  }
  // The value chip needs a number above zero: the text "1000" gives none, and neither does 0.
  EXPECT_TRUE(customerCrmOf(Json::parse(R"({"metadata": {"crm_info": {"customer_value_vnd": "1000"}}})")).chips.empty());
  EXPECT_TRUE(customerCrmOf(Json::parse(R"({"metadata": {"crm_info": {"customer_value_vnd": 0}}})")).chips.empty());
  // The nullptr becomes a JSON null, so a conversation without a detail gives an empty card and no
  // exception.
  EXPECT_TRUE(customerCrmOf(nullptr).empty());
}

TEST(CustomerCrmTest, AContactRecordReadsAsItsTimelineEntry) {
  const Json full{{"subject", "Gọi lại"}, {"contact_method_display", "Điện thoại"}, {"contact_person", "Minh"},
                  {"created_at", "2026-12-27T08:30:00Z"}, {"outcome", "   "}, {"description", "Hẹn mai"}};
  EXPECT_EQ(contactTitle(full), "Gọi lại");
  // The order here is method, person, time, with the date before the clock; contactHistoryLines in
  // the call centre puts the time first. 08:30 UTC is 17:30 at +09:00.
  EXPECT_EQ(contactMetaLine(full), "Điện thoại · Minh · 27/12/2026 17:30");
  EXPECT_EQ(contactBody(full), "Hẹn mai") << "blank outcome: the description";
  EXPECT_EQ(contactTitle(Json::object()), "Liên hệ");
  EXPECT_EQ(contactMetaLine(Json{{"created_at", "hôm qua"}}), "hôm qua") << "a time that does not read, as written";
  // Without a zone the time counts as +07:00, so 09:00 is 02:00 UTC and shows as 11:00 at +09:00.
  EXPECT_EQ(contactMetaLine(Json{{"created_at", "2026-12-20 09:00:00"}}), "20/12/2026 11:00") << "no zone: +07:00";
  // With a blank outcome and no description there is no body at all.
  EXPECT_FALSE(contactBody(Json{{"outcome", " "}}));
}

// Gives the test a scope and a scripted server behind an open session. A failed assertion in SetUp
// keeps the test body from running.
class ContactHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fixture_.openSession()); }
  shell::test::ShellFixture fixture_;
};

// Follows one load from its loading state to the stored records, then looks at the request the
// server received, and last at a load that fails.
TEST_F(ContactHistoryTest, TheHistoryGoesAsAFormWithTheUserIdAndKeepsTheRecords) {
  Scope& scope = *fixture_.scope;
  // Held in a named variable, the handle lasts to the end of the test instead of ending with this
  // statement. The read right after it must still say loading.
  auto listening = scope.listen(contactHistoryProvider("77"), [](const ContactHistoryLoad&) {});
  EXPECT_TRUE(scope.read(contactHistoryProvider("77")).loading());
  // The reply arrives through the main loop, so the loop has to be pumped; the guard time ends the
  // wait if nothing comes.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return !scope.read(contactHistoryProvider("77")).loading(); }, nullptr,
                                  shell::test::kWaitGuardSeconds));
  const ContactHistoryLoad load = scope.read(contactHistoryProvider("77"));
  ASSERT_TRUE(load.entries);
  EXPECT_EQ(load.entries->size(), 2u) << "what is no map is left out";
  // Stays null when no request matches, which the is_object check below turns into a clear
  // failure. If several match, the last one is kept.
  Json request;
  for (const Json& r : fixture_.server.requests()) {
    if (r.value("path", "") == "/api/v1/app/api" && r.value("action", "") == "get_contact_history") request = r;
  }
  ASSERT_TRUE(request.is_object());
  // The loop below reads a list of name and value pairs, so the shape is checked before it.
  ASSERT_TRUE(request.value("fields", Json()).is_array()) << "sent as a form body";
  Json fields = Json::object();
  // Turns the pairs into one object so that the fields can be looked up by name.
  for (const Json& field : request["fields"]) fields[field.value("name", "")] = field.value("value", "");
  // The user id travels under the name farmer_id, and the numbers are sent as text, as form fields
  // are.
  EXPECT_EQ(fields.value("farmer_id", ""), "77");
  EXPECT_EQ(fields.value("page", ""), "1");
  EXPECT_EQ(fields.value("limit", ""), "5");

  // The failure is scripted before the second listen, and another id is used because "77" already
  // holds a finished load.
  fixture_.server.script(shell::test::failWith("api", "get_contact_history", 500));
  auto failing = scope.listen(contactHistoryProvider("78"), [](const ContactHistoryLoad&) {});
  ASSERT_TRUE(qv::test::pumpUntil([&] { return scope.read(contactHistoryProvider("78")).error.has_value(); }, nullptr,
                                  shell::test::kWaitGuardSeconds));
  // A failed load must carry a message the screen can show, not just an empty error.
  EXPECT_FALSE(scope.read(contactHistoryProvider("78")).error->empty());
}

}  // namespace
}  // namespace qv::care
