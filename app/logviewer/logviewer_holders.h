// What the log viewer reads from the open account: its logs folder and the parsed entries
// (reloaded on request); and the connection views it shows above them.
#pragma once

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

// Builds the connection views shown at the viewer's top: the sync and connection page's card and
// tiles, which the settings area supplies from above this folder; none shows nothing there.
using ConnectionViewsBuilder = Gtk::Widget* (*)();
inline const StateHolder<ConnectionViewsBuilder> connectionViewsProvider{"connectionViewsProvider", nullptr};

// Loads the entries again in the scope around widget.
void reloadLogEntries(Gtk::Widget& widget);

}  // namespace qv::logviewer
