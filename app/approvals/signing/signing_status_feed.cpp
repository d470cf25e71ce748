// The bridge's settings holder, its status feed and the autostart check.
#include <glib.h>

#include <memory>

#include "app/approvals/signing/signing_local_signer.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "engine/toolkit/toolkit_holder_keep.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::signing {

namespace {

// The four settings, read one after another in this order.
struct SettingsRead {
  std::vector<std::optional<std::string>> values;
};

void readSettingsFrom(store::SettingsDao& settings, std::shared_ptr<SettingsRead> read, std::size_t next,
                      std::function<void(LocalSignerLoad)> done) {
  static const char* const keys[] = {kBridgeUrlKey, kPkcs11LibKey, kAutostartKey, kPythonKey};
  if (next == 4) {
    LocalSignerLoad load;
    load.signer = LocalSigner::fromSettings(read->values[0], read->values[1], read->values[2], read->values[3]);
    done(std::move(load));
    return;
  }
  settings.read(keys[next], [&settings, read, next, done = std::move(done)](db::DbOutcome<store::OptText> value) mutable {
    if (!value.ok()) {
      g_warning("[signing] bridge settings not read: %s", value.error().c_str());
      LocalSignerLoad load;
      load.error = value.error();
      done(std::move(load));
      return;
    }
    read->values.push_back(value.take());
    readSettingsFrom(settings, read, next + 1, std::move(done));
  });
}

}  // namespace

const Holder<LocalSignerLoad> localSignerProvider{"localSignerProvider", [](Ref& ref) {
  ref.watch(localSignerRefreshProvider);
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<LocalSignerLoad>();
  if (!database) {
    LocalSignerLoad none;
    none.error = "no account database";
    return none;
  }
  readSettingsFrom(database->settingsDao(), std::make_shared<SettingsRead>(), 0, emit);
  return LocalSignerLoad{};
}};

void withLocalSigner(Scope& scope, std::function<void(std::optional<LocalSigner>)> done) {
  const LocalSignerLoad now = scope.read(localSignerProvider);
  if (!now.loading()) {
    done(now.signer);
    return;
  }
  // Waits for the load that runs; the subscription ends with its first answer.
  auto waiting = std::make_shared<Subscription>();
  auto pending = std::make_shared<std::function<void(std::optional<LocalSigner>)>>(std::move(done));
  *waiting = scope.listen(localSignerProvider, [waiting, pending](const LocalSignerLoad& load) {
    if (load.loading() || !*pending) return;
    auto call = std::move(*pending);
    *pending = nullptr;
    // Dropped after this listener returns, not inside it.
    g_idle_add(
        [](gpointer data) -> gboolean {
          delete static_cast<std::shared_ptr<Subscription>*>(data);
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<Subscription>(waiting));
    call(load.signer);
  });
}

namespace feed {

// One run of the feed: alive until the feed is made anew or nothing watches it.
struct FeedRun {
  bool alive = true;
  std::uint64_t started = 0;  // checks begun
  std::uint64_t shown = 0;    // the newest check emitted
  Timer poll;
};

void checkOnce(const LocalSigner& signer, const std::shared_ptr<FeedRun>& run,
               const std::function<void(std::optional<LocalSignerStatus>)>& emit) {
  const std::uint64_t number = ++run->started;
  std::weak_ptr<FeedRun> weak = run;
  signer.status([weak, number, emit](LocalSignerStatus status) {
    auto run = weak.lock();
    // A slower, older check never replaces a newer one's answer.
    if (!run || !run->alive || number <= run->shown) return;
    run->shown = number;
    emit(std::move(status));
  });
}

}  // namespace feed

using feed::FeedRun;
using feed::checkOnce;

// The settings are watched, so the feed lives in the account's scope and a reload starts a new run
// with the new settings; while they load no check starts.
const Holder<std::optional<LocalSignerStatus>> localSignerStatusProvider{
    "localSignerStatusProvider",
    [](Ref& ref) -> std::optional<LocalSignerStatus> {
      ref.watch(localSignerRefreshProvider);
      const LocalSignerLoad load = ref.watch(localSignerProvider);
      // Between runs the last status stays shown until the new run's first answer.
      const std::optional<LocalSignerStatus> shown = ref.previous<std::optional<LocalSignerStatus>>().value_or(std::nullopt);
      if (!load.signer) return shown;
      auto run = std::make_shared<FeedRun>();
      auto emit = ref.emitter<std::optional<LocalSignerStatus>>();
      ref.onDispose([run] {
        run->alive = false;
        run->poll.cancel();
      });
      const LocalSigner signer = *load.signer;
      checkOnce(signer, run, emit);
      std::weak_ptr<FeedRun> weak = run;
      run->poll.startPeriodic(kStatusPollMs, [signer, weak, emit] {
        if (auto run = weak.lock()) checkOnce(signer, run, emit);
      });
      return shown;
    },
    WhenUnheard::stop};

const Holder<int> localSignerAutostartProvider{"localSignerAutostartProvider", [](Ref& ref) {
  const LocalSignerLoad load = ref.watch(localSignerProvider);
  if (!load.signer || !load.signer->autostart) return 0;
  auto alive = std::make_shared<bool>(true);
  ref.onDispose([alive] { *alive = false; });
  load.signer->status([alive](LocalSignerStatus status) {
    if (*alive && !status.reachable) startLocalSigner();
  });
  return 0;
}};

}  // namespace qv::signing
