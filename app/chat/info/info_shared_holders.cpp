/*
 * Turns string keys into live database watches for a conversation's gallery, links and storage
 * use. The key builders join the conversation id with its options, and the gallery and links
 * providers split the key again by position, so builder and provider must agree on the order of
 * the parts. Each provider gets the account database through ref.watch and hands its results on as
 * they come.
 */
#include "app/chat/info/info_shared_holders.h"

#include "app/chat/info/info_rules.h"
#include "app/chat/sync/chat_state_watch.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"

namespace qv::chat {

namespace {

// Conversation ids hold no line breaks, so the parts of a key are joined by one.
constexpr char kKeySeparator = '\n';

// Splits at each separator and keeps empty parts: "c7\nmedia\n60" gives "c7", "media", "60", and
// "c7\nmedia\n" gives "c7", "media", "".
std::vector<std::string> keyParts(const std::string& key) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at = key.find(kKeySeparator); at != std::string::npos; at = key.find(kKeySeparator, from)) {
    parts.push_back(key.substr(from, at - from));
    from = at + 1;
  }
  // The tail is added even when empty. A key without a limit ends in a separator, and without this
  // part parts.at(2) would throw.
  parts.push_back(key.substr(from));
  return parts;
}

// No limit becomes the empty text, which stays distinct from a limit of 0, written "0".
std::string limitText(std::optional<int> limit) { return limit ? std::to_string(*limit) : ""; }
std::optional<int> limitOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // Throws on text that is no number, so the part must come from limitText().
  return std::stoi(text);
}

}  // namespace

std::string galleryKey(const std::string& conversationId, GalleryKind kind, std::optional<int> limit) {
  return conversationId + kKeySeparator + (kind == GalleryKind::media ? "media" : "files") + kKeySeparator +
         limitText(limit);
}

std::string linksKey(const std::string& conversationId, std::optional<int> messageLimit) {
  return conversationId + kKeySeparator + limitText(messageLimit);
}

const HolderFamily<std::optional<std::vector<store::GalleryItem>>> conversationGalleryProvider{
    "conversationGalleryProvider", [](Ref& ref, const std::string& key) {
      using Value = std::optional<std::vector<store::GalleryItem>>;
      const std::vector<std::string> parts = keyParts(key);
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      return followWatch<Value>(ref, std::nullopt, [&](auto onItems) {
        // The kind travels as a word, and whatever is not "media" reads as files.
        return database->attachmentsDao().watchGallery(parts.at(0), parts.at(1) == "media", limitOf(parts.at(2)),
                                                       onItems);
      });
    }};

const HolderFamily<std::optional<std::vector<SharedLink>>> conversationLinksProvider{
    "conversationLinksProvider", [](Ref& ref, const std::string& key) {
      using Value = std::optional<std::vector<SharedLink>>;
      const std::vector<std::string> parts = keyParts(key);
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      auto emit = ref.emitter<Value>();
      keepWhileComputed(ref, database->messagesDao().watchLinkMessages(
                                 parts.at(0), limitOf(parts.at(1)),
                                 [emit](db::DbOutcome<std::vector<store::MessageRow>> result) {
                                   // A failed read emits nothing, so the links shown before stay.
                                   if (!result.ok()) return;
                                   std::vector<SharedLink> links;
                                   for (const store::MessageRow& message : result.value()) {
                                     // A message without a body counts as empty text. The list
                                     // belongs to this loop, so its strings can be moved out.
                                     for (std::string& link : findLinks(message.body.value_or(""))) {
                                       links.push_back({std::move(link), message.createdAt});
                                     }
                                   }
                                   // An empty list is emitted too: it says that there are no
                                   // links, while none says that no result has come.
                                   emit(Value(std::move(links)));
                                 }));
      // On a recompute the earlier links stay visible until the new watch answers; the first time
      // there are none.
      return ref.previous<Value>().value_or(std::nullopt);
    }};

const HolderFamily<std::optional<std::vector<store::AttachmentKindUsage>>> conversationUsageProvider{
    "conversationUsageProvider", [](Ref& ref, const std::string& conversationId) {
      using Value = std::optional<std::vector<store::AttachmentKindUsage>>;
      // The key here is the bare conversation id, so nothing is split.
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      return followWatch<Value>(ref, std::nullopt, [&](auto onUsage) {
        return database->attachmentsDao().usageByKind(conversationId, onUsage);
      });
    }};

}  // namespace qv::chat
