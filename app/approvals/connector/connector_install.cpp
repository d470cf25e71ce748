#include "app/approvals/connector/connector_install.h"

#include <gio/gio.h>
#include <glib.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace qv::connector {

namespace {

std::string joined(std::initializer_list<std::string> parts) {
  std::vector<const gchar*> pieces;
  for (const std::string& part : parts) pieces.push_back(part.c_str());
  pieces.push_back(nullptr);
  gchar* path = g_build_filenamev(const_cast<gchar**>(pieces.data()));
  std::string result = path;
  g_free(path);
  return result;
}

// A session of its own: the connector is not in the client's process group, so neither a
// terminal's hang-up nor a signal to the client's group reaches it.
void ownSession(gpointer) { setsid(); }

}  // namespace

std::string userHomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const char* profile = std::getenv("USERPROFILE"); profile && *profile) return profile;
  return "";
}

std::string connectorInstallDir() { return joined({userHomeFolder(), ".local", "share", "velmora-connector"}); }

std::string connectorExecutablePath() { return joined({connectorInstallDir(), "velmora-connector"}); }

bool isConnectorInstalled() { return g_file_test(connectorExecutablePath().c_str(), G_FILE_TEST_IS_REGULAR); }

void launchConnector() {
  if (!isConnectorInstalled()) return;
  const std::string program = connectorExecutablePath();
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(
      GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE));
  g_subprocess_launcher_set_stdin_file_path(launcher, "/dev/null");
  g_subprocess_launcher_set_cwd(launcher, connectorInstallDir().c_str());
  g_subprocess_launcher_set_child_setup(launcher, ownSession, nullptr, nullptr);
  const gchar* argv[] = {program.c_str(), nullptr};
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv, &error);
  g_object_unref(launcher);
  if (!process) {
    g_warning("[connector] not started: %s", error ? error->message : "unknown error");
    if (error) g_error_free(error);
    return;
  }
  // Reaped when it ends, if that is while the client runs; it is never stopped from here.
  g_subprocess_wait_async(process, nullptr,
                          [](GObject* source, GAsyncResult* result, gpointer) {
                            g_subprocess_wait_finish(G_SUBPROCESS(source), result, nullptr);
                            g_object_unref(source);
                          },
                          nullptr);
}

}  // namespace qv::connector
