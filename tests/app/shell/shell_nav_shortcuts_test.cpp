// The shell's key bindings with real key events in a real window: the sections, the pinned and
// listed conversations, Escape, keep on top, and which keys never reach the layer (those a
// focused control handles, and those of a dialog on top). The matching rules as a table.
#include <gdk/gdkkeysyms.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include "app/core/core_root_scope.h"
#include "app/shell/shell_shortcuts.h"
#include "tests/app/shell/shell_test_support.h"
#include "tests/app/shell/shell_window_test_support.h"

namespace qv::shell {
namespace {

// Upper bound in seconds for the waits of pin and of the pinned conversations test; a wait ends as
// soon as its condition holds.
constexpr int kGuard = shell::test::kWaitGuardSeconds;

using core::NavSection;
using Kind = ShortcutAction::Kind;

// These four are GDK's bits, as an event's state carries them, and go to press and pressKey. The
// similar names kControl, kShift, kAlt and kMeta belong to matchShortcut and are a different set;
// shortcutModifiers translates from one to the other.
constexpr auto kCtrl = GDK_CONTROL_MASK;
constexpr auto kShiftMask = GDK_SHIFT_MASK;
constexpr auto kAltMask = GDK_MOD1_MASK;
constexpr auto kSuper = GDK_SUPER_MASK;

// Combining plain C enumerators with | yields an integer, which C++ won't turn back into the enum
// by itself, hence the unsigned sum and the cast. Control (4) and Shift (1) give 5; an empty list
// gives 0, no modifier.
GdkModifierType mods(std::initializer_list<GdkModifierType> held) {
  unsigned all = 0;
  for (auto m : held) all |= m;
  return GdkModifierType(all);
}

// Calls matchShortcut directly, with no window or session. The comparison covers the whole
// ShortcutAction, so the fields that a kind doesn't use must also hold their neutral values: 0 for
// the number and chats for the section.
TEST(ShortcutMatching, ExactModifiersOnTheUnshiftedKey) {
  struct Case {
    guint key;
    unsigned modifiers;
    // Empty means that the combination has no binding.
    std::optional<ShortcutAction> expected;
  };
  const ShortcutAction search{Kind::quickSearch, 0, NavSection::chats};
  const ShortcutAction settings{Kind::settings, 0, NavSection::chats};
  const ShortcutAction onTop{Kind::keepOnTop, 0, NavSection::chats};
  const ShortcutAction close{Kind::closeInfoPanel, 0, NavSection::chats};
  auto section = [](NavSection s) { return ShortcutAction{Kind::section, 0, s}; };
  // The number counts from 0 while the keys count from 1: Control+1 gives 0 and Meta+9 gives 8.
  // The digit 0 has no pinned conversation, although with Shift it does select a section.
  auto pinned = [](int i) { return ShortcutAction{Kind::pinned, i, NavSection::chats}; };
  // The sign is the direction in the list: -1 for Up and +1 for Down.
  auto step = [](int s) { return ShortcutAction{Kind::step, s, NavSection::chats}; };
  // Control and Meta are interchangeable but don't add up: K matches with either one and not with
  // both. Any extra modifier also breaks the match. The key must be the one without Shift applied,
  // so Control+Shift with 1 is a section, while the same modifiers with the exclamation mark are
  // nothing.
  const Case cases[] = {
      {GDK_KEY_k, kControl, search},
      {GDK_KEY_k, kMeta, search},
      {GDK_KEY_k, kControl | kMeta, std::nullopt},
      {GDK_KEY_k, kControl | kShift, std::nullopt},
      {GDK_KEY_k, 0, std::nullopt},
      {GDK_KEY_comma, kControl, settings},
      {GDK_KEY_comma, kMeta, settings},
      {GDK_KEY_Up, kAlt, step(-1)},
      {GDK_KEY_Down, kAlt, step(+1)},
      {GDK_KEY_Down, kAlt | kShift, std::nullopt},
      {GDK_KEY_Down, 0, std::nullopt},
      {GDK_KEY_Up, kMeta, std::nullopt},
      {GDK_KEY_1, kControl | kShift, section(NavSection::chats)},
      {GDK_KEY_2, kMeta | kShift, section(NavSection::callcenter)},
      {GDK_KEY_3, kControl | kShift, section(NavSection::notifications)},
      {GDK_KEY_4, kControl | kShift, section(NavSection::channels)},
      {GDK_KEY_5, kControl | kShift, section(NavSection::tasks)},
      {GDK_KEY_6, kControl | kShift, section(NavSection::documents)},
      {GDK_KEY_7, kControl | kShift, section(NavSection::sales)},
      {GDK_KEY_8, kControl | kShift, section(NavSection::approvals)},
      {GDK_KEY_9, kMeta | kShift, section(NavSection::marketing)},
      {GDK_KEY_0, kControl | kShift, section(NavSection::care)},
      {GDK_KEY_1, kControl | kShift | kAlt, std::nullopt},
      {GDK_KEY_exclam, kControl | kShift, std::nullopt},
      {GDK_KEY_Escape, 0, close},
      {GDK_KEY_Escape, kShift, std::nullopt},
      {GDK_KEY_Escape, kControl, std::nullopt},
      {GDK_KEY_p, kControl | kShift, onTop},
      {GDK_KEY_p, kMeta | kShift, onTop},
      {GDK_KEY_p, kControl, std::nullopt},
      {GDK_KEY_1, kControl, pinned(0)},
      {GDK_KEY_9, kMeta, pinned(8)},
      {GDK_KEY_0, kControl, std::nullopt},
      {GDK_KEY_1, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    // All rows share one EXPECT, so the trace is what tells a failing row from the others. The
    // modifiers appear as the number of their combined bits.
    SCOPED_TRACE(std::string(gdk_keyval_name(c.key)) + " with " + std::to_string(c.modifiers));
    EXPECT_EQ(matchShortcut(c.key, c.modifiers), c.expected);
  }
}

// matchShortcut wants exactly the right modifiers, so lock keys have to be dropped from the state
// first; otherwise no shortcut would match while Num Lock is on. Super, Mod4 and Meta all become
// kMeta, and two of them at once still count as one. When Mod1 and Meta arrive together, Alt wins.
TEST(ShortcutMatching, ModifiersOfTheEventState) {
  struct Case {
    unsigned state;
    unsigned expected;
  };
  const Case cases[] = {
      {GDK_CONTROL_MASK | GDK_SHIFT_MASK, kControl | kShift},
      {GDK_CONTROL_MASK | GDK_MOD2_MASK, kControl},  // Num Lock
      {GDK_CONTROL_MASK | GDK_LOCK_MASK, kControl},  // Caps Lock
      {GDK_MOD1_MASK, kAlt},
      {GDK_MOD1_MASK | GDK_META_MASK, kAlt},  // Meta sharing Mod1 with Alt
      {GDK_META_MASK, kMeta},
      {GDK_SUPER_MASK | GDK_MOD4_MASK, kMeta},
      {GDK_MOD4_MASK | GDK_SHIFT_MASK, kMeta | kShift},
      {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(shortcutModifiers(GdkModifierType(c.state)), c.expected) << c.state;
}

// The layer around a page with an entry, in a real window, over a real account.
class ShortcutsTest : public shell::test::ThemedWindowTest {
 protected:
  ShortcutsTest() : shell::test::ThemedWindowTest(900, 600) {}

  // The order matters: the base class prepares the window, the session has to be open before its
  // scope exists to be given to the layer, and the layer is complete before it is shown. A failed
  // ASSERT here makes gtest skip the test body, so the tests can use entry_ and layer_ without
  // checking them.
  void SetUp() override {
    shell::test::ThemedWindowTest::SetUp();
    ASSERT_TRUE(fixture_.openSession());
    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    entry_ = Gtk::make_managed<Gtk::Entry>();
    page->pack_start(*entry_, false, false);
    layer_ = Gtk::make_managed<ShellShortcuts>(page);
    layer_->setScope(fixture_.scope.get());
    View::rebuildDirtyViews();
    show(*layer_);
    // Lets the queued work of showing the window finish, since the first test looks at the focus
    // without any further wait.
    qv::test::waitForIdle();
  }

  Scope& scope() { return *fixture_.scope; }

  // Sends the key straight to the layer, whatever has the focus. The result doesn't say that a
  // binding matched: tests below expect true for combinations that do nothing, so the effect must
  // be read from the scope.
  bool press(guint key, GdkModifierType modifiers = GdkModifierType(0)) { return qv::test::pressKey(*layer_, key, modifiers); }

  // Stores pinned conversations one at a time, waiting for each insert to be answered before the
  // next begins. The second value of a pair is the pin time, which decides the order that the
  // digits follow.
  void pin(const std::vector<std::pair<std::string, std::int64_t>>& rows) {
    for (const auto& [id, at] : rows) {
      // Has three states: empty while the answer is outstanding, an empty text after success, and
      // the message after a failure. The wait below ends on either outcome, and the comparison
      // after it shows the database's message if there is one.
      std::optional<std::string> error;
      fixture_.database().client().execute(
          "INSERT INTO conversations (id, type, pinned_at) VALUES (?, 0, ?)", {id, at},
          [&](db::DbOutcome<db::DbChange> outcome) { error = outcome.ok() ? "" : outcome.error(); }, {"conversations"});
      ASSERT_TRUE(qv::test::pumpUntil([&] { return error.has_value(); }, nullptr, kGuard));
      ASSERT_EQ(*error, "");
    }
  }

  shell::test::ShellFixture fixture_;
  // Both widgets are managed, so their containers own them and these pointers only refer to them.
  // A test that destroys one has to clear its pointer.
  Gtk::Entry* entry_ = nullptr;
  ShellShortcuts* layer_ = nullptr;
};

// Unlike press, this sends the key to the window, which passes it to the focused widget. The
// shortcut can therefore work only if the layer really holds the focus.
TEST_F(ShortcutsTest, TheLayerHoldsTheFocusFromTheStart) {
  EXPECT_TRUE(layer_->is_focus());
  // Sent to the window as it is: nothing is clicked or focused first.
  ASSERT_TRUE(qv::test::pressKey(window(), GDK_KEY_5, mods({kCtrl, kShiftMask})));
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::tasks);
}

// A section switch destroys the focused control with its page; the next shortcut still works.
TEST_F(ShortcutsTest, TheLayerTakesTheFocusBackWhenTheFocusedControlGoes) {
  entry_->grab_focus();
  ASSERT_TRUE(entry_->is_focus());
  // Destroying the C object takes the entry out of its box at once, as happens to a control whose
  // page is replaced. The managed C++ wrapper goes with it, which is why the pointer is cleared
  // next.
  gtk_widget_destroy(GTK_WIDGET(entry_->gobj()));
  entry_ = nullptr;
  // The layer may take the focus back from queued work, so the check waits until nothing is
  // pending.
  qv::test::waitForIdle();
  EXPECT_TRUE(layer_->is_focus());
  ASSERT_TRUE(qv::test::pressKey(window(), GDK_KEY_5, mods({kCtrl, kShiftMask})));
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::tasks);
}

// The section carries over from row to row, and every row selects a different one from the row
// before. A key that did nothing would thus leave the wrong section and fail. The table starts
// with marketing because the shell already begins in chats.
TEST_F(ShortcutsTest, SectionKeysWithControlOrMeta) {
  struct Case {
    guint key;
    GdkModifierType modifiers;
    NavSection section;
  };
  const Case cases[] = {
      {GDK_KEY_9, mods({kCtrl, kShiftMask}), NavSection::marketing},  // whether or not the rail shows it
      {GDK_KEY_1, mods({kSuper, kShiftMask}), NavSection::chats},
      {GDK_KEY_2, mods({kCtrl, kShiftMask}), NavSection::callcenter},
      {GDK_KEY_0, mods({kSuper, kShiftMask}), NavSection::care},
      {GDK_KEY_3, mods({kCtrl, kShiftMask}), NavSection::notifications},
      {GDK_KEY_4, mods({kSuper, kShiftMask}), NavSection::channels},
      {GDK_KEY_6, mods({kCtrl, kShiftMask}), NavSection::documents},
      {GDK_KEY_7, mods({kSuper, kShiftMask}), NavSection::sales},
      {GDK_KEY_8, mods({kCtrl, kShiftMask}), NavSection::approvals},
      {GDK_KEY_1, mods({kCtrl, kShiftMask}), NavSection::chats},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gdk_keyval_name(c.key));
    ASSERT_TRUE(press(c.key, c.modifiers));
    EXPECT_EQ(scope().read(currentSectionProvider), c.section);
  }
  // A modifier too many: no binding.
  ASSERT_TRUE(press(GDK_KEY_5, mods({kCtrl, kShiftMask, kAltMask})));
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::chats);
}

// Pinned conversations are numbered from the latest pin time down: "newer" (2000) is number 1 and
// "older" (1000) is number 2, the reverse of the order in which they are stored.
TEST_F(ShortcutsTest, ControlDigitsOpenThePinnedConversations) {
  pin({{"older", 1000}, {"newer", 2000}});
  ASSERT_TRUE(qv::test::pumpUntil([&] { return scope().read(pinnedConversationsProvider).size() == 2; }, nullptr,
                              kGuard));
  // Moves away from the initial chats section, so that a shortcut which also switched to chats
  // would be noticed at the end.
  scope().set(currentSectionProvider, NavSection::tasks);

  ASSERT_TRUE(press(GDK_KEY_2, kCtrl));
  EXPECT_EQ(scope().read(openConversationIdProvider), "older");
  ASSERT_TRUE(press(GDK_KEY_1, kSuper));
  EXPECT_EQ(scope().read(openConversationIdProvider), "newer");
  // Key 3 asks for index 2 of a list of two. An index past the end must leave the open
  // conversation as it was, not close it or pick the last one.
  ASSERT_TRUE(press(GDK_KEY_3, kCtrl));
  EXPECT_EQ(scope().read(openConversationIdProvider), "newer") << "no third pinned conversation";
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::tasks) << "the section stays";
}

TEST_F(ShortcutsTest, AltArrowsStepThroughTheListedConversations) {
  ASSERT_TRUE(press(GDK_KEY_Down, kAltMask));
  EXPECT_EQ(scope().read(openConversationIdProvider), std::nullopt) << "no list yet";

  fixture_.storeConversations({"a", "b", "c"});
  // Stepping works on the listed conversations, not on the table, so the keys have to wait until
  // the stored rows show up in the list.
  fixture_.waitForListed({"a", "b", "c"});
  struct Step {
    guint key;
    const char* opens;
  };
  // The steps build on each other, starting with nothing open. The list doesn't wrap: Down on "c"
  // stays on "c", and Up on "a" stays on "a".
  const Step steps[] = {
      {GDK_KEY_Down, "a"},  // nothing open: the first
      {GDK_KEY_Down, "b"}, {GDK_KEY_Down, "c"}, {GDK_KEY_Down, "c"},  // the last stays
      {GDK_KEY_Up, "b"},   {GDK_KEY_Up, "a"},   {GDK_KEY_Up, "a"},    // the first stays
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(press(s.key, kAltMask));
    EXPECT_EQ(scope().read(openConversationIdProvider), s.opens);
  }
  // A filter that hides the open conversation: the first of what is listed.
  fixture_.storeConversations({"x", "y"}, R"(["VIP"])");
  // "c" lacks the VIP label, so it drops out of the list once the filter is set. With no position
  // to step from, even Up goes to the first listed one, "x".
  scope().set(openConversationIdProvider, std::string("c"));
  scope().set(selectedLabelProvider, std::string("VIP"));
  fixture_.waitForListed({"x", "y"});
  ASSERT_TRUE(press(GDK_KEY_Up, kAltMask));
  EXPECT_EQ(scope().read(openConversationIdProvider), "x");
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::chats);
}

// The second Escape is the important one: with the panel already closed, the key has nothing left
// to close and must not fall through to the open conversation. The id "a" needs no stored row, as
// only the holder's value is compared.
TEST_F(ShortcutsTest, EscapeClosesOnlyTheInfoPanel) {
  scope().set(openConversationIdProvider, std::string("a"));
  scope().set(infoPanelOpenProvider, true);
  ASSERT_TRUE(press(GDK_KEY_Escape));
  EXPECT_FALSE(scope().read(infoPanelOpenProvider));
  EXPECT_EQ(scope().read(openConversationIdProvider), "a");
  ASSERT_TRUE(press(GDK_KEY_Escape));
  EXPECT_FALSE(scope().read(infoPanelOpenProvider));
  EXPECT_EQ(scope().read(openConversationIdProvider), "a");
}

// Keep on top lives in the root scope, not in the account's, so its value is read first instead of
// assumed. Two presses bring it back, and after each one the holder and the stored app state must
// agree.
TEST_F(ShortcutsTest, ControlShiftPTwiceRestoresKeepOnTop) {
  Scope& root = core::rootScope();
  const bool before = root.read(core::keepOnTopProvider);
  ASSERT_TRUE(press(GDK_KEY_p, mods({kCtrl, kShiftMask})));
  EXPECT_EQ(root.read(core::keepOnTopProvider), !before);
  EXPECT_EQ(fixture_.appState->alwaysOnTop(), !before);
  ASSERT_TRUE(press(GDK_KEY_p, mods({kSuper, kShiftMask})));
  EXPECT_EQ(root.read(core::keepOnTopProvider), before);
  EXPECT_EQ(fixture_.appState->alwaysOnTop(), before);
}

TEST_F(ShortcutsTest, KeysOfAFocusedControlStayThere) {
  // Typing goes into the entry, and digits switch nothing.
  ASSERT_TRUE(qv::test::typeText(*entry_, "15"));
  EXPECT_EQ(entry_->get_text(), "15");
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::chats);

  // A key the control handles itself never reaches the layer...
  auto handled = entry_->signal_key_press_event().connect(
      [](GdkEventKey* event) { return event->hardware_keycode != 0 && (event->state & GDK_CONTROL_MASK); }, false);
  // The handler was connected with false as its last argument, so it runs before the entry's
  // default one, and returning true for a key with Control stops the event there. Both halves send
  // the same key, so the handler is the only difference.
  ASSERT_TRUE(qv::test::pressKey(*entry_, GDK_KEY_5, mods({kCtrl, kShiftMask})));
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::chats);
  handled.disconnect();
  // ...while one it leaves alone does.
  ASSERT_TRUE(qv::test::pressKey(*entry_, GDK_KEY_5, mods({kCtrl, kShiftMask})));
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::tasks);
}

TEST_F(ShortcutsTest, ADialogOnTopKeepsItsKeys) {
  ASSERT_TRUE(press(GDK_KEY_k, kCtrl));
  Gtk::Widget* search = nullptr;
  // The condition also stores the widget it finds, so search is set whenever the wait succeeds.
  ASSERT_TRUE(qv::test::waitUntil([&] { return (search = qv::test::findByName(nullptr, "Tìm kiếm")) != nullptr; }));
  auto* dialog = dynamic_cast<Gtk::Window*>(search->get_toplevel());
  ASSERT_NE(dialog, nullptr);
  // The rest proves something only if the dialog is a window of its own; keys sent to the shell's
  // window would reach the layer.
  ASSERT_NE(dialog, &window());

  // Opens the panel behind the dialog, so that an Escape leaking through to the shell would
  // visibly close it.
  scope().set(infoPanelOpenProvider, true);
  ASSERT_TRUE(qv::test::pressKey(*dialog, GDK_KEY_5, mods({kCtrl, kShiftMask})));
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::chats);
  ASSERT_TRUE(qv::test::pressKey(*dialog, GDK_KEY_Escape));
  EXPECT_TRUE(scope().read(infoPanelOpenProvider)) << "Escape closed the dialog, not the panel";
  EXPECT_TRUE(qv::test::waitUntil([&] { return qv::test::findByName(nullptr, "Tìm kiếm") == nullptr; }));

  // Back in the shell the bindings work again.
  ASSERT_TRUE(press(GDK_KEY_Escape));
  EXPECT_FALSE(scope().read(infoPanelOpenProvider));
}

}  // namespace
}  // namespace qv::shell
