/*
 * Converts a queued message's payload to JSON and back, so that what toJson writes fromJson reads
 * as an equal value. Writing keeps absent texts as nulls, and reading takes a null and a missing
 * key alike.
 */
#include "app/store/store_outbox_payload.h"

#include <stdexcept>

namespace qv::store {
namespace {

// The kinds fromJson accepts. A kind missing here could be written but would be refused when read
// back.
constexpr MessageKind kKinds[] = {MessageKind::text,    MessageKind::image, MessageKind::file,  MessageKind::video,
                                  MessageKind::sticker, MessageKind::call,  MessageKind::system};

Json nullable(const OptText& text) { return text ? Json(*text) : Json(nullptr); }

OptText optionalText(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  // A value that is not a string is kept as its JSON text: the number 42 reads as "42".
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

Json OutboxPayload::toJson() const {
  Json refs = Json::array();
  for (const auto& ref : attachments) {
    refs.push_back({{"local_id", ref.localId}, {"upload_id", nullable(ref.uploadId)}, {"remote_id", nullable(ref.remoteId)}});
  }
  return {{"kind", std::string(enumName(kind))}, {"body", nullable(body)}, {"reply_to", nullable(replyTo)},
          {"attachments", std::move(refs)}};
}

OutboxPayload OutboxPayload::fromJson(const Json& json) {
  if (!json.is_object()) throw std::invalid_argument("outbox payload is not an object");
  OutboxPayload payload;
  // A missing kind becomes an empty name, matches no candidate and throws below.
  const std::string kind = optionalText(json, "kind").value_or("");
  bool known = false;
  for (MessageKind candidate : kKinds) {
    if (enumName(candidate) == kind) {
      payload.kind = candidate;
      known = true;
    }
  }
  if (!known) throw std::invalid_argument("unknown message kind " + kind);
  payload.body = optionalText(json, "body");
  payload.replyTo = optionalText(json, "reply_to");
  const auto list = json.find("attachments");
  if (list != json.end() && list->is_array()) {
    for (const auto& item : *list) {
      // Entries that are not objects are dropped without failing the payload; a missing local_id
      // reads as empty.
      if (!item.is_object()) continue;
      payload.attachments.push_back(
          {optionalText(item, "local_id").value_or(""), optionalText(item, "upload_id"), optionalText(item, "remote_id")});
    }
  }
  return payload;
}

}  // namespace qv::store
