// A stand-in application library for system tests of the host and the view. Its entry point
// prints the arguments it was given, then waits before it hands the view a root widget, so a
// test can watch the window while the application has not drawn anything yet.
//
// Standard output, one flushed line each:
//   args: ["a","b"]     the entry-point arguments, as a JSON array of strings
//   GDK_GL: <value>     the variable as the application sees it, "(unset)" without one
//   root: set           printed just before the root widget is handed over
// QV_PROBE_ROOT_DELAY_MS overrides the wait (default 1500 ms). With QV_PROBE_ROOT_ON_SIGNAL=1
// the root also waits for SIGUSR1, so a test decides when the root arrives whatever the machine's
// speed; the handler is in place before the "args:" line is printed.
#include <glib-unix.h>
#include <quorvel/engine.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr guint kDefaultRootDelayMs = 1500;

std::string jsonString(const char* text) {
  std::string out = "\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    switch (*p) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (*p < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", *p);
          out += escaped;
        } else {
          out += static_cast<char>(*p);  // UTF-8 passes through unchanged
        }
    }
  }
  return out + "\"";
}

guint rootDelayMs() {
  const char* value = g_getenv("QV_PROBE_ROOT_DELAY_MS");
  if (value == nullptr || *value == '\0') return kDefaultRootDelayMs;
  return static_cast<guint>(std::strtoul(value, nullptr, 10));
}

struct Probe {
  QvEngine* engine;
  bool delay_over = false;
  bool signalled = false;
  bool root_set = false;
};

void setRootWhenReady(Probe* probe) {
  if (probe->root_set || !probe->delay_over || !probe->signalled) return;
  probe->root_set = true;
  std::printf("root: set\n");
  std::fflush(stdout);
  qv_engine_set_root_widget(probe->engine, gtk_label_new("probe"));
}

gboolean delayOverCb(gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  probe->delay_over = true;
  setRootWhenReady(probe);
  return G_SOURCE_REMOVE;
}

gboolean signalledCb(gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  probe->signalled = true;
  setRootWhenReady(probe);
  return G_SOURCE_CONTINUE;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void quorvel_app_main(QvEngine* engine) {
  auto* probe = new Probe{engine};  // lives as long as the process
  if (g_strcmp0(g_getenv("QV_PROBE_ROOT_ON_SIGNAL"), "1") == 0) {
    g_unix_signal_add(SIGUSR1, signalledCb, probe);
  } else {
    probe->signalled = true;
  }

  std::string line = "args: [";
  gchar** args = qv_engine_get_arguments(engine);
  for (int i = 0; args[i] != nullptr; ++i) {
    if (i > 0) line += ",";
    line += jsonString(args[i]);
  }
  line += "]";
  std::printf("%s\n", line.c_str());
  const gchar* gl = g_getenv("GDK_GL");
  std::printf("GDK_GL: %s\n", gl != nullptr ? gl : "(unset)");
  std::fflush(stdout);
  g_timeout_add(rootDelayMs(), delayOverCb, probe);
}
