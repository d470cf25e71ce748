/*
 * Finds, downloads, checks, unpacks and starts the connector as a chain of callbacks. install()
 * asks the feed for a release; installRelease() then restarts a copy that is new enough, or
 * downloads the archive, checks its digest and members, stops the running copy, extracts and
 * launches. A run begun by install() finishes in end(), which clears the busy flag before handing
 * over the result. Slow file work goes to background tasks, and pauses are timers on the clock,
 * with their state carried in the callbacks. Views follow along through a counter raised by log(),
 * begin() and end().
 */
#include "app/approvals/connector/connector_installer.h"

#include <gio/gio.h>
#include <glib.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "app/approvals/connector/connector_archive.h"
#include "app/approvals/connector/connector_client.h"
#include "app/approvals/connector/connector_command.h"
#include "app/approvals/connector/connector_http.h"
#include "app/approvals/connector/connector_install.h"
#include "app/core/core_background_task.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "platform/clock/platform_clock.h"

namespace qv::connector {

namespace {

using core::translateText;

void after(std::int64_t ms, std::function<void()> fn) { clock().startTimer(ms, std::move(fn)); }

// The ASCII test ignores the locale and never matches a byte of a multi-byte UTF-8 letter, so
// accented text at the end of a line stays whole.
std::string rightTrimmed(std::string line) {
  while (!line.empty() && g_ascii_isspace(line.back())) line.pop_back();
  return line;
}

// Turns "a/pkg.tar.gz?x=1" into "pkg.tar.gz". The result holds no slash and is not empty, "." or
// "..", so joined to the temporary folder it names a file directly inside it; "a/" gives the
// fallback name.
std::string lastSegment(const std::string& url) {
  std::string path = url;
  if (const auto query = path.find_first_of("?#"); query != std::string::npos) path.resize(query);
  const auto slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") name = "velmora-connector.tar.gz";
  return name;
}

// A positive status means the server answered, so its code is shown. Otherwise the request failed
// without one and the error describes itself.
std::string httpFailureText(const HttpError& error) {
  if (error.status() > 0) return translateText("Tải gói thất bại (HTTP {c})", {{"c", std::to_string(error.status())}});
  return describeHttpError(error);
}

// Given a null buffer, realpath allocates the result with malloc, hence the free. A path that
// cannot be resolved, such as a missing file, gives "".
std::string realPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return "";
  std::string result = resolved;
  free(resolved);
  return result;
}

// Deletes the folder with everything in it and ignores failures, so nobody waits for it. Callers
// pass the temporary folder made for one download, never a shared one.
void removeFolderLater(const std::string& folder) {
  core::runInBackground([folder] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }, [] {});
}

// Rounds run from 0 to kStopRounds - 1, which makes at most nine pauses of 600 ms. After the last
// round done is called even if something still answers, so the caller goes on either way.
void stopRound(int round, std::function<void()> done) {
  connectorRequest("/connector/ping", {}, [round, done](std::optional<Json> ping) {
    isConnectorPortOpen([round, done, answered = ping.has_value()](bool open) {
      // Both signs must be gone: a process that is shutting down may stop answering pings while it
      // still holds the port that the next copy needs.
      if ((!answered && !open) || round + 1 >= kStopRounds) return done();
      after(kStopRoundMs, [round, done] { stopRound(round + 1, done); });
    });
  });
}

// The first ping goes out at once. 300 rounds have 299 pauses of 100 ms between them, about 30 s
// plus the time the pings themselves take.
void waitRound(int round, std::function<void(std::optional<std::string>)> done) {
  connectorRequest("/connector/ping", {}, [round, done](std::optional<Json> ping) {
    if (ping) {
      ConnectorInstaller::instance().log(
          translateText("Xong! Velmora Connector đang chạy — ký số và trạm in dùng chung cổng 127.0.0.1:19528."));
      return done(std::nullopt);
    }
    if (round + 1 >= kStartRounds) {
      return done(translateText("Đã cài nhưng chưa khởi động được — mở {e} để xem lỗi.",
                                {{"e", connectorExecutablePath()}}));
    }
    after(kStartRoundMs, [round, done] { waitRound(round + 1, done); });
  });
}

// Counts attempts from 1, which the pause relies on: 2'000 * 1, then 2'000 * 2 ms. Failures of
// every kind are retried alike, a digest mismatch as well as a network error, and done gets the
// text of the last one. The release is copied into the callbacks because the caller's reference
// may be gone after a pause.
void downloadAttempt(const ConnectorRelease& release, int attempt,
                     std::function<void(std::optional<std::string>, std::string)> done) {
  downloadConnectorArchive(release, [release, attempt, done](std::optional<std::string> file, std::string failure) {
    if (file || attempt >= kDownloadAttempts) return done(std::move(file), std::move(failure));
    ConnectorInstaller::instance().log(translateText("Tải lỗi ({e}) — thử lại lần {n}…",
                                                     {{"e", failure}, {"n", std::to_string(attempt + 1)}}));
    after(2'000 * attempt, [release, attempt, done] { downloadAttempt(release, attempt + 1, done); });
  });
}

}  // namespace

ConnectorInstaller& ConnectorInstaller::instance() {
  // Never deleted, so callbacks that captured `this` stay valid until the process ends.
  static ConnectorInstaller* installer = new ConnectorInstaller();
  return *installer;
}

// Splits on line breaks: "a\n\nb" adds "a" and "b". Leading spaces are kept, as the full trim
// serves just to spot blank lines. Views are told once per call, however many lines it adds.
void ConnectorInstaller::log(const std::string& text) {
  std::size_t at = 0;
  // at may equal the size, after a closing line break or for an empty text. substr then gives an
  // empty line, which is dropped, and at moves past the end.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = rightTrimmed(text.substr(at, end - at));
    if (!core::trimmedText(line).empty()) log_.push_back(std::move(line));
    at = end + 1;
  }
  while (log_.size() > kInstallerLogLines) log_.pop_front();
  changed();
}

void ConnectorInstaller::begin() {
  busy_ = true;
  log_.clear();
  changed();
}

// The flag is cleared and announced before done runs, so a handler already finds the installer
// idle and may start another run.
void ConnectorInstaller::end(std::optional<std::string> result, const InstallDone& done) {
  busy_ = false;
  changed();
  if (done) done(std::move(result));
}

void ConnectorInstaller::install(const std::string& feedFolder, InstallDone done) {
  begin();
  log(translateText("Tìm bản Velmora Connector cho máy này…"));
  // This exit is taken before anything asynchronous starts, so done runs before install() returns.
  if (userHomeFolder().empty()) {
    return end(translateText("Không chạy được bộ cài: {e}", {{"e", translateText("không biết thư mục nhà (HOME)")}}),
               done);
  }
  fetchConnectorRelease(feedFolder, [this, done](ReleaseLookup lookup) {
    if (auto* fault = std::get_if<MalformedFeed>(&lookup)) {
      return end(translateText("Không chạy được bộ cài: {e}", {{"e", fault->message}}), done);
    }
    // An empty optional means that the feed was read but offers no build for this machine, which
    // is told apart from a malformed feed.
    const auto& release = std::get<std::optional<ConnectorRelease>>(lookup);
    if (!release) {
      // No script is ever fetched and run in place of a build.
      const std::string text = translateText("Thư mục cài chung chưa có bản Velmora Connector cho máy này.");
      log(text);
      return end(text, done);
    }
    installRelease(*release, [this, done](std::optional<std::string> result) { end(std::move(result), done); });
  });
}

// Leaves the busy flag and the old log lines alone; install() wraps it in begin() and end() for
// that.
void ConnectorInstaller::installRelease(const ConnectorRelease& release, InstallDone done) {
  installedConnectorVersion([this, release, done](std::string installed) {
    // The version comes from a ping, so an installed copy that is not answering reports "" and is
    // downloaded again. An equal or newer copy is restarted, never replaced by an older one:
    // installed 1.4 against release 1.3 takes this branch.
    if (!installed.empty() && compareVersions(installed, release.version) >= 0) {
      log(translateText("Máy đã có Velmora Connector {v} (mới nhất) — chỉ khởi động lại.", {{"v", installed}}));
      stopRunningConnector([done] {
        // The command's result is ignored here: the connector is launched even if switching on its
        // start at login did not work.
        runConnectorCommand(connectorExecutablePath(), {"autostart", "on"}, [done](std::optional<CommandResult>) {
          launchConnector();
          waitForConnector(done);
        });
      });
      return;
    }
    log(downloadLine(release));
    downloadConnectorRelease(release, [this, done](std::optional<std::string> file, std::string failure) {
      if (!file) return done(failure);
      // From here the temporary folder belongs to this chain: checkMembers() removes it on
      // refusal, replaceInstalled() after unpacking. The check comes before the running copy is
      // stopped, so a refused archive leaves that copy working.
      checkMembers(*file, [this, file = *file, done](std::optional<std::string> refused) {
        if (refused) return done(refused);
        replaceInstalled(file, done);
      });
    });
  });
}

// The worker returns the name of an offending member, or none when the archive may be unpacked. An
// archive that cannot be read is refused as well, through the error callback.
void ConnectorInstaller::checkMembers(const std::string& file, InstallDone done) {
  core::runInBackground<std::optional<std::string>>(
      [file] { return unsafeArchiveMember_worker(file); },
      [file, done](std::optional<std::string>& member) {
        if (!member) return done(std::nullopt);
        removeFolderLater(std::filesystem::path(file).parent_path().string());
        done(translateText("Gói cài chứa tệp nằm ngoài thư mục cài ({m}) — không cài.", {{"m", *member}}));
      },
      [file, done](const std::string& error) {
        removeFolderLater(std::filesystem::path(file).parent_path().string());
        done(translateText("Giải nén thất bại: {e}", {{"e", error}}));
      });
}

void ConnectorInstaller::replaceInstalled(const std::string& archive, InstallDone done) {
      const std::string folder = std::filesystem::path(archive).parent_path().string();
      log(translateText("Đã kiểm tra gói (sha256). Dừng bản đang chạy…"));
      // The old copy has to be found and stopped before its files are swapped, because its
      // processes are recognised by the path of their executable.
      stopRunningConnector([this, file = archive, folder, done] {
        log(translateText("Cài vào {d}", {{"d", connectorInstallDir()}}));
        extractConnectorArchive(file, [this, folder, done](std::optional<std::string> failed) {
          // The archive is of no use after this point whether unpacking worked or not, so the
          // folder goes in both cases.
          removeFolderLater(folder);
          if (failed) {
            // The installed copy was kept: it runs again as before.
            launchConnector();
            return done(failed);
          }
          log(translateText("Bật tự chạy khi đăng nhập…"));
          runConnectorCommand(connectorExecutablePath(), {"autostart", "on"},
                              [this, done](std::optional<CommandResult> result) {
                                // A missing result or blank output just adds no line; the launch
                                // below goes ahead regardless.
                                if (result && !core::trimmedText(result->out).empty()) {
                                  log(core::trimmedText(result->out));
                                }
                                log(translateText("Khởi động Velmora Connector…"));
                                launchConnector();
                                waitForConnector(done);
                              });
        });
      });
}

// Emits its own count, 1, 2, 3 and so on, starting anew from 0 when the provider is built. Each
// value differs from the one before, so watchers see a change.
const Holder<std::uint64_t> connectorInstallerChangesProvider{
    "connectorInstallerChangesProvider",
    [](Ref& ref) -> std::uint64_t {
      auto emit = ref.emitter<std::uint64_t>();
      auto count = std::make_shared<std::uint64_t>(0);
      auto subscription = std::make_shared<Subscription>(
          ConnectorInstaller::instance().changes().listen([emit, count](const std::uint64_t&) { emit(++*count); }));
      // The subscription is shared so that this handler can overwrite it with an empty one, which
      // lets go of the listener on the long-lived installer.
      ref.onDispose([subscription] { *subscription = Subscription(); });
      return 0;
    },
    WhenUnheard::stop};

// Divides by 1024 * 1024, so 5767168 bytes reads "5.5".
std::string downloadLine(const ConnectorRelease& release) {
  char megabytes[32];
  std::snprintf(megabytes, sizeof megabytes, "%.1f", static_cast<double>(release.size) / 1048576.0);
  return translateText("Tải Velmora Connector {v} ({k}, {mb} MB)…",
                       {{"v", release.version}, {"k", release.key}, {"mb", std::string(megabytes)}});
}

// Rounds down to a multiple of ten and expects the caller to store the result as lastLogged. From
// -10, 0 % gives 0, 5 % nothing, 23 % gives 20, 29 % nothing and 30 % gives 30. An unknown total
// gives no steps.
std::optional<int> progressStep(std::int64_t received, std::int64_t total, int lastLogged) {
  if (total < 1) return std::nullopt;
  const int percent = static_cast<int>(received * 100 / total);
  if (percent < lastLogged + 10) return std::nullopt;
  return percent / 10 * 10;
}

std::vector<int> runningConnectorPids() {
  std::vector<int> pids;
  // Resolved first because /proc shows the real path, so an install folder reached through a link
  // still matches. With nothing installed, no process may match.
  const std::string installed = realPath(connectorExecutablePath());
  if (installed.empty()) return pids;
  std::error_code error;
  for (std::filesystem::directory_iterator entries("/proc", error), end; !error && entries != end;
       entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    // Kept apart from the loop's own error: a process that has just exited, or whose link may not
    // be read, is skipped without ending the search.
    std::error_code unreadable;
    const std::filesystem::path exe = std::filesystem::read_symlink(entries->path() / "exe", unreadable);
    // Linux adds " (deleted)" to the link once the file is removed, so a process whose executable
    // is already gone no longer matches here.
    if (!unreadable && exe == installed) pids.push_back(std::stoi(name));
  }
  return pids;
}

void stopRunningConnector(std::function<void()> done) {
  core::runInBackground<std::vector<int>>([] { return runningConnectorPids(); },
                                          [done](std::vector<int>& pids) {
                                            // SIGTERM asks a process to finish and does not wait,
                                            // so the rounds below do the waiting. With no
                                            // processes found they still check that the port is
                                            // free.
                                            for (int pid : pids) kill(pid, SIGTERM);
                                            stopRound(0, done);
                                          });
}

void isConnectorPortOpen(std::function<void(bool)> done) {
  core::runInBackground<Json>([] { return readConnectorConfig(); }, [done](Json& config) {
    const guint64 port = g_ascii_strtoull(connectorPort(config).c_str(), nullptr, 10);
    // Text that is not a number parses as 0. The upper bound must be tested before the cast to 16
    // bits, which would turn 65537 into 1.
    if (port == 0 || port > 65535) return done(false);
    GCancellable* cancellable = g_cancellable_new();
    // Cancelling does not skip the callback: the connect then finishes without a connection, so
    // done still gets its answer, false.
    const TimerId limit = clock().startTimer(kPortProbeMs, [cancellable] { g_cancellable_cancel(cancellable); });
    // GLib takes a plain function pointer, so the state travels in this heap object, which the
    // callback takes over and frees.
    struct Probe {
      std::function<void(bool)> done;
      GCancellable* cancellable;
      TimerId limit;
    };
    GSocketClient* client = g_socket_client_new();
    g_socket_client_connect_to_host_async(
        client, "127.0.0.1", static_cast<guint16>(port), cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Probe> probe(static_cast<Probe*>(data));
          // Must come before the cancellable is released, because the timer holds a raw pointer to
          // it.
          clock().cancelTimer(probe->limit);
          GSocketConnection* connection = g_socket_client_connect_to_host_finish(G_SOCKET_CLIENT(source), result, nullptr);
          const bool open = connection != nullptr;
          if (connection) {
            g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
            g_object_unref(connection);
          }
          g_object_unref(probe->cancellable);
          // source is the client created above; this gives back the reference from
          // g_socket_client_new.
          g_object_unref(source);
          probe->done(open);
        },
        new Probe{done, cancellable, limit});
  });
}

void installedConnectorVersion(std::function<void(std::string)> done) {
  if (!isConnectorInstalled()) {
    // Answers from the main loop, so done does not run inside this call. The copied callback is
    // freed after its single run.
    g_idle_add(
        [](gpointer data) -> gboolean {
          std::unique_ptr<std::function<void(std::string)>> call(static_cast<std::function<void(std::string)>*>(data));
          (*call)("");
          return G_SOURCE_REMOVE;
        },
        new std::function<void(std::string)>(std::move(done)));
    return;
  }
  connectorRequest("/connector/ping", {}, [done](std::optional<Json> ping) {
    if (!ping || !ping->contains("version") || (*ping)["version"].is_null()) return done("");
    const Json& version = (*ping)["version"];
    // A version sent as a number is turned into its JSON text, so 2 becomes "2".
    done(version.is_string() ? version.get<std::string>() : version.dump());
  });
}

void waitForConnector(std::function<void(std::optional<std::string>)> done) { waitRound(0, std::move(done)); }

// On success the archive and its temporary folder pass to the caller, who has to remove them; the
// failure paths after the folder is made remove it here.
void downloadConnectorArchive(const ConnectorRelease& release,
                              std::function<void(std::optional<std::string>, std::string)> done) {
  if (!isSafeFeedAddress(release.url)) {
    done(std::nullopt, translateText("Tải gói thất bại: địa chỉ không phải https"));
    return;
  }
  // mkdtemp replaces the six X in place, so pattern holds the real folder name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "velmora-connector-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    done(std::nullopt, translateText("Tải gói thất bại: không tạo được thư mục tạm"));
    return;
  }
  const std::string folder = pattern;
  const std::string file = (std::filesystem::path(folder) / lastSegment(release.url)).string();
  // Starts at -10 so that 0 % already counts as a step. It is shared because the progress callback
  // runs after this function has returned.
  auto lastLogged = std::make_shared<int>(-10);
  HttpRequest request;
  request.url = release.url;
  request.receiveTimeoutMs = kDownloadStallMs;
  // The address check above saw just release.url; a redirect could lead to an address that never
  // went through it.
  request.followRedirects = false;
  const std::int64_t size = release.size;
  request.onDownloadProgress = [lastLogged, size](std::int64_t received, std::int64_t announced) {
    // The size from the feed wins over the one the server announces, which serves when the feed
    // gives none.
    const std::int64_t total = size >= 1 ? size : announced;
    if (const auto step = progressStep(received, total, *lastLogged)) {
      *lastLogged = *step;
      ConnectorInstaller::instance().log(translateText("Đang tải… {p}%", {{"p", std::to_string(*step)}}));
    }
  };
  const std::string expected = release.sha256;
  sendOnOwnClient(std::move(request), kDownloadConnectMs, file, [folder, file, expected, done](HttpResult result) {
    if (!result.ok()) {
      removeFolderLater(folder);
      return done(std::nullopt, httpFailureText(*result.error));
    }
    core::runInBackground<std::string>(
        [file] { return fileSha256_worker(file); },
        [folder, file, expected, done](std::string& sha256) {
          if (sha256 != expected) {
            removeFolderLater(folder);
            return done(std::nullopt, translateText("Gói tải về bị hỏng (sha256 không khớp) — thử lại."));
          }
          done(file, "");
        },
        [folder, done](const std::string& error) {
          removeFolderLater(folder);
          done(std::nullopt, translateText("Gói tải về bị hỏng: {e}", {{"e", error}}));
        });
  });
}

void downloadConnectorRelease(const ConnectorRelease& release,
                              std::function<void(std::optional<std::string>, std::string)> done) {
  downloadAttempt(release, 1, std::move(done));
}

}  // namespace qv::connector
