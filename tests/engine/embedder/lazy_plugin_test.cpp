/*
 * Registers plug-ins that are to be opened on demand and calls their channels through the view's
 * messenger. The path under test runs from the first call, through opening the library and finding
 * its registration function, to the handler that function installs. call() turns the asynchronous
 * answer into a returned value by running the main loop until it arrives.
 */
#include <gtest/gtest.h>
#include <quorvel/engine.h>

#include <fstream>
#include <sstream>
#include <string>

#include "embedder_test_support.h"

namespace {

struct Answer {
  bool arrived = false;
  QvMethodResponseKind kind = QV_METHOD_RESPONSE_ERROR;
  std::string result, code;
};

// The kernel lists each mapped file with its path in this table, so a library that was opened
// shows up as a substring.
bool libraryMapped(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find(path) != std::string::npos;
}

struct LazyPluginTest : ::testing::Test {
  QvView* view = nullptr;

  void SetUp() override {
    qv::test::initGtkOnce();
    QvProject* project = qv_project_new();
    qv_project_set_app_library_path(project, QV_TEST_APP_LIBRARY);
    // No container owns this view, so the fixture turns the floating reference into its own and
    // drops it in TearDown after the destroy.
    view = QV_VIEW(g_object_ref_sink(qv_view_new(project)));
    g_object_unref(project);
  }
  void TearDown() override {
    qv::test::drainMainLoop();
    gtk_widget_destroy(GTK_WIDGET(view));
    g_object_unref(view);
  }

  Answer call(const char* channel, const char* method) {
    Answer answer;
    qv_messenger_invoke_method(
        qv_view_get_messenger(view), channel, method, nullptr,
        [](const QvMethodResponse* r, gpointer data) {
          auto* out = static_cast<Answer*>(data);
          out->arrived = true;
          out->kind = r->kind;
          // A std::string must not be built from a null pointer, so absent fields become empty
          // strings.
          out->result = r->result_json ? r->result_json : "";
          out->code = r->error_code ? r->error_code : "";
        },
        &answer);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this method returns an
    // Answer.
    EXPECT_TRUE(qv::test::pollUntil([&] { return answer.arrived; }));
    return answer;
  }
};

TEST_F(LazyPluginTest, OpensTheLibraryOnTheFirstCallAndAnswersItAsTheRegisteredPlugin) {
  qv_plugin_registry_register_lazily(QV_PLUGIN_REGISTRY(view), "TestPlugin", "test/lazy",
                                     QV_TEST_PLUGIN_LIBRARY, "qv_test_plugin_register_with_registrar");
  EXPECT_FALSE(libraryMapped(QV_TEST_PLUGIN_LIBRARY)) << "opened before any call";

  const Answer first = call("test/lazy", "name");
  EXPECT_EQ(first.kind, QV_METHOD_RESPONSE_SUCCESS);
  // The plug-in answers with its registrar's name in JSON quotes, which shows that the name given
  // at registration reached it.
  EXPECT_EQ(first.result, "\"TestPlugin\"");
  EXPECT_TRUE(libraryMapped(QV_TEST_PLUGIN_LIBRARY));

  // Later calls reach the plug-in's own handler, with its own answers.
  EXPECT_EQ(call("test/lazy", "name").result, "\"TestPlugin\"");
  EXPECT_EQ(call("test/lazy", "other").kind, QV_METHOD_RESPONSE_NOT_IMPLEMENTED);
}

TEST_F(LazyPluginTest, AMissingLibraryOrSymbolAnswersUnavailableOnEveryCall) {
  struct Case {
    const char* channel;
    const char* library;
    const char* symbol;
  };
  // The first case fails when the library is opened, the second when the function is looked up in
  // a library that does exist.
  for (const Case& c : {Case{"test/missing-library", "/nonexistent/libnothing.so", "qv_test_plugin_register_with_registrar"},
                        Case{"test/missing-symbol", QV_TEST_PLUGIN_LIBRARY, "no_such_function"}}) {
    SCOPED_TRACE(c.channel);
    qv_plugin_registry_register_lazily(QV_PLUGIN_REGISTRY(view), "Missing", c.channel, c.library, c.symbol);
    // The second attempt shows that a failed opening does not leave the channel answering in some
    // other way, such as not implemented.
    for (int attempt = 0; attempt < 2; attempt++) {
      const Answer answer = call(c.channel, "name");
      EXPECT_EQ(answer.kind, QV_METHOD_RESPONSE_ERROR);
      EXPECT_EQ(answer.code, "plugin_unavailable");
    }
  }
}

}  // namespace
