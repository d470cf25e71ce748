// A channel's settings page in a real window over a real account against the scripted server,
// which answers the channel module from tests/server/fixtures/api-channel ("detail" is a Facebook
// page with every field).
#include <fstream>

#include "app/ai/platform/shared/ai_shared_provider_picker.h"
#include "app/ai/platform/shared/ai_shared_provider_picker_menu.h"
#include "tests/app/channels/channel_settings_page_support.h"

namespace qv::channels {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;
using test::ChannelSettingsPageTest;
using test::channelRule;
using test::kChannel;

// The detail holds only id, name and type, so what the form shows and sends beyond that comes from
// its defaults and from the typing below. scriptBareDetail() has to run before open(), which reads
// the detail.
TEST_F(ChannelSettingsPageTest, ABareDetailShowsItsDefaultsAndSavesThemAsTheRulesRead) {
  scriptBareDetail();
  open("103");
  tab("ai");
  EXPECT_TRUE(switchOf("channel-ai-auto-response").value()) << "auto_response absent reads as on";
  EXPECT_EQ(as<Gtk::ComboBoxText>("channel-option-agent_role").get_active_id(), "sales");
  // Number fields are read leniently on saving: " 15 " is sent as 15, and "abc", which holds no
  // number, as 0.
  type("response_delay", " 15 ");
  type("max_auto_responses", "abc");
  // The greeting keeps its outer spaces in the request, unlike the channel name, which is trimmed.
  as<Gtk::TextView>("channel-input-greeting_message").get_buffer()->set_text(" Chào ");
  tab("general");
  type("channel_name", "  Kênh mới  ");
  EXPECT_EQ(saveLabel(), "Lưu cài đặt");
  pressSave();
  waitSaved();
  ASSERT_EQ(bodiesOf("update").size(), 1u);
  const Json sent = bodiesOf("update")[0];
  EXPECT_EQ(sent["channel_name"], "Kênh mới");
  EXPECT_EQ(sent["ai_settings"]["auto_response"], true);
  // With no manager the request carries null and with no staff an empty array. Neither key is left
  // out.
  EXPECT_EQ(sent["ai_settings"]["manager_id"], nullptr);
  EXPECT_EQ(sent["ai_settings"]["assigned_staff"], Json::array());
  EXPECT_EQ(sent["ai_settings"]["response_delay"], 15);
  EXPECT_EQ(sent["ai_settings"]["max_auto_responses"], 0);
  EXPECT_EQ(sent["ai_settings"]["greeting_message"], " Chào ");
  // A funnel map that the detail lacked is not sent at all, rather than sent empty.
  EXPECT_FALSE(sent["ai_settings"].contains("funnel_intent_map"));
  EXPECT_EQ(writes(), (std::vector<std::string>{"update"})) << "no comment settings, no stages edit";
  EXPECT_NE(findByText(host_, "Đã lưu cài đặt kênh"), nullptr);
  EXPECT_EQ(saveLabel(), "Đã lưu");
}

TEST_F(ChannelSettingsPageTest, TheActiveSwitchMovesTheChipAndTheSaveAtOnceAndAReloadKeepsWhatWasTyped) {
  open();
  EXPECT_NE(findByText(&named("channel-settings-status"), "Đang hoạt động"), nullptr);
  EXPECT_EQ(saveLabel(), "Đã lưu");
  // A freshly loaded form has nothing to save, so the button reads as saved and cannot be pressed.
  EXPECT_FALSE(named("channel-settings-save").get_sensitive());
  ASSERT_TRUE(click(switchOf("channel-active")));
  settle();
  EXPECT_NE(findByText(&named("channel-settings-status"), "Đã tắt"), nullptr);
  EXPECT_EQ(saveLabel(), "Lưu cài đặt");
  EXPECT_TRUE(named("channel-settings-save").get_sensitive());
  type("channel_name", "Tên đang gõ");
  // Invalidating the provider makes the page read the detail again while the form holds two
  // unsaved edits, the switch and the name.
  scope().invalidate(channelDetailProvider(kChannel));
  // open() made the first read, so a count of 2 proves that the reload reached the server. Without
  // this wait the checks below could pass before any reload.
  ASSERT_TRUE(qv::test::waitUntil([&] { return shell::test::callsOf(fixture_, "api-channel", "detail") >= 2; }));
  finishLoads();
  EXPECT_EQ(as<Gtk::Entry>("channel-input-channel_name").get_text(), "Tên đang gõ");
  EXPECT_FALSE(switchOf("channel-active").value());
  EXPECT_TRUE(model().dirty());
}

TEST_F(ChannelSettingsPageTest, ASaveSendsUpdateThenStagesOnlyAfterAStagesEditThenComments) {
  open();
  type("channel_name", "Fanpage mới");
  pressSave();
  waitSaved();
  // Only the name was edited, yet the comment settings go along because this channel's detail has
  // them. The stages are sent only once they have been marked as edited.
  EXPECT_EQ(writes(), (std::vector<std::string>{"update", "fb_comment"}));
  EXPECT_EQ(bodiesOf("fb_comment")[0]["settings"]["hide_comment_keywords"], Json::array({"giá rẻ", "lừa đảo"}));
  markRequests();
  // This marks the stages as edited without changing them, so the two stages sent are the ones
  // that were loaded.
  model().stagesEdited();
  settle();
  pressSave();
  waitSaved();
  EXPECT_EQ(writes(), (std::vector<std::string>{"update", "stages_save", "fb_comment"}));
  EXPECT_EQ(bodiesOf("stages_save")[0]["stages"].size(), 2u);
}

TEST_F(ChannelSettingsPageTest, ARefusedUpdateSendsNothingMoreAndTheNextSaveSendsAllAgain) {
  open();
  model().stagesEdited();
  settle();
  // The refusal stops the chain at its first step: neither the stages nor the comment settings
  // follow.
  scriptRefusal("update");
  pressSave();
  waitSaved();
  EXPECT_EQ(writes(), (std::vector<std::string>{"update"}));
  EXPECT_TRUE(model().dirty());
  EXPECT_NE(findByText(host_, "Từ chối"), nullptr);
  markRequests();
  // No new edit is needed, since the refused save left the form dirty. The stages mark has
  // survived as well, so all three requests go out.
  pressSave();
  waitSaved();
  EXPECT_EQ(writes(), (std::vector<std::string>{"update", "stages_save", "fb_comment"}));
  EXPECT_FALSE(model().dirty());
}

TEST_F(ChannelSettingsPageTest, AWarningOfTheUpdateIsShownInsteadOfTheSavedText) {
  open();
  // The update still succeeds here and only carries a warning. Both checks below are needed, as
  // the warning has to take the place of the usual text and not appear beside it.
  fixture_.server.script(Json::array({channelRule("update", {{"warning", "Token Facebook sắp hết hạn"}})}));
  type("channel_name", "Fanpage");
  pressSave();
  waitSaved();
  EXPECT_NE(findByText(host_, "Token Facebook sắp hết hạn"), nullptr);
  EXPECT_EQ(findByText(host_, "Đã lưu cài đặt kênh"), nullptr);
}

TEST_F(ChannelSettingsPageTest, AnEditDuringTheSaveStaysUnsavedAndOutlivesTheReload) {
  open();
  // The held rule keeps the update unanswered until the test releases it, which gives a stretch of
  // time in which the save is surely still running.
  fixture_.server.script(Json::array({channelRule("update", {{"ok", true}}, {{"hold", "update"}})}));
  type("channel_name", "Lần một");
  pressSave();
  // Once the server has the body, the first name has left the form. An edit made before this point
  // might still be part of the save.
  ASSERT_TRUE(qv::test::waitUntil([&] { return bodiesOf("update").size() == 1; }));
  // The text is set directly because type() ends in settle(), which waits for an idle loop, and
  // the ring of a running save keeps the loop busy.
  as<Gtk::Entry>("channel-input-channel_name").set_text("Lần hai");
  quickSettle();
  fixture_.server.control("POST", "/__control/release", {{"hold", "update"}});
  waitSaved();
  // The second read of the detail is the reload after the save. The later name must outlive it,
  // and the form must not count as saved.
  ASSERT_TRUE(qv::test::waitUntil([&] { return shell::test::callsOf(fixture_, "api-channel", "detail") >= 2; }));
  finishLoads();
  EXPECT_TRUE(model().dirty());
  EXPECT_EQ(as<Gtk::Entry>("channel-input-channel_name").get_text(), "Lần hai");
  EXPECT_EQ(saveLabel(), "Lưu cài đặt");
}

TEST_F(ChannelSettingsPageTest, SyncSavesFirstAndAFailedSaveSyncsNothing) {
  // Each case says whether the update is refused, whether the dialog is confirmed, and what may be
  // sent. A refused update ends the chain before the sync, and a cancelled dialog sends nothing,
  // not even the save.
  const struct {
    bool refuseUpdate;
    bool confirm;
    std::vector<std::string> sent;
  } cases[] = {{false, true, {"update", "fb_comment", "sync_to_all"}}, {true, true, {"update"}}, {false, false, {}}};
  open();
  for (const auto& c : cases) {
    markRequests();
    if (c.refuseUpdate) scriptRefusal("update");
    // The sizes 3, 1 and 0 give each round a different name, so each round starts with a real
    // unsaved edit.
    type("channel_name", "Đồng bộ " + std::to_string(c.sent.size()));
    ASSERT_TRUE(model().dirty());
    ASSERT_TRUE(click(named("channel-settings-sync")));
    answerDialog("Đồng bộ sang tất cả kênh?", c.confirm ? "Đồng bộ" : "Huỷ");
    ASSERT_TRUE(qv::test::waitUntil([&] { quickSettle(); return !model().saving(); }));
    finishLoads();
    EXPECT_EQ(writes(), c.sent) << c.refuseUpdate << c.confirm;
  }
  // The cancelled last case leaves its name unsaved. This save clears it, and the second mark then
  // drops the save's own requests, so only the sync is counted below.
  markRequests();
  pressSave();
  waitSaved();
  markRequests();
  ASSERT_FALSE(model().dirty());
  ASSERT_TRUE(click(named("channel-settings-sync")));
  answerDialog("Đồng bộ sang tất cả kênh?", "Đồng bộ");
  // No save runs this time, so the request itself is what the test waits for.
  ASSERT_TRUE(qv::test::waitUntil([&] { return !bodiesOf("sync_to_all").empty(); }));
  finishLoads();
  EXPECT_EQ(writes(), (std::vector<std::string>{"sync_to_all"})) << "nothing unsaved: it syncs at once";
  EXPECT_NE(findByText(host_, "Đã đồng bộ sang 4 kênh"), nullptr);
}

TEST_F(ChannelSettingsPageTest, TheSyncControlFollowsTheWindowWidthAndTheRailThePlatform) {
  open();
  // The limit lies between these widths: at 1180 the button carries its label, and at 1179 the
  // label is empty and the tooltip tells what the button does.
  sizeTo(1180, 760);
  EXPECT_NE(dynamic_cast<Gtk::Button*>(&named("channel-settings-sync")), nullptr);
  EXPECT_EQ(as<Gtk::Button>("channel-settings-sync").get_label(), "Đồng bộ sang tất cả kênh");
  sizeTo(1179, 760);
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return as<Gtk::Button>("channel-settings-sync").get_label().empty(); }));
  EXPECT_EQ(as<Gtk::Button>("channel-settings-sync").get_tooltip_text(), "Đồng bộ thẻ, trả lời nhanh sang tất cả kênh");
  // Counts the tabs of the channel's type that really show in the rail. The type comes from the
  // loaded detail, and each comparison adds 0 or 1.
  const auto rows = [&] {
    int count = 0;
    for (const auto& tab : channelSettingsTabs(jsonText(*scope().read(channelDetailProvider(model().channelId())).value,
                                                        "type"))) {
      count += maybe("channel-tab-" + tab.key) != nullptr;
    }
    return count;
  };
  EXPECT_EQ(rows(), 10);
  EXPECT_NE(maybe("channel-tab-fb"), nullptr);
  // The Facebook rail has one tab more than the nine of a Zalo channel: "fb", which comes last.
  EXPECT_EQ(channelSettingsTabs("facebook").back().key, "fb");
  EXPECT_EQ(channelSettingsTabs("zalo_oa").size(), 9u);
}

TEST_F(ChannelSettingsPageTest, OpeningTheCommentTabSendsNothingUntilItIsEdited) {
  // This Facebook channel has no comment settings in its detail, so the tab shows defaults that
  // the server never sent.
  fixture_.server.script(Json::array({channelRule("detail", {{"id", 104}, {"name", "Fanpage trần"}, {"type", "facebook"}},
                                                  {{"match", {{"id", "104"}}}})}));
  open("104");
  tab("fb");
  EXPECT_TRUE(switchOf("channel-fb-track_comments").value()) << "tracking absent reads as on";
  // The name's input is on the general tab; its text is the page's.
  model().setText("channel_name", "Fanpage trần");
  pressSave();
  waitSaved();
  EXPECT_EQ(writes(), (std::vector<std::string>{"update"}));
  markRequests();
  ASSERT_TRUE(click(switchOf("channel-fb-auto_like_comments")));
  settle();
  pressSave();
  waitSaved();
  EXPECT_EQ(writes(), (std::vector<std::string>{"update", "fb_comment"}));
  // Only the switch that was touched is sent. Tracking, shown as on by default, stays out of the
  // request, so looking at a default never stores it.
  EXPECT_EQ(bodiesOf("fb_comment")[0]["settings"], Json({{"auto_like_comments", true}}));
}

TEST_F(ChannelSettingsPageTest, KeywordsAreStoredTrimmedAndShownJoined) {
  open();
  tab("fb");
  // Split at the commas this gives " a", " " and "b ". Trimming leaves a blank in the middle,
  // which is dropped, so the list becomes "a" and "b".
  as<Gtk::Entry>("channel-fb-keywords").set_text(" a, ,b ");
  settle();
  EXPECT_EQ(model().fbComment()["hide_comment_keywords"], Json::array({"a", "b"}));
  pressSave();
  waitSaved();
  EXPECT_EQ(bodiesOf("fb_comment")[0]["settings"]["hide_comment_keywords"], Json::array({"a", "b"}));
  // Leaving the tab and coming back builds the entry again from the stored list, which is why it
  // now reads "a, b" and not the text as typed.
  tab("general");
  tab("fb");
  EXPECT_EQ(as<Gtk::Entry>("channel-fb-keywords").get_text(), "a, b");
}

TEST_F(ChannelSettingsPageTest, TheManagerCanBeRemovedAndTheStaffPickedEmpty) {
  open();
  tab("handoff");
  ASSERT_TRUE(click(named("channel-manager-remove")));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return maybe("channel-manager-remove") == nullptr; }));
  // The model keeps a removed manager as an empty string, and the update turns it into null, as
  // the check near the end shows.
  EXPECT_EQ(model().settings()["manager_id"], "");
  EXPECT_NE(findByText(host_, "Chưa có người quản lý"), nullptr);
  ASSERT_TRUE(click(named("channel-staff-edit")));
  ASSERT_TRUE(qv::test::waitUntil([&] { return picker() != nullptr; }));
  // The picker opens with the staff already assigned, so a click on either of them takes that
  // person out.
  EXPECT_EQ(picker()->chosen(), (std::vector<std::string>{"7", "8"}));
  EXPECT_NE(findByText(picker(), "Đã chọn 2"), nullptr);
  // The outer spaces of the search are ignored: " Zir " finds the one person whose name holds
  // "Zir", and clearing the field brings back all three.
  ASSERT_TRUE(qv::test::typeText(picker()->searchField(), " Zir "));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return picker()->shown().size() == 1; }));
  EXPECT_NE(findByText(picker(), "Nguyễn Thị Zir"), nullptr);
  picker()->searchField().set_text("");
  settle();
  EXPECT_EQ(picker()->shown().size(), 3u);
  for (const char* name : {"Lan Anh", "Nguyễn Thị Zir"}) {
    // A row may not be built yet, and a click can rebuild the list, so each row is looked up just
    // before it is pressed.
    ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return findByText(picker()->list(), name) != nullptr; }));
    ASSERT_TRUE(click(*findByText(picker()->list(), name)));
    settle();
  }
  EXPECT_NE(findByText(picker(), "Đã chọn 0"), nullptr);
  ASSERT_TRUE(click(*picker()->doneButton()));
  ASSERT_TRUE(qv::test::waitUntil([&] { return picker() == nullptr; }));
  settle();
  // Removing everyone is a valid choice: it is stored as an empty array and does not fall back to
  // the earlier staff.
  EXPECT_EQ(model().settings()["assigned_staff"], Json::array());
  pressSave();
  waitSaved();
  EXPECT_EQ(bodiesOf("update")[0]["ai_settings"]["manager_id"], nullptr);
  EXPECT_EQ(bodiesOf("update")[0]["ai_settings"]["assigned_staff"], Json::array());
}

TEST_F(ChannelSettingsPageTest, TheManagerPickerChoosesOneAndAnUnknownRoleGivesWayToAChosenOne) {
  open();
  tab("handoff");
  ASSERT_TRUE(click(named("channel-manager-choose")));
  ASSERT_TRUE(qv::test::waitUntil([&] { return picker() != nullptr; }));
  // Choosing a manager needs no closing button, because a click on a person both picks that person
  // and closes the window.
  EXPECT_EQ(picker()->doneButton(), nullptr);
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return findByText(picker()->list(), "Trần Minh") != nullptr; }));
  ASSERT_TRUE(click(*findByText(picker()->list(), "Trần Minh")));
  ASSERT_TRUE(qv::test::waitUntil([&] { return picker() == nullptr; }));
  settle();
  EXPECT_EQ(model().settings()["manager_id"], "9");
  model().setText("agent_role", "vip_care");
  model().loadFromDetail(*scope().read(channelDetailProvider(kChannel)).value);
  model().setText("agent_role", "vip_care");
  tab("ai");
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return maybe("channel-option-agent_role") != nullptr; }));
  auto& role = as<Gtk::ComboBoxText>("channel-option-agent_role");
  // A stored role outside the known ones is still offered, with its id as its text, so opening the
  // tab does not silently change it.
  EXPECT_EQ(role.get_active_id(), "vip_care");
  EXPECT_EQ(role.get_active_text(), "vip_care");
  role.set_active_id("support");
  // Choosing a role rebuilds the box without the unknown entry. The old reference serves only for
  // comparing addresses, and the new box is fetched below before it is read.
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    auto* rebuilt = dynamic_cast<Gtk::ComboBoxText*>(maybe("channel-option-agent_role"));
    return rebuilt && rebuilt != &role;
  }));
  auto& after = as<Gtk::ComboBoxText>("channel-option-agent_role");
  EXPECT_EQ(after.get_active_id(), "support");
  EXPECT_EQ(model().texts().at("agent_role"), "support");
  // GTK's set_active_id() returns false when the box has no entry of that id.
  EXPECT_FALSE(after.set_active_id("vip_care")) << "the unknown role is no longer offered";
}

TEST_F(ChannelSettingsPageTest, TheAiIsChosenInTheSharedChooserAndAStaleOneReadsAsTheDefault) {
  open();
  tab("ai");
  auto* picker = &as<ai::AiProviderPicker>("channel-ai-provider");
  EXPECT_EQ(picker->labelText(), "GPT-4o") << "the stored id 3 is among the providers";
  screenshot("channel-settings-ai-provider-light");
  ASSERT_TRUE(click(*picker));
  // The menu is not there until the picker has been clicked, so the pointer is tested before
  // asking whether it is mapped.
  ASSERT_TRUE(qv::test::waitUntil([&] { return picker->menu() && picker->menu()->get_mapped(); }));
  settle();
  EXPECT_NE(findByText(picker->menu(), "Mặc định của hệ thống"), nullptr);
  EXPECT_NE(findByText(picker->menu(), "Máy chị Hạnh"), nullptr);
  Gtk::Widget* claude = findByText(picker->menu(), "Claude");
  ASSERT_NE(claude, nullptr);
  ASSERT_TRUE(click(*claude));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return saveLabel() == "Lưu cài đặt"; }));
  // The pointer is fetched again because the choice changes the form, which can rebuild the tab
  // and replace the picker.
  picker = &as<ai::AiProviderPicker>("channel-ai-provider");
  EXPECT_EQ(picker->labelText(), "Claude");
  pressSave();
  waitSaved();
  ASSERT_EQ(bodiesOf("update").size(), 1u);
  // The chosen provider goes out as the string "4", not as a number.
  EXPECT_EQ(bodiesOf("update")[0]["ai_settings"]["ai_provider_id"], "4");
}

TEST_F(ChannelSettingsPageTest, AStoredAiTheServerNoLongerListsReadsAsTheDefault) {
  std::ifstream file(qv::test::TestServer::fixturesDir() + "/api-channel/detail.json");
  // The fixture's data is taken whole and only the provider id is changed, so the page still gets
  // every other field. The rule must be scripted before open() reads the detail.
  Json stale = Json::parse(file).at("data");
  stale["ai"]["ai_provider_id"] = "77";
  fixture_.server.script(Json::array({channelRule("detail", stale)}));
  open();
  tab("ai");
  // An id that is not among the listed providers is shown as the system default, not as an empty
  // label.
  EXPECT_EQ(as<ai::AiProviderPicker>("channel-ai-provider").labelText(), "Mặc định của hệ thống");
}

TEST_F(ChannelSettingsPageTest, TheFormOutlivesThePageWhileTheChannelStaysSelected) {
  open();
  type("channel_name", "Đang sửa");
  tab("ai");
  // The section switches away and back: the page's widgets go, the channel stays selected.
  gtk_widget_destroy(GTK_WIDGET(page_->gobj()));
  settle();
  // page_ has to point at the new page before model() is used again, since that helper goes
  // through it. The new page finds the edited form instead of starting one from the detail.
  page_ = Gtk::make_managed<ChannelSettingsPage>(kChannel);
  page_->setScope(&scope());
  host_->add(*page_);
  page_->show_all();
  // The selected tab has outlived the old page too: the assistant tab shows without being clicked.
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return maybe("channel-ai-tab") != nullptr; }));
  EXPECT_TRUE(model().dirty());
  EXPECT_EQ(model().texts().at("channel_name"), "Đang sửa");
  tab("general");
  EXPECT_EQ(as<Gtk::Entry>("channel-input-channel_name").get_text(), "Đang sửa");
  EXPECT_EQ(saveLabel(), "Lưu cài đặt");
}

TEST_F(ChannelSettingsPageTest, ASaveThatEndsAfterThePageClosedStillReloadsTheListAndTheDetail) {
  open();
  fixture_.server.script(Json::array({channelRule("update", {{"ok", true}}, {{"hold", "update"}})}));
  type("channel_name", "Lưu rồi đi");
  pressSave();
  ASSERT_TRUE(qv::test::waitUntil([&] { return bodiesOf("update").size() == 1; }));
  // The list shows again and follows its reads, as the section does once the page is gone.
  Subscription list = scope().listen(channelListProvider, [](const ChannelListLoad&) {});
  // Both subscriptions are held in locals for the rest of the test, so that the two providers
  // still have a listener when the save ends without a page.
  Subscription detail = scope().listen(channelDetailProvider(kChannel), [](const ChannelDetailLoad&) {});
  quickSettle();
  // The mark comes after the update has arrived and before its release, so a detail counted below
  // is a reload. The list is not among the marked actions, hence its own count.
  markRequests();
  const int lists = shell::test::callsOf(fixture_, "api-channel", "list");
  gtk_widget_destroy(GTK_WIDGET(page_->gobj()));
  // With no page model() must not be called, which rules out waitSaved(). The loop below watches
  // the server's record instead.
  page_ = nullptr;
  quickSettle();
  fixture_.server.control("POST", "/__control/release", {{"hold", "update"}});
  ASSERT_TRUE(qv::test::waitUntil([&] {
    finishLoads();
    return shell::test::callsOf(fixture_, "api-channel", "list") > lists && !bodiesOf("detail").empty();
  }));
  EXPECT_EQ(bodiesOf("fb_comment").size(), 1u) << "the save goes on to its end";
}

TEST_F(ChannelSettingsPageTest, LeavingWithUnsavedChangesAsksFirst) {
  open();
  ASSERT_TRUE(click(named("channel-settings-back")));
  settle();
  // An empty selection is how the page leaves: the back button clears the selected id.
  EXPECT_EQ(scope().read(selectedChannelIdProvider), std::nullopt) << "nothing unsaved: it leaves at once";
  // The test holds the page itself, so it is still there after leaving. Selecting the channel
  // again restores the state that the next two tries start from.
  scope().set(selectedChannelIdProvider, std::optional<std::string>(kChannel));
  settle();
  type("channel_name", "Chưa lưu");
  ASSERT_TRUE(click(named("channel-settings-back")));
  answerDialog("Bỏ thay đổi chưa lưu?", "Ở lại");
  // Staying keeps the selection and the unsaved name, so the second press of the button has to ask
  // again.
  EXPECT_EQ(scope().read(selectedChannelIdProvider), std::optional<std::string>(kChannel));
  ASSERT_TRUE(click(named("channel-settings-back")));
  answerDialog("Bỏ thay đổi chưa lưu?", "Bỏ thay đổi");
  EXPECT_EQ(scope().read(selectedChannelIdProvider), std::nullopt);
}

TEST_F(ChannelSettingsPageTest, TheStatisticsTabReadsEachPeriod) {
  open();
  tab("stats");
  // The statistics are read once their tab is shown, so finishLoads() has to run inside the poll.
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); finishLoads(); return maybe("channel-stats-reply-rate") != nullptr; }));
  EXPECT_NE(findByText(&named("channel-stats-reply-rate"), "87.5%"), nullptr);
  // The first read asks for seven days without any click on a period.
  EXPECT_EQ(bodiesOf("stats").back(), (Json{{"id", kChannel}, {"period", "7d"}}));
  ASSERT_TRUE(click(named("channel-stats-period-30d")));
  ASSERT_TRUE(qv::test::waitUntil([&] { return bodiesOf("stats").back().value("period", "") == "30d"; }));
  finishLoads();
  // The key joins channel and period, "102|30d", so each period has a provider of its own.
  EXPECT_EQ(channelStatsProvider(channelStatsKey(kChannel, "30d")).name(), "channelStatsProvider(102|30d)");
  EXPECT_NE(findByText(host_, "640 tin"), nullptr);
  EXPECT_NE(findByText(host_, "120 khách"), nullptr);
}

TEST_F(ChannelSettingsPageTest, TheTabKitsControlsReportWhatTheRulesRead) {
  std::vector<double> reported;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // The field allows 1 to 20. Typing 25 reports 20 but leaves the text alone, so the user can go
  // on typing, and "abc" reports nothing, which keeps the count at 1.
  Gtk::Widget* number = numberSettingField("Số lần", Json(3), [&](double value) { reported.push_back(value); }, 1, 20);
  bool upRan = false;
  // The empty function belongs to the "Xuống" button, which is therefore insensitive. The last one
  // is run by "Lên", the first button in the row.
  Gtk::Widget* actions = rowActionButtons({}, [] {}, [&] { upRan = true; });
  column->pack_start(*number, false, false);
  column->pack_start(*actions, false, false);
  show(*column);
  settle();
  auto* entry = mappedOfType<Gtk::Entry>(*number).at(0);
  EXPECT_EQ(entry->get_text(), "3");
  entry->set_text("25");
  EXPECT_EQ(reported, (std::vector<double>{20}));
  EXPECT_EQ(entry->get_text(), "25") << "clamping never rewrites the text";
  entry->set_text("abc");
  EXPECT_EQ(reported.size(), 1u);
  std::vector<std::string> tips;
  for (Gtk::Button* button : mappedOfType<Gtk::Button>(*actions)) tips.push_back(button->get_tooltip_text());
  EXPECT_EQ(tips, (std::vector<std::string>{"Lên", "Xuống", "Sửa"}));
  EXPECT_FALSE(mappedOfType<Gtk::Button>(*actions).at(1)->get_sensitive());
  ASSERT_TRUE(click(*mappedOfType<Gtk::Button>(*actions).at(0)));
  EXPECT_TRUE(upRan);

  // The outer optional tells whether the callback has run at all, the inner one is what it was
  // given.
  std::optional<std::optional<NameColor>> answer;
  // The dialog starts with a name of two spaces, so the first press of "Xong" must be turned down
  // without calling back.
  showNameColorDialog(*column, "#3B82F6", "Tên thẻ", "  ", "Thẻ mới", [&](std::optional<NameColor> got) { answer = got; });
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialogWith("Thẻ mới") != nullptr; }));
  ASSERT_TRUE(click(*findByText(dialogWith("Thẻ mới"), "Xong")));
  settle();
  EXPECT_FALSE(answer.has_value()) << "a blank name keeps the dialog open";
  auto* name = mappedOfType<Gtk::Entry>(*dialogWith("Thẻ mới")).at(0);
  name->set_text(" VIP ");
  ASSERT_TRUE(click(*findByText(dialogWith("Thẻ mới"), "Xong")));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return answer.has_value(); }));
  // The name comes back trimmed, " VIP " as "VIP".
  EXPECT_EQ(*answer, (NameColor{"VIP", "#3B82F6"})) << "a colour of none of the swatches comes back unchanged";
}

TEST_F(ChannelSettingsPageTest, Screenshots) {
  open();
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    const std::string suffix = theme == ui::Brightness::light ? "-light" : "-dark";
    tab("general");
    sizeTo(1320, 840);
    finishLoads();
    screenshot("channel-settings-general" + suffix);
    // The page is also taken at two narrower widths, and the full width is restored afterwards
    // because the later pictures rely on it.
    for (int width : {900, 600}) {
      sizeTo(width, 840);
      screenshot("channel-settings-general-" + std::to_string(width) + suffix);
    }
    sizeTo(1320, 840);
    // The dark theme gets the three pictures of the general tab only. The other tabs and the
    // picker are taken in light, which makes ten in all.
    if (theme != ui::Brightness::light) continue;
    tab("stats");
    ASSERT_TRUE(qv::test::waitUntil([&] { settle(); finishLoads(); return maybe("channel-stats-chart") != nullptr; }));
    screenshot("channel-settings-stats" + suffix);
    tab("ai");
    screenshot("channel-settings-assistant" + suffix);
    tab("handoff");
    screenshot("channel-settings-handoff" + suffix);
    ASSERT_TRUE(click(named("channel-staff-edit")));
    ASSERT_TRUE(qv::test::waitUntil([&] { return picker() != nullptr; }));
    settle();
    // The picker is a separate window, so it needs a drawn frame of its own before it can be saved
    // as a picture.
    ASSERT_TRUE(qv::test::waitForFrame(*picker()));
    EXPECT_TRUE(qv::test::saveScreenshot(*picker(), qv::test::screenshotPath("staff-picker" + suffix)));
    // Cancelling closes the picker and leaves the form unedited for the round that follows.
    ASSERT_TRUE(click(*findByText(picker(), "Huỷ")));
    ASSERT_TRUE(qv::test::waitUntil([&] { return picker() == nullptr; }));
  }
}

}  // namespace
}  // namespace qv::channels
