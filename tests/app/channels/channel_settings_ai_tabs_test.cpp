// A channel's advanced AI and AI guard tabs, and the agent routing test, in real windows over a
// real account against the scripted server ("ai_options" and "test_routing" from
// tests/server/fixtures/api-channel, "agent_test" from api-ai-assist).
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>

#include "app/channels/settings/channel_settings_ui_agent_test.h"
#include "app/ui_kit/ui_kit_time_picker.h"
#include "tests/app/channels/channel_settings_page_support.h"

namespace qv::channels {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;
using test::ChannelSettingsPageTest;
using test::channelRule;
using test::kChannel;

// Works the AI and guard tabs and the routing test dialog with real clicks and keys in shown
// windows, then compares the model's adv settings, the visible widgets and the bodies the server
// took. A test opens a channel, picks a tab and, on the AI tab, waits for the options before
// touching chips. Widgets are looked up by name, and each press scrolls its target into view and
// settles before anything is read. The save button's text tells whether the page counts as
// changed.
class ChannelAiTabsTest : public ChannelSettingsPageTest {
 protected:
  // A reference into the live settings, not a copy. Indexing it with a key that is missing adds
  // that key as null, so whole-object checks are best made before single fields are read.
  Json& adv() { return model().settings()["adv"]; }
  Gtk::Entry& entry(const std::string& name) { return as<Gtk::Entry>("channel-input-" + name); }
  // Types text into the field as a user does: select all, then the keys.
  void retype(const std::string& name, const std::string& text) {
    Gtk::Entry& field = entry(name);
    // Clearing a filled field emits its own change, so the tab handles an empty value before the
    // first key arrives.
    field.set_text("");
    ASSERT_TRUE(qv::test::typeText(field, text)) << name;
    settle();
  }
  // Scrolls the tab's body so widget stands near its top, where a pointer can reach it.
  void reveal(Gtk::Widget& widget) {
    for (Gtk::Widget* up = widget.get_parent(); up; up = up->get_parent()) {
      auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(up);
      // Only the nearest scroller around the widget is moved; parents of other types are passed
      // over.
      if (!scroller) continue;
      // GTK puts a child that cannot scroll by itself into a viewport, so the real content may sit
      // one level deeper. The position has to be measured against that content, otherwise it would
      // shift with the current scroll offset.
      auto* viewport = dynamic_cast<Gtk::Bin*>(scroller->get_child());
      Gtk::Widget* content = viewport && viewport->get_child() ? viewport->get_child() : scroller->get_child();
      int x = 0, y = 0;
      widget.translate_coordinates(*content, 0, 0, x, y);
      // Leaves 60 px above the widget: y = 400 scrolls to 340, and y = 40 gives 0 instead of a
      // negative offset.
      scroller->get_vadjustment()->set_value(std::max(0, y - 60));
      settle();
      return;
    }
  }
  // Returns whether the click itself worked. The settle() afterwards lets handlers and redraws
  // finish, so callers can read the model straight away.
  bool press(Gtk::Widget& widget) {
    reveal(widget);
    const bool clicked = click(widget);
    settle();
    return clicked;
  }
  // Inverts the switch rather than setting it, so a caller that needs a certain state must look at
  // value() first.
  void flip(const std::string& row) { ASSERT_TRUE(press(switchOf(row))) << row; }
  void clickText(const std::string& text, Gtk::Widget* root = nullptr) {
    // Without a root the search covers the whole page host; a root limits it when the same text
    // could stand elsewhere too.
    Gtk::Widget* found = findByText(root ? root : static_cast<Gtk::Widget*>(host_), text);
    ASSERT_NE(found, nullptr) << text;
    ASSERT_TRUE(press(*found)) << text;
  }
  // adv without the general tab's own section, which the page opens on.
  Json ownAdv() {
    // A copy, so erasing the section leaves the model's settings alone.
    Json own = adv();
    own.erase("chatbot");
    return own;
  }
  ui::TimeOfDayPickerDialog* timePicker() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      // A dialog that was closed may still be listed as a toplevel, so only a mapped one counts as
      // open. The tests poll this for both the opening and the closing.
      if (auto* found = dynamic_cast<ui::TimeOfDayPickerDialog*>(w); found && w->get_mapped()) return found;
    }
    return nullptr;
  }
  // A press and release on the dial at the clock position (0 .. 11) at fraction of its radius.
  void pointAt(ui::TimeDial& dial, double position, double fraction) {
    // Each position is 30 degrees, starting at the top and going clockwise. That is why x takes
    // the sine and y subtracts the cosine, as y grows downwards: position 6 lies straight below
    // the centre.
    const double angle = position * 2 * M_PI / 12;
    const int x = static_cast<int>(std::lround(dial.centreX() + std::sin(angle) * dial.radius() * fraction));
    const int y = static_cast<int>(std::lround(dial.centreY() - std::cos(angle) * dial.radius() * fraction));
    // Start and end are the same point, which makes the drag a plain press and release.
    ASSERT_TRUE(qv::test::dragPointer(dial, x, y, x, y));
  }
  std::vector<Json> assistBodies(const std::string& action) {
    std::vector<Json> bodies;
    for (const Json& request : fixture_.server.requests()) {
      // The server's record holds requests of other modules too, so both path and action must
      // match.
      if (request.value("path", "") != "/api/v1/app/api-ai-assist" || request.value("action", "") != action) continue;
      Json body = request.value("body", Json::object());
      body.erase("action");
      body.erase("tokenLoginApp");
      bodies.push_back(std::move(body));
    }
    return bodies;
  }
  void waitOptions() {
    ASSERT_TRUE(qv::test::waitUntil([&] {
      finishLoads();
      // Either outcome ends the wait, so tests with failing options can use it as well.
      return maybe("channel-adv-agents") != nullptr || maybe("channel-adv-options-error") != nullptr;
    }));
  }
};

TEST_F(ChannelAiTabsTest, AnEmptyAdvShowsRoutingOnTheRestOffAndHoldsOnlyTheTabsSections) {
  scriptBareDetail();
  open("103");
  tab("ai_adv");
  waitOptions();
  // The router shows as on although adv has no key for it; the default lives in what is shown, as
  // the comparison below proves.
  EXPECT_TRUE(switchOf("channel-adv-router").value());
  for (const char* row : {"channel-adv-rag", "channel-adv-mcp", "channel-adv-vision"}) {
    EXPECT_FALSE(switchOf(row).value()) << row;
  }
  EXPECT_EQ(ownAdv(), (Json{{"enabled_agents", Json::array()},
                         {"rag", {{"tag_names", Json::array()}}},
                         {"mcp", {{"allowed_tools", Json::array()}}},
                         {"vision", {{"confidence_gates", Json::object()}}}}));
  EXPECT_EQ(saveLabel(), "Đã lưu") << "opening the tab changes nothing the user did";

  flip("channel-adv-rag");
  EXPECT_EQ(entry("top_k").get_text(), "5");
  EXPECT_EQ(entry("score_threshold").get_text(), "0.5");
  // top_k is held between 1 and 20 and the threshold goes no higher than 1, while a comma is
  // accepted as the decimal sign. The rows run in order, so the last value of each field, 1 and
  // 1.0, is what the save sends.
  const struct {
    const char* field;
    const char* typed;
    Json stored;
  } numbers[] = {{"top_k", "50", 20}, {"top_k", "0", 1}, {"score_threshold", "0,3", 0.3}, {"score_threshold", "2", 1.0}};
  for (const auto& c : numbers) {
    retype(c.field, c.typed);
    EXPECT_EQ(adv()["rag"][c.field], c.stored) << c.field << " " << c.typed;
    EXPECT_EQ(entry(c.field).get_text(), c.typed) << "the text typed stays as it is";
  }
  EXPECT_EQ(saveLabel(), "Lưu cài đặt");
  pressSave();
  waitSaved();
  const Json sent = bodiesOf("update").back()["ai_settings"];
  EXPECT_EQ(sent["rag"], (Json{{"enabled", true}, {"tag_names", Json::array()}, {"top_k", 1}, {"score_threshold", 1.0}}));
  EXPECT_FALSE(sent.contains("agent_router_enabled")) << "the router switch was never touched";
}

TEST_F(ChannelAiTabsTest, ChipsToggleTheirIdsAndAGroupChoiceLeavesEachToolOnceAtTheEnd) {
  open();
  tab("ai_adv");
  waitOptions();
  EXPECT_NE(findByText(host_, "Chăm sóc sau bán (đang tắt)"), nullptr);
  EXPECT_NE(findByText(host_, "Gemini (theo kênh)"), nullptr);
  EXPECT_NE(findByText(host_, "Chưa có nhà cung cấp AI"), nullptr);
  clickText("Hỗ trợ kỹ thuật");
  clickText("Tư vấn bán hàng");
  // The ids are stored as text in the order of the taps, not in the order the chips are shown.
  EXPECT_EQ(adv()["enabled_agents"], Json::array({"13", "11"}));
  clickText("Hỗ trợ kỹ thuật");
  EXPECT_EQ(adv()["enabled_agents"], Json::array({"11"}));
  clickText("Hỗ trợ kỹ thuật");
  EXPECT_EQ(adv()["enabled_agents"], Json::array({"11", "13"})) << "a chip chosen again goes to the end";
  clickText("Bảng giá");
  EXPECT_EQ(adv()["rag"]["tag_names"], Json::array({"bang_gia"}));

  // The tool chips can be reached only once this switch is on.
  flip("channel-adv-mcp");
  EXPECT_NE(findByText(host_, "CATALOG"), nullptr);
  for (const char* chip : {"Tra sản phẩm", "Tạo đơn", "Báo giá"}) clickText(chip);
  EXPECT_EQ(adv()["mcp"]["allowed_tools"], Json::array({"product_search", "order_create", "price_quote"}));
  ASSERT_TRUE(press(named("channel-adv-group-catalog")));
  settle();
  // The tap first removes product_search and price_quote, which leaves order_create, and then
  // appends the group's three tools in the group's own order.
  EXPECT_EQ(adv()["mcp"]["allowed_tools"], Json::array({"order_create", "product_search", "stock_check", "price_quote"}));
  // With all its tools chosen the group's button offers the removal instead, and the next press
  // takes out exactly those three.
  EXPECT_NE(findByText(&named("channel-adv-group-catalog"), "Bỏ cả nhóm"), nullptr);
  ASSERT_TRUE(press(named("channel-adv-group-catalog")));
  settle();
  EXPECT_EQ(adv()["mcp"]["allowed_tools"], Json::array({"order_create"})) << "the other group's tool stays";
}

TEST_F(ChannelAiTabsTest, TheKeyStaysHiddenUntilTheEyeAndOnlyTypingMarksThePage) {
  fixture_.server.script(Json::array({channelRule(
      "detail", {{"id", 106}, {"name", "Khoá"}, {"type", "zalo_oa"}, {"advanced", {{"mcp", {{"enabled", true}, {"api_key", "sk-0"}}}}}},
      {{"match", {{"id", "106"}}}})}));
  open("106");
  tab("ai_adv");
  waitOptions();
  Gtk::Entry& key = as<Gtk::Entry>("channel-adv-mcp-key");
  EXPECT_FALSE(key.get_visibility());
  EXPECT_EQ(key.get_text(), "sk-0");
  Gtk::Widget* eye = nullptr;
  // The eye has no name of its own here; it is found by its tooltip among the buttons beside the
  // entry.
  for (Gtk::Button* button : mappedOfType<Gtk::Button>(*key.get_parent())) {
    if (button->get_tooltip_text() == "Hiện") eye = button;
  }
  ASSERT_NE(eye, nullptr);
  ASSERT_TRUE(press(*eye));
  // The entry is fetched by name again instead of through the earlier reference, so the check also
  // holds if the tab has built a new one.
  EXPECT_TRUE(as<Gtk::Entry>("channel-adv-mcp-key").get_visibility());
  EXPECT_EQ(saveLabel(), "Đã lưu") << "the eye is the tab's own";
  // The spaces around the key are typed on purpose: the stored value must come out trimmed.
  ASSERT_TRUE(qv::test::typeText(as<Gtk::Entry>("channel-adv-mcp-key"), " sk-1 "));
  settle();
  EXPECT_EQ(adv()["mcp"]["api_key"], "sk-1") << "focused, the field's text was selected and typed over";
  EXPECT_EQ(saveLabel(), "Lưu cài đặt");
}

TEST_F(ChannelAiTabsTest, FailedOptionsShowTheErrorWhileTheSwitchesStillWork) {
  // The HTTP status is 200 and only the envelope says error, so the failure must be read from the
  // body.
  fixture_.server.script(Json::array({Json{{"path", "/api/v1/app/api-channel"}, {"action", "ai_options"}, {"status", 200},
                                           {"body", {{"status", "error"}, {"message", "Không tải được"}}}}}));
  open();
  tab("ai_adv");
  waitOptions();
  EXPECT_NE(findByText(&named("channel-adv-options-error"), "Không tải được"), nullptr);
  // The router starts as on, so one flip has to store an explicit false.
  flip("channel-adv-router");
  EXPECT_EQ(adv()["agent_router_enabled"], false);
  // The list exists although no options arrived, so normalising the settings does not depend on
  // that answer.
  EXPECT_EQ(adv()["enabled_agents"], Json::array());
}

TEST_F(ChannelAiTabsTest, OnlyTheLatestRoutingTestsAnswerShowsAndAFailureKeepsIt) {
  // The message picks the rule: "một" is held back, "hai" answers at once without an agent, and
  // "ba" fails in the envelope.
  fixture_.server.script(Json::array(
      {channelRule("test_routing", {{"agent", {{"name", "Chậm"}, {"role", "sales"}}}},
                   {{"match", {{"message", "một"}}}, {"hold", "first"}}),
       channelRule("test_routing", {{"fallback_provider_name", "OpenAI"}}, {{"match", {{"message", "hai"}}}}),
       Json{{"path", "/api/v1/app/api-channel"}, {"action", "test_routing"}, {"match", {{"message", "ba"}}},
            {"status", 200}, {"body", {{"status", "error"}, {"message", "Máy chủ bận"}}}}}));
  open();
  tab("ai_adv");
  waitOptions();
  Gtk::Entry& input = as<Gtk::Entry>("channel-adv-test-input");
  // The rule matches only the trimmed "một", so the spaces also check that the question is trimmed
  // before it is sent.
  ASSERT_TRUE(qv::test::typeText(input, "  một "));
  ASSERT_TRUE(press(named("channel-adv-test-run")));
  settle();
  // The button is blocked during a run but Enter is not, which is how a second test can overtake
  // the first.
  EXPECT_FALSE(named("channel-adv-test-run").get_sensitive());
  EXPECT_NE(findByText(&named("channel-adv-test-run"), "Đang thử…"), nullptr);
  input.set_text("hai");
  ASSERT_TRUE(qv::test::pressKey(input, GDK_KEY_Return)) << "Enter tests even while a test runs";
  // The second answer has neither an agent nor a reason, so the standard text appears along with
  // the fallback provider.
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return maybe("channel-adv-test-answer") != nullptr; }));
  EXPECT_NE(findByText(&named("channel-adv-test-answer"), "Không có agent khớp"), nullptr);
  EXPECT_NE(findByText(&named("channel-adv-test-answer"), "Dùng: OpenAI"), nullptr);
  fixture_.server.control("POST", "/__control/release", {{"hold", "first"}});
  ASSERT_TRUE(qv::test::waitUntil([&] { return test::channelBodies(fixture_.server, "test_routing").size() == 2; }));
  // Gives the late answer its chance to be shown; checking for its absence earlier would prove
  // nothing.
  finishLoads();
  EXPECT_EQ(findByText(host_, "→ Chậm (sales)"), nullptr) << "the earlier test ended later: dropped";
  EXPECT_EQ(test::channelBodies(fixture_.server, "test_routing")[0], (Json{{"id", kChannel}, {"message", "một"}}));
  EXPECT_TRUE(named("channel-adv-test-run").get_sensitive());

  input.set_text("ba");
  ASSERT_TRUE(press(named("channel-adv-test-run")));
  // Waits for the error itself, as the earlier answer is still on the page and could not tell when
  // this run ended.
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return maybe("channel-adv-test-error") != nullptr; }));
  EXPECT_NE(findByText(&named("channel-adv-test-error"), "Máy chủ bận"), nullptr);
  EXPECT_NE(maybe("channel-adv-test-answer"), nullptr) << "the last answer stays under the error";
  EXPECT_EQ(saveLabel(), "Đã lưu") << "a test never marks the page";
}

TEST_F(ChannelAiTabsTest, AnEmptyGuardShowsEveryDefaultAndNumbersKeepToTheirBounds) {
  scriptBareDetail();
  open("103");
  tab("ops");
  // These values are shown only. The comparison after them finds the sections still empty, so a
  // later change of a default would reach channels that never stored their own.
  const struct {
    const char* field;
    const char* shown;
  } defaults[] = {{"offline_cooldown_hours", "6"}, {"human_pause_minutes", "30"}, {"handoff_resume_hours", "12"},
                  {"rate_limit_conversation.limit", "30"}, {"rate_limit_conversation.window_sec", "60"},
                  {"rate_limit_channel.limit", "600"}, {"rate_limit_channel.window_sec", "60"},
                  {"min_intent_conf", "0.45"}, {"rag_top_k", "4"}, {"handoff_keywords", ""}};
  for (const auto& c : defaults) EXPECT_EQ(entry(c.field).get_text(), c.shown) << c.field;
  for (const char* row : {"channel-ops-working_hours_only", "channel-ops-vip", "channel-ops-sentiment"}) {
    EXPECT_FALSE(switchOf(row).value()) << row;
  }
  EXPECT_EQ(ownAdv(), (Json{{"working_hours", Json::object()},
                         {"vip", Json::object()},
                         {"sentiment", Json::object()},
                         {"rate_limit_conversation", Json::object()},
                         {"rate_limit_channel", Json::object()}}));
  EXPECT_EQ(saveLabel(), "Đã lưu");

  flip("channel-ops-sentiment");
  EXPECT_EQ(entry("sentiment.consecutive_negative").get_text(), "2");
  EXPECT_EQ(entry("sentiment.negative_threshold").get_text(), "-0.3");
  // rag_top_k stays within 1 to 12 and the threshold goes no higher than 0, while a 0 for
  // handoff_resume_hours and a limit of 99999 are stored as typed. "-0,5" checks the sign together
  // with the decimal comma.
  const struct {
    const char* field;
    const char* typed;
    Json stored;
  } numbers[] = {{"rag_top_k", "100", 12},
                 {"rag_top_k", "0", 1},
                 {"handoff_resume_hours", "0", 0},
                 {"rate_limit_channel.limit", "99999", 99999},
                 {"sentiment.negative_threshold", "-0,5", -0.5},
                 {"sentiment.negative_threshold", "0.2", 0.0}};
  for (const auto& c : numbers) {
    retype(c.field, c.typed);
    const std::string field = c.field;
    // A dotted name such as "rate_limit_channel.limit" means key "limit" in section
    // "rate_limit_channel"; a name without a dot sits directly in adv.
    const auto dot = field.find('.');
    const Json& stored = dot == std::string::npos ? adv()[field] : adv()[field.substr(0, dot)][field.substr(dot + 1)];
    EXPECT_EQ(stored, c.stored) << c.field << " " << c.typed;
  }
  retype("handoff_keywords", " a , ,b, ");
  EXPECT_EQ(adv()["handoff_keywords"], Json::array({"a", "b"}));
  pressSave();
  waitSaved();
  const Json sent = bodiesOf("update").back()["ai_settings"];
  EXPECT_EQ(sent["rag_top_k"], 1);
  // consecutive_negative was shown as 2 but never typed, so it is not sent; the threshold is the
  // last one typed, raised no further than 0.0.
  EXPECT_EQ(sent["sentiment"], (Json{{"enabled", true}, {"negative_threshold", 0.0}}));
  EXPECT_EQ(sent["handoff_keywords"], Json::array({"a", "b"}));
}

TEST_F(ChannelAiTabsTest, TheVipSwitchHidesItsKeywordsButKeepsThem) {
  scriptBareDetail();
  open("103");
  tab("ops");
  // While the switch is off the keyword field is not there at all, so maybe() is used because it
  // allows for nothing being found.
  EXPECT_EQ(maybe("channel-input-vip.keywords"), nullptr);
  flip("channel-ops-vip");
  retype("vip.keywords", "Khách sỉ, VIP");
  flip("channel-ops-vip");
  EXPECT_EQ(maybe("channel-input-vip.keywords"), nullptr);
  // Switching off writes enabled=false and leaves the keywords in the settings, which is what lets
  // the field come back filled.
  EXPECT_EQ(adv()["vip"], (Json{{"enabled", false}, {"keywords", Json::array({"Khách sỉ", "VIP"})}}));
  flip("channel-ops-vip");
  EXPECT_EQ(entry("vip.keywords").get_text(), "Khách sỉ, VIP");
}

TEST_F(ChannelAiTabsTest, WorkingHoursOpenThePickerAtTheStoredTimeAndStoreTheChoice) {
  fixture_.server.script(Json::array({channelRule(
      "detail",
      {{"id", 105}, {"name", "Giờ"}, {"type", "zalo_oa"},
       {"advanced", {{"working_hours", {{"start", "9:5"}, {"end", "abc"}}}}}},
      {{"match", {{"id", "105"}}}})}));
  open("105");
  tab("ops");
  // "9:5" is readable and only gets padded, while "abc" has no hour and opens at the 8:00
  // fallback.
  const struct {
    const char* key;
    const char* opensAt;
  } stored[] = {{"start", "09:05"}, {"end", "08:00"}};
  for (const auto& c : stored) {
    ASSERT_TRUE(press(named(std::string("channel-ops-time-") + c.key)));
    ASSERT_TRUE(qv::test::waitUntil([&] { return timePicker() != nullptr; }));
    // The dial is drawn, so its accessible name is used to read the time it stands at.
    EXPECT_EQ(qv::test::accessibleName(timePicker()->dial()), c.opensAt) << c.key;
    ASSERT_TRUE(click(timePicker()->cancelButton()));
    ASSERT_TRUE(qv::test::waitUntil([&] { return timePicker() == nullptr; }));
    settle();
  }
  EXPECT_EQ(saveLabel(), "Đã lưu") << "a cancelled picker changes nothing";
  // The stored text keeps its odd form: reading it for the picker must not rewrite it as "09:05".
  EXPECT_EQ(adv()["working_hours"]["start"], "9:5");

  ASSERT_TRUE(press(named("channel-ops-time-start")));
  ASSERT_TRUE(qv::test::waitUntil([&] { return timePicker() != nullptr; }));
  // The first press, close to the centre, picks hour 18. The dial then takes minutes, so the
  // second press at the same position but further out means 6 x 5 = 30. The presses therefore
  // cannot be swapped.
  pointAt(timePicker()->dial(), 6, 0.46);
  pointAt(timePicker()->dial(), 6, 0.8);
  ASSERT_TRUE(click(timePicker()->chooseButton()));
  ASSERT_TRUE(qv::test::waitUntil([&] { return timePicker() == nullptr; }));
  settle();
  EXPECT_EQ(adv()["working_hours"]["start"], "18:30");
  EXPECT_NE(findByText(&named("channel-ops-time-start"), "18:30"), nullptr);
  EXPECT_EQ(saveLabel(), "Lưu cài đặt");
}

TEST_F(ChannelAiTabsTest, TheOutOfHoursMessageIsThePagesTextAndGoesWithTheSave) {
  open();
  tab("ops");
  auto& area = as<Gtk::TextView>("channel-input-offline_message");
  EXPECT_EQ(area.get_buffer()->get_text(), "Ngoài giờ làm việc");
  ASSERT_TRUE(qv::test::typeText(area, " nhé"));
  settle();
  EXPECT_EQ(saveLabel(), "Lưu cài đặt");
  // Typed text is kept in the model's texts() and joined with the settings only when saving, so a
  // check of settings() alone would miss the edit.
  EXPECT_EQ(model().texts().at("offline_message"), "Ngoài giờ làm việc nhé");
  EXPECT_EQ(model().settings()["offline_message"], "Ngoài giờ làm việc") << "the form itself is not written";
  flip("channel-ops-working_hours_only");
  pressSave();
  waitSaved();
  const Json sent = bodiesOf("update").back()["ai_settings"];
  // The edited text and the switch travel in the same update, though they are held in different
  // places until then.
  EXPECT_EQ(sent["offline_message"], "Ngoài giờ làm việc nhé");
  EXPECT_EQ(sent["working_hours_only"], true);
}

// Opens the dialog from a bare view instead of the settings page, with two channels handed in
// directly, so no channel has to be loaded first.
class AgentRoutingTestDialogTest : public ChannelAiTabsTest {
 protected:
  AgentRoutingTest* openTest() {
    // Takes the place of the settings page's host, so the inherited helpers search this window
    // instead.
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    auto* spot = Gtk::make_managed<Gtk::Box>();
    host_->add(*spot);
    show(*host_);
    AgentRoutingTest* dialog = nullptr;
    // The AI agents screen opens it with the company's channels.
    auto* view = Gtk::make_managed<OpenerView>();
    // The view gets its scope and is settled on screen before the dialog is opened from it.
    view->setScope(&scope());
    spot->pack_start(*view, true, true);
    settle();
    dialog = showAgentRoutingTest(*view, {Json{{"id", 1}, {"name", "Zalo Bán Hàng"}, {"type", "zalo"}},
                                          Json{{"id", 2}, {"name", "Fanpage"}, {"type", "facebook"}}});
    EXPECT_NE(dialog, nullptr);
    settle();
    return dialog;
  }
  class OpenerView : public View {
   protected:
    Gtk::Widget* build() override { return Gtk::make_managed<Gtk::Box>(); }
  };
};

TEST_F(AgentRoutingTestDialogTest, TheFirstPressTestsTheFirstChannelWithThePresetQuestion) {
  // The rule counts for one call and is held, so the first run stays open as long as the test
  // needs; the second run gets the fixture's answer.
  fixture_.server.script(Json::array({Json{{"path", "/api/v1/app/api-ai-assist"}, {"action", "agent_test"},
                                           {"hold", "agent"}, {"times", 1}, {"status", 200},
                                           {"body", {{"status", "success"}, {"message", ""},
                                                     {"data", {{"router_enabled", false}}}}}}}));
  AgentRoutingTest* dialog = openTest();
  ASSERT_NE(dialog, nullptr);
  Gtk::ComboBoxText& channel = *mappedOfType<Gtk::ComboBoxText>(*dialog).at(0);
  EXPECT_EQ(channel.get_active_text(), "Zalo Bán Hàng · zalo");
  ASSERT_TRUE(click(dialog->runButton()));
  // Waits until the server has taken the request, so what follows is checked during the run and
  // not before it.
  ASSERT_TRUE(qv::test::waitUntil([&] { return assistBodies("agent_test").size() == 1; }));
  EXPECT_EQ(assistBodies("agent_test")[0],
            (Json{{"channel_id", "1"}, {"message", "Cho em hỏi giá sản phẩm này và có bảo hành không?"}}));
  EXPECT_FALSE(dialog->runButton().get_sensitive());
  // The result of this click is left unchecked, as the button is insensitive; what matters is that
  // the count of requests stays at 1.
  click(dialog->runButton());
  settle();
  EXPECT_EQ(assistBodies("agent_test").size(), 1u) << "a second press while it runs does nothing";
  fixture_.server.control("POST", "/__control/release", {{"hold", "agent"}});
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return !dialog->running(); }));
  EXPECT_NE(findByText(dialog, "Kênh này đang TẮT bộ chọn agent — dùng cấu hình AI của kênh."), nullptr);
  EXPECT_NE(findByText(dialog, "Không agent nào hợp — kênh sẽ trả lời bằng cấu hình AI chung."), nullptr);

  dialog->message()->set_text("   ");
  channel.set_active_id("2");
  ASSERT_TRUE(click(dialog->runButton()));
  // The request is recorded before its answer is shown, so both the count and the end of the run
  // are needed.
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return assistBodies("agent_test").size() == 2 && !dialog->running(); }));
  EXPECT_EQ(assistBodies("agent_test")[1], (Json{{"channel_id", "2"}, {"message", ""}}))
      << "the chosen channel, and spaces as the empty text";
  EXPECT_NE(findByText(dialog, "• Hỗ trợ kỹ thuật · điểm 0.42 · không đủ điều kiện · Chưa có nhà cung cấp AI"), nullptr);
  EXPECT_NE(findByText(dialog, "Vì: Tin nhắn hỏi giá sản phẩm"), nullptr);
  // The window must have drawn a frame, or the picture could miss the new result.
  ASSERT_TRUE(qv::test::waitForFrame(*dialog));
  EXPECT_TRUE(qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("agent-routing-test-light")));
  ASSERT_TRUE(click(dialog->closeButton()));
  ASSERT_TRUE(qv::test::waitUntil([&] {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      // Looks through the open windows instead of using the dialog pointer, which may no longer be
      // valid once it is closed.
      if (dynamic_cast<AgentRoutingTest*>(w) && w->get_mapped()) return false;
    }
    return true;
  }));
}

TEST_F(ChannelAiTabsTest, Screenshots) {
  open();
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    // The page stays open across both rounds; only the theme is changed under it.
    ui::installAppTheme(theme);
    const std::string suffix = theme == ui::Brightness::light ? "-light" : "-dark";
    sizeTo(1320, 840);
    tab("ai_adv");
    waitOptions();
    screenshot("channel-settings-ai" + suffix);
    // Switches turned on in the light round are still on in the dark one, so a flip without this
    // check would turn them off again.
    if (!switchOf("channel-adv-mcp").value()) flip("channel-adv-mcp");
    if (!switchOf("channel-adv-vision").value()) flip("channel-adv-vision");
    reveal(named("channel-adv-mcp"));
    screenshot("channel-settings-ai-tools" + suffix);
    tab("ops");
    if (!switchOf("channel-ops-sentiment").value()) flip("channel-ops-sentiment");
    screenshot("channel-settings-ops" + suffix);
    reveal(named("channel-ops-sentiment"));
    screenshot("channel-settings-ops-limits" + suffix);
    ASSERT_TRUE(press(named("channel-ops-time-start")));
    ASSERT_TRUE(qv::test::waitUntil([&] { return timePicker() != nullptr; }));
    ASSERT_TRUE(qv::test::waitForFrame(*timePicker()));
    EXPECT_TRUE(qv::test::saveScreenshot(*timePicker(), qv::test::screenshotPath("time-picker" + suffix)));
    // Cancelling keeps the stored time as it was, and the picker has to be gone before the next
    // round opens its own.
    ASSERT_TRUE(click(timePicker()->cancelButton()));
    ASSERT_TRUE(qv::test::waitUntil([&] { return timePicker() == nullptr; }));
  }
}

}  // namespace
}  // namespace qv::channels
