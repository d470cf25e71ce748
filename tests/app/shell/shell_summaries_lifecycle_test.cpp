// The application's lifecycle state as a real window's focus reports it, and the refresh it
// triggers, under Xvfb.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <utility>
#include <vector>

#include "app/session/session_holders.h"
#include "app/shell/shell_resume_refresh.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::shell {
namespace {

// Moves the focus between two real windows and follows the state to inactive and back to resumed.
// The account here has no session: the test needs only its counters and marks. Each wait for a
// state comes before the counter is read, because the window system reports focus changes later
// than the call that causes them.
class WindowLifecycleTest : public qv::test::UiTest {};

TEST_F(WindowLifecycleTest, FocusLeavingAndComingBackReportsInactiveThenResumedAndRefreshesOnce) {
  Subscription following = followWindowLifecycle(window());
  std::vector<HolderOverride> overrides = shellAccountLocals();
  overrides.push_back(override(session::sessionProvider, nullptr));
  Scope root;
  Scope account(root, std::move(overrides));
  Subscription service = account.listen(resumeRefreshProvider, [](const int&) {});
  window().present();
  ASSERT_TRUE(qv::test::waitUntil([] { return appLifecycleState().value() == AppLifecycleState::resumed; }));

  // The mark is set before the focus leaves, as when a link is opened. Returning consumes it and
  // raises the documents counter from 0 to 1.
  setResumeMark(account, ResumeMark::googleConnections);
  Gtk::Window browser;
  browser.set_default_size(300, 200);
  browser.show();
  browser.present();
  ASSERT_TRUE(qv::test::waitUntil([] { return appLifecycleState().value() == AppLifecycleState::inactive; }));
  EXPECT_EQ(account.read(documentsRefreshProvider), 0) << "nothing happens while away";

  window().present();
  ASSERT_TRUE(qv::test::waitUntil([] { return appLifecycleState().value() == AppLifecycleState::resumed; }));
  EXPECT_EQ(account.read(documentsRefreshProvider), 1);
  EXPECT_FALSE(resumeMarkSet(account, ResumeMark::googleConnections));

  // A second trip without a new mark: the state changes just as before, but the counter stays at
  // 1.
  browser.present();
  ASSERT_TRUE(qv::test::waitUntil([] { return appLifecycleState().value() == AppLifecycleState::inactive; }));
  window().present();
  ASSERT_TRUE(qv::test::waitUntil([] { return appLifecycleState().value() == AppLifecycleState::resumed; }));
  EXPECT_EQ(account.read(documentsRefreshProvider), 1) << "one refresh per opened link";
}

}  // namespace
}  // namespace qv::shell
