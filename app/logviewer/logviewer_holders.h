// What the log viewer reads from the open account: its logs folder, the parsed entries (reloaded
// on request) and the figures of the connection card and the sync tiles.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/core_log_read.h"
#include "engine/toolkit/toolkit_holder.h"

namespace Gtk {
class Widget;
}

namespace qv::logviewer {

// logsFolderOf the open session's cache folder; none without a session.
extern const Holder<std::optional<std::filesystem::path>> currentLogsFolderProvider;

// Raised to load the entries again.
inline const StateHolder<int> logReloadProvider{"logReloadProvider", 0};

using LogEntryList = std::shared_ptr<const std::vector<core::LogEntry>>;
// The entries of currentLogsFolder, newest first; the previous list (or an empty one) while a
// load runs, an empty one when it failed.
extern const Holder<LogEntryList> logEntriesProvider;

// What the connection card and the sync tiles show besides the connection flag.
struct ConnectionFigures {
  std::int64_t waiting = 0;  // outgoing messages waiting to be sent
  std::int64_t failed = 0;   // outgoing messages the server refused
  std::int64_t intents = 0;  // conversation actions waiting to be told to the server
  std::optional<std::int64_t> lastCatchUpMs;
  std::optional<std::int64_t> lastFullMs;
  bool operator==(const ConnectionFigures&) const = default;
};
// Watched in the account database; zeros until the first answers.
extern const Holder<ConnectionFigures> connectionFiguresProvider;

// The settings keys of the last catch-up and the last full sync (epoch milliseconds).
inline constexpr const char* kLastCatchUpKey = "sync.last_catch_up";
inline constexpr const char* kLastFullSyncKey = "sync.last_full";

// Loads the entries again in the scope around widget.
void reloadLogEntries(Gtk::Widget& widget);

}  // namespace qv::logviewer
