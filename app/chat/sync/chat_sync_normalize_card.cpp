// What a message carries besides its text: the structured card of special message types and the
// compact preview of the message it replies to.
#include <algorithm>
#include <array>
#include <string_view>

#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_normalize_read.h"

namespace qv::chat {
namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr std::array<std::string_view, 9> kMetadataCards = {
    "trigger_notification", "task_approval",   "lead_approval", "task_approval_request", "delivery_assigned",
    "pos_bill_confirm",     "content_campaign", "call_summary",  "ai_report"};

// Bookkeeping of the sending side that a card does not show.
constexpr std::array<std::string_view, 5> kHiddenMetadata = {"staff_actor", "zalo_origin", "client_id",
                                                             "is_pending_external", "sent_from_app"};

template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<std::string_view, N>& words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The card with its entries (for a metadata card without nulls and bookkeeping); the card name
// alone when the entries cannot be written as JSON.
std::string cardText(const std::string& name, const Json& entries, bool fromMetadata) {
  OrderedJson card;
  card["card"] = name;
  try {
    for (const auto& [key, value] : entries.items()) {
      if (fromMetadata && (value.is_null() || isOneOf(key, kHiddenMetadata))) continue;
      card[key] = OrderedJson::parse(value.dump());
    }
    return card.dump();
  } catch (const nlohmann::json::exception&) {
    return OrderedJson{{"card", name}}.dump();
  }
}

}  // namespace

store::OptText messageCardJson(const std::string& messageType, const Json& metadata) {
  if (messageType == "location") {
    const Json& location = readMap(fieldOf(metadata, "location"));
    return cardText("location", location.is_null() ? Json::object() : location, false);
  }
  std::string name;
  if (messageType == "order" || messageType == "inventory_audit") {
    name = messageType;
  } else if (const auto type = readText(fieldOf(metadata, "type")); type && isOneOf(*type, kMetadataCards)) {
    name = *type;
  } else {
    return std::nullopt;
  }
  return cardText(name, metadata.is_object() ? metadata : Json::object(), true);
}

store::OptText replyPreviewOf(const Json& replied) {
  if (!replied.is_object()) return std::nullopt;
  OrderedJson preview = OrderedJson::object();
  // Placeholder names of the server for an unknown sender say nothing.
  if (const auto name = readText(fieldOf(replied, "sender_name")); name && *name != "Unknown" && *name != "Người dùng") {
    preview["n"] = *name;
  }
  if (const auto text = readText(fieldOf(replied, "content"))) preview["t"] = *text;
  if (const auto kind = readText(fieldOf(replied, "message_type"))) preview["k"] = *kind;
  if (isTrueAt(replied, "is_recalled") || isTrueAt(replied, "is_deleted")) preview["d"] = true;
  if (preview.empty()) return std::nullopt;
  return preview.dump();
}

}  // namespace qv::chat
