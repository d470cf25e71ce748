// Test harness shared by the socket tests: the npm socket.io server of socketio_test_server.js
// as a child process; waits run the global default context (tests/support/loop).
#pragma once

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"
#include "tests/support/loop/test_loop.h"

namespace qv::test {

// One run of the node server: its stdout lines as JSON records, its stdin for commands.
class NodeServer {
 public:
  // Starts node and returns once the server has printed its port or ended. Extra arguments go to
  // the script. A failed start is recorded as a test failure, not thrown, and leaves port at 0.
  explicit NodeServer(std::vector<std::string> args = {}) {
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(
        GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE));
    g_subprocess_launcher_setenv(launcher, "NODE_PATH", QV_NPM_MODULES, TRUE);
    std::vector<const char*> argv{"node", QV_SOCKETIO_TEST_SERVER};
    for (const auto& arg : args) argv.push_back(arg.c_str());
    // The spawn call finds the end of the arguments by this null. The pointers before it borrow
    // from args, which lives until the constructor returns.
    argv.push_back(nullptr);
    GError* error = nullptr;
    process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
    g_object_unref(launcher);
    if (!process_) {
      ADD_FAILURE() << "node: " << (error ? error->message : "?");
      g_clear_error(&error);
      return;
    }
    lines_ = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
    state_ = std::make_shared<State>();
    readNext();
    // Also stops when the output ends, so a script that dies at once does not use up the whole
    // wait.
    if (!pumpUntil([&] { return state_->port != 0 || state_->ended; })) {
      ADD_FAILURE() << "the server did not start";
    }
    port = state_->port;
  }

  ~NodeServer() { kill(); }

  // Ends the process at once, as a crash would.
  void kill() {
    // Makes a second call harmless: tests kill the server themselves and the destructor calls this
    // again.
    if (!process_) return;
    g_subprocess_force_exit(process_);
    g_subprocess_wait(process_, nullptr, nullptr);
    // Lets the pending read see the end of the output before the stream is released.
    pumpUntil([&] { return state_->ended; }, nullptr, 5);
    g_clear_object(&lines_);
    g_clear_object(&process_);
  }

  void send(const Json& command) {
    // Commands are one JSON text per line. dump() escapes line breaks inside strings, so the added
    // one is the only one.
    std::string line = command.dump() + "\n";
    GOutputStream* in = g_subprocess_get_stdin_pipe(process_);
    ASSERT_TRUE(g_output_stream_write_all(in, line.data(), line.size(), nullptr, nullptr, nullptr));
  }

  const std::vector<Json>& records() const { return state_->records; }
  // Copies the matching records in the order they arrived, so back() is the latest.
  std::vector<Json> recordsOf(const std::string& type) const {
    std::vector<Json> out;
    for (const auto& r : state_->records) {
      if (r.value("type", "") == type) out.push_back(r);
    }
    return out;
  }
  bool waitFor(const std::string& type, std::size_t count = 1) {
    // Counts from the start of the run, so a record that arrived earlier meets the wait at once.
    // To wait for a further one, pass the total expected.
    return pumpUntil([&] { return recordsOf(type).size() >= count; });
  }

  int port = 0;

 private:
  // Shared with the reads in flight: each holds its own reference, so a late callback still finds
  // valid memory after the NodeServer is gone.
  struct State {
    int port = 0;
    bool ended = false;
    std::vector<Json> records;
  };

  void readNext() {
    g_data_input_stream_read_line_async(lines_, G_PRIORITY_DEFAULT, nullptr, &NodeServer::onLine,
                                        new std::shared_ptr<State>(state_));
  }

  // Keeps reading until the end of the output; the stream is held by GIO during each read.
  static void onLine(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes back the reference that travelled through the void pointer. It is freed on return,
    // unless release() below hands it to the next read.
    std::unique_ptr<std::shared_ptr<State>> state(static_cast<std::shared_ptr<State>*>(data));
    gsize length = 0;
    char* line =
        g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(source), result, &length, nullptr);
    // No line means that the output ended or the read failed. Reading stops for good in both
    // cases.
    if (!line) {
      (*state)->ended = true;
      return;
    }
    std::string text(line, length);
    g_free(line);
    // The prefix with its space is 10 characters, so substr(10) is the port number.
    if (text.rfind("listening ", 0) == 0) {
      (*state)->port = std::stoi(text.substr(10));
    } else {
      (*state)->records.push_back(Json::parse(text, nullptr, false));
    }
    g_data_input_stream_read_line_async(G_DATA_INPUT_STREAM(source), G_PRIORITY_DEFAULT, nullptr,
                                        &NodeServer::onLine, state.release());
  }

  GSubprocess* process_ = nullptr;
  GDataInputStream* lines_ = nullptr;
  std::shared_ptr<State> state_;
};

}  // namespace qv::test
