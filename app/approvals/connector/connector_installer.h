// One click installs, updates or restarts the connector in the user's own folders: the feed's
// build for this machine is downloaded (https, three attempts), its SHA-256 and members checked,
// unpacked beside the installed copy and swapped in, switched to start at login and started.
// Nothing downloaded is run but the checked connector itself. Every step writes a line to the
// log the install dialog shows.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/approvals/connector/connector_release.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_notifier.h"

namespace qv::connector {

inline constexpr std::size_t kInstallerLogLines = 400;
inline constexpr std::int64_t kDownloadConnectMs = 15'000;
// A download that gets no byte for this long fails (and is tried again).
inline constexpr std::int64_t kDownloadStallMs = 60'000;
inline constexpr int kDownloadAttempts = 3;
inline constexpr int kStopRounds = 10;
inline constexpr std::int64_t kStopRoundMs = 600;
// 30 s for the started connector to answer, asked ten times a second so an install does not
// wait a whole second for a program that answers a few milliseconds after its start.
inline constexpr int kStartRounds = 300;
inline constexpr std::int64_t kStartRoundMs = 100;
inline constexpr std::int64_t kPortProbeMs = 500;

// none on success, else the text to show.
using InstallDone = std::function<void(std::optional<std::string>)>;

class ConnectorInstaller {
 public:
  // The one installer of the process, shared by every screen and account.
  static ConnectorInstaller& instance();

  const std::deque<std::string>& logLines() const { return log_; }
  bool busy() const { return busy_; }
  // Counts the changes: each log call, each start and end of a run.
  ValueNotifier<std::uint64_t>& changes() { return changes_; }

  // Appends each non-blank line with its trailing white space removed, keeps the newest 400.
  void log(const std::string& text);

  // Looks up the release in feedFolder and installs or restarts it.
  void install(const std::string& feedFolder, InstallDone done);
  void installRelease(const ConnectorRelease& release, InstallDone done);

 private:
  void changed() { changes_.set(changes_.value() + 1); }
  // Refuses an archive with a member that could land outside its folder.
  void checkMembers(const std::string& archive, InstallDone done);
  // Stops the running copy, puts the new one in place, switches on its start at login, starts it.
  void replaceInstalled(const std::string& archive, InstallDone done);
  void begin();
  void end(std::optional<std::string> result, const InstallDone& done);

  std::deque<std::string> log_;
  bool busy_ = false;
  ValueNotifier<std::uint64_t> changes_{0};
};

// Counts the installer's changes while watched, so a view rebuilds on each.
extern const Holder<std::uint64_t> connectorInstallerChangesProvider;

// "Tải Velmora Connector {v} ({k}, {mb} MB)…" with the size in MB to one decimal.
std::string downloadLine(const ConnectorRelease& release);
// The progress steps to log: the percent reached when it is at least 10 past the last one logged.
std::optional<int> progressStep(std::int64_t received, std::int64_t total, int lastLogged);

// Processes whose executable is the installed connector.
std::vector<int> runningConnectorPids();
// Ends the installed connector's processes by id and waits (10 × 600 ms) until neither its ping
// nor its configured port answers.
void stopRunningConnector(std::function<void()> done);
// Whether the configured port takes a connection within 500 ms.
void isConnectorPortOpen(std::function<void(bool)> done);
// The ping's version when the connector is installed; else empty.
void installedConnectorVersion(std::function<void(std::string)> done);
// Pings every 100 ms for 30 s: none once it answers, else the text naming the executable.
void waitForConnector(std::function<void(std::optional<std::string>)> done);
// Downloads one attempt into a new temporary folder and checks its SHA-256.
void downloadConnectorArchive(const ConnectorRelease& release, std::function<void(std::optional<std::string> file, std::string failure)> done);
// Three attempts, 2 s then 4 s apart on the clock.
void downloadConnectorRelease(const ConnectorRelease& release, std::function<void(std::optional<std::string> file, std::string failure)> done);

}  // namespace qv::connector
