// The people picker over a real account against the scripted server: the lists it reads and
// caches, choosing in its three modes, the server search after quiet typing, and the
// conversation requests the list header makes of its result.
#include <gtkmm/entry.h>
#include <gtkmm/revealer.h>
#include <gtkmm/scrollbar.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_member_candidates.h"
#include "app/chat/conversations/conversations_people_picker.h"
#include "engine/toolkit/toolkit_revealer_content.h"
#include "tests/app/chat/conversations/conversations_test_support.h"

namespace qv::chat {
namespace {

using qv::test::findByName;
using qv::test::findByText;

// The chat requests scripted here share this one path, so the scripts and requestsOf tell them
// apart by their action.
constexpr const char* kChatPath = "/api/v1/app/api-chat";

// Wraps data in the envelope the chat answers arrive in. The same shape is what the picker's cache
// holds, which is why the last test can seed the settings table with it.
Json success(Json data) { return {{"status", "success"}, {"data", std::move(data)}}; }

TEST(MemberCandidatesTest, EmployeesComeFirstAndContactsAddOnlyNewPeople) {
  // Each entry tries one rule. Number 7 and text "7" are the same person, so the contact "Trùng"
  // is dropped; c2 keeps its first group; the entry without an id disappears. Names fall back to
  // the username, then the phone for c1, whose empty email is passed over. An is_online of text
  // "true" does not count as online.
  const Json answer = {{"data",
                        {{"employees",
                          {{{"id", 7}, {"display_name", " Lê Văn An "}, {"email", "an@x.vn"}, {"avatar", "/up/a.png"}, {"is_online", true}},
                           {{"id", "u2"}, {"username", "binh"}, {"phone", "090"}, {"avatar", "no-avatar.png"}},
                           {{"name", "no id"}}}},
                         {"groups",
                          {{{"label", "Khách"},
                            {"contacts",
                             {{{"id", "7"}, {"name", "Trùng"}},
                              {{"id", "c1"}, {"phone", "091"}, {"email", ""}, {"image", "https://cdn.x/c1.png"}},
                              {{"id", "c2"}, {"name", "Đào"}, {"role_label", "Quản lý"}, {"is_online", "true"}}}}},
                           {{"label", "Đối tác"}, {"contacts", {{{"id", "c2"}, {"name", "Đào khác"}}}}}}}}}};
  const auto people = parseMemberCandidates(answer, "http://srv.test/");
  ASSERT_TRUE(people.has_value());
  std::vector<std::string> summary;
  for (const MemberCandidate& p : *people) {
    summary.push_back(p.id + "|" + p.name + "|" + p.subtitle.value_or("-") + "|" + p.avatarUrl.value_or("-") + "|" +
                      p.group.value_or("-") + "|" + (p.online ? "on" : "off"));
  }
  // The order is by shown name, not by source: 091, binh, Đào, Lê Văn An. Plain byte order would
  // put "Lê" before "binh" and "Đào" last, so case and Vietnamese letters have to be compared as a
  // reader would.
  EXPECT_EQ(summary, (std::vector<std::string>{
                         "c1|091|091|https://cdn.x/c1.png|Khách|off",
                         "u2|binh|090|-|-|off",
                         "c2|Đào|Quản lý|-|Khách|off",
                         "7|Lê Văn An|an@x.vn|http://srv.test/up/a.png|-|on",
                     }));
  EXPECT_FALSE(parseMemberCandidates(Json{{"employees", "none"}}, "").has_value()) << "a list that is not one fails";
  // No lists at all is an empty answer, not a failed one, unlike the malformed list above: the
  // result holds a value with nobody in it.
  EXPECT_TRUE(parseMemberCandidates(Json::object(), "")->empty());
}

TEST(MemberCandidatesTest, AnUnnamedGroupTakesTheLastWordsOfTheFirstThreeChosen) {
  // "Lê Văn An" gives "An" and "Trần Bình" gives "Bình"; a one-word name is used whole, and the
  // fourth person adds nothing.
  EXPECT_EQ(defaultGroupName({"Lê Văn An", "Trần Bình", "Chi", "Phạm Dũng"}), "An, Bình, Chi");
  // Adding members asks another action than a new chat does, so each answer is kept under its own
  // key and neither overwrites the other.
  EXPECT_EQ(memberCandidatesCacheKey(PickerMode::addMembers), std::string("contacts.cache"));
  EXPECT_EQ(memberCandidatesCacheKey(PickerMode::newChat), std::string("employees.cache"));
}

class PeoplePickerTest : public test::PanelWindowTest {
 protected:
  // Call it after open() and before the picker opens, so that the first request already meets
  // these answers.
  void scriptLists() {
    const Json employees = success({{"employees",
                                     {{{"id", "u2"}, {"display_name", "Lan Anh"}, {"email", "lan@x.vn"}},
                                      {{"id", "u3"}, {"display_name", "Trần Văn Bình"}, {"email", "binh@x.vn"}, {"is_online", true}},
                                      {{"id", "u4"}, {"display_name", "Phạm Chi"}}}}});
    const Json contacts = success({{"groups",
                                    {{{"label", "Nhân viên"},
                                      {"contacts", {{{"id", "u2"}, {"name", "Lan Anh"}}, {{"id", "u3"}, {"name", "Trần Văn Bình"}}}}}}}});
    // u9 is in neither of the lists above, so a row for this person can only come from the second
    // get_chat_contacts answer. The contacts rule, limited to one use, has to stand before this
    // one for that.
    const Json found = success({{"groups", {{{"label", "Nhân viên"}, {"contacts", {{{"id", "u9"}, {"name", "Ngô Tìm Thấy"}}}}}}}});
    fixture().server.script(Json::array({
        {{"path", kChatPath}, {"action", "get_company_employees"}, {"status", 200}, {"body", employees}},
        {{"path", kChatPath}, {"action", "get_chat_contacts"}, {"times", 1}, {"status", 200}, {"body", contacts}},
        {{"path", kChatPath}, {"action", "get_chat_contacts"}, {"status", 200}, {"body", found}},
        {{"path", kChatPath}, {"action", "create_direct_conversation"}, {"status", 200},
         {"body", success({{"conversation", {{"id", "d9"}, {"name", "Lan Anh"}}}})}},
        {{"path", kChatPath}, {"action", "create_conversation"}, {"status", 200},
         {"body", success({{"conversation", {{"id", "g9"}, {"name", "Nhóm"}}}})}},
    }));
  }
  // Gives the body of each matching request in the order received, or the whole request when it
  // has no body. Every call reads the server's log anew, so it can be polled inside waitFor.
  std::vector<Json> requestsOf(const std::string& action) {
    std::vector<Json> found;
    for (const Json& r : fixture().server.requests()) {
      if (r.value("action", "") == action) found.push_back(r.contains("body") ? r["body"] : r);
    }
    return found;
  }
  // Clicks the named header button and waits for the window with this title. It uses EXPECT
  // because ASSERT needs a function returning void; on failure it returns null, as it does for a
  // window of another type, so callers assert on the result.
  AddMembersDialog* openFromHeader(ConversationListPanel& panel, const std::string& button, const std::string& title) {
    Gtk::Widget* open = nullptr;
    EXPECT_TRUE(waitFor([&] { return (open = findByName(&panel, button)) != nullptr; })) << button;
    if (!open || !qv::test::click(*open)) return nullptr;
    Gtk::Window* window = nullptr;
    EXPECT_TRUE(waitFor([&] { return (window = openWindow(title)) != nullptr; })) << title;
    return dynamic_cast<AddMembersDialog*>(window);
  }
  // Clicks the candidate's row once it is mapped; false means it never appeared or the click
  // failed. Choices add up, so calling it twice with different names selects both.
  bool choose(AddMembersDialog& dialog, const std::string& name) {
    Gtk::Widget* row = nullptr;
    EXPECT_TRUE(waitFor([&] { return (row = findByName(&dialog, name)) != nullptr && row->get_mapped(); })) << name;
    // A mapped row may not have been laid out yet; waiting for a frame gives the click a real
    // position.
    if (row) qv::test::waitForFrame(*row);
    return row && qv::test::click(*row);
  }
};

TEST_F(PeoplePickerTest, ANewChatWithOnePersonOpensTheDirectConversation) {
  open();
  scriptLists();
  ConversationListPanel& panel = showPanel();
  AddMembersDialog* dialog = openFromHeader(panel, "Trò chuyện mới", "Cuộc trò chuyện mới");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(choose(*dialog, "Lan Anh"));
  EXPECT_TRUE(waitFor([&] { return findByText(dialog, "1 người → nhắn riêng") != nullptr; }));
  EXPECT_FALSE(dialog->body().showsGroupName());
  Gtk::Widget* start = findByName(dialog, "Bắt đầu chat");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(qv::test::click(*start));
  EXPECT_TRUE(waitFor([&] { return requestsOf("create_direct_conversation").size() == 1; }));
  EXPECT_EQ(requestsOf("create_direct_conversation").front().value("target_user_id", ""), "u2");
  // The id comes from the scripted answer: d9 belongs to the direct conversation and g9 to the
  // group, so the value also tells which request opened it.
  EXPECT_TRUE(waitFor([&] { return fixture().scope->read(openConversationIdProvider) == std::optional<std::string>("d9"); }));
  EXPECT_TRUE(requestsOf("create_conversation").empty());
  // The answer was kept for the next opening.
  EXPECT_TRUE(settingValue("employees.cache").has_value());
}

TEST_F(PeoplePickerTest, TwoPeopleInANewChatMakeAGroupNamedAfterThem) {
  open();
  scriptLists();
  ConversationListPanel& panel = showPanel();
  AddMembersDialog* dialog = openFromHeader(panel, "Trò chuyện mới", "Cuộc trò chuyện mới");
  ASSERT_NE(dialog, nullptr);
  // Bình is chosen before Lan Anh, against the alphabetical order, so the ids and the name below
  // show whether the order of choosing survives.
  ASSERT_TRUE(choose(*dialog, "Trần Văn Bình"));
  ASSERT_TRUE(choose(*dialog, "Lan Anh"));
  Gtk::Widget* confirm = nullptr;
  // The count in the label shows that both choices have been taken in before the button is
  // clicked.
  ASSERT_TRUE(waitFor([&] { return (confirm = findByName(dialog, "Tạo nhóm (2)")) != nullptr; }));
  EXPECT_TRUE(dialog->body().showsGroupName());
  EXPECT_NE(findByText(dialog, "Nhiều người → tạo nhóm"), nullptr);
  qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("people-picker-light"));
  ASSERT_TRUE(qv::test::click(*confirm));
  ASSERT_TRUE(waitFor([&] { return requestsOf("create_conversation").size() == 1; }));
  const Json body = requestsOf("create_conversation").front();
  EXPECT_EQ(body["participant_ids"], Json({"u3", "u2"})) << "in the order they were chosen";
  // Nothing was typed as a name, so the default is sent: the last words of "Trần Văn Bình" and
  // "Lan Anh".
  EXPECT_EQ(body["name"], "Bình, Anh");
  EXPECT_TRUE(waitFor([&] { return fixture().scope->read(openConversationIdProvider) == std::optional<std::string>("g9"); }));
}

TEST_F(PeoplePickerTest, ANewGroupNeedsTwoPeople) {
  open();
  scriptLists();
  ConversationListPanel& panel = showPanel();
  AddMembersDialog* dialog = openFromHeader(panel, "Tạo nhóm", "Tạo nhóm");
  ASSERT_NE(dialog, nullptr);
  // One person is enough in a new chat, where it means a direct conversation, but not in this
  // mode: the button stays off at one and comes on at two.
  ASSERT_TRUE(choose(*dialog, "Phạm Chi"));
  EXPECT_TRUE(waitFor([&] { return findByText(dialog, "Chọn ít nhất 2 người") != nullptr; }));
  EXPECT_FALSE(dialog->body().canConfirm());
  ASSERT_TRUE(choose(*dialog, "Lan Anh"));
  EXPECT_TRUE(waitFor([&] { return findByText(dialog, "Đã chọn 2 người") != nullptr; }));
  EXPECT_TRUE(dialog->body().canConfirm());
}

TEST_F(PeoplePickerTest, AddingMembersShowsCurrentMembersAndSearchesTheServerAfterQuietTyping) {
  open();
  scriptLists();
  ConversationListPanel& panel = showPanel();
  // Two layers: the outer one is empty until the callback has run, the inner one is the picker's
  // own answer, which may be none. A single optional could not tell "not called yet" from "called
  // without a result".
  std::optional<std::optional<MemberPickResult>> result;
  AddMembersDialog* dialog = showAddMembersDialog(
      panel, PickerMode::addMembers, [&](std::optional<MemberPickResult> r) { result = std::move(r); }, {"u2"});
  ASSERT_NE(dialog, nullptr);
  Gtk::Widget* member = nullptr;
  ASSERT_TRUE(waitFor([&] { return (member = findByName(dialog, "Lan Anh")) != nullptr; }));
  EXPECT_NE(findByText(member, "Đã tham gia"), nullptr);
  EXPECT_FALSE(member->get_sensitive()) << "a current member cannot be chosen";
  // The opening's own request has to be in before any typing, since the counts below start from
  // it.
  ASSERT_TRUE(waitFor([&] { return !requestsOf("get_chat_contacts").empty(); }));

  Gtk::Entry* search = dialog->body().searchField();
  ASSERT_NE(search, nullptr);
  search->set_text("T");
  // 400 ms is past the 350 ms wait, so a search for one character would have been sent by now if
  // it were going to be.
  clock_->advance(400);
  settle();
  EXPECT_EQ(requestsOf("get_chat_contacts").size(), 1u) << "one character filters locally only";
  EXPECT_TRUE(waitFor([&] { return findByName(dialog, "Trần Văn Bình") != nullptr && findByName(dialog, "Lan Anh") == nullptr; }));

  search->set_text("Tìm");
  clock_->advance(349);
  settle();
  EXPECT_EQ(requestsOf("get_chat_contacts").size(), 1u) << "nothing is asked before 350 ms of quiet";
  // 349 + 1 reaches exactly 350 ms. The test moves the clock itself, so the limit can be checked
  // to the millisecond.
  clock_->advance(1);
  ASSERT_TRUE(waitFor([&] { return requestsOf("get_chat_contacts").size() == 2; }));
  EXPECT_EQ(requestsOf("get_chat_contacts").back().value("search_query", ""), "Tìm");
  EXPECT_TRUE(waitFor([&] { return findByName(dialog, "Ngô Tìm Thấy") != nullptr; }));

  ASSERT_TRUE(choose(*dialog, "Ngô Tìm Thấy"));
  Gtk::Widget* add = nullptr;
  ASSERT_TRUE(waitFor([&] { return (add = findByName(dialog, "Thêm")) != nullptr && add->get_sensitive(); }));
  ASSERT_TRUE(qv::test::click(*add));
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
  ASSERT_TRUE(result->has_value());
  // Adding members carries no group name, hence the nullopt beside the chosen id.
  EXPECT_EQ(**result, (MemberPickResult{{"u9"}, std::nullopt}));
}

TEST_F(PeoplePickerTest, RowsAndChipsShowTheCandidatesPicturesAndChipsThatFitHaveNoScrollBar) {
  open();
  const Json employees = success({{"employees", {{{"id", "u2"}, {"display_name", "Lan Anh"}, {"avatar", "/files/u2.png"}},
                                                 {{"id", "u3"}, {"display_name", "Bình"}, {"avatar", "/files/u3.png"}}}}});
  fixture().server.script(Json::array(
      {{{"path", kChatPath}, {"action", "get_company_employees"}, {"status", 200}, {"body", employees}}}));
  ConversationListPanel& panel = showPanel();
  AddMembersDialog* dialog = openFromHeader(panel, "Trò chuyện mới", "Cuộc trò chuyện mới");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(choose(*dialog, "Bình"));
  ASSERT_TRUE(choose(*dialog, "Lan Anh"));
  const auto asked = [&](const std::string& path) {
    for (const Json& r : fixture().server.requests()) {
      if (r.value("path", "") == path) return true;
    }
    return false;
  };
  // Neither person is in the users table: the pictures can only come from the candidates.
  EXPECT_TRUE(waitFor([&] { return asked("/files/u2.png") && asked("/files/u3.png"); }));
  settle();
  Gtk::Widget* chipName = findByText(dialog, "Bình");
  Gtk::ScrolledWindow* chips = nullptr;
  // The name stands both in the list's row and on the chip. Climbing from each match to a scroller
  // that never scrolls vertically finds the chips' strip and passes over the list.
  for (Gtk::Widget* w : qv::test::findAllByText(dialog, "Bình")) {
    for (Gtk::Widget* up = w; up && !chips; up = up->get_parent()) {
      auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(up);
      if (scroller && scroller->property_vscrollbar_policy().get_value() == Gtk::POLICY_NEVER) chips = scroller;
    }
  }
  ASSERT_NE(chipName, nullptr);
  ASSERT_NE(chips, nullptr) << "the chosen people's chips";
  Gtk::Scrollbar* bar = chips->get_hscrollbar();
  EXPECT_TRUE(!bar || !bar->get_mapped()) << "two chips fit: no scroll bar under them";
}

// Every choice builds the chips and the group name's line anew: the ones replaced are freed, and the
// name field, kept across builds, keeps what was typed.
TEST_F(PeoplePickerTest, EachChoiceFreesTheChipsAndNameLineItReplacesAndKeepsTheTypedName) {
  open();
  scriptLists();
  ConversationListPanel& panel = showPanel();
  AddMembersDialog* dialog = openFromHeader(panel, "Trò chuyện mới", "Cuộc trò chuyện mới");
  ASSERT_NE(dialog, nullptr);
  // What the revealer around widget shows now (its content box stays; what is in it changes).
  const auto revealed = [](Gtk::Widget* widget) -> Gtk::Widget* {
    auto* revealer = widget ? dynamic_cast<Gtk::Revealer*>(widget->get_ancestor(GTK_TYPE_REVEALER)) : nullptr;
    if (!revealer) return nullptr;
    const std::vector<Gtk::Widget*> shown = revealerContent(*revealer).get_children();
    return shown.empty() ? nullptr : shown.front();
  };
  // Probes are held by pointer so that they stay in place while the vector grows.
  std::vector<std::unique_ptr<qv::test::FinalizeProbe>> replaced;
  ASSERT_TRUE(choose(*dialog, "Trần Văn Bình"));
  Gtk::Widget* chips = nullptr;
  ASSERT_TRUE(waitFor([&] { return (chips = revealed(findByName(dialog, "Bỏ chọn"))) != nullptr; }));
  // The probe has to be set before the next choice, which replaces this chip row.
  replaced.push_back(std::make_unique<qv::test::FinalizeProbe>(*chips));
  ASSERT_TRUE(choose(*dialog, "Lan Anh"));
  ASSERT_TRUE(waitFor([&] { return dialog->body().showsGroupName(); }));
  Gtk::Widget* name = nullptr;
  ASSERT_TRUE(waitFor([&] { return (name = findByName(dialog, "Tên nhóm (không bắt buộc)")) != nullptr; }));
  ASSERT_TRUE(qv::test::typeText(*name, "Nhom A"));
  settle();
  replaced.push_back(std::make_unique<qv::test::FinalizeProbe>(*revealed(findByName(dialog, "Bỏ chọn"))));
  replaced.push_back(std::make_unique<qv::test::FinalizeProbe>(*revealed(name)));
  // Kept apart from the others because the opposite is expected of it: the field must outlive the
  // line that held it.
  qv::test::FinalizeProbe field(*name);
  ASSERT_TRUE(choose(*dialog, "Phạm Chi"));
  EXPECT_TRUE(waitFor([&] { return findByName(dialog, "Tạo nhóm (3)") != nullptr; }));
  EXPECT_TRUE(waitFor([&] {
    return std::all_of(replaced.begin(), replaced.end(), [](const auto& probe) { return probe->finalized(); });
  })) << "a chip row or name line a choice replaced is still alive";
  // Has to stop the test here: if the field were freed, the cast below would use a dead widget.
  ASSERT_FALSE(field.finalized());
  EXPECT_EQ(static_cast<Gtk::Entry*>(name)->get_text(), "Nhom A");
}

TEST_F(PeoplePickerTest, AReopenedPickerShowsTheCachedListAndAppliesThePreselection) {
  open();
  // The server takes the request but never answers, so any row shown must come from the cache
  // seeded below.
  fixture().server.script(Json::array({{{"path", kChatPath}, {"action", "get_company_employees"}, {"silent", true}}}));
  sql("INSERT INTO settings (setting_key, setting_value) VALUES ('employees.cache', ?)",
      {success({{"employees", {{{"id", "u2"}, {"display_name", "Lan Anh"}}, {{"id", "u3"}, {"display_name", "Bình"}}}}}).dump()});
  ConversationListPanel& panel = showPanel();
  AddMembersDialog* dialog =
      showAddMembersDialog(panel, PickerMode::createGroup, [](std::optional<MemberPickResult>) {}, {}, {"u3", "nobody"});
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(waitFor([&] { return findByName(dialog, "Lan Anh") != nullptr; })) << "the cached list shows while the server is silent";
  EXPECT_EQ(dialog->body().selectedIds(), std::vector<std::string>{"u3"}) << "an id nobody has is not chosen";
}

}  // namespace
}  // namespace qv::chat
