// The rules of the content tabs of a channel's settings, without widgets: the ids the client makes
// for new list entries, the quick-reply templates and topics with the template editor's checks and
// its upload, the funnel stages and their copy to other channels, the tags' moves, and the website
// chat window's settings.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/server/server_worker_protocol.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

// ---- Entries of a list
// A new entry's id: nowMs as decimal text, or, when an entry of list has that id already, the
// first of it + "_2", "_3"... that none has (two entries made within one millisecond differ).
std::string uniqueClientId(const Json& list, std::int64_t nowMs);
// The text form of the ids of the map entries of list.
std::set<std::string> entryIds(const Json& list);
// Moves the entry at from to to (both within the list); nothing otherwise.
void moveListEntry(Json& list, std::size_t from, std::size_t to);

// ---- Quick replies
// The places in templates, in order, that the topic filter (none: every topic) and the search (all
// its words in the shortcut and the content, accents and case ignored) let through.
std::vector<std::size_t> visibleQuickReplies(const Json& templates, const std::optional<std::string>& topic,
                                             const std::string& search);
// The text a template is searched by: its shortcut, a space and its content.
std::string quickReplySearchText(const Json& tmpl);
// The text form of a template's category_id, empty for null or none.
std::string quickReplyTopicId(const Json& tmpl);
// The topic of id among topics (the later one of a repeated id), or nullptr.
const Json* findTopic(const Json& topics, const std::string& id);
// How many templates belong to the topic of id.
std::size_t templatesOfTopic(const Json& templates, const std::string& id);
// The upper-cased shortcuts of every template but the one at editing.
std::set<std::string> takenShortcuts(const Json& templates, std::optional<std::size_t> editing);
// Removes the topic at index and gives every template of it a null category_id.
void deleteQuickReplyTopic(Json& templates, Json& topics, std::size_t index);

// What the template editor edits, made from the template (none: a new one) and the topics.
struct QuickReplyDraft {
  std::string shortcut;
  std::string content;
  std::optional<std::string> topic;  // the id of an existing topic, else none ("Không chủ đề")
  Json attachments = Json::array();
};
QuickReplyDraft quickReplyDraft(const Json* tmpl, const Json& topics);
// The typed shortcut trimmed, in upper case, without any white space.
std::string normalisedShortcut(const std::string& typed);
// Why the draft cannot be saved (translated), or none.
std::optional<std::string> quickReplyRefusal(const QuickReplyDraft& draft, const std::set<std::string>& taken);
// The saved template: every entry of tmpl, then id (tmpl's, else a new one unique in templates),
// shortcut, category_id, content (trimmed) and attachments.
Json quickReplyResult(const Json* tmpl, const QuickReplyDraft& draft, const Json& templates, std::int64_t nowMs);

// The multipart upload of the editor's chosen files: action "qr_upload", the files under "files".
server::WorkerRequest quickReplyUploadRequest(std::vector<std::string> paths);
// What an upload answer adds (its map results) and the error text (its errors, one per line).
struct QuickReplyUpload {
  Json added = Json::array();
  std::optional<std::string> error;
};
QuickReplyUpload readQuickReplyUpload(const Json& answer);

// ---- Funnel stages
inline constexpr std::size_t kMaxStages = 16;
// A new stage's key from its name (folded, a-z and 0-9 joined by "_", at most 40 characters, "stage"
// when nothing is left), with "_2", "_3"... when taken.
std::string stageKeyFromName(const std::string& name, const std::set<std::string>& usedIds);
// Gives every stage its place as order (0, 1, 2...).
void renumberStages(Json& stages);
// The stage added with name and colour at the end of stages.
Json newStage(const Json& stages, const std::string& name, const std::string& colour);
// Empties stages, then appends a copy of each default.
void restoreDefaultStages(Json& stages, const Json& defaults);
// The channels of a "list" answer that stages may be copied to: map entries whose id is not channelId.
std::vector<Json> stagesSyncTargets(const Json& listAnswer, const std::string& channelId);
// "stages_sync" parameters: the channel and the chosen ids in the order they were chosen.
Json stagesSyncParams(const std::string& channelId, const std::vector<std::string>& chosen);
// "Đã đồng bộ sang {length} kênh": the answer's updated_count, else the number chosen.
std::string stagesSyncedText(const Json& answer, std::size_t chosen);

// ---- Website chat window
struct WebChatColourKey {
  const char* key;
  const char* label;
};
// The seven colours of the window, in the order they are shown.
extern const std::vector<WebChatColourKey> kWebChatColourKeys;
// Makes colors and pre_chat maps when they are missing: nothing else is written.
void prepareWebChatWidget(Json& widget);
// The stored colour of key as text, fallback when absent.
std::string webChatColour(const Json& widget, const std::string& key, const std::string& fallback);
// launcher_style, "bubble" when absent.
std::string webChatLauncherStyle(const Json& widget);
// Whether pre_chat → detail → required is true.
bool preChatRequired(const Json& widget, const std::string& detail);
void setPreChatRequired(Json& widget, const std::string& detail, bool required);
// The colour grid: two columns above 560 px, else one; each button's width for that many.
int webChatColumns(int width);
int webChatButtonWidth(int width);

}  // namespace qv::channels
