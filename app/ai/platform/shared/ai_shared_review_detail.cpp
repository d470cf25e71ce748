/*
 * Loads one reviewed answer and keeps its detail, correction or error for the view. load marks the
 * state as loading, and the answer fills the fields before changed runs, so the view can read them
 * all from there.
 */
#include "app/ai/platform/shared/ai_shared_review_detail.h"

#include <utility>

#include "app/ai/platform/shared/ai_shared_account_call.h"
#include "app/server/server_api_errors.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

void AiReviewDetail::load(Scope& scope, std::function<void()> changed) {
  loading_ = true;
  error_.reset();
  std::weak_ptr<bool> alive = alive_;
  callAssistFor(scope, "review_detail", {{"log_id", logId_}},
                [this, alive, changed = std::move(changed)](server::Outcome outcome) {
                  // The destructor clears the flag, so no member may be touched before this check.
                  const auto live = alive.lock();
                  if (!live || !*live) return;
                  loading_ = false;
                  if (outcome.ok()) {
                    const Json& answer = outcome.value;
                    // For an answer that is not a map end() stands for "not found". {"data": {"a":
                    // 1}} gives {"a": 1}, {"a": 1} gives itself, and a list gives {}.
                    const auto data = answer.is_object() ? answer.find("data") : answer.end();
                    detail_ = data != answer.end() && data->is_object()
                                  ? *data
                                  : (answer.is_object() ? answer : Json::object());
                    correction_ = jsonTextForm(detail_->value("staff_correction", Json()));
                  } else {
                    // detail_ and correction_ keep what an earlier load stored.
                    error_ = server::errorText(*outcome.failure);
                  }
                  if (changed) changed();
                });
}

}  // namespace qv::ai
