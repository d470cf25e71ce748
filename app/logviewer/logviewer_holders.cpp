#include "app/logviewer/logviewer_holders.h"

#include <charconv>
#include <string>

#include "app/core/core_background_task.h"
#include "app/core/core_log_file.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::logviewer {
namespace {

std::optional<std::int64_t> millisOf(const store::OptText& text) {
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

const LogEntryList& emptyList() {
  static const LogEntryList empty = std::make_shared<const std::vector<core::LogEntry>>();
  return empty;
}

}  // namespace

const Holder<std::optional<std::filesystem::path>> currentLogsFolderProvider{
    "currentLogsFolderProvider", [](Ref& ref) -> std::optional<std::filesystem::path> {
      session::AccountSession* session = ref.watch(session::sessionProvider);
      if (!session) return std::nullopt;
      return core::logsFolderOf(session->folders().cacheFolder());
    }};

const Holder<LogEntryList> logEntriesProvider{"logEntriesProvider", [](Ref& ref) {
  ref.watch(logReloadProvider);
  const std::optional<std::filesystem::path> folder = ref.watch(currentLogsFolderProvider);
  const LogEntryList shown = ref.previous<LogEntryList>().value_or(emptyList());
  if (!folder) return emptyList();
  auto emit = ref.emitter<LogEntryList>();
  core::runInBackground<LogEntryList>(
      [folder = *folder] { return std::make_shared<const std::vector<core::LogEntry>>(core::loadLogEntries(folder)); },
      [emit](LogEntryList& entries) { emit(entries); }, [emit](const std::string&) { emit(emptyList()); });
  return shown;
}};

const Holder<ConnectionFigures> connectionFiguresProvider{"connectionFiguresProvider", [](Ref& ref) {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  if (!database) return ConnectionFigures{};
  // The answers arrive one by one; each emits the figures gathered so far.
  auto figures = std::make_shared<ConnectionFigures>();
  auto emit = ref.emitter<ConnectionFigures>();
  auto update = [figures, emit](auto change) {
    return [figures, emit, change](auto outcome) {
      if (!outcome.ok()) return;  // a failed count keeps the one shown
      change(*figures, outcome.value());
      emit(*figures);
    };
  };
  auto watches = std::make_shared<std::vector<db::DbWatch>>();
  watches->push_back(database->outboxDao().watchPendingCount(
      update([](ConnectionFigures& f, store::Count n) { f.waiting = n; })));
  watches->push_back(database->outboxDao().countByState(
      store::OutboxState::failed, update([](ConnectionFigures& f, store::Count n) { f.failed = n; })));
  watches->push_back(
      database->intentsDao().watchCount(update([](ConnectionFigures& f, store::Count n) { f.intents = n; })));
  watches->push_back(database->settingsDao().watchValue(
      kLastCatchUpKey, update([](ConnectionFigures& f, store::OptText v) { f.lastCatchUpMs = millisOf(v); })));
  watches->push_back(database->settingsDao().watchValue(
      kLastFullSyncKey, update([](ConnectionFigures& f, store::OptText v) { f.lastFullMs = millisOf(v); })));
  ref.onDispose([watches] { watches->clear(); });
  return ConnectionFigures{};
}};

void reloadLogEntries(Gtk::Widget& widget) {
  Scope* scope = scopeAround(widget);
  if (scope && !scope->disposed()) scope->update(logReloadProvider, [](int n) { return n + 1; });
}

}  // namespace qv::logviewer
