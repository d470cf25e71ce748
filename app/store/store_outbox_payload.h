// The JSON form of the outbox table's payload column: what a queued message carries (its kind,
// body, reply target and the files to upload first, each with the server's id once uploaded).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/store/store_records.h"
#include "platform/json/platform_json.h"

namespace qv::store {

struct OutboxAttachmentRef {
  std::string localId;  // the attachments row holding the file
  OptText uploadId;     // kept as written
  OptText remoteId;     // the server's file id once uploaded
  bool operator==(const OutboxAttachmentRef&) const = default;
};

struct OutboxPayload {
  MessageKind kind = MessageKind::text;
  OptText body, replyTo;
  std::vector<OutboxAttachmentRef> attachments;
  bool operator==(const OutboxPayload&) const = default;

  // Every key written, nulls included.
  Json toJson() const;
  // A missing or null attachment list reads as empty; an unknown kind or a payload that is not an
  // object throws std::invalid_argument.
  static OutboxPayload fromJson(const Json& json);
};

}  // namespace qv::store
