// A channel's card and list row in real windows over a real account against the scripted server,
// which answers the channel module from tests/server/fixtures/api-channel.
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/channels/channels_actions.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_state.h"
#include "app/channels/channels_ui_channel_card.h"
#include "app/channels/channels_ui_channel_row.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/channels/channels_test_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::channels {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;
using test::channelRule;

constexpr int kCardWidth = 340;

// The loaded list's channels as cards in a column of a card's width beside the same as rows, as
// the list screen rebuilds them from each answer.
class ChannelItems : public View {
 protected:
  Gtk::Widget* build() override {
    const ChannelListLoad load = watch(channelListProvider);
    auto* both = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
    // Until the first answer there is nothing but an empty box, which is why open() waits for a
    // card to appear.
    if (!load.value) return both;
    auto* cards = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    cards->set_size_request(kCardWidth, -1);
    auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    int shown = 0;
    for (const Json& channel : channelsOf(*load.value)) {
      // Compares before counting up, so the first three channels pass with 0, 1 and 2 and the
      // fourth ends the loop. Tests can therefore only ask for the first three.
      if (shown++ == 3) break;
      cards->pack_start(*Gtk::make_managed<ChannelCard>(channel), false, false);
      rows->pack_start(*Gtk::make_managed<ChannelRow>(channel), false, false);
    }
    both->pack_start(*cards, false, false);
    both->pack_start(*rows, true, true);
    return both;
  }
};

class ChannelItemsTest : public shell::test::ShellUiTest {
 protected:
  void open() {
    // The host wraps the items so that the messages they raise have somewhere to appear; the tests
    // look for those texts under host_. It is a managed widget, so the pointer only borrows it.
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    auto* items = Gtk::make_managed<ChannelItems>();
    // Set by hand before the view is shown, since build() reads the channel list from this scope.
    items->setScope(&scope());
    items->property_margin() = 16;
    host_->add(*items);
    show(*host_);
    settle();
    finishLoads();
    ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return !mappedOfType<ChannelCard>(*host_).empty(); }));
  }
  void finishLoads() {
    shell::test::finishLoads(fixture_);
    settle();
  }
  // Looks the item up again on each call, because a new list answer rebuilds all cards and rows
  // and a kept reference would point to a removed one. For an unknown id it records a failure and
  // falls back to the first item; with no items at all, at() throws.
  template <class Item>
  Item& item(int id) {
    for (Item* found : mappedOfType<Item>(*host_)) {
      if (found->channel().value("id", 0) == id) return *found;
    }
    ADD_FAILURE() << "no item of " << id;
    return *mappedOfType<Item>(*host_).at(0);
  }
  // The card and the row use the same widget names, so the caller passes the item to search in. A
  // missing name records a failure and gives back the root.
  Gtk::Widget& named(Gtk::Widget& root, const char* name) {
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(root)) {
      if (w->get_name() == name) return *w;
    }
    ADD_FAILURE() << "no " << name;
    return root;
  }
  ui::CompactSwitch& switchOf(Gtk::Widget& root) { return *mappedOfType<ui::CompactSwitch>(root).at(0); }
  std::vector<Json> bodiesOf(const std::string& action) { return test::channelBodies(fixture_.server, action); }
  // Recognised by the question it shows, not by its title. Null means that no question is open,
  // which the tests use both to wait for it and to see it go.
  Gtk::Window* confirmDialog() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (w != &window() && w->get_mapped() && findByText(w, "Xoá kênh?")) return w;
    }
    return nullptr;
  }
  void pressInDialog(const char* label) {
    Gtk::Widget* button = findByText(confirmDialog(), label);
    ASSERT_NE(button, nullptr) << label;
    ASSERT_TRUE(click(*button));
    // Either button must close the question, so waiting for that works for cancelling and
    // confirming alike.
    ASSERT_TRUE(qv::test::waitUntil([&] { return confirmDialog() == nullptr; }));
    settle();
  }
  std::optional<std::string> selection() { return scope().read(selectedChannelIdProvider); }

  ui::MessageBarHost* host_ = nullptr;
};

TEST_F(ChannelItemsTest, OneTapOnTheSwitchSendsOneToggleAndShowsTheReloadedState) {
  open();
  // A copy of the loaded list with only channel 101 switched off, to be served as the reload:
  // whatever changes on screen then comes from that one flag.
  Json flipped = *scope().read(channelListProvider).value;
  for (Json& channel : flipped["channels"]) {
    if (channel.value("id", 0) == 101) channel["is_active"] = false;
  }
  // Two separate holds let the test stop twice: after the tap with the toggle unanswered, and
  // after the toggle's answer with the list still to come.
  fixture_.server.script(Json::array({channelRule("toggle", {{"ok", true}}, {{"hold", "toggle"}}),
                                      channelRule("list", flipped, {{"hold", "list"}})}));
  ASSERT_TRUE(switchOf(item<ChannelCard>(101)).value());
  ASSERT_TRUE(click(switchOf(item<ChannelCard>(101))));
  settle();
  EXPECT_FALSE(switchOf(item<ChannelCard>(101)).get_sensitive()) << "disabled while the toggle is on its way";
  EXPECT_FALSE(switchOf(item<ChannelRow>(101)).get_sensitive());
  click(switchOf(item<ChannelCard>(101)));  // a second tap meanwhile sends nothing
  ASSERT_TRUE(qv::test::waitUntil([&] { return bodiesOf("toggle").size() == 1; }));
  fixture_.server.control("POST", "/__control/release", {{"hold", "toggle"}});
  // The first call was the initial load, so the second is the reload that follows the toggle's
  // answer.
  ASSERT_TRUE(qv::test::waitUntil([&] { return shell::test::callsOf(fixture_, "api-channel", "list") == 2; }));
  settle();
  EXPECT_FALSE(switchOf(item<ChannelCard>(101)).get_sensitive()) << "the reloaded list has not come yet";
  // The switch keeps the old value until the new list is in: it shows what the server last
  // reported, not what the tap hopes for.
  EXPECT_TRUE(switchOf(item<ChannelCard>(101)).value());
  fixture_.server.control("POST", "/__control/release", {{"hold", "list"}});
  // The card is fetched anew in each round, as the list's answer replaces it while this waits.
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return switchOf(item<ChannelCard>(101)).get_sensitive(); }));
  EXPECT_FALSE(switchOf(item<ChannelCard>(101)).value());
  EXPECT_FALSE(switchOf(item<ChannelRow>(101)).value());
  EXPECT_TRUE(findByText(&item<ChannelCard>(101), "Đã tắt") != nullptr);
  EXPECT_EQ(bodiesOf("toggle"), (std::vector<Json>{{{"id", 101}}}));
}

TEST_F(ChannelItemsTest, DeletingAsksFirstAndOnlyAConfirmationSendsIt) {
  open();
  // Something is selected beforehand, so that the test can tell a selection left alone from one
  // that was cleared.
  scope().set(selectedChannelIdProvider, std::optional<std::string>("101"));
  ASSERT_TRUE(click(named(item<ChannelCard>(101), "channel-delete")));
  ASSERT_TRUE(qv::test::waitUntil([&] { return confirmDialog() != nullptr; }));
  EXPECT_NE(findByText(confirmDialog(), deleteChannelQuestion(item<ChannelCard>(101).channel())), nullptr);
  pressInDialog("Huỷ");
  // Gives a request that cancelling should not have sent time to arrive before the bodies are
  // checked.
  finishLoads();
  EXPECT_TRUE(bodiesOf("delete").empty()) << "cancelling sends nothing";
  EXPECT_EQ(selection(), std::optional<std::string>("101"));

  // The card and the row ask the same; confirm from the row.
  ASSERT_TRUE(click(named(item<ChannelRow>(102), "channel-delete")));
  ASSERT_TRUE(qv::test::waitUntil([&] { return confirmDialog() != nullptr; }));
  // The button lies inside the row, and a tap on the row selects its channel; the selection would
  // read 102 if the click went through.
  EXPECT_EQ(selection(), std::optional<std::string>("101")) << "the delete button does not open the row";
  pressInDialog("Xoá kênh");
  ASSERT_TRUE(qv::test::waitUntil([&] { return bodiesOf("delete").size() == 1; }));
  EXPECT_EQ(bodiesOf("delete")[0], (Json{{"id", 102}}));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return findByText(host_, "Đã xoá kênh") != nullptr; }));
  // A confirmed delete clears the selection even though it stood on 101 and the deleted channel
  // was 102.
  EXPECT_EQ(selection(), std::nullopt);
}

TEST_F(ChannelItemsTest, TheSettingsButtonAndATapOnTheRowOpenTheChannel) {
  open();
  ASSERT_TRUE(click(*findByText(&item<ChannelCard>(103), "Cấu hình")));
  settle();
  EXPECT_EQ(selection(), std::optional<std::string>("103"));
  // The click lands on a text within the row and not on a button, so it shows that the row itself
  // takes taps.
  ASSERT_TRUE(click(named(item<ChannelRow>(102), "channel-platform-line")));
  settle();
  EXPECT_EQ(selection(), std::optional<std::string>("102"));
}

TEST_F(ChannelItemsTest, ARelinkWinsOverTheConnectionAndTheCardShowsItsCounts) {
  open();
  ChannelCard& card = item<ChannelCard>(102);
  // Both flags have to be set in the fixture; if either were missing, the checks below would pass
  // without showing which one wins.
  ASSERT_TRUE(card.channel().value("is_connected", false));
  ASSERT_TRUE(card.channel().value("needs_relink", false));
  EXPECT_EQ(findByText(&card, "Đã kết nối"), nullptr);
  EXPECT_EQ(findByText(&item<ChannelRow>(102), "Đã kết nối"), nullptr);
  Gtk::Widget* relink = findByText(&card, "Cần liên kết lại");
  ASSERT_NE(relink, nullptr);
  auto* label = dynamic_cast<Gtk::Label*>(relink);
  ASSERT_NE(label, nullptr);
  // The label's own attributes paint it #E5484D.
  gchar* attributes = pango_attr_list_to_string(gtk_label_get_attributes(label->gobj()));
  // Copied before the C string is freed, with null read as empty.
  const std::string painted = attributes ? attributes : "";
  g_free(attributes);
  // Pango writes colours with 16 bits per channel, so each byte appears twice: e5, 48, 4d become
  // e5e5, 4848, 4d4d.
  EXPECT_NE(painted.find("e5e548484d4d"), std::string::npos) << painted;
  EXPECT_NE(findByText(&card, "880"), nullptr);
  EXPECT_NE(findByText(&card, "Chưa có người quản lý"), nullptr);
  EXPECT_EQ(findByText(&card, "Làm mới token"), nullptr);
  EXPECT_NE(findByText(&item<ChannelCard>(101), "Quản lý: Lan Anh"), nullptr);
  auto* counts = dynamic_cast<Gtk::Label*>(&named(item<ChannelRow>(101), "channel-counts"));
  ASSERT_NE(counts, nullptr);
  // Checked first because the next line dereferences the optional; the time of the last message
  // makes up the second line of the counts.
  ASSERT_TRUE(channelLastMessageText(item<ChannelRow>(101).channel()).has_value());
  EXPECT_EQ(counts->get_text(), "1520 tin · 310 khách\n" + *channelLastMessageText(item<ChannelRow>(101).channel()));
}

TEST_F(ChannelItemsTest, RenewingTheTokenSendsItAndShowsTheServersText) {
  open();
  // Counts the buttons in the row to show that renewing is offered on the card alone.
  EXPECT_EQ(mappedOfType<Gtk::Button>(item<ChannelRow>(101)).size(), 1u) << "the row has no token button";
  ASSERT_TRUE(click(named(item<ChannelCard>(101), "channel-refresh-token")));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return findByText(host_, "Đã làm mới token Zalo") != nullptr; }));
  EXPECT_EQ(bodiesOf("refresh"), (std::vector<Json>{{{"id", 101}}}));
}

TEST_F(ChannelItemsTest, Screenshots) {
  open();
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    sizeTo(1320, 840);
    // Repeated for each theme, so that the picture is taken with no request still open.
    finishLoads();
    screenshot(std::string("channels-items-") + (theme == ui::Brightness::light ? "light" : "dark"));
  }
}

}  // namespace
}  // namespace qv::channels
