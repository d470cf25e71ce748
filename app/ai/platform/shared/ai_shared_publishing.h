// The server's AI services behind the per-field writer and the publishing of AI-written posts:
// the page-content writer call and the poll of an article's publishing status.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json.h"

namespace qv::server {
class ApiClient;
}

namespace qv::ai {

// The answer map ({} for an empty one), or the failure's errorText, unchanged for the writer.
using PageContentDone = std::function<void(Json answer, std::optional<std::string> error)>;
// "page_content" with the writer's parameters and the long time-out.
void writePageContent(const server::ApiClient& api, Json params, PageContentDone done);

inline constexpr std::int64_t kPublishPollGapMs = 2000;
inline constexpr int kMaxPublishPolls = 60;

// Whether polling goes on after the answer of poll number polls: no final status, and results
// still missing or pending, while polls is at most kMaxPublishPolls.
bool publishPollContinues(const Json& status, int polls);

// The publishing dialog's poll: one at once, then one every 2 s until publishPollContinues says
// no or the poller goes. A failed poll is skipped.
class PublishStatusPoller {
 public:
  // ask sends "publish_status" for the article and answers the map, or none on a failure.
  using Ask = std::function<void(const std::string& articleId, std::function<void(std::optional<Json>)> answered)>;
  explicit PublishStatusPoller(Ask ask, Clock& clock = qv::clock());
  ~PublishStatusPoller();
  PublishStatusPoller(const PublishStatusPoller&) = delete;
  PublishStatusPoller& operator=(const PublishStatusPoller&) = delete;

  // Cancels a running poll and starts again from 0.
  void start(const std::string& articleId);
  void stop();
  bool running() const { return timer_ != 0; }
  int polls() const { return polls_; }
  const Json& status() const { return status_; }
  // After every stored answer.
  std::function<void()> onChanged;

 private:
  void poll();

  Ask ask_;
  Clock& clock_;
  std::string articleId_;
  Json status_ = Json::object();
  int polls_ = 0;
  int run_ = 0;  // answers of an earlier start are dropped
  TimerId timer_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The poller's asking step through the account's API client.
PublishStatusPoller::Ask publishStatusAsk(const server::ApiClient& api);

}  // namespace qv::ai
