#include "app/core/core_stuck_key_guard.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace qv::core {
namespace {

// A stand-in for the toolkit behind the guard: records what reaches it and keeps its own queue
// and pressed map exactly as the toolkit's key-event manager does.
struct ToolkitSide {
  HardwareKeyboard keyboard;
  KeyEventManager manager{keyboard};
  std::vector<KeyData> received;

  bool onKeyData(const KeyData& d) {
    received.push_back(d);
    return manager.handleKeyData(d);
  }
  Json onRaw(const Json& m) { return manager.handleRawKeyMessage(m); }
};

struct Fixture : ::testing::Test {
  ToolkitSide toolkit;
  StuckKeyGuard guard{[this](std::uint64_t p) { return toolkit.keyboard.lookUpLayout(p); }};

  bool key(KeyKind kind, std::uint64_t physical, std::uint64_t logical) {
    KeyData d;
    d.kind = kind;
    d.physical = physical;
    d.logical = logical;
    d.timestampUs = 1000;
    return guard.filterKeyData(d, [this](const KeyData& r) { return toolkit.onKeyData(r); });
  }
  Json raw(const char* type, std::uint64_t physical, bool dispatch = true) {
    Json m = {{"type", type}, {"scanCode", physical}, {"keyCode", 97}, {"dispatch", dispatch}};
    return guard.filterRawMessage(m, [this](const Json& message) { return toolkit.onRaw(message); });
  }
  // One whole transition as the engine delivers it: record first, then the raw message.
  void press(std::uint64_t physical, std::uint64_t logical) {
    key(KeyKind::down, physical, logical);
    raw("keydown", physical);
  }
  void release(std::uint64_t physical, std::uint64_t logical) {
    key(KeyKind::up, physical, logical);
    raw("keyup", physical);
  }
};

TEST_F(Fixture, KeyUpForAKeyNotHeldIsDroppedAndTheKeyKeepsWorking) {
  EXPECT_FALSE(key(KeyKind::up, 38, 'a'));
  raw("keyup", 38);
  EXPECT_TRUE(toolkit.received.empty());

  press(38, 'a');
  EXPECT_EQ(toolkit.keyboard.lookUpLayout(38), std::optional<std::uint64_t>('a'));
  release(38, 'a');
  EXPECT_FALSE(toolkit.keyboard.lookUpLayout(38).has_value());
  ASSERT_EQ(toolkit.received.size(), 2u);
  EXPECT_EQ(toolkit.received[0].kind, KeyKind::down);
  EXPECT_EQ(toolkit.received[1].kind, KeyKind::up);
}

TEST_F(Fixture, RepeatOfAKeyNotHeldIsDropped) {
  EXPECT_FALSE(key(KeyKind::repeat, 40, 'd'));
  EXPECT_TRUE(toolkit.received.empty());
}

TEST_F(Fixture, SecondKeyDownOfAHeldKeyReachesTheToolkitAsDownSynthesizedUpDown) {
  press(50, 'x');
  press(50, 'x');
  ASSERT_EQ(toolkit.received.size(), 3u);
  EXPECT_EQ(toolkit.received[0].kind, KeyKind::down);
  EXPECT_FALSE(toolkit.received[0].synthesized);
  EXPECT_EQ(toolkit.received[1].kind, KeyKind::up);
  EXPECT_TRUE(toolkit.received[1].synthesized);
  EXPECT_EQ(toolkit.received[1].logical, 'x');
  EXPECT_EQ(toolkit.received[1].timestampUs, 1000);
  EXPECT_EQ(toolkit.received[1].device, QV_KEY_DEVICE_KEYBOARD);
  EXPECT_EQ(toolkit.received[2].kind, KeyKind::down);
  EXPECT_FALSE(toolkit.received[2].synthesized);
  // The toolkit saw a consistent sequence: the key is held once.
  EXPECT_EQ(toolkit.keyboard.lookUpLayout(50), std::optional<std::uint64_t>('x'));
}

TEST_F(Fixture, UpOfAHeldKeyCarriesTheLogicalKeyThatWentDown) {
  press(24, 'q');
  key(KeyKind::up, 24, 'Q');  // the layout changed while the key was held
  ASSERT_EQ(toolkit.received.size(), 2u);
  EXPECT_EQ(toolkit.received[1].logical, 'q');
}

TEST_F(Fixture, QueuedRecordsCountUntilTheirRawMessage) {
  // Two records before any raw message: the second down must see the first as held.
  key(KeyKind::down, 60, 'z');
  key(KeyKind::down, 60, 'z');
  ASSERT_EQ(toolkit.received.size(), 3u);
  EXPECT_TRUE(toolkit.received[1].synthesized);
  EXPECT_EQ(guard.queue().size(), toolkit.manager.queuedRecords());
  raw("keydown", 60);
  EXPECT_TRUE(guard.queue().empty());
  EXPECT_EQ(toolkit.manager.queuedRecords(), 0u);
}

TEST_F(Fixture, SynthesizedRecordWithAnEmptyQueueIsNotMirrored) {
  press(70, 'k');
  ASSERT_TRUE(guard.queue().empty());
  key(KeyKind::down, 70, 'k');  // synthesized up dispatched at once, then the down queued
  EXPECT_EQ(guard.queue().size(), 1u);
  EXPECT_EQ(toolkit.manager.queuedRecords(), 1u);
}

TEST_F(Fixture, RawKeyUpOfASkippedKeyDownKeepsTheQueue) {
  raw("keydown", 80, /*dispatch=*/false);
  EXPECT_EQ(guard.skipped().count(80), 1u);
  key(KeyKind::down, 81, 'm');
  raw("keyup", 80);
  EXPECT_EQ(guard.skipped().count(80), 0u);
  EXPECT_EQ(guard.queue().size(), 1u);  // not dispatched: the mirror keeps the record
}

TEST_F(Fixture, UnparsableRawMessageCountsAsDispatched) {
  key(KeyKind::down, 90, 'p');
  Json answer = guard.filterRawMessage(Json("garbage"), [](const Json&) {
    return Json{{"handled", true}};
  });
  EXPECT_EQ(answer, (Json{{"handled", true}}));
  EXPECT_TRUE(guard.queue().empty());
}

TEST_F(Fixture, ManagerFailureEmptiesTheQueueAndAnswersNotHandled) {
  key(KeyKind::down, 91, 'o');
  Json answer = guard.filterRawMessage(
      Json{{"type", "keydown"}, {"scanCode", 91}},
      [](const Json&) -> Json { throw std::runtime_error("boom"); });
  EXPECT_EQ(answer, (Json{{"handled", false}}));
  EXPECT_TRUE(guard.queue().empty());
}

TEST_F(Fixture, EmptyRecordsPassUnchanged) {
  KeyData empty;
  empty.kind = KeyKind::up;
  guard.filterKeyData(empty, [this](const KeyData& r) { return toolkit.onKeyData(r); });
  ASSERT_EQ(toolkit.received.size(), 1u);
  EXPECT_EQ(toolkit.received[0], empty);
}

}  // namespace
}  // namespace qv::core
