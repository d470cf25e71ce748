/*
 * Turns the progress of a sync into a status line, a bar fraction and JSON, and reads that JSON
 * back. The stage decides which counters the text shows and whether there is a fraction at all.
 * Writing and reading share one table of stage names, so both directions stay in step.
 */
#include "app/chat/sync/chat_link_sync_progress.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::chat {
namespace {

using core::translateText;

// Indexed by the numeric value of SyncStage, so the order must match the enum. A stage added or
// moved there needs the same change here, or toJson writes a wrong name or reads past the end.
constexpr std::array<std::string_view, 5> kStageNames = {"conversations", "messages", "done", "cancelled", "failed"};

}  // namespace

std::string groupDigits(std::int64_t value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A dot goes in where the digits still to come are a multiple of three: for 12345 that is at i
    // = 2, giving "12.345". The test i > 0 keeps "123" from becoming ".123".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string syncErrorText(const server::Failure& failure) {
  if (const auto* refused = std::get_if<server::ApiFailure>(&failure)) return refused->message;
  return translateText("Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại.");
}

std::string SyncProgress::statusText() const {
  switch (stage) {
    case SyncStage::conversations:
      // A total below one shows the plain text, without a counter such as "0/0".
      if (total < 1) return translateText("Đang tải danh sách hội thoại…");
      return "Đang tải danh sách hội thoại… " + groupDigits(done) + "/" + groupDigits(total);
    case SyncStage::messages:
      return translateText("Đang tải tin nhắn… {p}/{p2} hội thoại · {p3} tin",
                           {{"p", groupDigits(done)}, {"p2", groupDigits(total)}, {"p3", groupDigits(messages)}});
    case SyncStage::done:
      return translateText("Đã đồng bộ {p} hội thoại · {p2} tin",
                           {{"p", groupDigits(total)}, {"p2", groupDigits(messages)}});
    case SyncStage::cancelled:
      return translateText("Đã dừng đồng bộ ({p}/{p2} hội thoại)", {{"p", groupDigits(done)}, {"p2", groupDigits(total)}});
    case SyncStage::failed:
      return error ? *error : translateText("Đồng bộ chưa xong");
  }
  return {};
}

std::optional<double> SyncProgress::fraction() const {
  // Ruling out a total of zero here also keeps the division below defined.
  if (stage != SyncStage::messages || total <= 0) return std::nullopt;
  // Clamped because done may pass total: 12 of 10 gives 1.0.
  return std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0);
}

Json SyncProgress::toJson() const {
  Json json = {{"stage", std::string(kStageNames[static_cast<std::size_t>(stage)])},
               {"done", done},
               {"total", total},
               {"messages", messages},
               {"failed", failed},
               {"removed", removed}};
  // The key is written even without an error, as null, which fromJson reads back as none.
  json["error"] = error ? Json(*error) : Json(nullptr);
  return json;
}

SyncProgress SyncProgress::fromJson(const Json& json) {
  SyncProgress progress;
  if (!json.is_object()) return progress;
  if (json.contains("stage") && json["stage"].is_string()) {
    const auto name = json["stage"].get<std::string>();
    const auto found = std::find(kStageNames.begin(), kStageNames.end(), name);
    // The position in the table is the enum value: "done" is found at 2. An unknown name leaves
    // the stage at conversations.
    if (found != kStageNames.end()) progress.stage = static_cast<SyncStage>(found - kStageNames.begin());
  }
  progress.done = jsonInteger(json, "done");
  progress.total = jsonInteger(json, "total");
  progress.messages = jsonInteger(json, "messages");
  progress.failed = jsonInteger(json, "failed");
  progress.removed = jsonInteger(json, "removed");
  if (json.contains("error") && json["error"].is_string()) progress.error = json["error"].get<std::string>();
  return progress;
}

}  // namespace qv::chat
