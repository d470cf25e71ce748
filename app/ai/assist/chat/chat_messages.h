// The messages of one open assistant chat and what sending and streaming do to them: plain
// values, no widgets, no server.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::ai {

struct AssistantToolCall {
  std::string name;
  std::string args;
  long long durationMs = 0;
  bool ok = true;
  bool operator==(const AssistantToolCall&) const = default;
};

struct AssistantMessage {
  std::string role;  // "user"; anything else is the assistant's
  std::string content;
  std::vector<AssistantToolCall> toolTrace;
  std::vector<std::string> sources;
  bool streaming = false;
  std::optional<std::string> error;

  bool fromUser() const { return role == "user"; }
  bool operator==(const AssistantMessage&) const = default;
};

// The chat's messages and its send in progress.
struct AssistantChatMessages {
  std::optional<std::vector<AssistantMessage>> messages;  // none until the first load
  std::optional<Json> session;                            // the header's session map
  bool sending = false;
  std::optional<std::string> streamedStatus;
  std::optional<std::string> streamedText;

  // The first value of "session_messages" while nothing is held; true when it was taken.
  bool applyFirstLoad(const Json& value);
  // Appends the user's message and the streaming placeholder; false (nothing changed) when the
  // text is blank or a send runs.
  bool beginSend(const std::string& text);
  // An "ai_response_chunk" payload of sessionId; true when it was taken (the flush timer is due).
  bool takeChunk(const std::string& sessionId, const Json& payload);
  // The streamed text into the placeholder; true when the placeholder changed.
  bool flushStreamed();
  // The answer of "session_send" into the placeholder.
  void finish(const Json& answer);
  // The failure's text on the placeholder; what was streamed is no longer shown.
  void fail(const std::string& errorText);

  bool placeholderStreaming() const;
};

// "name(args) · 120 ms"
std::string toolCallTooltip(const AssistantToolCall& call);

}  // namespace qv::ai
