/*
 * Carries a conversation from its first load through sending, streaming and the final answer.
 * beginSend puts a placeholder at the end of the list, takeChunk only stores the newest text,
 * flushStreamed copies it into the placeholder, and finish or fail settles it. These steps find
 * the placeholder as the last message, so nothing else may be appended during a send. Neither
 * finish nor fail lowers sending, so their caller has to, or beginSend keeps refusing.
 */
#include "app/ai/assist/chat/chat_messages.h"

#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/core/core_text_trim.h"

namespace qv::ai {

namespace {

// Read through a double, so a fraction is cut: 120.7 gives 120. A missing or non-numeric value
// gives 0.
long long wholeOf(const Json& map, const char* key) {
  const auto it = map.find(key);
  return it != map.end() && it->is_number() ? static_cast<long long>(it->get<double>()) : 0;
}

}  // namespace

// Refuses once a list exists, so a later value cannot wipe messages sent meanwhile. A value that
// is not an object is read as an empty one and still counts as the first load.
bool AssistantChatMessages::applyFirstLoad(const Json& value) {
  if (messages) return false;
  const Json answer = value.is_object() ? value : Json::object();
  const auto session = answer.find("session");
  if (session != answer.end() && session->is_object()) this->session = *session;
  std::vector<AssistantMessage> loaded;
  for (const Json& item : memberMaps(answer, "messages")) {
    loaded.push_back(AssistantMessage{memberText(item, "role"), memberText(item, "content"), {}, {}, false, std::nullopt});
  }
  messages = std::move(loaded);
  return true;
}

bool AssistantChatMessages::beginSend(const std::string& text) {
  const std::string trimmed = core::trimmedText(text);
  if (trimmed.empty() || sending) return false;
  sending = true;
  // Cleared so that the previous answer's text cannot be flushed into the new placeholder.
  streamedStatus.reset();
  streamedText.reset();
  // A send before the first load creates the list here; applyFirstLoad then returns false.
  if (!messages) messages.emplace();
  messages->push_back(AssistantMessage{"user", trimmed, {}, {}, false, std::nullopt});
  messages->push_back(AssistantMessage{"assistant", "", {}, {}, true, std::nullopt});
  return true;
}

bool AssistantChatMessages::placeholderStreaming() const {
  return messages && !messages->empty() && messages->back().streaming;
}

bool AssistantChatMessages::takeChunk(const std::string& sessionId, const Json& payload) {
  if (!sending || !payload.is_object() || memberText(payload, "session_id") != sessionId || !placeholderStreaming()) {
    return false;
  }
  const std::string accumulated = memberText(payload, "accumulated");
  // Replaced, not appended, as each chunk brings the whole text so far: "Hel" then "Hello" leaves
  // "Hello". A chunk without text keeps the earlier one and may still bring a status.
  if (!accumulated.empty()) streamedText = accumulated;
  if (const auto status = payload.find("status"); status != payload.end() && !status->is_null()) {
    streamedStatus = jsonTextForm(*status);
  }
  return true;
}

bool AssistantChatMessages::flushStreamed() {
  // False also once the answer is settled, so a late timer cannot write streamed text over it.
  if (!placeholderStreaming() || !streamedText || messages->back().content == *streamedText) return false;
  messages->back().content = *streamedText;
  return true;
}

void AssistantChatMessages::finish(const Json& answer) {
  const Json result = answer.is_object() ? answer : Json::object();
  if (messages && !messages->empty()) {
    AssistantMessage& last = messages->back();
    last.streaming = false;
    last.content = memberText(result, "content");
    last.toolTrace.clear();
    for (const Json& call : memberMaps(result, "tool_trace")) {
      // Only an explicit false marks the call as failed; a missing "ok" reads as null, which
      // differs from false.
      last.toolTrace.push_back({memberText(call, "name"), memberText(call, "args"), wholeOf(call, "duration_ms"),
                                call.value("ok", Json()) != false});
    }
    last.sources.clear();
    if (const auto sources = result.find("rag_sources"); sources != result.end() && sources->is_array()) {
      for (const Json& source : *sources) last.sources.push_back(jsonTextForm(source));
    }
  }
  if (const auto session = result.find("session"); session != result.end() && session->is_object()) {
    this->session = *session;
  }
}

void AssistantChatMessages::fail(const std::string& errorText) {
  if (!messages || messages->empty()) return;
  messages->back().streaming = false;
  messages->back().error = errorText;
}

std::string toolCallTooltip(const AssistantToolCall& call) {
  return call.name + "(" + call.args + ") · " + std::to_string(call.durationMs) + " ms";
}

}  // namespace qv::ai
