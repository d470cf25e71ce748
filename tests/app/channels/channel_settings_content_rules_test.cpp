// The rules of the content tabs of a channel's settings without a server: new ids, quick-reply
// filters, topics and the editor's checks and upload answer, stage keys and their sync, and the
// website chat window's values.
#include <gtest/gtest.h>

#include "app/channels/settings/channel_settings_content.h"
#include "app/channels/settings/channel_settings_form.h"

namespace qv::channels {
namespace {

// category is a Json and not a string so that a row can hold the topic id as text, as a number or
// as null, the three forms the filter and the detaching have to deal with.
Json templateOf(const char* id, const char* shortcut, Json category, const char* content) {
  return {{"id", id}, {"shortcut", shortcut}, {"category_id", std::move(category)}, {"content", content}};
}

TEST(ChannelContentRules, AMillisecondAlreadyTakenGetsTheNextFreeSuffix) {
  // Ids are compared as text, so the number 1700 in the third list blocks "1700" just as a string
  // would. With "1700_2" taken as well the count goes on to "1700_3". An unrelated id such as "99"
  // leaves the plain millisecond usable.
  const struct {
    Json list;
    std::string expected;
  } cases[] = {
      {Json::array(), "1700"},
      {Json::array({{{"id", "1700"}}}), "1700_2"},
      {Json::array({{{"id", 1700}}, {{"id", "1700_2"}}}), "1700_3"},
      {Json::array({{{"id", "99"}}}), "1700"},
  };
  for (const auto& c : cases) EXPECT_EQ(uniqueClientId(c.list, 1700), c.expected) << c.list.dump();
}

TEST(ChannelContentRules, StageKeysFoldCutAndCountOn) {
  // Fifty capitals fold to small letters and are cut to forty. Names with nothing left after
  // folding, such as "!!!", fall back to "stage", and runs of spaces and punctuation between words
  // become a single underscore.
  const std::string fifty(50, 'A');
  const std::string forty(40, 'a');
  const struct {
    std::string name;
    std::set<std::string> used;
    std::string expected;
  } cases[] = {
      {"Đã chốt đơn", {}, "da_chot_don"},
      {"Đã chốt đơn", {"da_chot_don"}, "da_chot_don_2"},
      {"Đã chốt đơn", {"da_chot_don", "da_chot_don_2"}, "da_chot_don_3"},
      {"!!!", {}, "stage"},
      {"!!!", {"stage"}, "stage_2"},
      {"  Hỏi -- giá!! ", {}, "hoi_gia"},
      {fifty, {}, forty},
      {fifty, {forty}, forty + "_2"},
  };
  for (const auto& c : cases) EXPECT_EQ(stageKeyFromName(c.name, c.used), c.expected) << c.name;
  // The suffix is added after the cut and not counted in it: 40 letters plus "_2" make 42. A limit
  // on key length elsewhere has to allow for more than 40.
  EXPECT_EQ(stageKeyFromName(fifty, {forty}).size(), 42u);
}

TEST(ChannelContentRules, StagesAreNumberedMovedAddedAndRestored) {
  // The orders start out wrong on purpose: one is 7 and two are absent. Moving index 2 to 1 gives
  // a, c, b, and renumbering then writes 0, 1, 2 from the position alone while "extra" stays
  // untouched.
  Json stages = Json::array({{{"id", "a"}, {"order", 7}}, {{"id", "b"}}, {{"id", "c"}, {"extra", 1}}});
  moveListEntry(stages, 2, 1);
  renumberStages(stages);
  EXPECT_EQ(stages, Json::parse(R"([{"id":"a","order":0},{"id":"c","extra":1,"order":1},{"id":"b","order":2}])"));
  // The new stage takes its id from the folded name and its order from the length of the list, 3
  // here. The caller has to append it.
  const Json added = newStage(stages, "Mới", "#94a3b8");
  EXPECT_EQ(added, (Json{{"id", "moi"}, {"name", "Mới"}, {"color", "#94a3b8"}, {"icon", "la-circle"}, {"order", 3}}));
  // Entries that are no maps, like the 5, are dropped from the defaults. Defaults that are null
  // give an empty array, so the stages stay a list that can be looped over and appended to.
  restoreDefaultStages(stages, Json::array({{{"id", "new"}}, 5}));
  EXPECT_EQ(stages, Json::parse(R"([{"id":"new"}])"));
  restoreDefaultStages(stages, Json());
  EXPECT_EQ(stages, Json::array());
}

TEST(ChannelContentRules, StagesSyncTargetsTheOtherChannelsAndCountsWhatTheServerSays) {
  // Channel 102 has a numeric id while the caller passes "102"; it must still be recognised as the
  // channel itself and left out. The bare 4 is skipped, which leaves 103 and 104 in list order,
  // with their ids in the form they came in.
  const Json list{{"channels", Json::array({{{"id", 102}, {"name", "Tôi"}}, {{"id", "103"}}, 4, {{"id", 104}}})}};
  const std::vector<Json> targets = stagesSyncTargets(list, "102");
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[1]["id"], 104);
  EXPECT_TRUE(stagesSyncTargets(Json::object(), "102").empty());
  EXPECT_EQ(stagesSyncParams("102", {"104", "103"}), (Json{{"id", "102"}, {"target_channel_ids", {"104", "103"}}}));
  // The server's updated_count wins over the number of channels chosen, so 2 is shown although 3
  // were asked for. The chosen number is only the fallback for an answer without a count.
  EXPECT_EQ(stagesSyncedText(Json{{"updated_count", 2}}, 3), "Đã đồng bộ sang 2 kênh");
  EXPECT_EQ(stagesSyncedText(Json(), 3), "Đã đồng bộ sang 3 kênh");
}

TEST(ChannelContentRules, QuickRepliesFilterByTopicAndEverySearchWord) {
  const Json templates = Json::array({templateOf("1", "GIA", "7", "Dạ giá sản phẩm là 200k"),
                                      templateOf("2", "SHIP", 5, "Phí giao hàng 30k"),
                                      templateOf("3", "BH", nullptr, "Bảo hành 12 tháng"),
                                      templateOf("4", "GIAO", "5", "Giao trong ngày")});
  const struct {
    // No value means every topic, while an empty string means the templates without one. The two
    // must not be merged: the first shows all four rows, the second only row 2, whose category is
    // null.
    std::optional<std::string> topic;
    std::string search;
    // These are positions in the whole list and not in the filtered one, so a row on screen can be
    // edited or deleted by its index. For "giao ngay" row 1 has "giao" but no "ngay", so only row
    // 3 passes. Case and accents are ignored on both sides.
    std::vector<std::size_t> expected;
  } cases[] = {
      {std::nullopt, "", {0, 1, 2, 3}},
      {"5", "", {1, 3}},
      {"5", "giao", {1, 3}},
      {"5", "giao ngay", {3}},
      {std::nullopt, "GIA san", {0}},
      {std::nullopt, "bao hanh", {2}},
      {"", "", {2}},
      {"gone", "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(visibleQuickReplies(templates, c.topic, c.search), c.expected) << c.topic.value_or("-") << c.search;
  }
  const Json topics = Json::array({{{"id", "5"}, {"name", "Giao hàng"}}, {{"id", 7}, {"name", "Giá"}}});
  EXPECT_EQ(templatesOfTopic(templates, "5"), 2u) << "category_id 5 is topic \"5\"";
  ASSERT_NE(findTopic(topics, "7"), nullptr);
  EXPECT_EQ(findTopic(topics, "8"), nullptr);
  // The second argument is the index of the template being edited, whose own shortcut is left out;
  // otherwise saving it unchanged would be refused as a duplicate. Here SHIP, at index 1, is
  // missing from the set.
  EXPECT_EQ(takenShortcuts(templates, 1), (std::set<std::string>{"GIA", "BH", "GIAO"}));
}

TEST(ChannelContentRules, DeletingATopicDetachesOnlyItsTemplates) {
  Json templates = Json::array({templateOf("1", "A", 5, ""), templateOf("2", "B", "5", ""), templateOf("3", "C", "6", "")});
  Json topics = Json::array({{{"id", "5"}}, {{"id", "6"}}});
  // The topic is named by its index, 0, but the templates are matched by its id as text, so both 5
  // and "5" become null and "6" keeps its topic.
  deleteQuickReplyTopic(templates, topics, 0);
  EXPECT_EQ(templates[0]["category_id"], nullptr);
  EXPECT_EQ(templates[1]["category_id"], nullptr);
  EXPECT_EQ(templates[2]["category_id"], "6");
  EXPECT_EQ(topics, Json::parse(R"([{"id":"6"}])"));
}

TEST(ChannelContentRules, TheEditorRefusesWithItsThreeTextsAndSavesNormalised) {
  const std::set<std::string> taken{"GIA1"};
  const Json file = Json::array({{{"type", "image"}, {"name", "a.png"}, {"url", "/u/a.png"}}});
  // The shortcut is normalised before it is compared: "gi a 1" loses its inner spaces and collides
  // with GIA1, while " gia 2 " becomes the free GIA2. Content of spaces counts as empty, which an
  // attachment makes acceptable.
  const struct {
    std::string shortcut;
    std::string content;
    Json attachments;
    std::optional<std::string> refusal;
  } cases[] = {
      {"  ", "x", Json::array(), "Nhập ký tự tắt"},
      {"gia1", "x", Json::array(), "Ký tự tắt \"/GIA1\" đã có mẫu khác dùng"},
      {"gi a 1", "x", Json::array(), "Ký tự tắt \"/GIA1\" đã có mẫu khác dùng"},
      {"ok", "   ", Json::array(), "Nhập nội dung hoặc đính kèm ít nhất 1 tệp"},
      {"ok", "   ", file, std::nullopt},
      {" gia 2 ", "x", Json::array(), std::nullopt},
  };
  for (const auto& c : cases) {
    QuickReplyDraft draft;
    draft.shortcut = c.shortcut;
    draft.content = c.content;
    draft.attachments = c.attachments;
    EXPECT_EQ(quickReplyRefusal(draft, taken), c.refusal) << c.shortcut;
  }
  EXPECT_EQ(normalisedShortcut(" gia 1 "), "GIA1");
  // A typed slash is kept, so "/gia" and "gia" normalise to different shortcuts. The slash in the
  // refusal text is put there by the message.
  EXPECT_EQ(normalisedShortcut("/gia"), "/GIA");
}

TEST(ChannelContentRules, TheEditorsResultKeepsUnknownKeysAndTheTopicOnlyWhenItExists) {
  const Json topics = Json::array({{{"id", "5"}, {"name", "Giá"}}});
  const Json edited{{"id", "9"}, {"shortcut", "gia"}, {"category_id", 5}, {"content", "x"}, {"uses", 12}};
  QuickReplyDraft draft = quickReplyDraft(&edited, topics);
  EXPECT_EQ(draft.topic, std::optional<std::string>("5"));
  draft.content = "  Dạ  ";
  // The result is built on the edited map, which is how "uses" survives. The topic is written back
  // as text even though it came in as the number 5, the content is trimmed, and absent attachments
  // become an empty array.
  Json saved = quickReplyResult(&edited, draft, Json::array(), 1700);
  EXPECT_EQ(saved, (Json{{"id", "9"}, {"shortcut", "GIA"}, {"category_id", "5"}, {"content", "Dạ"}, {"uses", 12},
                         {"attachments", Json::array()}}));
  // This template has no id, a topic that is not in the list and an attachment that is no map.
  // Opening it clears the topic and drops the 3; saving gives it a fresh id, "1700_2" because
  // "1700" is taken.
  const Json orphan{{"shortcut", "x"}, {"category_id", "77"}, {"attachments", Json::array({{{"name", "a"}}, 3})}};
  draft = quickReplyDraft(&orphan, topics);
  EXPECT_EQ(draft.topic, std::nullopt) << "a topic that has gone opens as none";
  EXPECT_EQ(draft.attachments.size(), 1u);
  saved = quickReplyResult(&orphan, draft, Json::array({{{"id", "1700"}}}), 1700);
  EXPECT_EQ(saved["id"], "1700_2");
  EXPECT_EQ(saved["category_id"], nullptr);
  EXPECT_EQ(quickReplyResult(nullptr, draft, Json::array(), 1700)["id"], "1700");
}

TEST(ChannelContentRules, AnUploadAnswerAddsItsFilesAndJoinsItsErrors) {
  // Results and errors are read independently, so one answer can add a file and report another.
  // Entries that are no maps are not added, errors that are no strings are turned into text and
  // joined by line breaks, and an empty error list gives no error at all instead of an empty one.
  const struct {
    Json answer;
    std::size_t added;
    std::optional<std::string> error;
  } cases[] = {
      {Json{{"results", {{{"type", "image"}, {"name", "a.png"}}}}, {"errors", {"b.exe: không hỗ trợ"}}}, 1,
       "b.exe: không hỗ trợ"},
      {Json{{"results", {{{"name", "a"}}, "x"}}, {"errors", Json::array()}}, 1, std::nullopt},
      {Json{{"errors", {"x", 5}}}, 0, "x\n5"},
      {Json(), 0, std::nullopt},
  };
  for (const auto& c : cases) {
    const QuickReplyUpload upload = readQuickReplyUpload(c.answer);
    EXPECT_EQ(upload.added.size(), c.added) << c.answer.dump();
    EXPECT_EQ(upload.error, c.error) << c.answer.dump();
  }
  const server::WorkerRequest request = quickReplyUploadRequest({"/tmp/a.png"});
  EXPECT_EQ(request.fields["fileField"], "files") << request.fields.dump();
}

TEST(ChannelContentRules, AnEmptyWidgetHoldsOnlyEmptyColoursAndPreChatAndShowsTheDefaults) {
  Json widget = Json::object();
  // Only the two empty maps are created. The defaults are passed in by the caller when a colour is
  // read and are not stored, so a colour nobody chose is not sent as if it had been.
  prepareWebChatWidget(widget);
  EXPECT_EQ(widget, (Json{{"colors", Json::object()}, {"pre_chat", Json::object()}}));
  for (const WebChatColourKey& key : kWebChatColourKeys) EXPECT_EQ(webChatColour(widget, key.key, "#667eea"), "#667eea");
  EXPECT_EQ(kWebChatColourKeys.size(), 7u);
  EXPECT_EQ(webChatLauncherStyle(widget), "bubble");
  setPreChatRequired(widget, "phone", true);
  EXPECT_EQ(widget["pre_chat"], (Json{{"phone", {{"required", true}}}}));
  EXPECT_TRUE(preChatRequired(widget, "phone"));
  EXPECT_FALSE(preChatRequired(widget, "name"));
  widget["colors"]["staff_text"] = "#0f172a";
  EXPECT_EQ(webChatColour(widget, "staff_text", "#667eea"), "#0f172a");
  const Json sent = channelUpdateParams(5, "website", Json{{"widget", widget}}, {});
  EXPECT_EQ(sent["config"]["widget"]["colors"]["staff_text"], "#0f172a");
  EXPECT_EQ(sent["config"]["theme_color"], nullptr) << "the theme follows header_bg alone";
  const struct {
    // Two columns start at 561. The button width is half of what remains after a gap of 10,
    // rounded down: (561 - 10) / 2 gives 275 and (800 - 10) / 2 gives 395. With one column the
    // button takes the full width.
    int width, columns, button;
  } widths[] = {{560, 1, 560}, {561, 2, 275}, {800, 2, 395}};
  for (const auto& w : widths) {
    EXPECT_EQ(webChatColumns(w.width), w.columns) << w.width;
    EXPECT_EQ(webChatButtonWidth(w.width), w.button) << w.width;
  }
}

}  // namespace
}  // namespace qv::channels
