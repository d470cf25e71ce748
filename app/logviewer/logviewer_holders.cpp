/*
 * Derives the logs folder from the open session and loads its entries in the background. The
 * entries holder watches both the folder and the reload counter, so a change of session or a
 * raised counter runs it again. Each run with a folder answers at once with the list it had and
 * emits the loaded one later, which keeps the rows on screen during a reload.
 */
#include "app/logviewer/logviewer_holders.h"

#include "app/core/core_background_task.h"
#include "app/core/core_log_file.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::logviewer {
namespace {

// One shared empty list stands for no session, no earlier result and a failed load, so readers
// never get a null pointer from these cases.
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
  // The number itself is not used; watching it is what makes a reload request run this function
  // again.
  ref.watch(logReloadProvider);
  const std::optional<std::filesystem::path> folder = ref.watch(currentLogsFolderProvider);
  const LogEntryList shown = ref.previous<LogEntryList>().value_or(emptyList());
  if (!folder) return emptyList();
  auto emit = ref.emitter<LogEntryList>();
  // The job holds its own copy of the path, as the local one ends with this call. A failure drops
  // the error text and emits the empty list, so old entries do not stay up as if they were
  // current.
  core::runInBackground<LogEntryList>(
      [folder = *folder] { return std::make_shared<const std::vector<core::LogEntry>>(core::loadLogEntries(folder)); },
      [emit](LogEntryList& entries) { emit(entries); }, [emit](const std::string&) { emit(emptyList()); });
  return shown;
}};

// Adding one gives the counter a new value at each request, 0 to 1 and then 2, which its watchers
// see as a change. Without a live scope around the widget the request is dropped.
void reloadLogEntries(Gtk::Widget& widget) {
  Scope* scope = scopeAround(widget);
  if (scope && !scope->disposed()) scope->update(logReloadProvider, [](int n) { return n + 1; });
}

}  // namespace qv::logviewer
