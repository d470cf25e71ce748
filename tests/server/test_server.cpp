/*
 * Runs the node test server as a child process and talks to it over HTTP. The constructor turns
 * its options into an argument list, and the text of that list is the key under which a
 * process-wide pool lends out running servers. A free one is asked over HTTP to start afresh; with
 * none left, a new process is started and its port read from its first output line. The calls that
 * query or script the server go through control(), which blocks and turns a status other than 200
 * into an exception. The destructor hands the process back still running; the pool ends its
 * processes at program exit.
 */
#include "tests/server/test_server.h"

#include <libsoup/soup.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace qv::test {

std::string TestServer::fixturesDir() {
  std::string script = QV_TEST_SERVER_SCRIPT;
  return script.substr(0, script.rfind('/')) + "/fixtures";
}

// Lives outside the unnamed namespace because the header forward-declares it for TestServer's
// pointer. The pool's map owns the process reference, and inUse is read and written under the
// pool's mutex.
struct KeptProcess {
  GSubprocess* process = nullptr;
  int port = 0;
  bool inUse = false;
};

namespace {

// One server process per set of options, kept for the whole test program: starting node with
// its socket library costs about 0.2 s of CPU, which the run would otherwise pay at every case.
// Each TestServer asks the kept process to start afresh, so no case sees another's state.
// Two servers alive at once in one case get two processes.
class ProcessPool {
 public:
  ~ProcessPool() {
    for (auto& [key, kept] : kept_) stop(kept.process);
  }

  // Takes a free kept process for these arguments, or returns nullptr.
  KeptProcess* take(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto [first, last] = kept_.equal_range(key);
    for (auto it = first; it != last; ++it) {
      if (it->second.inUse) continue;
      it->second.inUse = true;
      return &it->second;
    }
    return nullptr;
  }
  // The entry goes in already lent, so no other take() can pick it up. The returned pointer holds
  // until forget() erases the entry.
  KeptProcess* keep(const std::string& key, KeptProcess kept) {
    std::lock_guard<std::mutex> lock(mutex_);
    kept.inUse = true;
    return &kept_.emplace(key, kept)->second;
  }
  void giveBack(KeptProcess* kept) {
    std::lock_guard<std::mutex> lock(mutex_);
    kept->inUse = false;
  }
  // Looks the entry up by address, since several can share a key. The pointer is dangling
  // afterwards and must not go to giveBack().
  void forget(KeptProcess* dead) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (&it->second != dead) continue;
      stop(it->second.process);
      kept_.erase(it);
      return;
    }
  }

 private:
  // Closing its standard input ends the server.
  static void stop(GSubprocess* process) {
    // This has to come before the wait: the server runs until its input ends, so waiting first
    // would block for good.
    g_output_stream_close(g_subprocess_get_stdin_pipe(process), nullptr, nullptr);
    g_subprocess_wait(process, nullptr, nullptr);
    g_object_unref(process);
  }

  std::mutex mutex_;
  std::multimap<std::string, KeptProcess> kept_;  // node addresses stay put
};

ProcessPool& pool() {
  static ProcessPool instance;
  return instance;
}

// The server, or why it did not start: its read error, or how it ended before its first line.
std::variant<KeptProcess, std::string> tryStartProcess(const std::vector<std::string>& argv) {
  std::vector<const gchar*> raw;
  for (const auto& a : argv) raw.push_back(a.c_str());
  raw.push_back(nullptr);

  GError* error = nullptr;
  GSubprocess* process = g_subprocess_newv(
      raw.data(), static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE),
      &error);
  if (!process) {
    std::string text = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot start the test server: " + text);
  }
  GDataInputStream* out = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process));
  // Blocks until the server writes a line or closes its output. At an end without data the line is
  // null and error stays unset, so first becomes empty.
  gchar* line = g_data_input_stream_read_line(out, nullptr, nullptr, &error);
  g_object_unref(out);
  std::string first = line ? line : "";
  g_free(line);
  const std::string prefix = "listening ";
  if (first.rfind(prefix, 0) != 0) {
    std::string why = "first line: \"" + first + "\"";
    if (error) {
      why += ", read error: " + std::string(error->message);
      g_error_free(error);
    }
    // A process that still runs has to be ended before the wait, which would otherwise hang on it.
    // The wait in turn is needed before GLib can tell how it ended.
    g_subprocess_force_exit(process);
    g_subprocess_wait(process, nullptr, nullptr);
    if (g_subprocess_get_if_signaled(process)) {
      why += ", ended by signal " + std::to_string(g_subprocess_get_term_sig(process));
    } else if (g_subprocess_get_if_exited(process)) {
      why += ", exit status " + std::to_string(g_subprocess_get_exit_status(process));
    }
    g_object_unref(process);
    return why;
  }
  // From "listening 40123" the part after the ten-character prefix gives port 40123.
  return KeptProcess{process, std::stoi(first.substr(prefix.size()))};
}

// A server that ends before saying a word is started once more: on a loaded machine node has
// been seen to go that way without a message of its own.
KeptProcess startProcess(const std::vector<std::string>& argv) {
  auto started = tryStartProcess(argv);
  if (auto* why = std::get_if<std::string>(&started)) {
    std::fprintf(stderr, "test server: did not start (%s); starting it again\n", why->c_str());
    started = tryStartProcess(argv);
  }
  if (auto* why = std::get_if<std::string>(&started)) {
    throw std::runtime_error("the test server did not start (" + *why + ")");
  }
  return std::get<KeptProcess>(started);
}

}  // namespace

TestServer::TestServer(Options options) {
  gchar* node = g_find_program_in_path("node");
  if (!node) throw std::runtime_error("node is not on PATH");
  std::vector<std::string> argv = {node, QV_TEST_SERVER_SCRIPT, "--port", "0"};
  g_free(node);
  if (options.demo) argv.push_back("--demo");
  if (!options.tlsDir.empty()) {
    argv.push_back("--tls");
    argv.push_back(options.tlsDir);
    tls_ = true;
  }
  if (!options.fixtures.empty()) {
    argv.push_back("--fixtures");
    argv.push_back(options.fixtures);
  }
  std::string key;
  // The newline after every argument keeps the boundaries in the key: "--tls", "x" and "--tlsx"
  // give different keys. The fixed order of the pushes above gives equal options equal keys.
  for (const auto& a : argv) key += a + '\n';

  session_ = soup_session_new();
  // session_, port_ and tls_ must be set before control() can send its request. A process that
  // fails is forgotten, so the loop ends at a success or with no free one left. kept_ is set after
  // the success, so the destructor never returns an erased entry.
  while (KeptProcess* kept = pool().take(key)) {
    port_ = kept->port;
    try {
      control("POST", "/__control/fresh", Json::object());
      kept_ = kept;
      return;
    } catch (const std::exception&) {
      pool().forget(kept);  // it died: try another
    }
  }
  KeptProcess started = startProcess(argv);
  port_ = started.port;
  kept_ = pool().keep(key, started);
}

TestServer::~TestServer() {
  if (session_) g_object_unref(session_);
  if (kept_) pool().giveBack(kept_);
}

std::string TestServer::baseUrl() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

std::string TestServer::url(const std::string& path) const {
  return baseUrl() + (path.rfind('/', 0) == 0 ? path.substr(1) : path);
}

Json TestServer::control(const std::string& method, const std::string& path, const Json& body) {
  SoupMessage* message = soup_message_new(method.c_str(), url(path).c_str());
  // The test's own self-signed certificate, for the helper's control calls only.
  if (tls_) {
    g_signal_connect(message, "accept-certificate",
                     G_CALLBACK(+[](SoupMessage*, GTlsCertificate*, GTlsCertificateFlags) -> gboolean { return TRUE; }),
                     nullptr);
  }
  // A null body sends none, as the GET calls do, while an empty object still goes out as "{}".
  if (!body.is_null()) {
    std::string text = body.dump();
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    soup_message_set_request_body_from_bytes(message, "application/json", bytes);
    g_bytes_unref(bytes);
  }
  GError* error = nullptr;
  GBytes* answer = soup_session_send_and_read(session_, message, nullptr, &error);
  unsigned status = soup_message_get_status(message);
  g_object_unref(message);
  // No answer means the exchange itself failed and error says why; an HTTP error status still
  // yields an answer and is handled below.
  if (!answer) {
    std::string text = error->message;
    g_error_free(error);
    throw std::runtime_error("control " + path + " failed: " + text);
  }
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(answer, &size));
  std::string text(data ? data : "", size);
  g_bytes_unref(answer);
  if (status != 200) throw std::runtime_error("control " + path + " answered " + std::to_string(status) + ": " + text);
  return Json::parse(text);
}

Json TestServer::requests() { return control("GET", "/__control/requests"); }
void TestServer::reset() { control("POST", "/__control/reset", Json::object()); }
void TestServer::script(const Json& rules, bool append) {
  control("POST", "/__control/script", Json{{"rules", rules}, {"append", append}});
}
int TestServer::emit(const std::string& event, const Json& args, const std::string& to) {
  Json body{{"event", event}, {"args", args}};
  if (!to.empty()) body["to"] = to;
  return control("POST", "/__control/emit", body).value("delivered", 0);
}
int TestServer::dropSockets() { return control("POST", "/__control/disconnect").value("dropped", 0); }
Json TestServer::sockets() { return control("GET", "/__control/sockets"); }
int TestServer::connectedSockets() {
  int count = 0;
  // Lost sockets can still be listed, so the list's size is no substitute; an entry without the
  // field counts as not connected.
  for (const Json& socket : sockets()) count += socket.value("connected", false) ? 1 : 0;
  return count;
}
Json TestServer::stats() { return control("GET", "/__control/stats"); }
void TestServer::setChatModel(const Json& model) { control("POST", "/__control/chat", model); }
Json TestServer::chatModel() { return control("GET", "/__control/chat"); }
void TestServer::clearChatModel() { control("DELETE", "/__control/chat"); }

int closedLoopbackPort() {
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
  g_socket_bind(socket, any, TRUE, nullptr);
  // The port must be read after the bind, which turns port 0 into a real one, and before the
  // close. The socket never listens.
  GSocketAddress* bound = g_socket_get_local_address(socket, nullptr);
  const int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_object_unref(any);
  g_object_unref(loopback);
  g_socket_close(socket, nullptr);
  g_object_unref(socket);
  return port;
}

}  // namespace qv::test
