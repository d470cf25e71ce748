// The rules of forwarding a message, without widgets: its one-line preview, the most targets one
// forward takes, how the server's answer reads for one target and the texts of the outcome.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/server/server_api_errors.h"
#include "app/store/store_records.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

inline constexpr std::size_t kMaxForwardTargets = 30;
// Calls to the server at once.
inline constexpr std::size_t kForwardParallelCalls = 3;


// One line that stands for a message: call, picture, video, file and sticker marks, else its text.
std::string forwardPreviewText(const store::MessageRow& message);

// Conversation id to its title, "Hội thoại" (translated) without one.
using ForwardNames = std::map<std::string, std::string>;
ForwardNames forwardNamesOf(const std::vector<store::ConversationRow>& conversations);

// The reason the answer gives for the target, or none when it counts as sent (its result says
// ok, it has no result for the target, or no results at all).
std::optional<std::string> forwardRefusalOf(const Json& answer, const std::string& targetId);
// A failed call's text without "Bad state: " and "ApiException: ".
std::string forwardFailureText(const server::Failure& failure);

// Failures by target id, in the order the targets were given.
using ForwardFailures = std::vector<std::pair<std::string, std::string>>;
// "Đã chuyển tiếp tới" the one target's name, or the translated count of several.
std::string forwardSuccessText(const std::vector<std::string>& targets, const ForwardNames& names);
// "Đã gửi 3, chưa gửi được 2:" (the sent part only when some were sent) and at most three "name: reason" lines, "…" after a fourth.
std::string forwardFailureNotice(std::size_t sent, const ForwardFailures& failures, const ForwardNames& names);

}  // namespace qv::chat
