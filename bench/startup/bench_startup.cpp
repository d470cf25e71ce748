// Start-up benchmark: how long the client takes from exec to its first top-level window on screen,
// and how much memory it holds once idle, beside a bare GTK window measured in the same run.
//
// For each run the program is started with fresh, empty XDG folders, the time runs from just
// before the fork until the X server reports the MapNotify of the process's first top-level
// window (SubstructureNotify on the root is selected before the fork), then the process gets
// --settle-ms to become idle and its VmRSS is read from /proc. Client and bare window alternate,
// after one warm-up start of each.
//
// Uses $DISPLAY when set (bench/run-all runs under tests/support/with-desktop), otherwise its own
// Xvfb. Ends with the two headline lines:
//   first frame: <v> ms vs bare window: <v> ms = <ratio>x
//   resident memory: <v> MiB vs bare window: <v> MiB = <ratio>x
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int runs = 10;
  int settle_ms = 1500;
  int timeout_ms = 30000;
  std::string client = QV_BENCH_CLIENT;
  std::string bare = QV_BENCH_BARE_WINDOW;
};

struct Sample {
  double map_ms;
  double rss_mib;
};

// Thrown, not exit(): unwinding stops the private Xvfb and removes the scratch folder.
[[noreturn]] void die(const std::string& message) { throw std::runtime_error(message); }

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// A private Xvfb for when no display is given; stopped when the benchmark ends.
class PrivateXvfb {
 public:
  PrivateXvfb() {
    int fds[2];
    if (pipe(fds) != 0) die("pipe failed");
    pid_ = fork();
    if (pid_ < 0) die("fork failed");
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives an interrupted benchmark
      close(fds[0]);
      int null_fd = open("/dev/null", O_WRONLY);
      dup2(null_fd, STDOUT_FILENO);
      dup2(null_fd, STDERR_FILENO);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
             "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    pollfd pfd{fds[0], POLLIN, 0};
    while (poll(&pfd, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) die("Xvfb reported no display");
    display_ = ":" + number;
  }
  ~PrivateXvfb() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

std::optional<long> windowPid(Display* display, Window window) {
  static const Atom net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count, remaining;
  unsigned char* data = nullptr;
  std::optional<long> pid;
  if (XGetWindowProperty(display, window, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &remaining, &data) == Success &&
      data != nullptr && count == 1 && format == 32) {
    pid = *reinterpret_cast<long*>(data);
  }
  if (data) XFree(data);
  return pid;
}

// Whether a newly mapped child of the root belongs to the process: the window itself, or under a
// window manager the client window inside its frame.
bool belongsTo(Display* display, Window window, pid_t pid) {
  if (windowPid(display, window) == pid) return true;
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  bool found = false;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !found; i++) found = windowPid(display, children[i]) == pid;
  }
  if (children) XFree(children);
  return found;
}

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }  // windows of ended runs vanish

// Waits for X events for at most `ms`; runs `on_event` for each. Stops early when it answers true.
template <typename OnEvent>
bool pumpEvents(Display* display, int ms, OnEvent on_event) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (on_event(event)) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd pfd{ConnectionNumber(display), POLLIN, 0};
    poll(&pfd, 1, static_cast<int>(std::min<long>(left.count(), 100)));
  }
}

double residentMib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  die("no VmRSS for process " + std::to_string(pid));
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 50; i++) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(20000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// One start of `program` with empty XDG folders in a new folder under `scratch`.
Sample measure(Display* display, const std::string& program, const std::filesystem::path& scratch,
               const Options& options) {
  std::string home_text = (scratch / "run.XXXXXX").string();
  if (mkdtemp(home_text.data()) == nullptr) die("cannot make a folder in " + scratch.string());
  for (const char* sub : {"data", "config", "cache"}) {
    std::filesystem::create_directories(std::filesystem::path(home_text) / sub);
  }
  XSync(display, True);  // drop what earlier runs left in the queue

  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) die("fork failed");
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setenv("HOME", home_text.c_str(), 1);
    setenv("XDG_DATA_HOME", (home_text + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_text + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home_text + "/cache").c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }

  double map_ms = -1;
  const bool mapped = pumpEvents(display, options.timeout_ms, [&](const XEvent& event) {
    if (event.type != MapNotify || event.xmap.override_redirect) return false;
    if (!belongsTo(display, event.xmap.window, pid)) return false;
    map_ms = msSince(start);
    return true;
  });
  if (!mapped) {
    stop(pid);
    die(program + " showed no window within " + std::to_string(options.timeout_ms) + " ms");
  }
  pumpEvents(display, options.settle_ms, [](const XEvent&) { return false; });
  if (waitpid(pid, nullptr, WNOHANG) == pid) die(program + " ended while it was being measured");
  const double rss = residentMib(pid);
  stop(pid);
  std::filesystem::remove_all(home_text);
  return {map_ms, rss};
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) die(std::string("missing value after ") + name);
      return argv[++i];
    };
    if (arg == "--runs") {
      options.runs = std::max(1, std::atoi(value("--runs").c_str()));
    } else if (arg == "--settle-ms") {
      options.settle_ms = std::max(0, std::atoi(value("--settle-ms").c_str()));
    } else if (arg == "--client") {
      options.client = value("--client");
    } else if (arg == "--bare-window") {
      options.bare = value("--bare-window");
    } else {
      die("usage: bench_startup [--runs N] [--settle-ms MS] [--client PATH] [--bare-window PATH]");
    }
  }
  return options;
}

int run(int argc, char** argv) {
  const Options options = parse(argc, argv);
  for (const std::string& program : {options.client, options.bare}) {
    if (access(program.c_str(), X_OK) != 0) die("cannot run " + program);
  }

  std::optional<PrivateXvfb> xvfb;
  const char* given = std::getenv("DISPLAY");
  if (given == nullptr || *given == '\0') {
    xvfb.emplace();
    setenv("DISPLAY", xvfb->display().c_str(), 1);
  }
  Display* display = nullptr;
  for (int i = 0; i < 100 && display == nullptr; i++) {
    display = XOpenDisplay(nullptr);
    if (display == nullptr) usleep(50000);
  }
  if (display == nullptr) die("cannot open display " + std::string(std::getenv("DISPLAY")));
  XSetErrorHandler(ignoreXErrors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

  char pattern[] = "/tmp/qv-bench-startup.XXXXXX";
  if (mkdtemp(pattern) == nullptr) die("cannot make a scratch folder");
  const std::filesystem::path scratch = pattern;
  struct RemoveOnExit {
    std::filesystem::path path;
    ~RemoveOnExit() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } remove_scratch{scratch};

  std::printf("display %s, %d runs each, %d ms to settle before reading memory\n",
              std::getenv("DISPLAY"), options.runs, options.settle_ms);
  // Warm-up: fills the page cache and the font and icon caches for both.
  measure(display, options.client, scratch, options);
  measure(display, options.bare, scratch, options);

  std::vector<double> client_ms, client_mib, bare_ms, bare_mib;
  for (int i = 0; i < options.runs; i++) {
    const Sample client = measure(display, options.client, scratch, options);
    const Sample bare = measure(display, options.bare, scratch, options);
    client_ms.push_back(client.map_ms);
    client_mib.push_back(client.rss_mib);
    bare_ms.push_back(bare.map_ms);
    bare_mib.push_back(bare.rss_mib);
    std::printf("run %2d: client %7.1f ms %6.1f MiB | bare window %7.1f ms %6.1f MiB\n", i + 1,
                client.map_ms, client.rss_mib, bare.map_ms, bare.rss_mib);
    std::fflush(stdout);
  }
  XCloseDisplay(display);

  const double c_ms = median(client_ms), b_ms = median(bare_ms);
  const double c_mib = median(client_mib), b_mib = median(bare_mib);
  std::printf("first frame: %.0f ms vs bare window: %.0f ms = %.2fx\n", c_ms, b_ms, c_ms / b_ms);
  std::printf("resident memory: %.1f MiB vs bare window: %.1f MiB = %.2fx\n", c_mib, b_mib,
              c_mib / b_mib);
  return 0;
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char** argv) {
  try {
    return qv::bench::run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_startup: %s\n", error.what());
    return 1;
  }
}
