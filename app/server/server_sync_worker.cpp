/*
 * Runs one worker per thread: commands arrive as JSON envelopes on one port, wait in a queue and
 * are dispatched by kind, while answers and events leave on the other port. pump() takes envelopes
 * in order and halts while a serial request runs; API calls, transfers and shutdown are handled in
 * dispatch() itself, the other kinds through the table in routes(). Plain flags guard the state on
 * the worker's own loop, and late answers test a weak copy of alive_ before touching the object.
 * Shutdown stops the parts, drops the database, answers, and then retires the object while the
 * reply port stays open.
 */
#include "app/server/server_sync_worker.h"

#include <deque>
#include <map>
#include <memory>
#include <utility>

#include "app/chat/sync/chat_sync_controller.h"
#include "app/chat/sync/chat_sync_requests.h"
#include "app/chat/sync/chat_sync_auto_download.h"
#include "app/chat/sync/chat_sync_avatar_cache.h"
#include "app/chat/sync/chat_sync_intents.h"
#include "app/chat/sync/chat_sync_janitor.h"
#include "app/chat/sync/chat_sync_media_downloader.h"
#include "app/chat/sync/chat_sync_outbox.h"
#include "app/core/core_language.h"
#include "app/core/core_log_file.h"
#include "app/server/server_api_request.h"
#include "app/server/server_chat_api.h"
#include "app/server/server_connection_gate.h"
#include "app/server/server_media_client.h"
#include "app/server/server_realtime_socket.h"
#include "app/server/server_session_keeper.h"
#include "app/server/server_supervisor.h"
#include "app/server/server_transfers.h"
#include "app/store/store_database.h"
#include "app/store/store_open.h"
#include "platform/clock/platform_clock.h"
#include "platform/errors/platform_errors.h"
#include "platform/json/platform_json_fields.h"
#include "platform/worker/platform_worker.h"

namespace qv::server {

namespace {

// Media cache housekeeping runs at start and then once an hour.
constexpr std::int64_t kHousekeepingIntervalMs = 3'600'000;
constexpr const char* kSyncWorkerTag = "worker";

enum class Mode {
  serial,  // finished before the next envelope is read
  beside,  // started; the loop reads on
};

core::LogLevel levelOf(const std::string& name) {
  if (name == "warn") return core::LogLevel::warn;
  if (name == "error") return core::LogLevel::error;
  return core::LogLevel::info;
}

// Destroys this thread's worker state, keeping its reply end open until the thread ends.
void retireWorker();

class SyncWorker {
 public:
  // Callbacks handed to the earlier parts capture this and reach members built later: the outbox
  // calls sync_ and supervisor_, which do not exist yet when outbox_ is constructed. Those
  // callbacks must not run before the constructor has ended; watching the queues and syncing begin
  // in start().
  SyncWorker(WorkerThread& self, const WorkerStart& start, PortEnd commands, PortEnd replies)
      : self_(self),
        paths_(start.paths),
        commands_(std::move(commands)),
        replies_(std::move(replies)),
        database_(store::connectChatDatabase(start.databaseConnectPort)),
        keeper_(std::make_unique<SessionKeeper>(
            start.session,
            SessionKeeper::Callbacks{
                [this](const core::StoredSession& session) { push(WorkerEvent::sessionUpdated(session)); },
                [this](const std::string& reason) { push(WorkerEvent::sessionEnded(reason)); }})),
        api_(ChatApi::create(*keeper_)),
        socket_(std::make_unique<RealtimeSocket>(*keeper_)),
        media_(createMediaClient(*keeper_)),
        downloader_(*database_, *media_, paths_),
        avatars_(chat::AvatarCache::Parts{*database_, *media_, paths_, log_}),
        janitor_(chat::MediaCacheJanitor::Parts{*database_, paths_}),
        log_(paths_.logsFolder(), "app.log"),
        outbox_(chat::OutboxSender::Parts{
            *database_, *api_,
            [this](store::IncomingMessage message, chat::SyncCallback<bool> done) {
              sync_->storeSentMessage(std::move(message), std::move(done));
            },
            log_, [this] { keeper_->endSession("auth_required"); }, [this] { return socket_->connected(); },
            [this](const Failure& failure) { supervisor_.reportWorkerError(failure); }, start.session.baseUrl,
            start.session.userId}),
        intents_(chat::IntentQueue::Parts{*database_, *api_, [this] { return socket_->connected(); },
                                          [this] { keeper_->endSession("auth_required"); }, log_,
                                          [this](const Failure& failure) { supervisor_.reportWorkerError(failure); }}),
        supervisor_(ConnectionSupervisor::Parts{
            gate_, log_, outbox_, intents_, downloader_, avatars_,
            [this] { return socket_->connected(); }, [this] { socket_->reconnectSocketIfIdle(); },
            [this](const WorkerEvent& event) { push(event); }}),
        apiContext_{gate_, loop_, log_, chatApiSender(*api_), alive_},
        transfers_{gate_, *api_, *media_, log_, paths_, start.session.baseUrl},
        sync_(std::make_unique<chat::ChatSyncController>(chat::ChatSyncController::Parts{
            *database_, *api_, *socket_, start.session.userId, start.session.baseUrl, downloader_, avatars_,
            supervisor_.reporter(), log_})) {}

  // Also covers a thread that ends without a stop sequence. After a full one sync_ is already
  // empty and the timer id is 0, but socket_ still exists, so its dispose() runs a second time.
  ~SyncWorker() {
    *alive_ = false;
    // Nothing the socket still hears may reach members that go before it.
    if (sync_) sync_->dispose();
    if (socket_) socket_->dispose();
    if (housekeeping_) qv::clock().cancelTimer(housekeeping_);
  }

  void start() {
    // The listener stands before the ready message goes out, so a command sent in reply to it
    // finds a handler.
    commands_.onMessage([this](Json message) { onCommand(std::move(message)); }, self_.context());
    replies_.post(workerReadyMessage());

    std::weak_ptr<bool> alive = alive_;
    api_->setResponseHook([this, alive] {
      if (alive.lock()) supervisor_.onApiResponded();
    });
    socket_->listenRawEvents(
        [this](const std::string& name, const Json& payload) { push(WorkerEvent::socketRelay(name, payload)); });
    socket_->listenConnectionChanges([this](bool connected) { supervisor_.onConnectionChanged(connected); });

    outbox_.watchCounts();
    intents_.watchPending();
    sync_->start();
    janitor_.enforceLimits(true, reportFailures());
    armHousekeeping();
  }

 private:
  using Handler = std::function<void(const WorkerEnvelope&, OutcomeCallback done)>;
  struct Route {
    Mode mode;
    Handler run;
  };

  void push(const WorkerEvent& event) { replies_.post(event.toJson()); }
  void reply(WorkerReply answer) { replies_.post(std::move(answer).toJson()); }

  // Taken by value: an answer may carry a file of tens of megabytes, moved along, not copied.
  void answer(std::int64_t id, Outcome outcome) {
    // A negative id marks a one-way request, whose sender waits for nothing. For the others a
    // failed outcome must carry its failure, which is dereferenced below.
    if (id < 0) return;
    reply(outcome.ok() ? WorkerReply::success(id, std::move(outcome.value)) : encodeWorkerError(id, *outcome.failure));
  }

  OutcomeCallback reportFailures() {
    WorkerErrorReporter report = supervisor_.reporter();
    return [report](Outcome outcome) {
      if (outcome.failure) report(*outcome.failure, "");
    };
  }

  chat::SyncCallback<bool> reportSyncFailures() {
    WorkerErrorReporter report = supervisor_.reporter();
    return [report](chat::SyncResult<bool> result) {
      if (result.failure) report(*result.failure, "");
    };
  }

  // Each firing arms the next, so at most one timer is pending and the hour counts from the last
  // firing. The callback zeroes the id first, since the destructor and the stop sequence cancel a
  // nonzero one.
  void armHousekeeping() {
    std::weak_ptr<bool> alive = alive_;
    housekeeping_ = qv::clock().startTimer(
        kHousekeepingIntervalMs,
        [this, alive] {
          if (!alive.lock() || shutDown_) return;
          housekeeping_ = 0;
          janitor_.enforceLimits(false, reportFailures());
          armHousekeeping();
        },
        self_.context());
  }

  void onCommand(Json message) {
    // A message that is no valid envelope gets no answer, as there is no id to answer to; one that
    // arrives after finish() is dropped the same way.
    auto envelope = WorkerEnvelope::fromJson(std::move(message));
    if (!envelope || shutDown_) return;
    queue_.push_back(std::move(*envelope));
    pump();
  }

  // Serves queued envelopes until a serial one is running; re-entered calls return at once.
  void pump() {
    // A handler may call done before its run returns, and a serial request's done calls pump()
    // again. That inner call returns here, and the outer loop sees serialBusy_ cleared and takes
    // the next envelope, so a long queue of quick requests does not deepen the stack.
    if (pumping_) return;
    pumping_ = true;
    // A running serial request holds back everything queued behind it, beside requests and API
    // calls included. With serial A running and B (beside) and C (serial) queued, neither starts
    // until A is done; then B starts, and C right after it without waiting for B's outcome.
    while (!serialBusy_ && !shutDown_ && !queue_.empty()) {
      WorkerEnvelope envelope = std::move(queue_.front());
      queue_.pop_front();
      dispatch(envelope);
    }
    pumping_ = false;
  }

  void dispatch(const WorkerEnvelope& envelope) {
    const std::string& kind = envelope.request.kind;
    const std::int64_t id = envelope.requestId;
    std::weak_ptr<bool> alive = alive_;
    if (kind == request_kind::kApi) {
      handleApiRequest(apiContext_, envelope.request, [this, alive, id](Outcome outcome) {
        if (alive.lock()) answer(id, std::move(outcome));
      });
      return;
    }
    if (kind == request_kind::kUploadFiles || kind == request_kind::kDownloadFile) {
      runTransferRequest(transfers_, envelope, [this, alive](const WorkerReply& answer) {
        if (alive.lock()) reply(answer);
      });
      return;
    }
    if (kind == request_kind::kShutdown) {
      // Shutdown comes through the queue too, so a serial request ahead of it finishes first. The
      // flag is not cleared again: envelopes that arrive during the sequence pile up in the queue,
      // and finish() discards them unanswered.
      serialBusy_ = true;
      stopSequence([this, alive, id](Outcome outcome) {
        if (!alive.lock()) return;
        answer(id, outcome);
        finish();
      });
      return;
    }
    auto route = routes().find(kind);
    if (route == routes().end()) {
      // An unknown kind is answered with an empty success, so a caller is not left waiting.
      answer(id, Outcome::of(nullptr));
      return;
    }
    if (route->second.mode == Mode::serial) {
      // The flag goes up before run, since the handler may answer from inside it. A serial handler
      // must call done exactly once: without the call the queue would stand still, and a second
      // one could release the turn of a later request.
      serialBusy_ = true;
      route->second.run(envelope, [this, alive, id, kind](Outcome outcome) {
        if (!alive.lock()) return;
        settle(id, kind, std::move(outcome));
        serialBusy_ = false;
        pump();
      });
      return;
    }
    route->second.run(envelope, [this, alive, id, kind](Outcome outcome) {
      if (alive.lock()) settle(id, kind, std::move(outcome));
    });
  }

  // A call gets its answer; a one-way request has nobody to tell, so its failure (a stand-in's
  // refusal, for one) goes to the log, once.
  void settle(std::int64_t id, const std::string& kind, Outcome outcome) {
    // With id 7 a failure goes back as an error reply; with id -1 a failure is logged below, and a
    // success passes into answer(), which sends nothing.
    if (id >= 0 || outcome.ok()) {
      answer(id, std::move(outcome));
      return;
    }
    log_.warn(kSyncWorkerTag, kind + ": " + errorText(*outcome.failure));
  }

  const std::map<std::string, Route>& routes() {
    // Filled at the first lookup; a nonempty map means the table is ready. The handlers capture
    // this, which holds because the map is a member.
    if (!routes_.empty()) return routes_;
    namespace k = request_kind;
    // For requests that answer through ok, success means that the work was handed on, not that it
    // has ended.
    const auto ok = [](OutcomeCallback& done) { done(Outcome::of(nullptr)); };
    routes_[k::kWorkerLog] = {Mode::beside, [this, ok](const WorkerEnvelope& e, OutcomeCallback done) {
                                const Json& f = e.request.fields;
                                log_.formatLogLine(jsonText(f, "tag"), jsonText(f, "message"),
                                                   levelOf(jsonText(f, "level")));
                                ok(done);
                              }};
    routes_[k::kSocketState] = {Mode::beside, [this](const WorkerEnvelope&, OutcomeCallback done) {
                                  done(Outcome::of(socket_->connected()));
                                }};
    routes_[k::kResume] = {Mode::beside, [this, ok](const WorkerEnvelope&, OutcomeCallback done) {
                             socket_->reconnectSocketIfIdle();
                             outbox_.resumeAfterReconnect(reportFailures());
                             intents_.resume(reportFailures());
                             supervisor_.resumeDeferredDownloads();
                             sync_->onWindowReopened(reportSyncFailures());
                             ok(done);
                           }};
    routes_[k::kKickQueues] = {Mode::beside, [this, ok](const WorkerEnvelope&, OutcomeCallback done) {
                                 outbox_.kick();
                                 intents_.kick();
                                 ok(done);
                               }};
    // Beside, like kFullSync itself: were the sync serial, a cancel would wait in the queue until
    // the sync it is meant to stop had ended.
    routes_[k::kCancelFullSync] = {Mode::beside, [this, ok](const WorkerEnvelope&, OutcomeCallback done) {
                                     sync_->cancelFullSync();
                                     ok(done);
                                   }};
    routes_[k::kFullSync] = {Mode::beside, [this](const WorkerEnvelope& e, OutcomeCallback done) { fullSync(e, done); }};
    // Serial, so a download requested after a deletion is queued only once the deletion has
    // reported back.
    routes_[k::kDeleteDownloadedFile] = {Mode::serial, [this](const WorkerEnvelope& e, OutcomeCallback done) {
                                           janitor_.deleteFile(jsonText(e.request.fields, "path"), std::move(done));
                                         }};
    routes_[k::kClearConversationMedia] = {Mode::serial, [this](const WorkerEnvelope& e, OutcomeCallback done) {
                                             janitor_.clearConversation(jsonText(e.request.fields, "conversationId"),
                                                                        std::move(done));
                                           }};
    routes_[k::kMediaCleanup] = {Mode::serial, [this](const WorkerEnvelope&, OutcomeCallback done) {
                                   janitor_.cleanupOnRequest(std::move(done));
                                 }};
    routes_[k::kAutoDownloadBackfill] = {Mode::beside, [this](const WorkerEnvelope&, OutcomeCallback done) {
                                           chat::autoDownloadBackfill(*database_, downloader_, std::move(done));
                                         }};
    for (const char* kind : {k::kLeaveConversation, k::kRenameConversation, k::kRemoveMember, k::kAddMembers,
                             k::kCreateDirectConversation, k::kCreateGroup, k::kConversationDetail,
                             k::kLoadOlderMessages}) {
      routes_[kind] = {Mode::serial, [this](const WorkerEnvelope& e, OutcomeCallback done) {
                         chat::serveConversationRequest(*sync_, e.request, std::move(done));
                       }};
    }
    routes_[k::kSetConversationTags] = {Mode::serial, [this](const WorkerEnvelope& e, OutcomeCallback done) {
                                          setConversationTags(e, std::move(done));
                                        }};
    routes_[k::kTagPresets] = {Mode::serial, [this](const WorkerEnvelope& e, OutcomeCallback done) {
                                 api_->tagPresets(jsonText(e.request.fields, "conversationId"), std::move(done));
                               }};
    routes_[k::kCatchUpConversation] = {Mode::beside, [this, ok](const WorkerEnvelope& e, OutcomeCallback done) {
                                          sync_->catchUpIfNeeded(jsonText(e.request.fields, "conversationId"));
                                          ok(done);
                                        }};
    routes_[k::kDeprioritizeThumb] = {Mode::beside, [this, ok](const WorkerEnvelope& e, OutcomeCallback done) {
                                        downloader_.deprioritize(jsonText(e.request.fields, "attachmentId"),
                                                                 jsonText(e.request.fields, "variant"));
                                        ok(done);
                                      }};
    routes_[k::kDownloadAttachment] = {Mode::beside, [this, ok](const WorkerEnvelope& e, OutcomeCallback done) {
                                         downloader_.enqueue(jsonText(e.request.fields, "attachmentId"),
                                                             jsonText(e.request.fields, "variant"));
                                         ok(done);
                                       }};
    return routes_;
  }

  // One full sync at a time; the outbox is kicked once it ends.
  void fullSync(const WorkerEnvelope& envelope, OutcomeCallback done) {
    // A second request during a running sync is answered with success at once and starts nothing,
    // even when it asks for all and the running one does not.
    if (fullSyncRunning_) {
      done(Outcome::of(nullptr));
      return;
    }
    const Json& fields = envelope.request.fields;
    const bool all = fields.contains("all") && fields["all"].is_boolean() && fields["all"].get<bool>();
    fullSyncRunning_ = true;
    std::weak_ptr<bool> alive = alive_;
    sync_->fullSync(
        all,
        [this, alive](const chat::SyncProgress& progress) {
          if (alive.lock()) push(WorkerEvent::syncProgress(progress.toJson()));
        },
        [this, alive, done = std::move(done)](chat::SyncResult<chat::SyncProgress> result) {
          if (!alive.lock()) return;
          // The flag is cleared on failure as well as on success, or no later sync could start;
          // the outbox is kicked in both cases too.
          fullSyncRunning_ = false;
          outbox_.kick();
          done(result.failure ? Outcome::failed(*result.failure) : Outcome::of(nullptr));
        });
  }

  // The labels and the "tags" intent in one transaction: both are stored or neither.
  void setConversationTags(const WorkerEnvelope& envelope, OutcomeCallback done) {
    const Json& fields = envelope.request.fields;
    const std::string id = jsonText(fields, "conversationId");
    // Missing or non-list tags count as an empty list, for which labels stays unset while the
    // intent carries []. For ["a","b"] the labels hold that list as JSON text and the intent holds
    // {"tags":["a","b"]}.
    const Json tags = fields.contains("tags") && fields["tags"].is_array() ? fields["tags"] : Json::array();
    std::weak_ptr<bool> alive = alive_;
    database_->transaction(
        [this, alive, id, tags](std::function<void(std::string)> finish) {
          if (!alive.lock()) return;
          store::OptText labels;
          if (!tags.empty()) labels = tags.dump();
          database_->conversationsDao().setLabels(id, labels, [this, alive, id, tags, finish](db::DbOutcome<store::Count> set) {
            if (!alive.lock()) return;
            // finish takes an error text, and the empty string means success. The intent is queued
            // from inside the answer to the label write, so a failed write ends the transaction
            // before anything is queued.
            if (!set.ok()) {
              finish(set.error());
              return;
            }
            database_->intentsDao().enqueue("tags", id, Json{{"tags", tags}},
                                            [finish](db::DbOutcome<std::int64_t> queued) {
                                              finish(queued.ok() ? std::string() : queued.error());
                                            });
          });
        },
        [this, alive, done = std::move(done)](std::string error) {
          if (!alive.lock()) return;
          if (!error.empty()) {
            done(Outcome::failed(StateFailure{error}));
            return;
          }
          // The labels are stored by now, so a failed refresh is reported to the supervisor and
          // the caller still gets success.
          if (sync_) sync_->refreshCatalogs(reportSyncFailures());
          done(Outcome::of(nullptr));
        });
  }

  // Each step in its order; a step that throws ends the sequence there and the reply carries
  // its failure (the command port closes all the same).
  void stopSequence(OutcomeCallback done) {
    if (housekeeping_) qv::clock().cancelTimer(housekeeping_);
    housekeeping_ = 0;
    // The parts that create work or hear from the server stop before the downloader and the avatar
    // cache that sync_ uses. If the first group throws, the && skips the second, and stopStep has
    // already called done, so the sequence just returns.
    const bool stopped = stopStep(done, [this] {
      outbox_.dispose();
      intents_.dispose();
      sync_->dispose();
      socket_->dispose();
    }) && stopStep(done, [this] {
      downloader_.close();
      avatars_.close();
    });
    if (!stopped) return;
    std::weak_ptr<bool> alive = alive_;
    // Planner statistics for the next start; a failure here changes nothing.
    database_->client().execute("PRAGMA optimize", {}, [this, alive, done = std::move(done)](db::DbOutcome<db::DbChange>) {
      if (!alive.lock()) return;
      // The client goes from a fresh idle callback, not from inside its own answer.
      invokeOnContext(self_.context(), [this, alive, done] {
        if (!alive.lock()) return;
        // The controller goes before the database its late answers would still write to.
        if (!stopStep(done, [this] {
              // From here until the object goes, outbox_, downloader_ and others hold references
              // to a database that no longer exists, so nothing may call into them.
              sync_.reset();
              database_.reset();
            }))
          return;
        stopStep(done, [this, alive, done] {
          // The log comes last, since the steps before may still write to it, and the shutdown
          // reply waits for this callback. stopStep catches a throw from whenWritten itself, not
          // one from a callback that runs later.
          log_.whenWritten([alive, done] {
            if (alive.lock()) done(Outcome::of(nullptr));
          });
        });
      });
    });
  }

  // False means that done has already been called with the failure, so the caller must return
  // without calling it again. The exception is described inside the catch block, where it is still
  // the current one.
  static bool stopStep(const OutcomeCallback& done, const std::function<void()>& step) {
    try {
      step();
      return true;
    } catch (...) {
      done(Outcome::failed(StateFailure{describeCurrentException()}));
      return false;
    }
  }

  // After the reply: the command port closes and the state goes, but the reply end stays.
  void finish() {
    shutDown_ = true;
    queue_.clear();
    commands_.close();
    // The object cannot be destroyed right here, as finish() runs inside one of its own callbacks.
    // The lambda captures nothing and finds the worker through tWorker.
    invokeOnContext(self_.context(), [] { retireWorker(); });
  }

 public:
  PortEnd takeReplies() { return std::move(replies_); }

 private:

  WorkerThread& self_;
  core::AccountPaths paths_;
  PortEnd commands_;
  PortEnd replies_;
  // Callbacks hold weak copies of this token; a failing lock() is the sign that the object is
  // gone. The value of the bool is not what they test.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  // Members are built in this order, whatever the initializer list says, and destroyed in reverse.
  // The database and the keeper precede the clients built on them, and sync_ comes after the parts
  // it refers to, so it goes before them.
  std::unique_ptr<store::ChatDatabase> database_;
  std::unique_ptr<SessionKeeper> keeper_;
  std::unique_ptr<ChatApi> api_;
  std::unique_ptr<RealtimeSocket> socket_;
  std::unique_ptr<MediaClient> media_;
  chat::MediaDownloader downloader_;
  chat::AvatarCache avatars_;
  chat::MediaCacheJanitor janitor_;
  core::LogFile log_;
  chat::OutboxSender outbox_;
  chat::IntentQueue intents_;
  ConnectionGate gate_;
  WorkerLoopState loop_;
  ConnectionSupervisor supervisor_;
  ApiRequestContext apiContext_;
  TransferContext transfers_;
  std::unique_ptr<chat::ChatSyncController> sync_;
  TimerId housekeeping_ = 0;

  std::map<std::string, Route> routes_;
  std::deque<WorkerEnvelope> queue_;
  bool pumping_ = false;
  bool serialBusy_ = false;
  bool fullSyncRunning_ = false;
  bool shutDown_ = false;
};

// The worker's state lives as long as its thread at most, and is destroyed there.
thread_local std::unique_ptr<SyncWorker> tWorker;
// The reply end after the stop sequence: it stays open until the thread ends, so the last reply
// (already posted) is not dropped with it.
thread_local std::unique_ptr<PortEnd> tParkedReplies;

void retireWorker() {
  if (!tWorker) return;
  // The port is moved out before the reset, which would otherwise destroy it with the worker.
  tParkedReplies = std::make_unique<PortEnd>(tWorker->takeReplies());
  tWorker.reset();
}

}  // namespace

void runSyncWorker(WorkerThread& self, const WorkerStart& start, PortEnd commands, PortEnd replies) {
  core::keepThreadInVietnamese();
  // tWorker is set before start() runs, because retireWorker() finds the object there, and the
  // constructor has ended by the time the listeners are attached.
  tWorker = std::make_unique<SyncWorker>(self, start, std::move(commands), std::move(replies));
  tWorker->start();
}

}  // namespace qv::server
