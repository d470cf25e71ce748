// Start-up benchmark: how long the client takes from exec to its first top-level window on screen,
// and how much memory it holds once idle, beside a bare GTK window measured in the same run.
//
// The time runs from just before the fork until the X server reports the MapNotify of the
// process's first top-level window (SubstructureNotify on the root is selected before the fork),
// then the process gets --settle-ms to become idle and its VmRSS and its proportional set size
// (Pss of smaps_rollup, summed over the process and its children) are read from /proc. Client
// and bare window alternate, after one warm-up start of each.
//
// The daily start runs each program in a home of its own that is kept from start to start (HOME
// and its XDG data, config and cache folders), as a user's is: what a start leaves there, the
// next one finds. The first start of a new user runs each program in a new, empty home every
// time, the bare window too.
//
// Another start per run opens the client with one saved account (a new home holding the fixture
// state file, and a keyring entry naming the scripted server) and times it until the shell's
// first frame, which the client reports through its start-up trace (QV_STARTUP_TRACE=1, on the
// same monotonic clock).
// Every client start runs with the trace on; the medians of its steps are printed as well.
//
// Uses $DISPLAY when set (bench/run-all runs under tests/support/with-desktop), otherwise its own
// Xvfb. Ends with the headline lines:
//   first frame: <v> ms vs bare window: <v> ms = <ratio>x
//   first frame, fresh home: <v> ms vs bare window: <v> ms = <ratio>x
//   first frame, signed in: <v> ms vs bare window: <v> ms = <ratio>x
//   resident memory: <v> MiB vs bare window: <v> MiB = <ratio>x
//   proportional memory: <v> MiB vs bare window: <v> MiB = <ratio>x
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/startup/bench_startup_account.h"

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

// One start: what the benchmark waits for, and what it read.
struct Sample {
  double ready_ms = -1;  // the MapNotify, or the awaited step of the trace
  double rss_mib = 0;
  double pss_mib = 0;
  std::vector<std::pair<std::string, double>> steps;  // trace steps, ms since the fork
};

// What a start waits for: the first mapped window, or a step of the client's trace.
struct Goal {
  std::string step;  // empty: the MapNotify
  bool signed_in = false;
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
// Reads the lines a started program writes on its standard error (a non-blocking pipe), so it
// never blocks on a full pipe; keeps the steps of its start-up trace.
class TraceReader {
 public:
  explicit TraceReader(int fd) : fd_(fd) {}
  ~TraceReader() { close(fd_); }
  TraceReader(const TraceReader&) = delete;
  TraceReader& operator=(const TraceReader&) = delete;

  int fd() const { return fd_; }
  // Reads what is there; the steps, as ms since `start`, join `steps`.
  void drain(Clock::time_point start, std::vector<std::pair<std::string, double>>& steps) {
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd_, buffer, sizeof buffer)) > 0) {
      pending_.append(buffer, static_cast<size_t>(got));
      size_t end;
      while ((end = pending_.find('\n')) != std::string::npos) {
        parse(pending_.substr(0, end), start, steps);
        pending_.erase(0, end + 1);
      }
    }
  }

 private:
  // "[startup] <monotonic ms> ms +<ms> ms <step>"
  static void parse(const std::string& line, Clock::time_point start,
                    std::vector<std::pair<std::string, double>>& steps) {
    const std::string prefix = "[startup] ";
    if (line.rfind(prefix, 0) != 0) return;
    char* end = nullptr;
    const double at_ms = std::strtod(line.c_str() + prefix.size(), &end);
    const size_t plus = line.find(" ms +");
    const size_t name = plus == std::string::npos ? plus : line.find(" ms ", plus + 5);
    if (end == nullptr || name == std::string::npos) return;
    const double start_ms =
        std::chrono::duration<double, std::milli>(start.time_since_epoch()).count();
    steps.emplace_back(line.substr(name + 4), at_ms - start_ms);
  }

  int fd_;
  std::string pending_;
};

// Waits for X events and trace lines for at most `ms`; runs `on_event` for each X event and
// `on_trace` after each read of the trace. Stops early when one of them answers true.
template <typename OnEvent, typename OnTrace>
bool pumpEvents(Display* display, TraceReader* trace, int ms, OnEvent on_event, OnTrace on_trace) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (on_event(event)) return true;
    }
    if (trace != nullptr && on_trace()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd pfds[2] = {{ConnectionNumber(display), POLLIN, 0}, {trace ? trace->fd() : -1, POLLIN, 0}};
    poll(pfds, trace ? 2 : 1, static_cast<int>(std::min<long>(left.count(), 100)));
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

// A /proc file's text; "" when it cannot be read.
std::string readSmallFile(const std::string& path) {
  std::string text;
  if (FILE* file = std::fopen(path.c_str(), "r")) {
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
  }
  return text;
}

// The process and every process below it.
std::vector<pid_t> processTree(pid_t root) {
  std::map<pid_t, pid_t> parents;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0) continue;
      // A process may end while it is read: then it has no children to count.
      const std::string text = readSmallFile("/proc/" + std::string(entry->d_name) + "/stat");
      const size_t paren = text.rfind(')');  // the command name may hold spaces
      if (paren == std::string::npos) continue;
      char state;
      int parent;
      if (std::sscanf(text.c_str() + paren + 1, " %c %d", &state, &parent) == 2) parents[pid] = parent;
    }
    closedir(proc);
  }
  std::vector<pid_t> tree{root};
  for (size_t i = 0; i < tree.size(); i++) {
    for (const auto& [pid, parent] : parents) {
      if (parent == tree[i]) tree.push_back(pid);
    }
  }
  return tree;
}

// Pss of smaps_rollup, summed over the process and its children.
double proportionalMib(pid_t root) {
  double kib = 0;
  for (const pid_t pid : processTree(root)) {
    std::istringstream rollup(readSmallFile("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    std::string line;
    while (std::getline(rollup, line)) {
      if (line.rfind("Pss:", 0) == 0) kib += std::strtod(line.c_str() + 4, nullptr);
    }
  }
  if (kib <= 0) die("no Pss for process " + std::to_string(root));
  return kib / 1024.0;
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

// A home folder with its XDG data, config and cache folders, new and empty, under `scratch`.
std::filesystem::path newHome(const std::filesystem::path& scratch) {
  std::string home_text = (scratch / "home.XXXXXX").string();
  if (mkdtemp(home_text.data()) == nullptr) die("cannot make a folder in " + scratch.string());
  for (const char* sub : {"data", "config", "cache"}) {
    std::filesystem::create_directories(std::filesystem::path(home_text) / sub);
  }
  return home_text;
}

// Where a start runs: a home kept from start to start, as a user's is, or a new one for each.
struct Home {
  std::filesystem::path kept;  // empty: a new home, removed after the start
};

// One start of `program` in `where` (for the signed-in goal a new home holding the saved
// account), until the goal; then, for the MapNotify goal, its memory once settled.
Sample measure(Display* display, const std::string& program, const std::filesystem::path& scratch,
               const Options& options, const Goal& goal, const Home& where,
               const SavedAccount* account = nullptr) {
  const bool fresh = where.kept.empty();
  const std::string home_text = (fresh ? newHome(scratch) : where.kept).string();
  if (goal.signed_in) account->install(std::filesystem::path(home_text) / "data");
  int err_pipe[2];
  if (pipe(err_pipe) != 0) die("pipe failed");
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
    setenv("QV_STARTUP_TRACE", "1", 1);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    close(err_pipe[0]);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err_pipe[1]);
  fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);
  TraceReader trace(err_pipe[0]);

  Sample sample;
  auto traced = [&] {
    trace.drain(start, sample.steps);
    if (goal.step.empty()) return false;
    for (const auto& [step, ms] : sample.steps) {
      if (step == goal.step) sample.ready_ms = ms;
    }
    return sample.ready_ms >= 0;
  };
  const bool ready = pumpEvents(
      display, &trace, options.timeout_ms,
      [&](const XEvent& event) {
        if (!goal.step.empty()) return false;
        if (event.type != MapNotify || event.xmap.override_redirect) return false;
        if (!belongsTo(display, event.xmap.window, pid)) return false;
        sample.ready_ms = msSince(start);
        return true;
      },
      traced);
  if (!ready) {
    stop(pid);
    die(program + " did not reach " + (goal.step.empty() ? "a mapped window" : "\"" + goal.step + "\"") +
        " within " + std::to_string(options.timeout_ms) + " ms");
  }
  if (goal.step.empty()) {
    pumpEvents(display, &trace, options.settle_ms, [](const XEvent&) { return false; }, traced);
    if (waitpid(pid, nullptr, WNOHANG) == pid) die(program + " ended while it was being measured");
    sample.rss_mib = residentMib(pid);
    sample.pss_mib = proportionalMib(pid);
  }
  stop(pid);
  trace.drain(start, sample.steps);
  if (goal.signed_in) account->uninstall();
  if (fresh) std::filesystem::remove_all(home_text);
  return sample;
}

// The median time of each trace step over the runs, in the order of the first run.
void printSteps(const char* title, const std::vector<Sample>& samples) {
  if (samples.empty() || samples.front().steps.empty()) return;
  std::printf("%s (median ms since exec):\n", title);
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> times;
  for (const Sample& sample : samples) {
    std::map<std::string, bool> seen;  // the first time of a step within one start
    for (const auto& [step, ms] : sample.steps) {
      if (seen[step]) continue;
      seen[step] = true;
      if (times[step].empty()) order.push_back(step);
      times[step].push_back(ms);
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
    return median(times[a]) < median(times[b]);
  });
  for (const std::string& step : order) {
    std::printf("  %8.1f  %s\n", median(times[step]), step.c_str());
  }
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
  const SavedAccount account;
  if (!account.inKeyring()) std::printf("no keyring: the saved account is read from its fallback file\n");
  const Goal window{};
  const Goal shell{"app: first frame of the shell", true};
  // The daily start: each program keeps its home from start to start, as a user's is kept.
  const Home client_home{newHome(scratch)}, bare_home{newHome(scratch)};
  const Home fresh{};
  // Warm-up: fills the page cache, and the kept homes as the first start of the day leaves them.
  measure(display, options.client, scratch, options, window, client_home);
  measure(display, options.bare, scratch, options, window, bare_home);
  measure(display, options.client, scratch, options, shell, fresh, &account);

  std::vector<Sample> clients, bares, signed_ins, fresh_clients, fresh_bares;
  for (int i = 0; i < options.runs; i++) {
    clients.push_back(measure(display, options.client, scratch, options, window, client_home));
    bares.push_back(measure(display, options.bare, scratch, options, window, bare_home));
    signed_ins.push_back(measure(display, options.client, scratch, options, shell, fresh, &account));
    fresh_clients.push_back(measure(display, options.client, scratch, options, window, fresh));
    fresh_bares.push_back(measure(display, options.bare, scratch, options, window, fresh));
    const Sample &client = clients.back(), &bare = bares.back(), &signed_in = signed_ins.back();
    std::printf("run %2d: client %7.1f ms %6.1f MiB (Pss %6.1f) | bare window %7.1f ms %6.1f MiB (Pss %6.1f) | signed in %7.1f ms | fresh home: client %7.1f ms, bare window %7.1f ms\n",
                i + 1, client.ready_ms, client.rss_mib, client.pss_mib, bare.ready_ms, bare.rss_mib,
                bare.pss_mib, signed_in.ready_ms, fresh_clients.back().ready_ms, fresh_bares.back().ready_ms);
    std::fflush(stdout);
  }
  XCloseDisplay(display);

  auto medianOf = [](const std::vector<Sample>& samples, double Sample::*field) {
    std::vector<double> values;
    for (const Sample& sample : samples) values.push_back(sample.*field);
    return median(values);
  };
  printSteps("client start, signed out", clients);
  printSteps("client start, signed out, fresh home", fresh_clients);
  printSteps("client start, signed in", signed_ins);
  const double c_ms = medianOf(clients, &Sample::ready_ms), b_ms = medianOf(bares, &Sample::ready_ms);
  const double s_ms = medianOf(signed_ins, &Sample::ready_ms);
  const double fc_ms = medianOf(fresh_clients, &Sample::ready_ms);
  const double fb_ms = medianOf(fresh_bares, &Sample::ready_ms);
  const double c_mib = medianOf(clients, &Sample::rss_mib), b_mib = medianOf(bares, &Sample::rss_mib);
  const double c_pss = medianOf(clients, &Sample::pss_mib), b_pss = medianOf(bares, &Sample::pss_mib);
  std::printf("first frame: %.0f ms vs bare window: %.0f ms = %.2fx\n", c_ms, b_ms, c_ms / b_ms);
  std::printf("first frame, fresh home: %.0f ms vs bare window: %.0f ms = %.2fx\n", fc_ms, fb_ms, fc_ms / fb_ms);
  std::printf("first frame, signed in: %.0f ms vs bare window: %.0f ms = %.2fx\n", s_ms, b_ms, s_ms / b_ms);
  std::printf("resident memory: %.1f MiB vs bare window: %.1f MiB = %.2fx\n", c_mib, b_mib,
              c_mib / b_mib);
  std::printf("proportional memory: %.1f MiB vs bare window: %.1f MiB = %.2fx\n", c_pss, b_pss,
              c_pss / b_pss);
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
