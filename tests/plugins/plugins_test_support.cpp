/*
 * Drives plug-ins through a live view by sending method calls and turning the main loop until the
 * answers come back. SetUp must build the window, view and messenger before any other helper runs,
 * and TearDown destroys them. Answers are copied into an Answer by one callback. Events from every
 * listened channel gather in the single events_ list, which the event helpers search from its
 * start.
 */
#include "tests/plugins/plugins_test_support.h"

#include <glib/gstdio.h>

#include <ostream>

#include "tests/support/display/test_display.h"

namespace qv::plugins::test {

std::ostream& operator<<(std::ostream& out, const Answer& answer) {
  if (!answer.arrived) return out << "(no answer)";
  switch (answer.kind) {
    case QV_METHOD_RESPONSE_SUCCESS:
      return out << "success " << answer.result.dump();
    case QV_METHOD_RESPONSE_ERROR:
      return out << "error " << answer.code << ": " << answer.message;
    case QV_METHOD_RESPONSE_NOT_IMPLEMENTED:
      return out << "not implemented";
  }
  return out;
}

namespace {

void on_answer_cb(const QvMethodResponse* response, gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  answer->arrived = true;
  answer->kind = response->kind;
  // A missing result becomes JSON null, and malformed text becomes a discarded value instead of an
  // exception thrown through the messenger's callback.
  answer->result = Json::parse(response->result_json ? response->result_json : "null", nullptr,
                               /*allow_exceptions=*/false);
  answer->code = response->error_code ? response->error_code : "";
  answer->message = response->error_message ? response->error_message : "";
}

void on_event_cb(const gchar*, const gchar* event_json, gpointer data) {
  static_cast<std::vector<Json>*>(data)->push_back(Json::parse(event_json));
}

// An X server that resets when its last client leaves refuses connections for a moment while it
// does; with tests starting in parallel, a test may start right then. A few tries ride it out.
bool openDisplay() {
  // Twenty tries with 50 ms after each give the server about one second to come back.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (gtk_init_check(nullptr, nullptr)) return true;
    g_usleep(50 * 1000);
  }
  return false;
}

}  // namespace

void PluginTest::SetUp() {
  // The view loads the application when realised; tests run without one and get its failure
  // label as the first frame.
  g_setenv("QV_APP_LIBRARY", "/nonexistent/libquorvel_app.so", TRUE);
  ASSERT_TRUE(openDisplay()) << qv::test::kNoDisplayMessage;
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_default_size(window_, 640, 480);
  QvProject* project = qv_project_new();
  view_ = qv_view_new(project);
  g_object_unref(project);
  gtk_widget_show(GTK_WIDGET(view_));
  // The window itself stays hidden here, so the view is not realised until a test asks for it.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  messenger_ = qv_view_get_messenger(view_);
}

void PluginTest::TearDown() {
  // window_ is still null when SetUp stopped for want of a display. Destroying the window takes
  // the view with it, so view_ is only cleared.
  if (window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
  window_ = nullptr;
  view_ = nullptr;
  drainContext();
}

void PluginTest::registerPlugin(const char* name, RegisterFunction registerWithRegistrar) {
  ASSERT_NE(view_, nullptr);
  QvPluginRegistrar* registrar =
      qv_plugin_registry_get_registrar_for_plugin(QV_PLUGIN_REGISTRY(view_), name);
  registerWithRegistrar(registrar);
  g_object_unref(registrar);
}

void PluginTest::callAsync(const std::string& channel, const std::string& method, const Json& args,
                           Answer* answer) {
  *answer = Answer{};
  // The answer was reset first, since a reused one would still say it had arrived. Null args
  // travel as the text "null".
  qv_messenger_invoke_method(messenger_, channel.c_str(), method.c_str(), args.dump().c_str(),
                             on_answer_cb, answer);
}

Answer PluginTest::call(const std::string& channel, const std::string& method, const Json& args) {
  // Heap-held: a call that never answers must not leave the callback a dead stack slot.
  auto* answer = new Answer;
  callAsync(channel, method, args, answer);
  bool arrived = pumpUntil([answer] { return answer->arrived; }, nullptr, kWaitGuardSeconds);
  Answer copy = *answer;
  if (arrived) delete answer;
  // A time-out does not stop the test: the caller gets an Answer whose ok() is false.
  EXPECT_TRUE(arrived) << channel << " " << method << " was not answered";
  return copy;
}

void PluginTest::realizeUntilFirstFrame() {
  gtk_widget_realize(GTK_WIDGET(view_));
  ASSERT_TRUE(pumpUntil([this] { return qv_view_has_drawn_first_frame(view_) != 0; }, nullptr, kWaitGuardSeconds));
}

void PluginTest::showAndWaitMapped() {
  realizeUntilFirstFrame();
  gtk_widget_show(GTK_WIDGET(window_));
  // GTK's mapped flag alone is not enough: the GDK window must exist and be viewable too.
  ASSERT_TRUE(pumpUntil([this] {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
    return gdk != nullptr && gdk_window_is_viewable(gdk) && gtk_widget_get_mapped(GTK_WIDGET(window_));
  }, nullptr, kWaitGuardSeconds));
}

void PluginTest::listen(const std::string& channel) {
  qv_messenger_add_event_listener(messenger_, channel.c_str(), on_event_cb, &events_, nullptr);
}

std::vector<Json> PluginTest::eventsNamed(const std::string& name) const {
  std::vector<Json> found;
  for (const Json& event : events_) {
    // value() throws on anything but an object, hence the check before it.
    if (event.is_object() && event.value("event", "") == name) found.push_back(event);
  }
  return found;
}

Json PluginTest::waitForEvent(const std::string& name) {
  bool seen = pumpUntil([&] { return !eventsNamed(name).empty(); }, nullptr, kWaitGuardSeconds);
  EXPECT_TRUE(seen) << "no \"" << name << "\" event";
  // The first match is returned even if it came before the wait, so waiting twice for one name
  // gives the same event.
  return seen ? eventsNamed(name).front() : Json();
}

}  // namespace qv::plugins::test
