// The rules of a channel's settings page without a server: what a detail fills the form with,
// what a save sends, and the tab kit's readings of colours, numbers, keywords and statistics.
#include <gtest/gtest.h>

#include "app/channels/settings/channel_settings_form.h"
#include "app/channels/settings/channel_settings_kit.h"
#include "app/channels/settings/channel_settings_stats.h"
#include "app/channels/settings/channel_settings_ui_kit.h"

namespace qv::channels {
namespace {

// The update parameters after a fill from detail with the inputs' texts changed by typed.
Json sentAfter(const Json& detail, const std::map<std::string, std::string>& typed = {}) {
  // The typed texts have to be in fill.texts before channelUpdateParams runs, since it reads the
  // form and the texts together. A key that typed leaves out keeps the text seeded from the
  // detail.
  ChannelFormFill fill = loadFromDetail(detail);
  for (const auto& [key, text] : typed) fill.texts[key] = text;
  // The id falls back to 5 and the type to an empty text, so a case may leave out either one. The
  // detail must be a JSON object, because value() throws on any other kind.
  return channelUpdateParams(detail.value("id", Json(5)), detail.value("type", ""), fill.form, fill.texts);
}

TEST(ChannelSettingsForm, ABareDetailSendsTheDefaultsAndTheInputsAsTheRulesRead) {
  const Json bare{{"id", 5}, {"name", "  Kênh A  "}, {"type", "zalo_oa"}};
  const Json sent = sentAfter(bare, {{"channel_name", "  Kênh A  "},
                                     {"greeting_message", " Chào "},
                                     {"response_delay", " 15 "},
                                     {"max_auto_responses", "abc"}});
  // sent is const, and the const operator[] of the JSON library requires the key to exist, so
  // absence is checked with contains() further down.
  const Json& ai = sent["ai_settings"];
  EXPECT_EQ(sent["channel_name"], "Kênh A");
  EXPECT_EQ(ai["auto_response"], true);
  EXPECT_EQ(ai["enabled"], false);
  EXPECT_EQ(ai["manager_id"], nullptr);
  EXPECT_EQ(ai["assigned_staff"], Json::array());
  // The greeting keeps its outer spaces, while the channel name and the delay lose theirs: " 15 "
  // is sent as the number 15.
  EXPECT_EQ(ai["greeting_message"], " Chào ");
  EXPECT_EQ(ai["response_delay"], 15);
  // Text that is not a number is sent as 0, and the last check shows the same for an emptied
  // input.
  EXPECT_EQ(ai["max_auto_responses"], 0);
  EXPECT_EQ(ai["automation"], Json::object());
  EXPECT_FALSE(sent.contains("person_zalo_owner_phone"));
  EXPECT_FALSE(sent.contains("config"));
  EXPECT_EQ(sentAfter(bare, {{"response_delay", ""}})["ai_settings"]["response_delay"], 0);
}

TEST(ChannelSettingsForm, TheFormFromADetailSeedsTheInputsAndDropsWhatIsNotAMap) {
  const Json detail{{"id", 9},
                    {"name", "Kênh"},
                    {"ai", {{"agent_role", "support"}, {"response_delay", 7}}},
                    {"handoff", {{"manager_id", 12}, {"assigned_staff", Json::array({3, "4"})}}},
                    {"tags", Json::array({Json{{"name", "VIP"}}, "x", 3})},
                    {"fb_comment", {{"track_comments", false}}}};
  const ChannelFormFill fill = loadFromDetail(detail);
  EXPECT_EQ(fill.texts.at("agent_role"), "support");
  EXPECT_EQ(fill.texts.at("response_delay"), "7");
  EXPECT_EQ(fill.texts.at("max_auto_responses"), "0");
  EXPECT_EQ(fill.texts.at("greeting_message"), "");
  // Ids become texts in the form whatever their JSON kind: the number 12 turns into "12", and the
  // mixed list 3, "4" into "3", "4".
  EXPECT_EQ(fill.form["manager_id"], "12");
  EXPECT_EQ(fill.form["assigned_staff"], Json::array({"3", "4"}));
  // Of the three tags just the object survives; the text "x" and the number 3 are dropped.
  EXPECT_EQ(fill.form["tags"], Json::array({Json{{"name", "VIP"}}}));
  EXPECT_EQ(fill.fbComment, Json({{"track_comments", false}}));
  EXPECT_EQ(loadFromDetail(Json{{"id", 1}}).fbComment, nullptr) << "no comment settings until the tab is edited";
}

TEST(ChannelSettingsForm, AdvFillsOnlyWhatThePageItselfDoesNotSend) {
  const Json detail{{"id", 3},
                    {"advanced",
                     {{"greeting_message", "cũ"},
                      {"enabled", true},
                      {"handoff_to_human", true},
                      {"funnel_intent_map", {{"a", 1}}},
                      {"rag", {{"enabled", true}}}}}};
  const Json ai = sentAfter(detail, {{"greeting_message", "Xin chào"}})["ai_settings"];
  EXPECT_EQ(ai["greeting_message"], "Xin chào") << "a stale adv greeting cannot undo the typed one";
  // The detail has no ai section, so enabled is the page's default false, and the true stored
  // under advanced does not replace it.
  EXPECT_EQ(ai["enabled"], false);
  EXPECT_EQ(ai["handoff_to_human"], false);
  // This key is left out although the advanced section holds it, while rag from the same section
  // passes through unchanged.
  EXPECT_FALSE(ai.contains("funnel_intent_map"));
  EXPECT_EQ(ai["rag"], Json({{"enabled", true}}));
}

TEST(ChannelSettingsForm, ThePhoneGoesOnlyForPersonalZaloAndConfigOnlyWithAWidget) {
  const Json zalo = sentAfter(Json{{"id", 1}, {"type", "person_zalo"}, {"owner_phone", " 0909 "}},
                              {{"owner_phone", " 0909 "}});
  EXPECT_EQ(zalo["person_zalo_owner_phone"], "0909");
  // The widget's header_bg is sent twice: inside the widget and as theme_color beside it.
  const Json site = sentAfter(Json{{"id", 1}, {"type", "website"}, {"widget", {{"colors", {{"header_bg", "#112233"}}}}}});
  EXPECT_EQ(site["config"]["theme_color"], "#112233");
  EXPECT_EQ(site["config"]["widget"]["colors"]["header_bg"], "#112233");
  // An empty widget map still counts as a widget, so config is sent, with a null theme_color.
  const Json plain = sentAfter(Json{{"id", 1}, {"type", "website"}, {"widget", Json::object()}});
  EXPECT_EQ(plain["config"]["theme_color"], nullptr);
}

TEST(ChannelSettingsForm, AnEmptyRoleOrToneSendsTheDefaultTheDropDownShows) {
  const Json ai = sentAfter(Json{{"id", 1}}, {{"agent_role", ""}, {"agent_tone", " "}})["ai_settings"];
  EXPECT_EQ(ai["agent_role"], "sales");
  EXPECT_EQ(ai["agent_tone"], "friendly");
  // A saved value outside the known options is appended as the last entry, with itself as its
  // label, so it can stay selected. An empty value adds no entry.
  const OptionChoice unknown = optionChoice("vip_care", agentRoleOptions(), "sales");
  EXPECT_EQ(unknown.current, "vip_care");
  EXPECT_EQ(unknown.entries.back(), (std::pair<std::string, std::string>{"vip_care", "vip_care"}));
  EXPECT_EQ(unknown.entries.size(), agentRoleOptions().size() + 1);
  EXPECT_EQ(optionChoice("", agentToneOptions(), "friendly").entries.size(), agentToneOptions().size());
}

TEST(ChannelSettingsKit, HexColoursReadTolerantly) {
  const ui::AppColor fallback = ui::channelSettings::colorFallback;
  // Three digits are doubled one by one, so abc becomes AABBCC, with or without the hash. Five
  // digits, eight digits, null, empty text and non-hex letters give the fallback.
  const struct {
    Json value;
    std::string hex;
  } cases[] = {{"#abc", "#AABBCC"}, {"abc", "#AABBCC"},    {"  #3b82f6 ", "#3B82F6"}, {"#12345", fallback.hex()},
               {nullptr, fallback.hex()}, {"", fallback.hex()}, {"#FF112233", fallback.hex()}, {"zzzzzz", fallback.hex()}};
  for (const auto& c : cases) EXPECT_EQ(parseHexColor(c.value).hex(), c.hex) << c.value.dump();
}

TEST(ChannelSettingsKit, NumbersAreClampedButNeverRewritten) {
  const NumberSettingRule whole{1, 20, false};
  const NumberSettingRule fraction{0, 1, true};
  // Under the 1 to 20 rule, 25 reports 20 and 0 reports 1, but unreadable or empty text reports
  // nothing rather than the lower bound. A decimal comma is read like a point.
  const struct {
    const char* text;
    NumberSettingRule rule;
    std::optional<double> reported;
  } cases[] = {{"25", whole, 20.0}, {"0", whole, 1.0},      {"abc", whole, std::nullopt}, {"", whole, std::nullopt},
               {"0,7", fraction, 0.7}, {"1.5", fraction, 1.0}, {" 3 ", whole, 3.0}};
  for (const auto& c : cases) EXPECT_EQ(numberSettingValue(c.text, c.rule), c.reported) << c.text;
}

TEST(ChannelSettingsKit, SectionsAndStringListsKeepTheirShape) {
  Json parent = Json::object();
  // ensureChildMap hands back a reference into parent, so this write lands there; the second call
  // must find the same child and not replace it.
  ensureChildMap(parent, "rag")["enabled"] = true;
  EXPECT_EQ(ensureChildMap(parent, "rag")["enabled"], true);
  // Blank entries go, but " a " keeps its spaces and 5 becomes "5". The keyword reader below trims
  // its entries as well.
  EXPECT_EQ(toNonBlankStringList(Json::array({" a ", "", "  ", 5})), Json::array({" a ", "5"}));
  EXPECT_EQ(toNonBlankStringList("a"), Json::array());
  EXPECT_EQ(keywordsFromText(" a, ,b "), Json::array({"a", "b"}));
  EXPECT_EQ(keywordsText(keywordsFromText(" a, ,b ")), "a, b");
}

TEST(ChannelSettingsStats, BarsTilesAndRowsReadTheAnswer) {
  const std::vector<StatsDay> quiet{{"d1", 0, 0}, {"d2", 0, 0}};
  // With a peak of 0 the bar still gets a height of 4, so a quiet period must not lead to a
  // division by zero.
  EXPECT_EQ(statsBarHeight(quiet[0].in, statsPeak(quiet)), 4);
  const std::vector<StatsDay> busy{{"d1", 40, 10}, {"d2", 80, 20}};
  EXPECT_EQ(statsBarHeight(80, statsPeak(busy)), 134);
  EXPECT_EQ(statsDayTooltip(busy[1]), "d2: 80 đến · 20 đi");
  const ChannelStatsView view = readChannelStats(Json{
      {"overview", {{"reply_rate", 87.5}, {"total_in", 12}}},
      {"series_daily", Json::array({Json{{"date", "a"}, {"in", 1}}, "x"})},
      {"per_staff", Json::array({Json{{"name", "Lan"}, {"avatar", "/a.png"}, {"is_assigned", true},
                                      {"last_active_at", "khác"}, {"msgs_sent", 4}}})}});
  EXPECT_EQ(view.replyRate, "87.5%");
  EXPECT_EQ(view.totalIn, "12");
  EXPECT_EQ(view.totalOut, "0");
  EXPECT_EQ(view.days.size(), 1u);
  // ASSERT stops the test here, because staff[0] on an empty vector would be undefined behaviour.
  ASSERT_EQ(view.staff.size(), 1u);
  // The relative path "/a.png" yields no avatar address.
  EXPECT_EQ(view.staff[0].avatarUrl, std::nullopt);
  EXPECT_EQ(view.staff[0].second, "Phụ trách kênh");
  EXPECT_EQ(view.staff[0].sent, "4 tin");
  EXPECT_EQ(readChannelStats(Json::object()).replyRate, "0%");
}

}  // namespace
}  // namespace qv::channels
