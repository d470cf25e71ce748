/*
 * Reads the appointments of the chosen due filter through the response cache and marks single
 * appointments as done. The list's holder watches the filter, a refresh counter and the call
 * history's revision, so a change of one of them builds it again. It first returns the earlier
 * answer as loading, then emits what the cached read delivers. A successful done mark raises the
 * refresh counter, which is how it reaches the list.
 */
#include "app/calls/center/calls_center_appointments.h"

#include <utility>

#include "app/calls/center/calls_center_api.h"
#include "app/calls/center/calls_center_errors.h"
#include "app/calls/center/calls_center_state.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::calls {

const std::vector<DueFilter>& dueFilters() {
  static const std::vector<DueFilter> filters{{"today", "Hôm nay", "today"},
                                              {"overdue", "Quá hạn", "overdue"},
                                              {"tomorrow", "Ngày mai", "tomorrow"},
                                              {"this_week", "Tuần này", "this_week"},
                                              {"this_month", "Tháng này", "this_month"}};
  return filters;
}

std::optional<DueFilter> dueFilterOf(const std::string& key) {
  for (const DueFilter& filter : dueFilters()) {
    if (filter.key == key) return filter;
  }
  return std::nullopt;
}

namespace {

// Only the history's revision of the call-centre state, so the list reads again for that alone.
const Holder<int> historyRevisionProvider{
    "appointmentsHistoryRevisionProvider", [](Ref& ref) { return ref.watch(callCenterProvider).historyRevision; }};

}  // namespace

const Holder<AppointmentsLoad> appointmentsProvider{
    "appointmentsProvider", [](Ref& ref) {
      const std::string filter = ref.watch(appointmentsFilterProvider);
      const int refresh = ref.watch(appointmentsRefreshProvider);
      const int revision = ref.watch(historyRevisionProvider);
      auto api = ref.watch(session::apiClientProvider);
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      auto emit = ref.emitter<AppointmentsLoad>();
      // On the first build there is no previous load, so the default one is used: no answer, no
      // error, loading.
      AppointmentsLoad loading = ref.previous<AppointmentsLoad>().value_or(AppointmentsLoad{});
      // Another filter's list is not this one's: its answer is not kept through a failure.
      if (loading.filter != filter) loading = AppointmentsLoad{std::nullopt, std::nullopt, true, filter};
      // The earlier answer of the same filter stays in place, so the list remains visible while
      // the new read runs; only its error is dropped.
      loading.loading = true;
      loading.error.reset();
      server::CachedReadOptions options;
      // A change of the history or a done mark reads now rather than after the refresh pause.
      options.scope = Json{revision, refresh};
      server::cachedApiFetch<Json>(
          *database, server::holderReader(ref, appointmentsProvider),
          server::apiCacheKey("calls.appointments", {{"filter", filter}}),
          [api, filter](server::OutcomeCallback done) {
            callCenterApi(*api, "appointments", {{"filter", filter}}, std::move(done));
          },
          [](const Json& map) { return map.is_object() ? map : Json::object(); },
          [emit, filter, last = loading.answer](server::CachedValue<Json> loaded) {
            // last is the answer held when this read began, given as the one to fall back on. The
            // captured filter labels the result with the filter it was asked for, which the next
            // build compares before keeping the answer.
            server::AnswerLoad done = server::finishedAnswerLoad(std::move(loaded), last);
            emit(AppointmentsLoad{std::move(done.answer), std::move(done.error), done.loading, filter});
          },
          options);
      return loading;
    }};

void markAppointmentDone(Scope& scope, const Json& appointment,
                         std::function<void(std::optional<std::string> error)> done) {
  // An appointment that is no object, or has no history_id, gives the text form of a null value
  // here instead of failing on the lookup. The customer is named only when this text is empty.
  const std::string historyId = textForm(appointment.is_object() ? appointment.value("history_id", Json()) : Json());
  Json params = Json::object();
  if (!historyId.empty()) {
    params["history_id"] = historyId;
  } else {
    params["customer_id"] = textForm(appointment.is_object() ? appointment.value("customer_id", Json()) : Json());
  }
  auto api = scope.read(session::apiClientProvider);
  Scope* target = &scope;
  // The answer may come after the account scope is gone, and target is a plain pointer. The alive
  // flag is therefore read now and kept by the callback, which touches the scope only while the
  // flag holds; a null flag counts as alive.
  auto alive = scope.read(session::accountScopeAliveProvider);
  callCenterApi(*api, "appointment_done", std::move(params),
                [target, alive, done = std::move(done)](server::Outcome outcome) {
                  if (!outcome.ok()) {
                    // A failure leaves the refresh counter as it was, so no list reads again for a
                    // mark that was not accepted.
                    if (done) done(callCenterErrorText(*outcome.failure));
                    return;
                  }
                  // The counter only has to differ from its last value, for example 4 becoming 5.
                  // It is raised before done runs, so the reload is already requested when the
                  // caller hears of the success.
                  if (!alive || *alive) target->set(appointmentsRefreshProvider, target->read(appointmentsRefreshProvider) + 1);
                  if (done) done(std::nullopt);
                });
}

std::string appointmentDoneNotice(const Json& appointment) {
  const std::string name = textForm(appointment.is_object() ? appointment.value("name", Json()) : Json());
  return core::translateText("Đã đánh dấu liên hệ xong với {p}", {{"p", name}});
}

}  // namespace qv::calls
