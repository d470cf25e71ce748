/*
 * Holds the pure text and answer rules the dialog and the job rely on. The dialog takes its
 * preview line and the id-to-title map from here. For each answer the job asks whether the call
 * failed or the server refused that target, and at the end it has the collected failures and the
 * names turned into one notice.
 */
#include "app/chat/forward/forward_rules.h"

#include "app/chat/sync/chat_call_event.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::chat {
namespace {

// Searching resumes where the last piece was cut, so repeated prefixes all go. part must not be
// empty: it would be found at the same place for ever.
std::string withoutEvery(std::string text, const std::string& part) {
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
  return text;
}

// Lets an id sent as the number 42 match the target "42". Strings are taken as they are, since
// dump would put quotes around them.
std::string idText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

}  // namespace

std::string forwardPreviewText(const store::MessageRow& message) {
  const std::string body = core::trimmedText(message.body.value_or(""));
  switch (message.kind) {
    case store::MessageKind::call: return "📞 " + parseCallBody(body).label();
    case store::MessageKind::image: return body.empty() ? "🖼 Hình ảnh" : "🖼 " + body;
    case store::MessageKind::video: return body.empty() ? "🎬 Video" : "🎬 " + body;
    case store::MessageKind::file: return body.empty() ? core::translateText("📎 Tệp đính kèm") : "📎 " + body;
    case store::MessageKind::sticker: return "😊 Sticker";
    default: return body;
  }
}

ForwardNames forwardNamesOf(const std::vector<store::ConversationRow>& conversations) {
  ForwardNames names;
  for (const store::ConversationRow& row : conversations) {
    // The placeholder stands in for an absent title; a title that is present but empty is kept.
    names[row.id] = row.title ? *row.title : core::translateText("Hội thoại");
  }
  return names;
}

std::optional<std::string> forwardRefusalOf(const Json& answer, const std::string& targetId) {
  if (!answer.is_object()) return std::nullopt;
  // The chat module answers its whole envelope; "results" may also sit in its "data".
  if (!answer.contains("results") && answer.contains("data")) return forwardRefusalOf(answer["data"], targetId);
  if (!answer.contains("results") || !answer["results"].is_array()) return std::nullopt;
  for (const Json& result : answer["results"]) {
    // Results for other conversations are skipped, so the answer is judged by the entry for this
    // target alone.
    if (!result.is_object() || idText(result.value("conversation_id", Json())) != targetId) continue;
    // Only the JSON value true counts. A missing "ok" reads as null and goes on to the error
    // below, which becomes "lỗi" when it is missing too.
    if (result.value("ok", Json()) == Json(true)) return std::nullopt;
    const Json error = result.value("error", Json());
    if (error.is_null()) return std::string("lỗi");
    return error.is_string() ? error.get<std::string>() : error.dump();
  }
  return std::nullopt;
}

std::string forwardFailureText(const server::Failure& failure) {
  return withoutEvery(withoutEvery(server::failureDisplayText(failure), "Bad state: "), "ApiException: ");
}

std::string forwardSuccessText(const std::vector<std::string>& targets, const ForwardNames& names) {
  if (targets.size() == 1) {
    const auto found = names.find(targets.front());
    return "Đã chuyển tiếp tới " + (found == names.end() ? std::string("hội thoại") : found->second);
  }
  return core::translateText("Đã chuyển tiếp tới {n} hội thoại", {{"n", std::to_string(targets.size())}});
}

std::string forwardFailureNotice(std::size_t sent, const ForwardFailures& failures, const ForwardNames& names) {
  // "Đã gửi 0, " would say nothing: the sent part shows only with something sent.
  std::string text = sent >= 1 ? "Đã gửi " + std::to_string(sent) + ", " : std::string();
  text += "chưa gửi được " + std::to_string(failures.size()) + ":";
  // With two sent and four failed, the text opens "Đã gửi 2, chưa gửi được 4:", names three
  // conversations and ends with "…".
  for (std::size_t i = 0; i < failures.size() && i < 3; ++i) {
    const auto found = names.find(failures[i].first);
    text += "\n" + (found == names.end() ? std::string("Hội thoại") : found->second) + ": " + failures[i].second;
  }
  if (failures.size() >= 4) text += "\n…";
  return text;
}

}  // namespace qv::chat
