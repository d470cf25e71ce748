// Holder families: one holder per key, computed with its key, kept per scope like any holder.
#include "engine/toolkit/toolkit_holder_family.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_scope.h"
#include "tests/support/loop/test_loop.h"

namespace qv {
namespace {

const StateHolder<std::string> prefixProvider{"prefixProvider", "hội thoại "};
const Holder<std::string> accountProvider{"accountProvider"};
const HolderFamily<std::string> titleProvider{
    "titleProvider", [](Ref& ref, const std::string& id) { return ref.watch(prefixProvider) + id; }};
const HolderFamily<std::string> ownedTitleProvider{
    "ownedTitleProvider", [](Ref& ref, const std::string& id) { return ref.watch(accountProvider) + ":" + id; }};

TEST(HolderFamily, EachKeyHasItsOwnHolderComputedWithTheKey) {
  Scope root;
  EXPECT_EQ(&titleProvider("a"), &titleProvider("a"));
  EXPECT_NE(&titleProvider("a"), &titleProvider("b"));
  EXPECT_EQ(titleProvider("a").name(), "titleProvider(a)");
  EXPECT_EQ(root.read(titleProvider("a")), "hội thoại a");
  EXPECT_EQ(root.read(titleProvider("b")), "hội thoại b");

  std::string heard;
  auto subscription = root.listen(titleProvider("b"), [&](const std::string& value) { heard = value; });
  root.set(prefixProvider, "nhóm ");
  EXPECT_EQ(heard, "nhóm b");
  EXPECT_EQ(root.read(titleProvider("a")), "nhóm a");
}

TEST(HolderFamily, MembersFollowTheScopeOfWhatTheyWatch) {
  Scope root;
  Scope first(root, {override(accountProvider, std::string("u1"))});
  Scope second(root, {override(accountProvider, std::string("u2"))});
  EXPECT_EQ(first.read(ownedTitleProvider("c1")), "u1:c1");
  EXPECT_EQ(second.read(ownedTitleProvider("c1")), "u2:c1");
}

// What the members of the families below started and have not stopped, per member name.
std::map<std::string, int>& running() {
  static std::map<std::string, int> counts;
  return counts;
}

// The value each member had when it last computed.
std::map<std::string, std::string>& previousValues() {
  static std::map<std::string, std::string> values;
  return values;
}

// A member's computation that starts something until it is disposed (as a watched query).
std::string follow(Ref& ref, const std::string& name, std::string value) {
  ++running()[name];
  ref.onDispose([name] { --running()[name]; });
  previousValues()[name] = ref.previous<std::string>().value_or("");
  return value;
}

const HolderFamily<std::string> rowProvider{
    "rowProvider", [](Ref& ref, const std::string& id) { return follow(ref, "row " + id, ref.watch(prefixProvider) + id); },
    WhenUnheard::stop};
const HolderFamily<std::string> keptRowProvider{
    "keptRowProvider", [](Ref& ref, const std::string& id) { return follow(ref, "kept " + id, id); }};
// A stopping member made from another one: when nothing listens to it, both stop.
const HolderFamily<std::string> tileProvider{
    "tileProvider", [](Ref& ref, const std::string& id) { return follow(ref, "tile " + id, ref.watch(rowProvider(id))); },
    WhenUnheard::stop};
// A kept member made from a stopping one keeps it going.
const HolderFamily<std::string> keptTileProvider{
    "keptTileProvider", [](Ref& ref, const std::string& id) { return follow(ref, "kept tile " + id, ref.watch(rowProvider(id))); }};

TEST(HolderFamily, AStoppingMemberStopsOnceNothingListensAndComesBackWithItsValue) {
  running().clear();
  Scope root;
  std::vector<Subscription> tiles;
  for (const char* id : {"a", "b", "c"}) tiles.push_back(root.listenAny(rowProvider(id), [] {}));
  auto kept = root.listenAny(keptRowProvider("a"), [] {});
  EXPECT_EQ(running(), (std::map<std::string, int>{{"row a", 1}, {"row b", 1}, {"row c", 1}, {"kept a", 1}}));

  // A view built again drops its listener and listens again in the same turn: nothing stops.
  tiles[0] = Subscription();
  tiles[0] = root.listenAny(rowProvider("a"), [] {});
  qv::test::drainContext();
  EXPECT_EQ(running()["row a"], 1);

  tiles.clear();
  kept = Subscription();
  qv::test::drainContext();
  EXPECT_EQ(running(), (std::map<std::string, int>{{"row a", 0}, {"row b", 0}, {"row c", 0}, {"kept a", 1}}));

  // A change of what they watched recomputes none of them.
  root.set(prefixProvider, "nhóm ");
  EXPECT_EQ(running()["row a"], 0);
  // The next use computes it again, with the value it kept as the previous one.
  auto again = root.listenAny(rowProvider("a"), [] {});
  EXPECT_EQ(running()["row a"], 1);
  EXPECT_EQ(previousValues()["row a"], "hội thoại a");
  EXPECT_EQ(root.read(rowProvider("a")), "nhóm a");
  EXPECT_EQ(root.read(rowProvider("b")), "nhóm b") << "a read computes it too";
}

TEST(HolderFamily, AStoppingMemberGoesOnWhileAHolderThatListensWatchesIt) {
  running().clear();
  Scope root;
  auto tile = root.listenAny(tileProvider("a"), [] {});
  auto keptTile = root.listenAny(keptTileProvider("b"), [] {});
  EXPECT_EQ(running()["row a"], 1);
  EXPECT_EQ(running()["row b"], 1);
  qv::test::drainContext();
  EXPECT_EQ(running()["row a"], 1) << "tile a listens";

  tile = Subscription();
  keptTile = Subscription();
  qv::test::drainContext();
  EXPECT_EQ(running()["tile a"], 0);
  EXPECT_EQ(running()["row a"], 0) << "nothing watches it any more";
  EXPECT_EQ(running()["kept tile b"], 1);
  EXPECT_EQ(running()["row b"], 1) << "the kept tile still watches it";
}

TEST(HolderFamily, AScopeDisposedBeforeTheIdleLeavesNothingToStop) {
  running().clear();
  {
    Scope root;
    auto tile = root.listenAny(rowProvider("z"), [] {});
  }
  qv::test::drainContext();
  EXPECT_EQ(running()["row z"], 0);
}

}  // namespace
}  // namespace qv
