/*
 * Sends the page-content call and polls an article's publishing status. start resets the count and
 * calls poll, which sets the timer for the next poll and then asks for the current status. The
 * answer is stored and judged by publishPollContinues, and a "no" cancels the timer already set.
 * The shared alive_ flag stops callbacks that outlast the poller, and run_ drops the answers of an
 * earlier start.
 */
#include "app/ai/platform/shared/ai_shared_publishing.h"

#include "app/server/server_api_client.h"

namespace qv::ai {

void writePageContent(const server::ApiClient& api, Json params, PageContentDone done) {
  // A key can only be set on a map, so parameters of another kind are replaced by an empty one.
  if (!params.is_object()) params = Json::object();
  params["_slow"] = true;
  server::callAiApi(api, "page_content", std::move(params), [done = std::move(done)](server::Outcome outcome) {
    if (!outcome.ok()) return done(Json::object(), server::errorText(*outcome.failure));
    done(outcome.value.is_null() ? Json::object() : std::move(outcome.value), std::nullopt);
  });
}

bool publishPollContinues(const Json& status, int polls) {
  if (polls > kMaxPublishPolls) return false;
  const Json state = status.is_object() ? status.value("status", Json()) : Json();
  const std::string text = state.is_string() ? state.get<std::string>() : std::string();
  if (text == "published" || text == "failed") return false;
  const Json results = status.is_object() ? status.value("results", Json()) : Json();
  const Json expected = status.is_object() ? status.value("expected", Json()) : Json();
  // A missing or non-number "expected" counts as 0, so with no results either 0 < 0 is false and
  // polling ends.
  const double wanted = expected.is_number() ? expected.get<double>() : 0;
  std::size_t arrived = 0;
  bool pending = false;
  if (results.is_array()) {
    for (const Json& result : results) {
      if (!result.is_object()) continue;
      ++arrived;
      const Json resultStatus = result.value("status", Json());
      pending = pending || (resultStatus.is_string() && resultStatus.get<std::string>() == "pending");
    }
  }
  // With 3 expected, 2 finished results go on because 2 < 3; 3 results go on only while one of
  // them is "pending". Elements that are not maps were not counted.
  return static_cast<double>(arrived) < wanted || pending;
}

PublishStatusPoller::PublishStatusPoller(Ask ask, Clock& clock) : ask_(std::move(ask)), clock_(clock) {}

PublishStatusPoller::~PublishStatusPoller() {
  *alive_ = false;
  stop();
}

void PublishStatusPoller::start(const std::string& articleId) {
  stop();
  articleId_ = articleId;
  polls_ = 0;
  ++run_;
  poll();
}

void PublishStatusPoller::stop() {
  if (timer_ != 0) clock_.cancelTimer(timer_);
  timer_ = 0;
}

void PublishStatusPoller::poll() {
  ++polls_;
  // The next tick is due 2 s after this one whatever the answer's delay, as a periodic timer; the
  // last one is never passed, even when every poll fails.
  if (polls_ <= kMaxPublishPolls) {
    // Set before ask_ runs, so that even an answer given during that call finds the timer and can
    // cancel it. Poll 60 still sets one; poll 61 does not, which ends the chain.
    timer_ = clock_.startTimer(kPublishPollGapMs, [this, alive = alive_] {
      if (!*alive) return;
      timer_ = 0;
      poll();
    });
  }
  // sent keeps this poll's own number, because polls_ may have moved on by the time a slow answer
  // arrives. A failed poll returns early and leaves the timer running, so the next tick tries
  // again.
  ask_(articleId_, [this, alive = alive_, run = run_, sent = polls_](std::optional<Json> answer) {
    if (!*alive || !answer || run != run_) return;
    status_ = std::move(*answer);
    if (!publishPollContinues(status_, sent)) stop();
    if (onChanged) onChanged();
  });
}

PublishStatusPoller::Ask publishStatusAsk(const server::ApiClient& api) {
  // api is held by reference and must outlive the returned function.
  return [&api](const std::string& articleId, std::function<void(std::optional<Json>)> answered) {
    server::callAiApi(api, "publish_status", {{"article_id", articleId}},
                      [answered = std::move(answered)](server::Outcome outcome) {
                        if (!outcome.ok()) return answered(std::nullopt);
                        answered(std::move(outcome.value));
                      });
  };
}

}  // namespace qv::ai
