#include <gtest/gtest.h>
#include <quorvel/engine.h>

#include <string>
#include <vector>

#include "embedder_test_support.h"

namespace {

struct Seen {
  std::vector<QvKeyData> records;
  std::vector<std::string> raw;
  bool handle = false;
};

gboolean onKeyData(const QvKeyData* data, gpointer user) {
  static_cast<Seen*>(user)->records.push_back(*data);
  return FALSE;
}

// The engine gets a newly allocated answer. The handled one has spaces around its tokens, so a
// plain text search for "handled":true would miss it.
gchar* onRaw(const gchar* raw, gpointer user) {
  auto* seen = static_cast<Seen*>(user);
  seen->raw.push_back(raw);
  return g_strdup(seen->handle ? "{ \"handled\" : true }" : "{\"handled\":false}");
}

struct KeyPipelineTest : ::testing::Test {
  GtkWidget* window = nullptr;
  QvEngine* engine = nullptr;
  Seen seen;

  void SetUp() override {
    qv::test::initGtkOnce();
    QvProject* project = qv_project_new();
    qv_project_set_app_library_path(project, QV_TEST_APP_LIBRARY);
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    QvView* view = qv_view_new(project);
    g_object_unref(project);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_realize(GTK_WIDGET(view));
    // The application's entry point sets this data once its library is loaded, so the engine is
    // not there right after realize. If it does not come, the fatal failure keeps the test body
    // from running with a null engine.
    ASSERT_TRUE(qv::test::pollUntil([&] {
      engine = static_cast<QvEngine*>(g_object_get_data(G_OBJECT(view), "test-app-engine"));
      return engine != nullptr;
    }));
    qv_engine_set_key_data_callback(engine, onKeyData, &seen);
    qv_engine_set_key_event_handler(engine, onRaw, &seen);
  }
  void TearDown() override {
    gtk_widget_destroy(window);
    qv::test::drainMainLoop();
  }

  gboolean send(GdkEventType type, guint keyval, guint16 code) {
    GdkEvent* event = gdk_event_new(type);
    // gdk_event_free drops a reference on the event's window, so the event needs one of its own.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.keyval = keyval;
    event->key.hardware_keycode = code;
    // Milliseconds in GDK, microseconds in the record: 42 becomes 42000.
    event->key.time = 42;
    gboolean handled = qv_engine_process_key_event(engine, &event->key);
    gdk_event_free(event);
    return handled;
  }
};

TEST_F(KeyPipelineTest, EveryTransitionGivesARecordThenARawMessage) {
  send(GDK_KEY_PRESS, GDK_KEY_A, 38);
  send(GDK_KEY_PRESS, GDK_KEY_A, 38);  // auto-repeat: the key is still down
  send(GDK_KEY_RELEASE, GDK_KEY_A, 38);
  ASSERT_EQ(seen.records.size(), 3u);
  EXPECT_EQ(seen.records[0].kind, QV_KEY_DOWN);
  EXPECT_EQ(seen.records[1].kind, QV_KEY_REPEAT);
  EXPECT_EQ(seen.records[2].kind, QV_KEY_UP);
  EXPECT_EQ(seen.records[0].physical, 38u);
  EXPECT_EQ(seen.records[0].logical, static_cast<uint64_t>(GDK_KEY_a));  // without shift
  EXPECT_EQ(seen.records[0].timestamp_us, 42000);
  ASSERT_EQ(seen.raw.size(), 3u);
  EXPECT_NE(seen.raw[0].find("\"type\":\"keydown\""), std::string::npos);
  EXPECT_NE(seen.raw[0].find("\"scanCode\":38"), std::string::npos);
  EXPECT_NE(seen.raw[2].find("\"type\":\"keyup\""), std::string::npos);
}

TEST_F(KeyPipelineTest, TheHandlersAnswerDecidesWhetherGtkSeesTheKey) {
  EXPECT_FALSE(send(GDK_KEY_PRESS, GDK_KEY_b, 56));
  // Only the handler's answer changes here, since onKeyData returns FALSE for every record.
  seen.handle = true;
  EXPECT_TRUE(send(GDK_KEY_RELEASE, GDK_KEY_b, 56));
}

TEST_F(KeyPipelineTest, AKeyUpTheEngineNeverSawGoesOnForTheGuardToJudge) {
  send(GDK_KEY_RELEASE, GDK_KEY_c, 54);
  ASSERT_EQ(seen.records.size(), 1u);
  EXPECT_EQ(seen.records[0].kind, QV_KEY_UP);
}

TEST_F(KeyPipelineTest, KeyboardStateListsHeldKeys) {
  send(GDK_KEY_PRESS, GDK_KEY_d, 40);
  g_autofree gchar* state = qv_engine_get_keyboard_state(engine);
  // Hardware code as the key, keyval as the value: GDK_KEY_d is 100.
  EXPECT_STREQ(state, "{\"40\":100}");
  send(GDK_KEY_RELEASE, GDK_KEY_d, 40);
  g_autofree gchar* after = qv_engine_get_keyboard_state(engine);
  EXPECT_STREQ(after, "{}");
}

}  // namespace
