// One reviewed AI answer, read for the review detail view when it opens.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

class AiReviewDetail {
 public:
  explicit AiReviewDetail(Json logId) : logId_(std::move(logId)) {}
  ~AiReviewDetail() { *alive_ = false; }
  AiReviewDetail(const AiReviewDetail&) = delete;
  AiReviewDetail& operator=(const AiReviewDetail&) = delete;

  // Sends "review_detail" {"log_id"}; while this detail lives, the answer's "data" map (else the
  // answer) becomes the detail and its "staff_correction" the correction, or the failure's text
  // the error; then changed runs. An answer for a detail already gone is dropped.
  void load(Scope& scope, std::function<void()> changed);

  const Json& logId() const { return logId_; }
  const std::optional<Json>& detail() const { return detail_; }
  const std::string& correction() const { return correction_; }
  const std::optional<std::string>& error() const { return error_; }
  bool loading() const { return loading_; }

 private:
  Json logId_;
  std::optional<Json> detail_;
  std::string correction_;
  std::optional<std::string> error_;
  bool loading_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::ai
