/*
 * Checks how a Scope computes, shares, refreshes and drops the values of holders. The holders are
 * constant descriptions that several tests can use, while the values live in the scopes a test
 * builds, so a change made in one test is not seen by another. A typical test listens or reads,
 * changes a holder, then compares what was heard or how often a factory ran. Child scopes with
 * overrides show in which scope a value is kept. Listeners and factories capture locals by
 * reference, so those are declared before the scope that may call them.
 */
#include "engine/toolkit/toolkit_scope.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_errors.h"

namespace qv {
namespace {

const StateHolder<int> countProvider{"countProvider", 0};
const StateHolder<std::string> themeProvider{"themeProvider", "light"};
// Has neither an initial value nor a factory: a scope must override it before it, or anything that
// watches it, can be read.
const Holder<std::string> sessionProvider{"sessionProvider"};
const Holder<bool> countIsEvenProvider{"countIsEvenProvider",
                                       [](Ref& ref) { return ref.watch(countProvider) % 2 == 0; }};
const Holder<std::string> greetingProvider{
    "greetingProvider", [](Ref& ref) { return "xin chào " + ref.watch(sessionProvider); }};

// Collects errors the toolkit reports while a test runs.
class ErrorCatcher {
 public:
  ErrorCatcher() {
    // The hook captures this object's address, so the catcher must not be copied or moved while
    // installed. The hook it replaced is put back at the end, so nested catchers have to end in
    // reverse order.
    previous_ = setToolkitErrorHook([this](const ToolkitError& error) { errors.push_back(error); });
  }
  ~ErrorCatcher() { setToolkitErrorHook(previous_); }
  std::vector<ToolkitError> errors;

 private:
  ToolkitErrorHook previous_;
};

TEST(ScopeValues, ListenersHearOnlyRealChanges) {
  Scope root;
  std::vector<int> heard;
  auto subscription = root.listen(countProvider, [&](const int& value) { heard.push_back(value); });
  root.set(countProvider, 1);
  // Equal to the current value, so nobody is told. The same holds for the last set to 3, because
  // the update has already made 1 + 2 = 3.
  root.set(countProvider, 1);
  root.update(countProvider, [](int value) { return value + 2; });
  root.set(countProvider, 3);
  EXPECT_EQ(heard, (std::vector<int>{1, 3}));
  EXPECT_EQ(root.read(countProvider), 3);
  subscription.cancel();
  root.set(countProvider, 4);
  EXPECT_EQ(heard, (std::vector<int>{1, 3}));
}

TEST(ScopeValues, DerivedListenersHearOnlyWhenTheResultChanged) {
  Scope root;
  std::vector<bool> heard;
  auto subscription = root.listen(countIsEvenProvider, [&](const bool& even) { heard.push_back(even); });
  // The count starts at 0, which is even. 2 and 4 leave the result true, 5 turns it false, 7
  // leaves it false and 8 turns it true: five changes, two calls.
  for (int value : {2, 4, 5, 7, 8}) root.set(countProvider, value);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST(ScopeDerived, RecomputesWhenAWatchedHolderChangesAndOnlyWhenRead) {
  const StateHolder<int> base{"base", 1};
  const StateHolder<int> unrelated{"unrelated", 0};
  int runs = 0;
  const Holder<int> tripled{"tripled", [&](Ref& ref) {
                              ++runs;
                              // A plain read makes no dependency, so setting this holder later
                              // does not make the result stale.
                              ref.read(unrelated);  // read, not watched
                              return ref.watch(base) * 3;
                            }};
  Scope root;
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(root.read(tripled), 3);
  EXPECT_EQ(root.read(tripled), 3);
  EXPECT_EQ(runs, 1);
  root.set(unrelated, 5);
  // With no listener, both changes only leave the result out of date. The next read computes once
  // from the last value, 4 * 3 = 12, and the value for 2 is never computed.
  root.set(base, 2);
  root.set(base, 4);
  EXPECT_EQ(runs, 1) << "nobody listens: computed at the next read";
  EXPECT_EQ(root.read(tripled), 12);
  EXPECT_EQ(runs, 2);
}

TEST(ScopeDerived, DiamondIsToldOnceWithSettledValues) {
  const StateHolder<int> source{"source", 1};
  const Holder<int> left{"left", [&](Ref& ref) { return ref.watch(source) + 1; }};
  const Holder<int> right{"right", [&](Ref& ref) { return ref.watch(source) * 10; }};
  const Holder<int> sum{"sum", [&](Ref& ref) { return ref.watch(left) + ref.watch(right); }};
  Scope root;
  std::vector<int> heard;
  auto subscription = root.listen(sum, [&](const int& value) { heard.push_back(value); });
  // The sum goes from 2 + 10 = 12 to 3 + 20 = 23. Telling the listener after only one side was
  // recomputed would let it hear a mixed value such as 3 + 10 = 13.
  root.set(source, 2);
  EXPECT_EQ(heard, (std::vector<int>{23}));
}

TEST(ScopeDerived, ListenerMayChangeOtherHoldersWhileBeingTold) {
  const StateHolder<int> mirror{"mirror", 0};
  Scope root;
  std::vector<int> mirrored;
  // Sets a second holder while the first change is still being delivered. The nested change must
  // reach its own listener too, here with 4 * 2 = 8.
  auto copy = root.listen(countProvider, [&](const int& value) { root.set(mirror, value * 2); });
  auto watch = root.listen(mirror, [&](const int& value) { mirrored.push_back(value); });
  root.set(countProvider, 4);
  EXPECT_EQ(mirrored, (std::vector<int>{8}));
}

TEST(ScopeRootOnly, ReadingWithoutOverrideNamesTheHolder) {
  Scope root;
  Scope account(root);
  struct Case {
    const char* what;
    std::function<void()> read;
  };
  // The derived cases read a holder that does have a factory; the error must pass through that
  // factory unchanged and still name the holder that lacks a value.
  const Case cases[] = {
      {"root", [&] { root.read(sessionProvider); }},
      {"account", [&] { account.read(sessionProvider); }},
      {"derived in root", [&] { root.read(greetingProvider); }},
      {"derived in account", [&] { account.read(greetingProvider); }},
      {"listen", [&] { root.listen(sessionProvider, [](const std::string&) {}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.read();
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
      EXPECT_STREQ(error.what(), "sessionProvider phải được override");
    }
  }
}

TEST(ScopeOverrides, AccountOverridesWhatTheRootSupplies) {
  Scope root({override(sessionProvider, "root")});
  Scope first(root, {override(sessionProvider, "an"), override(themeProvider, "dark")});
  Scope second(root, {override(sessionProvider, "bình")});

  EXPECT_EQ(root.read(greetingProvider), "xin chào root");
  EXPECT_EQ(first.read(greetingProvider), "xin chào an");
  EXPECT_EQ(second.read(greetingProvider), "xin chào bình");
  EXPECT_EQ(first.read(themeProvider), "dark");
  EXPECT_EQ(second.read(themeProvider), "light") << "not overridden: the root's";
  // An overridden settable holder is set in the overriding scope only.
  first.set(themeProvider, "sepia");
  EXPECT_EQ(root.read(themeProvider), "light");
  // The second scope has no override for the theme, so it follows the root's later changes, while
  // the first keeps its own value.
  root.set(themeProvider, "dark");
  EXPECT_EQ(second.read(themeProvider), "dark");
  EXPECT_EQ(first.read(themeProvider), "sepia");
}

TEST(ScopeOverrides, DerivedFromRootHoldersIsSharedAndFromOverridesIsPerScope) {
  const StateHolder<int> rootSetting{"rootSetting", 7};
  const Holder<int> settingOverride{"settingOverride"};
  int sharedRuns = 0;
  // The value is a shared pointer, so comparing addresses tells one shared computation from two
  // equal ones.
  const Holder<std::shared_ptr<int>> sharedObject{"sharedObject", [&](Ref& ref) {
                                                    ++sharedRuns;
                                                    return std::make_shared<int>(ref.watch(rootSetting));
                                                  }};
  const Holder<int> perScope{"perScope", [&](Ref& ref) { return ref.watch(settingOverride) + 1; }};

  Scope root({override(settingOverride, 10)});
  Scope account(root, {override(settingOverride, 20)});
  // Read from the account first: still kept once, in the root.
  auto fromAccount = account.read(sharedObject);
  auto fromRoot = root.read(sharedObject);
  EXPECT_EQ(fromAccount.get(), fromRoot.get());
  EXPECT_EQ(sharedRuns, 1);

  // Read from the root first: the account does not take the root's value.
  EXPECT_EQ(root.read(perScope), 11);
  EXPECT_EQ(account.read(perScope), 21);
}

TEST(ScopeOverrides, KeepLocalGivesEachScopeItsOwnSettableHolder) {
  Scope root;
  // keepLocal gives no value: the holder starts from its own initial value, 0, in each of these
  // scopes.
  Scope first(root, {keepLocal(countProvider)});
  Scope second(root, {keepLocal(countProvider)});
  first.set(countProvider, 5);
  EXPECT_EQ(first.read(countProvider), 5);
  EXPECT_EQ(second.read(countProvider), 0);
  EXPECT_EQ(root.read(countProvider), 0);
  EXPECT_FALSE(first.read(countIsEvenProvider)) << "derived from a local holder: per scope";
  EXPECT_TRUE(second.read(countIsEvenProvider));
}

TEST(ScopeOverrides, OverrideWithAnotherFactory) {
  Scope root;
  Scope account(root, {overrideWith(countIsEvenProvider, [](Ref& ref) { return ref.watch(countProvider) > 100; })});
  root.set(countProvider, 200);
  EXPECT_TRUE(root.read(countIsEvenProvider));
  EXPECT_TRUE(account.read(countIsEvenProvider));
  // 200 satisfies both factories, so it cannot tell them apart. 2 can: it is even, but not above
  // 100, so false shows that the replacement ran. It also shows that the replacement follows the
  // root's count, which the account does not override.
  root.set(countProvider, 2);
  EXPECT_FALSE(account.read(countIsEvenProvider));
}

TEST(ScopeRefresh, InvalidateRecomputesDerivedAndResetsSettable) {
  // A plain variable that no holder watches, so changing it makes nothing stale; the factory sees
  // the new number only when something asks for a recomputation.
  int external = 1;
  const Holder<int> snapshot{"snapshot", [&](Ref&) { return external; }};
  Scope root;
  std::vector<int> heard;
  auto subscription = root.listen(snapshot, [&](const int& value) { heard.push_back(value); });
  root.invalidate(snapshot);
  EXPECT_TRUE(heard.empty()) << "same value: nobody is told";
  external = 2;
  root.invalidate(snapshot);
  EXPECT_EQ(heard, (std::vector<int>{2}));
  external = 3;
  // refresh recomputes and hands back the new value in one call.
  EXPECT_EQ(root.refresh(snapshot), 3);

  root.set(countProvider, 9);
  // A settable holder has no factory to run again, so invalidating it drops the 9 and brings back
  // the initial 0.
  root.invalidate(countProvider);
  EXPECT_EQ(root.read(countProvider), 0);
}

TEST(ScopeRefresh, DisposersRunBeforeRecomputingAndOnDispose) {
  std::vector<std::string> events;
  const Holder<int> poller{"poller", [&](Ref& ref) {
                             int count = ref.watch(countProvider);
                             events.push_back("start " + std::to_string(count));
                             // The count is copied because it is a local of this run and the
                             // disposer is called later; the copy also makes each "stop" name the
                             // run it belongs to. The event list is captured by reference and
                             // outlives the scope.
                             ref.onDispose([&events, count] { events.push_back("stop " + std::to_string(count)); });
                             return count;
                           }};
  {
    Scope root;
    root.read(poller);
    root.set(countProvider, 1);
    // The disposer of the old run comes before the new factory call, so two runs of one holder do
    // not overlap: "stop 0" stands ahead of "start 1".
    root.read(poller);
    EXPECT_EQ(events, (std::vector<std::string>{"start 0", "stop 0", "start 1"}));
  }
  EXPECT_EQ(events.back(), "stop 1") << "disposing the scope stops the last computation";
}

TEST(ScopeErrors, FailedFactoryIsRethrownUntilADependencyChanges) {
  const StateHolder<int> divisor{"divisor", 0};
  int runs = 0;
  const Holder<int> quotient{"quotient", [&](Ref& ref) {
                               ++runs;
                               int d = ref.watch(divisor);
                               if (d == 0) throw std::runtime_error("chia cho 0");
                               return 12 / d;
                             }};
  ErrorCatcher catcher;
  Scope root;
  int anyCalls = 0;
  std::vector<int> heard;
  // The factory throws on this first run, yet listening does not throw. The failure is kept and
  // both reads below rethrow it, which is why the factory has run only once.
  auto typed = root.listen(quotient, [&](const int& value) { heard.push_back(value); });
  EXPECT_THROW(root.read(quotient), std::runtime_error);
  EXPECT_THROW(root.read(quotient), std::runtime_error);
  EXPECT_EQ(runs, 1);
  auto any = root.listenAny(quotient, [&] { ++anyCalls; });
  // 12 / 4 = 3: a change of the watched divisor clears the kept failure, and both kinds of
  // listener are told.
  root.set(divisor, 4);
  EXPECT_EQ(heard, (std::vector<int>{3}));
  EXPECT_EQ(anyCalls, 1);
  // There is no value to pass to the typed listener, so only the untyped one is called.
  root.set(divisor, 0);
  EXPECT_EQ(anyCalls, 2) << "views hear of the failure and rebuild";
  EXPECT_EQ(heard, (std::vector<int>{3}));
  any.cancel();
  root.set(divisor, 6);
  // The untyped listener is gone, so this failure would otherwise go unnoticed. It is the single
  // report expected: neither the first failure nor the one heard by the untyped listener was
  // reported.
  root.set(divisor, 0);
  ASSERT_EQ(catcher.errors.size(), 1u) << "with only typed listeners the failure is reported";
  EXPECT_EQ(catcher.errors[0].library, "state holders");
  EXPECT_NE(catcher.errors[0].exception.find("chia cho 0"), std::string::npos);
}

TEST(ScopeErrors, HolderWatchingItselfFails) {
  const Holder<int>* self = nullptr;
  const Holder<int> loop{"loop", [&](Ref& ref) { return ref.watch(*self) + 1; }};
  // The factory needs its own holder, which has no address to give until it exists. It goes
  // through this pointer, which must be set before the first read runs the factory.
  self = &loop;
  Scope root;
  // The cycle must end in an exception and not in endless recursion.
  EXPECT_THROW(root.read(loop), std::logic_error);
}

TEST(ScopeDispose, ListenersAreNeverCalledAgainAndReadsFail) {
  Scope root;
  // Held by pointer so that it can be destroyed at a chosen moment, after its parent was disposed.
  // The vector is spelled out because make_unique cannot deduce a type from a braced list.
  auto account = std::make_unique<Scope>(root, std::vector<HolderOverride>{keepLocal(countProvider)});
  int rootCalls = 0;
  int accountCalls = 0;
  auto rootSubscription = root.listen(countIsEvenProvider, [&](const bool&) { ++rootCalls; });
  auto accountSubscription = account->listen(countProvider, [&](const int&) { ++accountCalls; });
  auto derivedInAccount = account->listen(countIsEvenProvider, [&](const bool&) { ++accountCalls; });

  root.dispose();  // disposes the account too
  EXPECT_TRUE(account->disposed());
  EXPECT_THROW(root.read(countProvider), std::logic_error);
  EXPECT_THROW(account->set(countProvider, 1), std::logic_error);
  EXPECT_EQ(rootCalls + accountCalls, 0);
  accountSubscription.cancel();  // dropping a subscription of a disposed scope is harmless
  account.reset();
}

TEST(ScopeDispose, DisposingAnAccountLeavesTheRootWorking) {
  Scope root({override(sessionProvider, "root")});
  int accountCalls = 0;
  {
    Scope account(root, {override(sessionProvider, "an")});
    // Nothing under this holder is overridden, so its value is kept in the root while the listener
    // belongs to the account. Disposing the account has to detach that listener even though the
    // subscription still exists.
    auto subscription = account.listen(countIsEvenProvider, [&](const bool&) { ++accountCalls; });
    account.dispose();
    // 0 to 1 changes the result from true to false, so a listener left behind would be called
    // here.
    root.set(countProvider, 1);
  }
  root.set(countProvider, 2);
  EXPECT_EQ(accountCalls, 0);
  EXPECT_EQ(root.read(greetingProvider), "xin chào root");
  EXPECT_TRUE(root.read(countIsEvenProvider));
}

// A loader that answers later: the test holds the emitters it was given.
std::vector<std::function<void(std::string)>> pendingAnswers;
// Each run stores a new emitter, as if it had started a load. Until that emitter is used the value
// is the one from the run before, or "loading" on the first run.
const Holder<std::string> lateAnswerProvider{"lateAnswerProvider", [](Ref& ref) {
                                               ref.watch(countProvider);
                                               pendingAnswers.push_back(ref.emitter<std::string>());
                                               return ref.previous<std::string>().value_or("loading");
                                             }};
const Holder<std::string> shoutedAnswerProvider{
    "shoutedAnswerProvider", [](Ref& ref) { return ref.watch(lateAnswerProvider) + "!"; }};

TEST(ScopeLateValues, AnswerReachesListenersAndDependentsAndStaleAnswersAreDropped) {
  // The list lives at file level and outlasts a test, so it is emptied to make index 0 this test's
  // first load.
  pendingAnswers.clear();
  Scope root;
  std::vector<std::string> heard;
  auto subscription = root.listen(shoutedAnswerProvider, [&](const std::string& value) { heard.push_back(value); });
  EXPECT_EQ(root.read(shoutedAnswerProvider), "loading!");
  ASSERT_EQ(pendingAnswers.size(), 1u);
  // The emitter replaces the holder's value from outside the factory, and what watches it is
  // recomputed: the listener hears "first!".
  pendingAnswers[0]("first");
  EXPECT_EQ(root.read(lateAnswerProvider), "first");
  // A reload keeps the previous value until its own answer comes; the older load's answer is dropped.
  root.set(countProvider, 1);
  ASSERT_EQ(pendingAnswers.size(), 2u);
  EXPECT_EQ(root.read(lateAnswerProvider), "first");
  // This emitter belongs to a run that has been replaced, so its value is ignored. The reload
  // itself was not heard either, because "first!" stayed the same.
  pendingAnswers[0]("too late");
  EXPECT_EQ(root.read(lateAnswerProvider), "first");
  pendingAnswers[1]("second");
  EXPECT_EQ(heard, (std::vector<std::string>{"first!", "second!"}));
  root.dispose();
  pendingAnswers[1]("after dispose");  // nothing happens
}

}  // namespace
}  // namespace qv
