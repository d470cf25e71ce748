// Who sent a server message: the channel account itself, an automated reply, a member of an
// external group, a person the server names, or the customer of a one-to-one channel chat.
#pragma once

#include <optional>
#include <string>

#include "app/store/store_incoming.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

struct MessageSender {
  std::string id;
  std::optional<store::IncomingUser> person;
};

MessageSender messageSenderOf(const Json& payload, const std::string& conversationId, const std::string& baseUrl,
                              const std::string& selfId);

}  // namespace qv::chat
