#include <gtest/gtest.h>
#include <quorvel/engine.h>

#include <string>

#include "embedder_test_support.h"

namespace {

struct ViewTest : ::testing::Test {
  GtkWidget* window = nullptr;
  QvView* view = nullptr;
  int firstFrames = 0;
  bool mappedBeforeFirstFrame = false;
  std::string assets;

  void SetUp() override { qv::test::initGtkOnce(); }
  void TearDown() override {
    // Destroying the window destroys the view inside it. The loop is drained afterwards so that
    // work still queued runs while the fixture, which the signal handler points to, exists.
    if (window) gtk_widget_destroy(window);
    qv::test::drainMainLoop();
  }

  // Builds the window as the host does: hidden, with the view realised.
  void start(const char* library, std::vector<const char*> args) {
    QvProject* project = qv_project_new();
    qv_project_set_app_library_path(project, library);
    assets = qv_project_get_assets_path(project);
    // The list is read up to a null pointer, so even an empty one needs this entry.
    args.push_back(nullptr);
    qv_project_set_entrypoint_arguments(project, const_cast<char**>(args.data()));
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
    view = qv_view_new(project);
    g_object_unref(project);
    gtk_widget_show(GTK_WIDGET(view));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    // Connected before the view is realised, so the first frame cannot pass unheard. The plus sign
    // turns the lambda into the plain function pointer that G_CALLBACK can cast.
    g_signal_connect(view, "first-frame", G_CALLBACK(+[](QvView* v, gpointer data) {
                       auto* self = static_cast<ViewTest*>(data);
                       self->firstFrames++;
                       // Read before the show below, which would make it true in every run.
                       self->mappedBeforeFirstFrame =
                           gtk_widget_get_mapped(gtk_widget_get_toplevel(GTK_WIDGET(v)));
                       gtk_widget_show(gtk_widget_get_toplevel(GTK_WIDGET(v)));
                     }),
                     this);
    // Realising also realises the parent window but maps nothing, so the view can start while the
    // window stays hidden.
    gtk_widget_realize(GTK_WIDGET(view));
  }
};

TEST_F(ViewTest, RunsTheEntryPointWithTheArgumentsAndReportsTheFirstFrameOnce) {
  start(QV_TEST_APP_LIBRARY, {"a", "b"});
  ASSERT_TRUE(qv::test::pollUntil([&] { return firstFrames > 0; }));
  EXPECT_FALSE(mappedBeforeFirstFrame);
  // The application joins its arguments with a bar.
  EXPECT_STREQ(static_cast<const char*>(g_object_get_data(G_OBJECT(view), "test-app-arguments")),
               "a|b");
  ASSERT_TRUE(qv::test::pollUntil([&] { return gtk_widget_get_mapped(window); }));
  // Gives a second signal the time to arrive before the count is checked.
  qv::test::drainMainLoop();
  EXPECT_EQ(firstFrames, 1);
  EXPECT_TRUE(qv_view_has_drawn_first_frame(view));
}

TEST_F(ViewTest, ThePreloadRunsOnTheLoaderThreadWithTheAssetFolderBeforeTheEntryPoint) {
  start(QV_TEST_APP_LIBRARY, {});
  ASSERT_TRUE(qv::test::pollUntil([&] { return firstFrames > 0; }));
  // The application adds this ending only if the preload ran, and on another thread than the entry
  // point. The folder in front shows which path the preload was given.
  EXPECT_EQ(static_cast<const char*>(g_object_get_data(G_OBJECT(view), "test-app-preload")),
            assets + " on the loader thread");
}

TEST_F(ViewTest, NoArgumentsGiveAnEmptyList) {
  start(QV_TEST_APP_LIBRARY, {});
  ASSERT_TRUE(qv::test::pollUntil([&] { return firstFrames > 0; }));
  EXPECT_STREQ(static_cast<const char*>(g_object_get_data(G_OBJECT(view), "test-app-arguments")),
               "");
}

TEST_F(ViewTest, AMissingApplicationLibraryStillShowsTheWindowWithTheReason) {
  start("/nonexistent/libquorvel_app.so", {});
  ASSERT_TRUE(qv::test::pollUntil([&] { return firstFrames > 0; }));
  GList* children = gtk_container_get_children(GTK_CONTAINER(view));
  ASSERT_NE(children, nullptr);
  ASSERT_TRUE(GTK_IS_LABEL(children->data));
  const std::string text = gtk_label_get_text(GTK_LABEL(children->data));
  // Frees only the list; the container still owns the label, and its text has been copied.
  g_list_free(children);
  EXPECT_NE(text.find("/nonexistent/libquorvel_app.so"), std::string::npos) << text;
}

TEST_F(ViewTest, RegistrarsCarryTheViewAndItsMessenger) {
  start(QV_TEST_APP_LIBRARY, {});
  QvPluginRegistrar* registrar =
      qv_plugin_registry_get_registrar_for_plugin(QV_PLUGIN_REGISTRY(view), "SomePlugin");
  EXPECT_STREQ(qv_plugin_registrar_get_name(registrar), "SomePlugin");
  EXPECT_EQ(qv_plugin_registrar_get_view(registrar), GTK_WIDGET(view));
  EXPECT_EQ(qv_plugin_registrar_get_messenger(registrar), qv_view_get_messenger(view));
  // The registry hands the caller a reference of its own.
  g_object_unref(registrar);
}

}  // namespace
