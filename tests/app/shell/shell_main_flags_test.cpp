// The chats section's collapse flags against a real account database: loaded once per account
// scope, written back on each toggle, kept for the next account scope on the same database.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/shell/shell_pane_layout.h"
#include "tests/app/shell/shell_test_support.h"

namespace qv::shell {
namespace {

using test::ShellFixture;

class PaneFlagsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fixture_.openSession()); }

  // Another account scope over the same open session, as the root makes for each session.
  std::unique_ptr<Scope> freshScope() {
    std::vector<HolderOverride> overrides = shellAccountLocals();
    overrides.push_back(override(session::sessionProvider, fixture_.session.get()));
    return std::make_unique<Scope>(fixture_.root, std::move(overrides));
  }

  void store(const std::string& key, const std::string& value) {
    bool done = false;
    fixture_.database().settingsDao().write(key, value, [&](db::DbOutcome<store::Count> outcome) {
      EXPECT_TRUE(outcome.ok()) << outcome.error();
      done = true;
    });
    ASSERT_TRUE(qv::test::pumpUntil([&] { return done; }, nullptr, test::kWaitGuardSeconds));
  }

  std::optional<std::string> stored(const std::string& key) {
    std::optional<std::optional<std::string>> value;
    fixture_.database().settingsDao().read(key, [&](db::DbOutcome<store::OptText> outcome) {
      EXPECT_TRUE(outcome.ok()) << outcome.error();
      value = outcome.ok() ? outcome.value() : std::nullopt;
    });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return value.has_value(); }, nullptr, test::kWaitGuardSeconds));
    return value.value_or(std::nullopt);
  }

  // Waits until the database worker has answered everything asked of it so far: it answers one
  // client in order, so a read asked now comes back last.
  void settleDatabase() { stored("test.barrier"); }

  // Starts the load in scope and waits until the database has answered.
  ChatPaneLayout loadIn(Scope& scope) {
    ensureChatPaneFlagsLoaded(scope);
    settleDatabase();
    return scope.read(chatPaneLayoutProvider);
  }

  ShellFixture fixture_;
};

TEST_F(PaneFlagsTest, NothingStoredReadsAsNeitherCollapsed) {
  EXPECT_EQ(loadIn(*fixture_.scope), (ChatPaneLayout{false, false}));
}

TEST_F(PaneFlagsTest, OnlyTheTextOneReadsAsCollapsed) {
  struct Case {
    std::optional<std::string> sidebar;
    std::optional<std::string> list;
    ChatPaneLayout expected;
  } cases[] = {
      {"1", "0", {true, false}},   {"0", "1", {false, true}}, {"1", "1", {true, true}},
      {"yes", "true", {false, false}}, {" 1", "", {false, false}}, {std::nullopt, "1", {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sidebar.value_or("(none)") + " / " + c.list.value_or("(none)"));
    if (c.sidebar) store(kSidebarCollapsedKey, *c.sidebar);
    if (c.list) store(kListCollapsedKey, *c.list);
    auto scope = freshScope();
    EXPECT_EQ(scope->read(chatPaneLayoutProvider), (ChatPaneLayout{false, false})) << "before the load";
    EXPECT_EQ(loadIn(*scope), c.expected);
    scope->dispose();
  }
}

TEST_F(PaneFlagsTest, TogglesFlipOneFlagAndStoreIt) {
  Scope& scope = *fixture_.scope;
  loadIn(scope);
  toggleConversationList(scope);
  EXPECT_EQ(scope.read(chatPaneLayoutProvider), (ChatPaneLayout{false, true}));
  EXPECT_EQ(stored(kListCollapsedKey), "1");
  toggleInboxSidebar(scope);
  EXPECT_EQ(scope.read(chatPaneLayoutProvider), (ChatPaneLayout{true, true}));
  EXPECT_EQ(stored(kSidebarCollapsedKey), "1");
  toggleConversationList(scope);
  EXPECT_EQ(scope.read(chatPaneLayoutProvider), (ChatPaneLayout{true, false}));
  EXPECT_EQ(stored(kListCollapsedKey), "0");
  persistChatPaneFlag(scope, kSidebarCollapsedKey, false);
  EXPECT_EQ(stored(kSidebarCollapsedKey), "0");
}

TEST_F(PaneFlagsTest, TheLoadRunsOnceAndOverwritesAToggleMadeBeforeItFinished) {
  store(kSidebarCollapsedKey, "1");
  Scope& scope = *fixture_.scope;
  ensureChatPaneFlagsLoaded(scope);
  toggleConversationList(scope);  // the reads are under way
  EXPECT_EQ(scope.read(chatPaneLayoutProvider), (ChatPaneLayout{false, true}));
  settleDatabase();
  EXPECT_EQ(scope.read(chatPaneLayoutProvider), (ChatPaneLayout{true, false})) << "the stored values win";
  EXPECT_EQ(stored(kListCollapsedKey), "1") << "the toggle's write still happened";

  // Later uses in the same scope do not read again.
  toggleInboxSidebar(scope);
  ensureChatPaneFlagsLoaded(scope);
  settleDatabase();
  EXPECT_EQ(scope.read(chatPaneLayoutProvider), (ChatPaneLayout{false, false}));
}

TEST_F(PaneFlagsTest, AScopeDisposedBeforeTheAnswersGetsNothing) {
  store(kListCollapsedKey, "1");
  auto scope = freshScope();
  ensureChatPaneFlagsLoaded(*scope);
  scope->dispose();
  settleDatabase();  // the answers arrive for a scope that is gone
  EXPECT_EQ(loadIn(*fixture_.scope), (ChatPaneLayout{false, true}));
}

TEST_F(PaneFlagsTest, ANewAccountScopeStartsAtChatsWithNothingOpenAndTheStoredFlags) {
  Scope& first = *fixture_.scope;
  loadIn(first);
  toggleConversationList(first);
  toggleInboxSidebar(first);
  first.set(currentSectionProvider, core::NavSection::tasks);
  first.set(openConversationIdProvider, std::string("c1"));
  first.set(infoPanelOpenProvider, true);
  settleDatabase();

  // Close the session and open the account again: a new scope over the same database.
  fixture_.closeSession();
  ASSERT_TRUE(fixture_.openSession());
  Scope& second = *fixture_.scope;
  EXPECT_EQ(second.read(currentSectionProvider), core::NavSection::chats);
  EXPECT_EQ(second.read(openConversationIdProvider), std::nullopt);
  EXPECT_FALSE(second.read(infoPanelOpenProvider));
  EXPECT_EQ(loadIn(second), (ChatPaneLayout{true, true}));
}

TEST(PaneFlagsWithoutAccountTest, AScopeWithoutASessionKeepsItsFlagsAndWritesNothing) {
  Scope scope(shellAccountLocals());
  ensureChatPaneFlagsLoaded(scope);
  toggleConversationList(scope);
  EXPECT_EQ(scope.read(chatPaneLayoutProvider), (ChatPaneLayout{false, true}));
}

}  // namespace
}  // namespace qv::shell
