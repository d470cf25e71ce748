/*
 * Reads and edits the JSON lists and maps behind the content tabs: reply templates and their
 * topics, funnel stages and the chat window's settings. Values are read through contentField and
 * mostly compared as text, so a number and a string with the same text form match. The template
 * editor goes from quickReplyDraft through quickReplyRefusal, fed by takenShortcuts, to
 * quickReplyResult, which builds the entry to store without storing it. Functions that take a
 * non-const Json change the caller's data in place. No state is kept between calls.
 */
#include "app/channels/settings/channel_settings_content.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/channels/channels_api.h"
#include "app/channels/settings/channel_settings_form.h"
#include "app/channels/settings/channel_settings_kit.h"
#include "app/core/core_desktop_words.h"
#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

namespace {

// Returns a copy, so calls can be nested on temporaries, as in the colors lookup of webChatColour,
// and a change to the result never reaches map. A missing key, a stored null and a value that is
// not a map all come back as null.
Json contentField(const Json& map, const char* key) {
  if (!map.is_object()) return Json();
  const auto it = map.find(key);
  return it == map.end() ? Json() : *it;
}

// Works byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
// negative char values, which bytes of accented UTF-8 letters can be.
std::string asciiUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The first of base, base_2, base_3... that taken does not hold.
std::string firstFreeName(const std::string& base, const std::set<std::string>& taken) {
  // With "vip" and "vip_2" taken, "vip" gives "vip_3". The loop ends because taken is finite.
  if (!taken.contains(base)) return base;
  for (int n = 2;; ++n) {
    std::string candidate = base + "_" + std::to_string(n);
    if (!taken.contains(candidate)) return candidate;
  }
}

}  // namespace

std::set<std::string> entryIds(const Json& list) {
  std::set<std::string> ids;
  if (!list.is_array()) return ids;
  for (const Json& entry : list) {
    if (entry.is_object()) ids.insert(jsonTextForm(contentField(entry, "id")));
  }
  return ids;
}

// Stored numeric ids clash too, since entryIds turns them into text: with nowMs 1700 and an entry
// whose id is the number 1700, the result is "1700_2".
std::string uniqueClientId(const Json& list, std::int64_t nowMs) { return firstFreeName(std::to_string(nowMs), entryIds(list)); }

// The index to is the entry's place in the finished list, counted after the removal: moving 0 to 2
// in [A, B, C, D] leaves [B, C, D] and then gives [B, C, A, D]. Moving to the last place inserts
// at the end of the shortened list.
void moveListEntry(Json& list, std::size_t from, std::size_t to) {
  if (!list.is_array() || from >= list.size() || to >= list.size() || from == to) return;
  // Taken out before the erase, which destroys the slot it came from.
  Json entry = std::move(list[from]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(entry));
}

std::string quickReplySearchText(const Json& tmpl) {
  return jsonTextForm(contentField(tmpl, "shortcut")) + " " + jsonTextForm(contentField(tmpl, "content"));
}

std::string quickReplyTopicId(const Json& tmpl) { return jsonTextForm(contentField(tmpl, "category_id")); }

// Returns positions rather than copies so that a caller can reach the original entry. They hold
// only until templates is reordered or changes size.
std::vector<std::size_t> visibleQuickReplies(const Json& templates, const std::optional<std::string>& topic,
                                             const std::string& search) {
  std::vector<std::size_t> shown;
  if (!templates.is_array()) return shown;
  const std::vector<std::string> words = core::foldedQueryWords(search);
  for (std::size_t i = 0; i < templates.size(); ++i) {
    const Json& tmpl = templates[i];
    // A topic holding the empty text lets through just the templates without a category, because
    // their id text is empty as well.
    if (topic && quickReplyTopicId(tmpl) != *topic) continue;
    if (!words.empty()) {
      const std::string folded = core::foldSearchText(quickReplySearchText(tmpl));
      const bool all = std::all_of(words.begin(), words.end(),
                                   [&](const std::string& word) { return folded.find(word) != std::string::npos; });
      if (!all) continue;
    }
    shown.push_back(i);
  }
  return shown;
}

// The pointer leads into topics and must not be used after that list changes. The loop runs on
// after a match, which is what makes the later entry win.
const Json* findTopic(const Json& topics, const std::string& id) {
  const Json* found = nullptr;
  if (!topics.is_array()) return found;
  for (const Json& topic : topics) {
    if (topic.is_object() && jsonTextForm(contentField(topic, "id")) == id) found = &topic;
  }
  return found;
}

std::size_t templatesOfTopic(const Json& templates, const std::string& id) {
  if (!templates.is_array()) return 0;
  return static_cast<std::size_t>(std::count_if(templates.begin(), templates.end(), [&](const Json& tmpl) {
    // The null check keeps templates without a topic from counting towards a topic whose own id
    // text is empty. deleteQuickReplyTopic uses the same test, so this count equals the number of
    // templates it would detach.
    return tmpl.is_object() && !contentField(tmpl, "category_id").is_null() && quickReplyTopicId(tmpl) == id;
  }));
}

std::set<std::string> takenShortcuts(const Json& templates, std::optional<std::size_t> editing) {
  std::set<std::string> taken;
  if (!templates.is_array()) return taken;
  for (std::size_t i = 0; i < templates.size(); ++i) {
    // The edited template is left out so that it can be saved again under its own shortcut.
    if (editing && *editing == i) continue;
    // Upper-cased to be comparable with normalisedShortcut, which quickReplyRefusal looks up in
    // this set.
    taken.insert(asciiUpper(jsonTextForm(contentField(templates[i], "shortcut"))));
  }
  return taken;
}

void deleteQuickReplyTopic(Json& templates, Json& topics, std::size_t index) {
  if (!topics.is_array() || index >= topics.size()) return;
  // The id is copied out first, as the templates are matched against it and the topic itself is
  // erased at the end.
  const std::string id = jsonTextForm(contentField(topics[index], "id"));
  if (templates.is_array()) {
    for (Json& tmpl : templates) {
      if (tmpl.is_object() && !contentField(tmpl, "category_id").is_null() && quickReplyTopicId(tmpl) == id) {
        tmpl["category_id"] = nullptr;
      }
    }
  }
  topics.erase(topics.begin() + static_cast<std::ptrdiff_t>(index));
}

QuickReplyDraft quickReplyDraft(const Json* tmpl, const Json& topics) {
  QuickReplyDraft draft;
  if (!tmpl || !tmpl->is_object()) return draft;
  draft.shortcut = jsonTextForm(contentField(*tmpl, "shortcut"));
  draft.content = jsonTextForm(contentField(*tmpl, "content"));
  if (!contentField(*tmpl, "category_id").is_null()) {
    const std::string topic = quickReplyTopicId(*tmpl);
    // A category_id that no longer names a topic is dropped from the draft, so saving that draft
    // stores a null category_id.
    if (findTopic(topics, topic)) draft.topic = topic;
  }
  // The draft gets its own list, so adding or removing files leaves the template alone until the
  // result is stored.
  draft.attachments = cloneMapList(contentField(*tmpl, "attachments"));
  return draft;
}

// White space inside the text goes too: " xin chao " becomes "XINCHAO".
std::string normalisedShortcut(const std::string& typed) {
  std::string out;
  for (char c : trimmedText(typed)) {
    if (!isBlank(c)) out.push_back(c);
  }
  return asciiUpper(out);
}

// Reports the first failing check only, in the order empty shortcut, taken shortcut, nothing to
// send. The set must come from takenShortcuts with the edited template's index, or an unchanged
// template would be refused for its own shortcut.
std::optional<std::string> quickReplyRefusal(const QuickReplyDraft& draft, const std::set<std::string>& taken) {
  const std::string shortcut = normalisedShortcut(draft.shortcut);
  if (shortcut.empty()) return core::translateText("Nhập ký tự tắt");
  if (taken.contains(shortcut)) return core::translateText("Ký tự tắt \"/{s}\" đã có mẫu khác dùng", {{"s", shortcut}});
  // An attachment alone is enough, so blank content is refused only when there is no file either.
  const bool noFile = !draft.attachments.is_array() || draft.attachments.empty();
  if (trimmedText(draft.content).empty() && noFile) {
    return core::translateText("Nhập nội dung hoặc đính kèm ít nhất 1 tệp");
  }
  return std::nullopt;
}

Json quickReplyResult(const Json* tmpl, const QuickReplyDraft& draft, const Json& templates, std::int64_t nowMs) {
  // Starting from the stored template keeps entries that the editor does not know.
  Json result = tmpl && tmpl->is_object() ? *tmpl : Json::object();
  const Json id = contentField(result, "id");
  // An id that is present but empty is replaced as well. An existing id is kept, so the entry can
  // still be recognised after the edit.
  if (id.is_null() || jsonTextForm(id).empty()) result["id"] = uniqueClientId(templates, nowMs);
  result["shortcut"] = normalisedShortcut(draft.shortcut);
  result["category_id"] = draft.topic ? Json(*draft.topic) : Json();
  result["content"] = trimmedText(draft.content);
  result["attachments"] = draft.attachments.is_array() ? draft.attachments : Json::array();
  return result;
}

server::WorkerRequest quickReplyUploadRequest(std::vector<std::string> paths) {
  return server::uploadFilesRequest(kChannelModulePath, {{"action", "qr_upload"}}, std::move(paths), "files");
}

QuickReplyUpload readQuickReplyUpload(const Json& answer) {
  QuickReplyUpload upload;
  // Results and errors are read independently, so an upload that partly failed both adds its files
  // and reports an error.
  upload.added = cloneMapList(contentField(answer, "results"));
  const Json errors = contentField(answer, "errors");
  if (errors.is_array() && !errors.empty()) {
    std::string text;
    for (const Json& error : errors) text += (text.empty() ? "" : "\n") + jsonTextForm(error);
    upload.error = text;
  }
  return upload;
}

std::string stageKeyFromName(const std::string& name, const std::set<std::string>& usedIds) {
  const std::string folded = core::foldSearchText(name);
  std::string key;
  bool gap = false;
  for (char c : folded) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!keep) {
      // The gap is only remembered here and written before the next kept character, so nothing is
      // added at the end: the folded text "khach moi!" gives "khach_moi".
      gap = true;
      continue;
    }
    // A run of anything else becomes one "_", none at the start.
    if (gap && !key.empty()) key.push_back('_');
    gap = false;
    key.push_back(c);
  }
  if (key.empty()) key = "stage";
  // The cut comes before the search for a free name, so a taken key of 40 characters grows to 42
  // with "_2". Only ASCII is left in key by now, so no character is split.
  if (key.size() > 40) key.resize(40);
  return firstFreeName(key, usedIds);
}

void renumberStages(Json& stages) {
  if (!stages.is_array()) return;
  for (std::size_t i = 0; i < stages.size(); ++i) {
    // An entry that is not a map gets no order but still uses up its number: the maps in [map, 5,
    // map] get 0 and 2.
    if (stages[i].is_object()) stages[i]["order"] = static_cast<std::int64_t>(i);
  }
}

// Builds the stage without adding it. Its order is the current length, which agrees with
// renumberStages only if the caller appends it at the end.
Json newStage(const Json& stages, const std::string& name, const std::string& colour) {
  return Json{{"id", stageKeyFromName(name, entryIds(stages))},
              {"name", name},
              {"color", colour},
              {"icon", "la-circle"},
              {"order", static_cast<std::int64_t>(stages.is_array() ? stages.size() : 0)}};
}

void restoreDefaultStages(Json& stages, const Json& defaults) {
  // Cleared before defaults is read, so defaults must not be the same object as stages. If
  // defaults is not a list, stages ends up as an empty list.
  stages = Json::array();
  if (!defaults.is_array()) return;
  for (const Json& stage : defaults) {
    if (stage.is_object()) stages.push_back(stage);
  }
}

std::vector<Json> stagesSyncTargets(const Json& listAnswer, const std::string& channelId) {
  std::vector<Json> targets;
  const Json channels = contentField(listAnswer, "channels");
  if (!channels.is_array()) return targets;
  for (const Json& channel : channels) {
    if (channel.is_object() && jsonTextForm(contentField(channel, "id")) != channelId) targets.push_back(channel);
  }
  return targets;
}

Json stagesSyncParams(const std::string& channelId, const std::vector<std::string>& chosen) {
  return Json{{"id", channelId}, {"target_channel_ids", chosen}};
}

std::string stagesSyncedText(const Json& answer, std::size_t chosen) {
  const Json count = contentField(answer, "updated_count");
  // A count that is missing or not a number falls back to how many channels were chosen.
  const std::string length = count.is_number() ? jsonTextForm(count) : std::to_string(chosen);
  return core::translateText("Đã đồng bộ sang {length} kênh", {{"length", length}});
}

// Each key is looked up in the widget's colors map. header_bg has a second use:
// channelUpdateParams also sends it as theme_color.
const std::vector<WebChatColourKey> kWebChatColourKeys{
    {"header_bg", "Màu đầu khung chat"}, {"panel_bg", "Nền khung chat"},   {"chat_bg", "Nền vùng tin nhắn"},
    {"visitor_bg", "Nền tin của khách"}, {"visitor_text", "Chữ tin của khách"}, {"staff_bg", "Nền tin của bạn"},
    {"staff_text", "Chữ tin của bạn"}};

void prepareWebChatWidget(Json& widget) {
  if (!widget.is_object()) widget = Json::object();
  ensureChildMap(widget, "colors");
  ensureChildMap(widget, "pre_chat");
}

std::string webChatColour(const Json& widget, const std::string& key, const std::string& fallback) {
  const Json value = contentField(contentField(widget, "colors"), key.c_str());
  // Only an absent or null colour takes the fallback; a stored empty text is returned as it is.
  return value.is_null() ? fallback : jsonTextForm(value);
}

std::string webChatLauncherStyle(const Json& widget) {
  const Json value = contentField(widget, "launcher_style");
  return value.is_null() ? std::string("bubble") : jsonTextForm(value);
}

bool preChatRequired(const Json& widget, const std::string& detail) {
  // Any missing level on the way reads as not required, and nothing is created by asking.
  return switchOn(contentField(contentField(widget, "pre_chat"), detail.c_str()), "required");
}

void setPreChatRequired(Json& widget, const std::string& detail, bool required) {
  // Creates pre_chat and the detail's map when needed, then writes only required, so other entries
  // of that detail stay.
  ensureChildMap(ensureChildMap(widget, "pre_chat"), detail)["required"] = required;
}

int webChatColumns(int width) { return width > 560 ? 2 : 1; }

int webChatButtonWidth(int width) {
  const int columns = webChatColumns(width);
  // Takes 10 px off for each gap between columns: a width of 600 gives (600 - 10) / 2 = 295, while
  // 500 has one column and gives 500. The lower bound of 0 covers widths too small for the gap.
  return std::max(0, (width - 10 * (columns - 1)) / columns);
}

}  // namespace qv::channels
