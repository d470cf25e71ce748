/*
 * Hands links to the desktop's opener and tells whether that is likely to work. A launch checks
 * the URL, starts the opener as a child process and replies from the exit callback, so the caller
 * learns the opener's result and not merely that it started. The capability query starts nothing:
 * it checks the URL's form, then looks for the opener on a worker.
 */
#include "url_launcher/url_launcher_plugin.h"

#include <gio/gio.h>

#include <memory>

#include "common/plugin_channel.h"
#include "common/plugin_support.h"

namespace {

using qv::Json;
using qv::plugins::Reply;

constexpr char kChannel[] = "quorvel/url_launcher";
constexpr char kOpener[] = "xdg-open";

// An empty URL opens nothing, and one that begins with "-" would reach the opener as an option.
bool acceptableUrl(const std::string& url) { return !url.empty() && url[0] != '-'; }

// Carries a call from the spawn to the exit callback, which frees it and drops the process
// reference it owns.
struct Launch {
  Reply reply;
  GSubprocess* process;
};

void opener_exited_cb(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
  GError* error = nullptr;
  // Success here means only that the wait ended, not that the opener succeeded; how it ended is
  // read from the process below.
  if (!g_subprocess_wait_finish(launch->process, result, &error)) {
    launch->reply.error("launch_failed", std::string("waiting for xdg-open failed: ") + error->message);
    g_error_free(error);
  } else if (g_subprocess_get_if_exited(launch->process)) {
    // The exit status may be read only after a normal exit, hence the check before it. Status 3,
    // for example, becomes "launch_failed" with exitStatus 3.
    int status = g_subprocess_get_exit_status(launch->process);
    if (status == 0) {
      launch->reply.success(true);
    } else {
      launch->reply.error("launch_failed",
                          "xdg-open exited with status " + std::to_string(status),
                          Json{{"exitStatus", status}});
    }
  } else {
    int signal = g_subprocess_get_term_sig(launch->process);
    launch->reply.error("launch_failed", "xdg-open was ended by signal " + std::to_string(signal),
                        Json{{"signal", signal}});
  }
  // Released last, since the branches above still read the process.
  g_object_unref(launch->process);
}

// Opens links with the desktop's opener. The URL is one element of the opener's argument vector,
// never part of a shell line.
class Plugin {
 public:
  explicit Plugin(QvMessenger* messenger) : channel_(messenger, kChannel) {
    channel_.on("launch", [](const Json& args, const Reply& reply) {
      std::string url = qv::plugins::stringArg(args, "url");
      if (!acceptableUrl(url)) {
        reply.error("bad_url", url.empty() ? "the URL is empty" : "the URL must not begin with \"-\"");
        return;
      }
      // The array borrows the text of url, which outlives the spawn call below.
      const gchar* argv[] = {kOpener, url.c_str(), nullptr};
      GError* error = nullptr;
      GSubprocess* process = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_NONE, &error);
      if (process == nullptr) {
        reply.error("launch_failed", std::string("xdg-open could not be started: ") + error->message);
        g_error_free(error);
        return;
      }
      g_subprocess_wait_async(process, nullptr, opener_exited_cb, new Launch{reply, process});
    });
    channel_.on("canLaunch", [](const Json& args, const Reply& reply) {
      std::string url = qv::plugins::stringArg(args, "url");
      // Text without a scheme, such as "notes.txt", answers false rather than an error;
      // "mailto:someone" passes.
      if (!acceptableUrl(url) || g_uri_peek_scheme(url.c_str()) == nullptr) {
        reply.success(false);
        return;
      }
      // Searching PATH reads the disk.
      auto found = std::make_shared<bool>(false);
      // Both closures share the flag, which outlives this handler. The second ignores its string
      // argument, so a search that never set the flag answers false.
      qv::plugins::runInWorker(
          [found] {
            gchar* path = g_find_program_in_path(kOpener);
            *found = path != nullptr;
            g_free(path);
          },
          [found, reply](const std::string&) { reply.success(*found); });
    });
  }

 private:
  qv::plugins::PluginChannel channel_;
};

}  // namespace

void qv_url_launcher_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPlugin<Plugin>(registrar, kChannel);
}
