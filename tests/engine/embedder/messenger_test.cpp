/*
 * Exercises the messenger on its own, without a view: method calls with their answers, and events
 * with their listeners. Both are delivered from the main loop, so the tests first check that
 * nothing has happened yet and then run the loop. Most calls go through call(), which hands
 * record() a Received to fill, while echoHandler plays the other side and picks its kind of answer
 * by method name.
 */
#include <gtest/gtest.h>
#include <quorvel/engine.h>

#include <string>
#include <vector>

#include "embedder_test_support.h"

namespace {

struct Received {
  bool arrived = false;
  QvMethodResponseKind kind = QV_METHOD_RESPONSE_ERROR;
  std::string result, code, message;
};

void record(const QvMethodResponse* r, gpointer data) {
  auto* out = static_cast<Received*>(data);
  EXPECT_FALSE(out->arrived) << "a call was answered twice";
  out->arrived = true;
  out->kind = r->kind;
  out->result = r->result_json;
  out->code = r->error_code;
  out->message = r->error_message;
}

struct MessengerTest : ::testing::Test {
  QvMessenger* messenger = nullptr;
  void SetUp() override { messenger = qv_messenger_new(); }
  void TearDown() override {
    qv::test::drainMainLoop();
    g_object_unref(messenger);
  }
  Received call(const char* channel, const char* method, const char* args = nullptr) {
    Received r;
    qv_messenger_invoke_method(messenger, channel, method, args, record, &r);
    // Checked before the loop runs again: a caller may rely on its own code after the invoke
    // running before the callback.
    EXPECT_FALSE(r.arrived) << "answers must never arrive inside the call";
    EXPECT_TRUE(qv::test::pollUntil([&] { return r.arrived; }));
    return r;
  }
};

// With "drop" the handler returns without answering or keeping a reference, and the caller then
// gets the error "no_response".
void echoHandler(QvMethodCall* call, gpointer) {
  const std::string method = qv_method_call_get_name(call);
  if (method == "echo") {
    qv_method_call_respond_success(call, qv_method_call_get_args(call));
  } else if (method == "fail") {
    qv_method_call_respond_error(call, "bad", "it went wrong", nullptr);
  } else if (method == "drop") {
    // answers nothing
  } else if (method == "twice") {
    qv_method_call_respond_success(call, "1");
    qv_method_call_respond_success(call, "2");
  } else {
    qv_method_call_respond_not_implemented(call);
  }
}

TEST_F(MessengerTest, AnswersArriveLaterWithTheirKind) {
  qv_messenger_set_method_handler(messenger, "test/echo", echoHandler, nullptr, nullptr);
  struct Case {
    const char* method;
    const char* args;
    QvMethodResponseKind kind;
    const char* result;
    const char* code;
  } cases[] = {
      {"echo", R"({"a":[1,2]})", QV_METHOD_RESPONSE_SUCCESS, R"({"a":[1,2]})", ""},
      {"echo", nullptr, QV_METHOD_RESPONSE_SUCCESS, "null", ""},
      {"fail", nullptr, QV_METHOD_RESPONSE_ERROR, "null", "bad"},
      {"unknown", nullptr, QV_METHOD_RESPONSE_NOT_IMPLEMENTED, "null", "not_implemented"},
      {"drop", nullptr, QV_METHOD_RESPONSE_ERROR, "", "no_response"},
  };
  // Missing arguments reach the handler as JSON null, so "echo" without any gives "null". The
  // dropped call differs from the other failures in that its result is an empty string.
  for (const Case& c : cases) {
    Received r = call("test/echo", c.method, c.args);
    EXPECT_EQ(r.kind, c.kind) << c.method;
    EXPECT_EQ(r.result, c.result) << c.method;
    EXPECT_EQ(r.code, c.code) << c.method;
  }
}

TEST_F(MessengerTest, UnknownChannelIsNotImplemented) {
  Received r = call("test/nobody", "anything");
  EXPECT_EQ(r.kind, QV_METHOD_RESPONSE_NOT_IMPLEMENTED);
  EXPECT_EQ(r.message, "not implemented");
}

TEST_F(MessengerTest, OnlyTheFirstAnswerCounts) {
  qv_messenger_set_method_handler(messenger, "test/echo", echoHandler, nullptr, nullptr);
  Received r = call("test/echo", "twice");
  qv::test::drainMainLoop();
  EXPECT_EQ(r.result, "1");
}

TEST_F(MessengerTest, ALateAnswerFromAKeptCall) {
  // Static because a lambda passed as a C callback cannot capture locals.
  static QvMethodCall* kept = nullptr;
  qv_messenger_set_method_handler(
      messenger, "test/late",
      [](QvMethodCall* call, gpointer) { kept = QV_METHOD_CALL(g_object_ref(call)); }, nullptr,
      nullptr);
  Received r;
  // Invoked directly, since call() would wait for an answer that this test gives only further
  // down.
  qv_messenger_invoke_method(messenger, "test/late", "wait", nullptr, record, &r);
  ASSERT_TRUE(qv::test::pollUntil([] { return kept != nullptr; }));
  qv::test::drainMainLoop();
  EXPECT_FALSE(r.arrived);
  qv_method_call_respond_success(kept, "\"done\"");
  // Releases the kept reference and resets the static, so that a repeated run in the same process
  // waits for its own call.
  g_clear_object(&kept);
  ASSERT_TRUE(qv::test::pollUntil([&] { return r.arrived; }));
  EXPECT_EQ(r.result, "\"done\"");
}

TEST_F(MessengerTest, EventsReachListenersOfTheirChannelUntilRemoved) {
  std::vector<std::string> seen;
  auto listener = [](const gchar* channel, const gchar* event, gpointer data) {
    static_cast<std::vector<std::string>*>(data)->push_back(std::string(channel) + " " + event);
  };
  guint id = qv_messenger_add_event_listener(messenger, "test/events", listener, &seen, nullptr);
  // Both listeners write to the same vector, so an event that strayed to the other channel would
  // add an entry and break the counts below.
  qv_messenger_add_event_listener(messenger, "test/other", listener, &seen, nullptr);
  qv_messenger_send_event(messenger, "test/events", R"({"event":"focus"})");
  // Sending only queues the event; listeners hear of it once the loop runs.
  EXPECT_TRUE(seen.empty());
  ASSERT_TRUE(qv::test::pollUntil([&] { return seen.size() == 1; }));
  EXPECT_EQ(seen[0], R"(test/events {"event":"focus"})");

  qv_messenger_remove_event_listener(messenger, id);
  qv_messenger_send_event(messenger, "test/events", "1");
  qv::test::drainMainLoop();
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(MessengerTest, ReplacingAHandlerReleasesTheOldOne) {
  static int released = 0;
  // The user data is a mere non-null marker that echoHandler ignores; what counts is that its
  // destroy function runs.
  qv_messenger_set_method_handler(messenger, "test/h", echoHandler, GINT_TO_POINTER(1),
                                  [](gpointer) { ++released; });
  // A null handler clears the channel. The old data is released within this call, as the count is
  // checked without running the loop, and later calls are answered as on an unknown channel.
  qv_messenger_set_method_handler(messenger, "test/h", nullptr, nullptr, nullptr);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(call("test/h", "echo").kind, QV_METHOD_RESPONSE_NOT_IMPLEMENTED);
}

}  // namespace
