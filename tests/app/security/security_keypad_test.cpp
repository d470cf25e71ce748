// The PIN keypad in a real window: keys, keyboard, the completion pause and the shake.
#include <gdk/gdkkeysyms.h>

#include "app/security/security_pin_keypad.h"
#include "tests/app/security/security_test_support.h"

namespace qv::security {
namespace {

using qv::test::click;
using qv::test::findByName;
using qv::test::pressKey;
using qv::test::typeText;

// Drives a PinKeypad with key presses, clicks and direct calls, and moves a manual clock by hand,
// so the completion pause and the shake are checked to the millisecond. The completion callback
// set in make() appends to completed_, which shows both whether and how often an entry was
// completed.
class KeypadTest : public test::SecurityUiTest {
 protected:
  PinKeypad& make(int length) {
    keypad_ = Gtk::make_managed<PinKeypad>(length, [this](const std::string& pin) { completed_.push_back(pin); }, 62);
    show(*keypad_);
    return *keypad_;
  }
  PinKeypad* keypad_ = nullptr;
  std::vector<std::string> completed_;
};

TEST_F(KeypadTest, KeyboardAndKeysFillTheDotsAndCompleteAfterAPause) {
  PinKeypad& keypad = make(6);
  EXPECT_TRUE(keypad.is_focus()) << "takes the keyboard when shown";
  ASSERT_TRUE(pressKey(keypad, GDK_KEY_BackSpace));  // nothing entered: nothing happens
  EXPECT_EQ(keypad.entered(), "");
  ASSERT_TRUE(typeText(keypad, "12a3"));  // letters are ignored
  EXPECT_EQ(keypad.entered(), "123");
  EXPECT_EQ(keypad.dots().filled(), 3);
  ASSERT_TRUE(pressKey(keypad, GDK_KEY_BackSpace));
  EXPECT_EQ(keypad.entered(), "12");
  // Clicked and typed digits go into one entry: the "12" left by BackSpace, then 7, 0, 8 and 9,
  // gives "127089".
  ASSERT_TRUE(click(*findByName(&keypad, "7")));
  ASSERT_TRUE(click(*findByName(&keypad, "0")));
  ASSERT_TRUE(typeText(keypad, "89"));
  EXPECT_EQ(keypad.entered(), "127089");
  ASSERT_TRUE(typeText(keypad, "5"));  // a seventh digit is ignored
  EXPECT_EQ(keypad.entered(), "127089");

  // Typing moves no manual time, so the whole pause is still ahead: after 119 ms nothing is
  // reported, and the 120th brings one report.
  clock_.advance(119);
  EXPECT_TRUE(completed_.empty()) << "the last dot is seen before the check";
  clock_.advance(1);
  EXPECT_EQ(completed_, std::vector<std::string>{"127089"});
}

TEST_F(KeypadTest, ADisabledKeypadIgnoresKeysAndTheErrorShakesTheDots) {
  PinKeypad& keypad = make(4);
  keypad.setEnabled(false);
  ASSERT_TRUE(click(*findByName(&keypad, "5")));
  ASSERT_TRUE(typeText(keypad, "12"));
  EXPECT_EQ(keypad.entered(), "");
  keypad.setEnabled(true);
  keypad.addDigit('4');
  EXPECT_EQ(keypad.entered(), "4");

  keypad.setError(true);
  // The offset is sampled early in the shake; by 370 ms it is back at 0, while error() stays set.
  clock_.advance(10);
  EXPECT_NE(keypad.dots().shakeOffset(), 0);
  clock_.advance(360);
  EXPECT_EQ(keypad.dots().shakeOffset(), 0);
  EXPECT_TRUE(keypad.dots().error());

  keypad.clear();
  // The opacity is animated, so its end value can be compared only after settle().
  settle();
  EXPECT_DOUBLE_EQ(keypad.deleteOpacity(), 0.35);
  keypad.addDigit('1');
  settle();
  EXPECT_DOUBLE_EQ(keypad.deleteOpacity(), 1.0);
}

}  // namespace
}  // namespace qv::security
