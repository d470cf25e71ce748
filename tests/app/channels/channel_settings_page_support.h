// What the tests of a channel's settings page share: the page of a channel in a real window over a
// real account against the scripted server, which answers the channel module from
// tests/server/fixtures/api-channel ("detail" is a Facebook page with every field).
#pragma once

#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_state.h"
#include "app/channels/settings/channel_settings_loads.h"
#include "app/channels/settings/channel_settings_ui_page.h"
#include "app/channels/settings/channel_settings_ui_staff_picker.h"
#include "app/channels/settings/channel_settings_ui_tabs.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_person_rows.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/json/platform_json_fields.h"
#include "tests/app/channels/channels_test_support.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::channels::test {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;

// Used by open() when a test names no channel. It is text because the selected id, the provider
// keys and the bodies sent to the server carry ids as strings.
inline constexpr const char* kChannel = "102";

// A test opens the page, edits it through tab(), type() or the model, and saves with pressSave()
// and waitSaved(). It then reads what the server recorded through writes() and bodiesOf().
// markRequests() starts a new stretch of that record, so a second save can be judged without the
// first.
class ChannelSettingsPageTest : public shell::test::ShellUiTest {
 protected:
  // The page of channel id, once its detail has filled the form.
  void open(const char* id = kChannel) {
    scope().set(selectedChannelIdProvider, std::optional<std::string>(id));
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    page_ = Gtk::make_managed<ChannelSettingsPage>(id);
    page_->setScope(&scope());
    host_->add(*page_);
    show(*host_);
    // model() dereferences without a check, so no helper that uses it may run before this wait has
    // succeeded. ASSERT_TRUE leaves only open() on failure, not the test that called it.
    ASSERT_TRUE(qv::test::waitUntil([&] {
      settle();
      return page_->model() && page_->model()->loaded() && maybe("channel-settings-save");
    }));
    finishLoads();
  }
  void finishLoads() {
    shell::test::finishLoads(fixture_);
    settle();
  }
  ChannelSettingsModel& model() { return *page_->model(); }

  // The first match wins, and null means nothing of that name is showing. Tests use that answer
  // both to wait for a widget and to prove that one is gone.
  Gtk::Widget* maybe(const std::string& name, Gtk::Widget* root = nullptr) {
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(root ? *root : static_cast<Gtk::Widget&>(*host_))) {
      if (w->get_name() == name) return w;
    }
    return nullptr;
  }
  Gtk::Widget& named(const std::string& name) {
    Gtk::Widget* found = maybe(name);
    if (!found) {
      // The failure is recorded but the test goes on, with the host standing in so that the
      // reference stays valid.
      ADD_FAILURE() << "no " << name;
      return *host_;
    }
    return *found;
  }
  template <class W>
  W& as(const std::string& name) {
    // W must be the widget's real type or a base of it.
    auto* typed = dynamic_cast<W*>(&named(name));
    EXPECT_NE(typed, nullptr) << name;
    return *typed;
  }
  ui::CompactSwitch& switchOf(const std::string& row) { return as<ai::SettingToggleRow>(row).toggle(); }
  void tab(const std::string& key) {
    ASSERT_TRUE(click(named("channel-tab-" + key)));
    settle();
    // settle() runs inside the poll because the switch may need more than one round of the loop. A
    // widget taken from the previous tab should be looked up again afterwards.
    ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return model().selectedTab() == key; }));
  }
  void type(const std::string& input, const std::string& text) {
    as<Gtk::Entry>("channel-input-" + input).set_text(text);
    settle();
  }
  std::string saveLabel() { return as<Gtk::Button>("channel-settings-save").get_label(); }
  void pressSave() {
    // The save button is insensitive until the form has an edit, so a pending edit has to reach
    // the button before the click.
    settle();
    ASSERT_TRUE(click(named("channel-settings-save")));
    quickSettle();
  }
  // Rebuilds and runs what is due without waiting for the loop to be idle: the save's ring keeps
  // it busy while a save runs.
  void quickSettle() {
    // The first rebuild shows changes already made. Draining the context can mark views dirty
    // again, and the second rebuild shows those.
    View::rebuildDirtyViews();
    qv::test::drainContext();
    View::rebuildDirtyViews();
  }
  void waitSaved() {
    // Call it after pressSave(): with no save running the condition holds at once. finishLoads()
    // then lets the reads that follow a save come in.
    ASSERT_TRUE(qv::test::waitUntil([&] { quickSettle(); return !model().saving(); }, 10000));
    finishLoads();
  }
  // The bodies of action sent since the last markRequests().
  std::vector<Json> bodiesOf(const std::string& action) {
    std::vector<Json> all = test::channelBodies(fixture_.server, action);
    // With a mark of 1 and three recorded bodies, the last two are returned. An action that was
    // never marked gets 0 from the map, so all its bodies count, and min() keeps the start inside
    // the vector.
    const std::size_t before = std::min(all.size(), marks_[action]);
    return std::vector<Json>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }
  void markRequests() {
    // marked_ is a position in the whole request log, while marks_ counts bodies per action. Both
    // move together so that writes() and bodiesOf() speak of the same stretch. An action missing
    // from the list below keeps its old mark.
    marked_ = fixture_.server.requests().size();
    for (const char* action : {"update", "stages_save", "fb_comment", "sync_to_all", "stats", "detail"}) {
      marks_[action] = test::channelBodies(fixture_.server, action).size();
    }
  }
  // The actions of the channel module since the page opened, in order, without the reads.
  std::vector<std::string> writes() {
    std::vector<std::string> actions;
    const Json requests = fixture_.server.requests();
    // marked_ is 0 until markRequests() is called, so by default the whole log is searched.
    for (std::size_t i = marked_; i < requests.size(); ++i) {
      const Json& request = requests[i];
      const std::string action = request.value("action", "");
      if (request.value("path", "") != "/api/v1/app/api-channel" || action == "detail" || action == "list" ||
          action == "stats")
        continue;
      actions.push_back(action);
    }
    return actions;
  }
  Gtk::Window* dialogWith(const std::string& text) {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      // The main window is left out because the page itself may show the same text as the dialog.
      if (w != &window() && w->get_mapped() && findByText(w, text)) return w;
    }
    return nullptr;
  }
  void answerDialog(const std::string& title, const std::string& button) {
    ASSERT_TRUE(qv::test::waitUntil([&] { return dialogWith(title) != nullptr; }));
    Gtk::Widget* pressed = findByText(dialogWith(title), button);
    ASSERT_NE(pressed, nullptr) << button;
    ASSERT_TRUE(click(*pressed));
    // Waiting for the dialog to go keeps a following call from finding the old one, as when a test
    // answers the same question twice.
    ASSERT_TRUE(qv::test::waitUntil([&] { return dialogWith(title) == nullptr; }));
    settle();
  }
  ChannelStaffPicker* picker() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      // The picker is a window of its own and is looked up on each call, so null tells a test that
      // it has closed.
      if (auto* found = dynamic_cast<ChannelStaffPicker*>(w); found && w->get_mapped()) return found;
    }
    return nullptr;
  }
  void scriptRefusal(const char* action) {
    // The refusal is an ordinary 200 reply whose body says "error". It answers one request, so the
    // next save is answered normally again.
    fixture_.server.script(Json::array({Json{{"path", "/api/v1/app/api-channel"}, {"action", action}, {"times", 1},
                                             {"status", 200}, {"body", {{"status", "error"}, {"message", "Từ chối"}}}}}));
  }
  // A detail without fb_comment and the parts the bare-detail rules read, for channel 103.
  void scriptBareDetail() {
    // The match is on the id as the request sends it, the string "103", although the reply holds a
    // number.
    fixture_.server.script(Json::array({channelRule("detail", {{"id", 103}, {"name", "Kênh trần"}, {"type", "zalo_oa"}},
                                                    {{"match", {{"id", "103"}}}})}));
  }

  ui::MessageBarHost* host_ = nullptr;
  // The page belongs to the GTK container it was added to, not to this pointer. A test that
  // destroys the page must set the pointer to a new page or to null.
  ChannelSettingsPage* page_ = nullptr;
  std::size_t marked_ = 0;
  std::map<std::string, std::size_t> marks_;
};

}  // namespace qv::channels::test
