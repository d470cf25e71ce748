#include "app/chat/sync/chat_sync_full_sync.h"

#include <utility>

#include "app/chat/sync/chat_sync_controller.h"
#include "app/core/core_translate.h"
#include "app/store/store_sync_queries.h"

namespace qv::chat {
namespace {


bool isRateLimited(const server::Failure& failure) {
  const auto* http = std::get_if<HttpError>(&failure);
  return http && http->status() == 429;
}

}  // namespace

// The working state of one run; the four readers share it between their awaits.
struct FullSync::Run {
  bool all = false;
  std::function<void(const SyncProgress&)> progress;
  SyncCallback<SyncProgress> done;
  SyncProgress state;
  std::set<std::string> seen;
  std::optional<std::int64_t> listTotal;
  bool listingComplete = false;
  bool listingUnknown = false;  // an element without an id was skipped
  std::vector<std::string> ids;
  std::size_t next = 0;
  int consecutiveErrors = 0;
  std::set<std::string> requeued;
  int readersRunning = 0;
  bool finished = false;

  void report() {
    if (progress) progress(state);
  }
};

FullSync::~FullSync() { *alive_ = false; }

void FullSync::run(bool all, std::function<void(const SyncProgress&)> progress, SyncCallback<SyncProgress> done) {
  if (run_) {
    if (done) done(SyncResult<SyncProgress>{std::nullopt, std::nullopt});
    return;
  }
  cancelled_ = false;
  auto run = std::make_shared<Run>();
  run->all = all;
  run->progress = std::move(progress);
  run->done = std::move(done);
  run_ = run;
  run->report();
  std::weak_ptr<bool> alive = alive_;
  controller_.runSerial<bool>([this, run](SyncCallback<bool> listed) { listPage(run, 1, std::move(listed)); },
                              [this, alive, run](SyncResult<bool> listed) {
                                if (!alive.lock()) return;
                                if (listed.failure) return failRun(run, *listed.failure);
                                afterListing(run);
                              });
}

// The listing stage, on the serial chain; it ends with the removal of conversations the server no
// longer lists, only when the whole list was read.
void FullSync::listPage(std::shared_ptr<Run> run, int page, SyncCallback<bool> listed) {
  std::weak_ptr<bool> alive = alive_;
  if (cancelled_) return listed(SyncResult<bool>::of(true));
  controller_.syncApi().getConversations(
      page, std::nullopt,
      [this, alive, run, page, listed](SyncResult<ServerPage<store::IncomingConversation>> answer) {
        if (!alive.lock()) return;
        if (answer.failure) return listed(SyncResult<bool>::failed(*answer.failure));
        controller_.noteDeltaSupport(*answer.value);
        if (!run->listTotal && answer.value->total) run->listTotal = answer.value->total;
        for (const auto& conversation : answer.value->items) run->seen.insert(conversation.id);
        // A skipped conversation is still listed; one without an id leaves the listing unknown.
        for (const auto& skipped : answer.value->skipped) {
          if (skipped.id) run->seen.insert(*skipped.id);
        }
        if (!answer.value->everySkippedHasId()) run->listingUnknown = true;
        const bool more = answer.value->hasMore && !answer.value->listedNothing();
        controller_.storeConversationPage(std::move(answer.value->items), [this, alive, run, page, more,
                                                                          listed](SyncResult<bool> stored) {
          if (!alive.lock()) return;
          if (stored.failure) return listed(SyncResult<bool>::failed(*stored.failure));
          const auto seen = static_cast<std::int64_t>(run->seen.size());
          run->state.done = seen;
          run->state.total = run->listTotal.value_or(seen);
          run->report();
          if (more && page < kMaxListPages && !cancelled_) return listPage(run, page + 1, listed);
          run->listingComplete = !more && !cancelled_ && !run->listingUnknown;
          const bool removeMissing = run->listingComplete && seen > 0 && seen >= run->listTotal.value_or(0);
          if (!removeMissing) return listed(SyncResult<bool>::of(true));
          controller_.onDatabase<std::int64_t>(
              [keep = run->seen](db::DbConnection& db) {
                return store::sync_queries::deleteConversationsMissingFrom(db, keep);
              },
              [alive, run, listed](SyncResult<std::int64_t> removed) {
                if (!alive.lock()) return;
                if (removed.failure) return listed(SyncResult<bool>::failed(*removed.failure));
                run->state.removed = *removed.value;
                listed(SyncResult<bool>::of(true));
              },
              true);
        });
      });
}

void FullSync::afterListing(std::shared_ptr<Run> run) {
  if (cancelled_) {
    SyncProgress cancelled;
    cancelled.stage = SyncStage::cancelled;
    cancelled.removed = run->state.removed;
    return finish(run, cancelled);
  }
  std::weak_ptr<bool> alive = alive_;
  controller_.database().conversationsDao().recent(
      run->all ? kEveryConversation : kRecentConversations,
      [this, alive, run](db::DbOutcome<std::vector<store::ConversationRow>> recent) {
        if (!alive.lock()) return;
        if (!recent.ok()) return failRun(run, databaseFailure(recent.error()));
        for (const auto& row : recent.value()) run->ids.push_back(row.id);
        run->state = SyncProgress{SyncStage::messages, 0, static_cast<std::int64_t>(run->ids.size()), 0, 0,
                                  run->state.removed, std::nullopt};
        run->report();
        startReaders(run);
      });
}

void FullSync::startReaders(std::shared_ptr<Run> run) {
  run->readersRunning = kReaders;
  for (int i = 0; i < kReaders; ++i) readNext(run);
}

void FullSync::readNext(std::shared_ptr<Run> run) {
  if (run->next >= run->ids.size() || cancelled_ || run->state.error) return readerStopped(run);
  const std::string id = run->ids[run->next++];
  std::weak_ptr<bool> alive = alive_;
  controller_.catchUpConversation(id, true, [this, alive, run, id](SyncResult<std::int64_t> got) {
    if (!alive.lock()) return;
    if (got.ok()) {
      run->state.messages += *got.value;
      run->consecutiveErrors = 0;
    } else if (const auto* refused = std::get_if<server::ApiFailure>(&*got.failure)) {
      ++run->state.failed;
      if (!refused->status) controller_.reportError(*got.failure);
    } else if (isRateLimited(*got.failure) && run->requeued.insert(id).second) {
      controller_.log().info(ChatSyncController::kLogTag, core::translateText("Máy chủ giới hạn tần suất — tải lại {id} sau", {{"id", id}}));
      run->ids.push_back(id);
      // Counted now and again when it is read, as total counts it twice: the bar still ends at 1.
      ++run->state.done;
      run->state.total = static_cast<std::int64_t>(run->ids.size());
      return readNext(run);
    } else {
      ++run->state.failed;
      controller_.reportError(*got.failure);
      if (++run->consecutiveErrors >= kMaxConsecutiveErrors) {
        run->state.error = core::translateText("Mất kết nối tới máy chủ — đã dừng, bấm đồng bộ lại sau.");
      }
    }
    ++run->state.done;
    run->state.total = static_cast<std::int64_t>(run->ids.size());
    run->report();
    readNext(run);
  });
}

void FullSync::readerStopped(std::shared_ptr<Run> run) {
  if (--run->readersRunning > 0) return;
  SyncProgress end = run->state;
  end.total = static_cast<std::int64_t>(run->ids.size());
  if (end.error) {
    end.stage = SyncStage::failed;
    return finish(run, end);
  }
  if (cancelled_) {
    end.stage = SyncStage::cancelled;
    return finish(run, end);
  }
  controller_.markCaughtUp(run->ids);
  std::weak_ptr<bool> alive = alive_;
  controller_.database().settingsDao().write(
      "sync.last_full", std::to_string(qv::nowMillis()), [this, alive, run, end](db::DbOutcome<store::Count> written) {
        if (!alive.lock()) return;
        if (!written.ok()) return failRun(run, databaseFailure(written.error()));
        controller_.refreshCatalogs([this, alive](SyncResult<bool> refreshed) {
          if (alive.lock() && refreshed.failure) controller_.reportError(*refreshed.failure);
        });
        controller_.sweepAvatars();
        SyncProgress finished = end;
        finished.stage = SyncStage::done;
        finish(run, finished);
      });
}

void FullSync::failRun(std::shared_ptr<Run> run, const server::Failure& failure) {
  controller_.reportError(failure);
  SyncProgress failed;
  failed.stage = SyncStage::failed;
  failed.removed = run->state.removed;
  failed.error = syncErrorText(failure);
  finish(run, failed);
}

void FullSync::finish(std::shared_ptr<Run> run, SyncProgress progress) {
  if (run->finished) return;
  run->finished = true;
  run->state = progress;
  run->report();
  if (run_ == run) run_.reset();
  if (run->done) run->done(SyncResult<SyncProgress>::of(progress));
}

}  // namespace qv::chat
