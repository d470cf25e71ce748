// The weak-PIN rule and the texts of wrong entries and waits.
#include <gtest/gtest.h>

#include "app/security/security_pin_rules.h"

namespace qv::security {
namespace {

// Runs the PIN rule and message functions over tables of inputs, with no window, clock or state
// file. The first test covers which PINs count as weak, the second the texts for wrong entries and
// waits.
TEST(PinRulesTest, WeakPinsAreRepeatsAndRunsWithoutWrapAround) {
  struct Case {
    const char* pin;
    bool weak;
  } cases[] = {
      {"1234", true},   {"9876", true},   {"111111", true}, {"0000", true},   {"123456", true},
      {"456789", true}, {"3210", true},   {"987654", true}, {"0123", true},   {"543210", true},
      {"8901", false},  {"890123", false}, {"9012", false}, {"1357", false},  {"121212", false},
      {"2580", false},  {"1123", false},  {"112233", false}, {"0987", false}, {"135790", false},
  };
  // A run moves by one in a single direction through the whole PIN: "3210" is weak, but "8901" and
  // "0987" are not, as 9 and 0 are not neighbours. A repeat is one digit throughout, so "112233"
  // passes.
  for (const Case& c : cases) EXPECT_EQ(isWeakPin(c.pin), c.weak) << c.pin;
}

TEST(PinRulesTest, WrongEntryAndWaitTexts) {
  EXPECT_EQ(wrongPinMessage(4), "Mã PIN không đúng · còn 4 lần thử");
  EXPECT_EQ(wrongPinMessage(1), "Mã PIN không đúng · còn 1 lần thử");
  // With no tries left, or a count below zero, the text is empty.
  EXPECT_EQ(wrongPinMessage(0), "");
  EXPECT_EQ(wrongPinMessage(-3), "");

  struct Case {
    std::int64_t remainingMs;
    const char* lock;
    const char* setup;
  } cases[] = {
      {30000, "Nhập sai nhiều lần — thử lại sau 30 giây", "Sai nhiều lần — thử lại sau 30 giây."},
      {29999, "Nhập sai nhiều lần — thử lại sau 29 giây", "Sai nhiều lần — thử lại sau 29 giây."},
      {59999, "Nhập sai nhiều lần — thử lại sau 59 giây", "Sai nhiều lần — thử lại sau 59 giây."},
      {60000, "Nhập sai nhiều lần — thử lại sau 1:00", "Sai nhiều lần — thử lại sau 60 giây."},
      {119000, "Nhập sai nhiều lần — thử lại sau 1:59", "Sai nhiều lần — thử lại sau 119 giây."},
      {245000, "Nhập sai nhiều lần — thử lại sau 4:05", "Sai nhiều lần — thử lại sau 245 giây."},
      {899999, "Nhập sai nhiều lần — thử lại sau 14:59", "Sai nhiều lần — thử lại sau 899 giây."},
      {1, "Nhập sai nhiều lần — thử lại sau 0 giây", "Sai nhiều lần — thử lại sau 0 giây."},
  };
  // Both texts drop the part second: 29999 ms reads 29 and 1 ms reads 0. From 60000 ms the lock
  // text changes to minutes with two-digit seconds, so 245000 ms is 4:05, while the set-up text
  // stays at 245 seconds.
  for (const Case& c : cases) {
    EXPECT_EQ(lockWaitText(c.remainingMs), c.lock) << c.remainingMs;
    EXPECT_EQ(setupWaitText(c.remainingMs), c.setup) << c.remainingMs;
  }
}

}  // namespace
}  // namespace qv::security
