/*
 * Keeps a local copy of the quick-reply templates and sends changes to the server. Data runs in a
 * loop: refresh stores the server's answer as JSON text in a setting, quickReplyDataProvider
 * watches that setting, and parse turns each new text into a sorted catalogue for the readers.
 * Saving and deleting therefore do not touch the catalogue directly; they call the server and then
 * refresh. Reading is lenient about single odd items but gives up the whole text when a number or
 * list has the wrong type.
 */
#include "app/chat/messages/messages_quick_replies.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/chat/messages/messages_composer_rules.h"
#include "app/core/core_desktop_words.h"
#include "app/core/core_text_trim.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "engine/toolkit/toolkit_holder_keep.h"

namespace qv::chat {

namespace {

// A value turned into text: a text as it is, null as "", anything else its JSON.
std::string asText(const Json& value) {
  // The text case comes first because dump would put quotes around it. An id sent as the number 42
  // and one sent as the text "42" both become "42".
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

std::string member(const Json& item, const char* name) {
  const auto found = item.find(name);
  return found == item.end() ? "" : asText(*found);
}

// A number with its fraction cut off, 0 when absent or null; anything else fails the whole read.
std::int64_t wholeNumber(const Json& item, const char* name) {
  // 3.9 gives 3 and -3.9 gives -3. The exception for other types ends in parse, which then returns
  // an empty catalogue.
  const auto found = item.find(name);
  if (found == item.end() || found->is_null()) return 0;
  if (!found->is_number()) throw std::invalid_argument(std::string(name) + " is not a number");
  return static_cast<std::int64_t>(std::trunc(found->get<double>()));
}

const Json& listOf(const Json& root, const char* name) {
  // The result is a reference, either to this shared empty list or into root, so root must stay
  // unchanged while the caller walks through it.
  static const Json empty = Json::array();
  const auto found = root.find(name);
  if (found == root.end() || found->is_null()) return empty;
  if (!found->is_array()) throw std::invalid_argument(std::string(name) + " is not a list");
  return *found;
}

QuickReply readTemplate(const Json& item) {
  QuickReply reply;
  reply.id = member(item, "id");
  reply.title = core::trimmedText(member(item, "title"));
  reply.content = member(item, "content");
  std::string shortcut = core::trimmedText(member(item, "shortcut"));
  // Removes every slash, not just a leading one: "/chao/hoi" becomes "chaohoi". The editor and
  // matches rely on shortcuts being stored without it.
  shortcut.erase(std::remove(shortcut.begin(), shortcut.end(), '/'), shortcut.end());
  reply.shortcut = shortcut;
  // An absent or null category leaves the default "general" in place. The contains test must come
  // first, since reading a missing key of a const Json with [] is not allowed.
  if (item.contains("category") && !item["category"].is_null()) reply.category = asText(item["category"]);
  // Only a real JSON true makes a template public; 1 or "true" leaves it private.
  reply.isPublic = item.contains("is_public") && item["is_public"].is_boolean() && item["is_public"].get<bool>();
  if (item.contains("created_by") && item["created_by"].is_object() && item["created_by"].contains("id")) {
    reply.createdById = asText(item["created_by"]["id"]);
  }
  reply.usageCount = wholeNumber(item, "usage_count");
  return reply;
}

}  // namespace

std::string lowerCaseText(const std::string& text) {
  // GLib allocates the result and g_autofree releases it on return, after the std::string has
  // copied it.
  g_autofree gchar* lower = g_utf8_strdown(text.c_str(), static_cast<gssize>(text.size()));
  return lower ? std::string(lower) : text;
}

bool QuickReply::matches(const std::string& query) const {
  if (query.empty()) return true;
  // Shortcuts match from their start, so "CH" finds "chao" but "ao" does not; title and content
  // match anywhere. As the stored shortcut has no slash, a query that still carries one cannot
  // match here.
  if (lowerCaseText(shortcut).starts_with(lowerCaseText(query))) return true;
  const std::string folded = core::foldSearchText(query);
  return core::foldSearchText(title).find(folded) != std::string::npos ||
         core::foldSearchText(content).find(folded) != std::string::npos;
}

QuickReplyCategoryStyle quickReplyCategoryStyle(const std::string& category) {
  namespace c = ui::quickReply;
  // Ids are compared exactly, capitals included. The default id "general" has no line of its own
  // and takes the last style.
  if (category == "greeting") return {c::greeting, 0xE003};
  if (category == "support") return {c::support, 0xE0A9};
  if (category == "sales") return {c::sales, 0xE00F};
  if (category == "technical") return {c::technical, 0xE024};
  if (category == "closing") return {c::closing, 0xE021};
  if (category == "emergency") return {c::emergency, 0xE05D};
  if (category == "custom") return {c::custom, 0xE08A};
  return {c::other, 0xE054};
}

QuickReplyCatalog QuickReplyStore::parse(const std::optional<std::string>& text) {
  // No stored text gives an empty catalogue, which readers can tell apart from the "not read yet"
  // state of quickReplyDataProvider.
  if (!text) return {};
  try {
    Json root = Json::parse(*text);
    if (!root.is_object()) return {};
    // The cache holds the answer as it came, so the lists may sit at the top or inside a "data"
    // object; both forms are read alike.
    if (root.contains("data") && root["data"].is_object()) root = root["data"];
    QuickReplyCatalog catalog;
    for (const Json& item : listOf(root, "quick_replies")) {
      if (!item.is_object()) continue;
      // Only an explicit false hides a template; a missing flag or one of another type keeps it.
      if (item.contains("is_active") && item["is_active"].is_boolean() && !item["is_active"].get<bool>()) continue;
      QuickReply reply = readTemplate(item);
      // Trimming is just for this test: the kept template has its content with the original blanks
      // and line breaks.
      if (core::trimmedText(reply.content).empty()) continue;
      catalog.templates.push_back(std::move(reply));
    }
    // Stable, so templates used equally often keep the server's order: counts 5, 9, 5 become 9,
    // then the first 5, then the second.
    std::stable_sort(catalog.templates.begin(), catalog.templates.end(),
                     [](const QuickReply& a, const QuickReply& b) { return a.usageCount > b.usageCount; });
    for (const Json& item : listOf(root, "categories")) {
      if (!item.is_object()) continue;
      QuickReplyCategory category;
      category.id = member(item, "id");
      category.name = item.contains("name") ? asText(item["name"]) : category.id;
      category.count = wholeNumber(item, "count");
      catalog.categories.push_back(std::move(category));
    }
    return catalog;
  } catch (const std::exception&) {
    // Drops whatever was collected before the error, so a reader sees a complete catalogue or an
    // empty one, never half of one.
    return {};
  }
}

void QuickReplyStore::refresh(server::OutcomeCallback done) const {
  api_->callForm("get_quick_replies", {{"per_page", 500}}, [api = api_, done = std::move(done)](server::Outcome answer) {
    // A null answer is not written, as it would replace a usable cache with nothing; done gets
    // that answer unchanged. The lambda holds the client itself, so the store may be gone by then.
    if (!answer.ok() || answer.value.is_null()) {
      if (done) done(std::move(answer));
      return;
    }
    api->saveSetting(kQuickRepliesCacheKey, answer.value.dump(), [done](server::Outcome written) {
      if (done) done(std::move(written));
    });
  });
}

void QuickReplyStore::save(const Draft& draft, const std::optional<std::string>& replyId, bool reload,
                           server::OutcomeCallback done) const {
  server::FormFields fields;
  // The id's presence decides both this field and the method called below: with an id it is an
  // update, without one a creation.
  if (replyId) fields.emplace_back("reply_id", *replyId);
  fields.emplace_back("title", draft.title);
  fields.emplace_back("content", draft.content);
  fields.emplace_back("shortcut", draft.shortcut);
  fields.emplace_back("category", draft.category);
  fields.emplace_back("is_public", draft.isPublic);
  api_->callForm(replyId ? "update_quick_reply" : "create_quick_reply", fields,
                 [store = *this, reload, done = std::move(done)](server::Outcome answer) {
                   // After a failure, or without reload, done gets the server's answer at once.
                   // Otherwise it waits for the cache to be rewritten and gets the outcome of that
                   // refresh. The copied store keeps the client alive meanwhile.
                   if (!answer.ok() || !reload) {
                     if (done) done(std::move(answer));
                     return;
                   }
                   store.refresh(done);
                 });
}

void QuickReplyStore::remove(const std::string& replyId, server::OutcomeCallback done) const {
  api_->callForm("delete_quick_reply", {{"reply_id", replyId}},
                 [store = *this, done = std::move(done)](server::Outcome answer) {
                   if (!answer.ok()) {
                     if (done) done(std::move(answer));
                     return;
                   }
                   store.refresh(done);
                 });
}

void QuickReplyStore::recordUse(const std::string& replyId) const {
  // The cache is not refreshed here, so the new count affects the order of the templates after a
  // later refresh.
  api_->callForm("increment_quick_reply_usage", {{"reply_id", replyId}}, [](server::Outcome) {});
}

const Holder<std::shared_ptr<const QuickReplyStore>> quickReplyStoreProvider{
    "quickReplyStoreProvider",
    [](Ref& ref) { return std::make_shared<const QuickReplyStore>(ref.watch(session::apiClientProvider)); }};

const Holder<std::optional<QuickReplyCatalog>> quickReplyDataProvider{
    "quickReplyDataProvider", [](Ref& ref) {
      // Starts the request without waiting; its answer arrives through the setting watched below,
      // not through a callback.
      ref.watch(quickReplyStoreProvider)->refresh();
      std::shared_ptr<const server::ApiClient> api = ref.watch(session::apiClientProvider);
      auto emit = ref.emitter<std::optional<QuickReplyCatalog>>();
      keepWhileComputed(ref, api->database().settingsDao().watchValue(
                                 kQuickRepliesCacheKey, [emit](db::DbOutcome<store::OptText> value) {
                                   // A failed read keeps the catalogue shown.
                                   if (value.ok()) emit(QuickReplyStore::parse(value.take()));
                                 }));
      // Keeps the last catalogue on show while a recomputation waits for its first value; the very
      // first time there is none.
      return ref.previous<std::optional<QuickReplyCatalog>>().value_or(std::nullopt);
    }};

const Holder<std::optional<std::vector<QuickReply>>> quickRepliesProvider{
    "quickRepliesProvider", [](Ref& ref) -> std::optional<std::vector<QuickReply>> {
      const std::optional<QuickReplyCatalog> catalog = ref.watch(quickReplyDataProvider);
      // Passes "still loading" on as none, so that readers do not mistake it for an empty list.
      if (!catalog) return std::nullopt;
      return catalog->templates;
    }};

}  // namespace qv::chat
