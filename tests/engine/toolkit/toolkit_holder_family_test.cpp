// Holder families: one holder per key, computed with its key, kept per scope like any holder.
#include "engine/toolkit/toolkit_holder_family.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/toolkit/toolkit_scope.h"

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

}  // namespace
}  // namespace qv
