// The PIN set-up dialog in a real window against a real state file: setting a PIN with the
// weak-PIN refusals and a mismatch, changing it, turning it off, and wrong current PINs.
#include "app/core/core_pin_hash.h"
#include "app/security/security_pin_rules.h"
#include "app/security/security_pin_setup_dialog.h"
#include "tests/app/security/security_test_support.h"

namespace qv::security {
namespace {

using qv::test::click;
using qv::test::findByName;
using qv::test::findByText;
using qv::test::typeText;
using qv::test::waitUntil;

// Walks the PIN set-up dialog through setting, changing and turning off a PIN, then checks the
// outcome in the application state or its file. open() shows the dialog and enter() types one PIN
// and waits for the answer, so a test reads as a list of entries with the expected step and
// message after each. result_ stays empty until the dialog reports back: true when the work is
// done, false when it is closed early.
class SetupDialogTest : public test::SecurityUiTest {
 protected:
  PinSetupDialog& open(bool turnOff) {
    auto* anchor = Gtk::make_managed<Gtk::Box>();
    show(*anchor);
    dialog_ = showPinSetupDialog(*anchor, state_, an_, turnOff, [this](bool result) { result_ = result; });
    qv::test::waitForIdle();
    return *dialog_;
  }
  // Types a PIN into the step's keypad and waits until the step has answered.
  void enter(const std::string& pin) {
    ASSERT_NE(dialog_->keypad(), nullptr);
    PinKeypad* keypad = dialog_->keypad();
    // The step and message are noted before typing, because the wait below recognises an answer by
    // a change in them.
    const PinSetupStep step = dialog_->step();
    const auto message = dialog_->message();
    ASSERT_TRUE(typeText(*keypad, pin));
    clock_.advance(120);
    // An emptied keypad counts as an answer too: a second weak PIN in a row can leave the same
    // step and the same message. result_ is tested first, so the dialog is not read once it has
    // reported back.
    ASSERT_TRUE(waitUntil(
        [&] { return result_.has_value() || dialog_->step() != step || dialog_->message() != message ||
                     dialog_->keypad()->entered().empty(); },
        20000));
    qv::test::waitForIdle();
    // Lets the look of an error pass before the next entry. Tests that compare waiting times have
    // to allow for these 400 ms.
    if (!result_) clock_.advance(400);
  }
  std::string message() const { return dialog_->message().value_or(""); }

  PinSetupDialog* dialog_ = nullptr;
  std::optional<bool> result_;
};

TEST_F(SetupDialogTest, SettingAFourDigitPinRefusesWeakOnesAndAMismatch) {
  PinSetupDialog& dialog = open(false);
  EXPECT_EQ(dialog.step(), PinSetupStep::length);
  EXPECT_EQ(dialog.stepCount(), 3);
  EXPECT_NE(findByText(&dialog, "Bước 1 / 3"), nullptr);
  EXPECT_EQ(dialog.chosenLength(), 6);
  ASSERT_TRUE(click(*findByName(&dialog, "4 số")));
  qv::test::waitForIdle();
  EXPECT_EQ(dialog.chosenLength(), 4);
  ASSERT_TRUE(click(*findByText(&dialog, "Tiếp tục")));
  qv::test::waitForIdle();
  EXPECT_EQ(dialog.step(), PinSetupStep::create);
  EXPECT_NE(findByText(&dialog, "Bước 2 / 3"), nullptr);
  EXPECT_EQ(dialog.keypad()->length(), 4);
  settle();
  EXPECT_TRUE(qv::test::saveScreenshot(dialog, qv::test::screenshotPath("security-pin-setup-light")));

  for (const char* weak : {"1234", "9876", "0000"}) {
    enter(weak);
    EXPECT_EQ(dialog.step(), PinSetupStep::create) << weak;
    EXPECT_EQ(message(), "Mã quá dễ đoán (lặp / dãy số). Chọn mã khác.") << weak;
  }
  enter("8901");
  EXPECT_EQ(dialog.step(), PinSetupStep::confirm);
  EXPECT_NE(findByText(&dialog, "Nhập lại đúng 4 số vừa chọn để xác nhận."), nullptr);
  // A mismatch goes back to choosing the PIN, not to confirming it, so the new PIN has to be
  // entered twice again.
  enter("8902");
  EXPECT_EQ(dialog.step(), PinSetupStep::create);
  EXPECT_EQ(message(), "Hai lần nhập không khớp — nhập lại mã mới.");
  enter("8901");
  enter("8901");
  ASSERT_TRUE(waitUntil([&] { return result_.has_value(); }, 20000));
  EXPECT_EQ(result_, true);

  const Json entry = test::readJson(folder_ + "/app_state.json")["pins"][an_.key()];
  EXPECT_EQ(entry["salt"].get<std::string>().size(), 24u);
  EXPECT_EQ(entry["hash"].get<std::string>().size(), 44u);
  // Hashing the PIN again with the stored salt must give the stored hash, which ties the entry to
  // "8901" and not just to its shape.
  EXPECT_EQ(entry["hash"], core::hashPin(entry["salt"], "8901"));
  EXPECT_EQ(entry["len"], 4);
}

TEST_F(SetupDialogTest, ChangingAsksForTheCurrentPinAndStoresTheNewLength) {
  test::awaitDone([&](core::AppState::Done done) { state_->setPin(an_, "2580", done); });
  PinSetupDialog& dialog = open(false);
  EXPECT_EQ(dialog.step(), PinSetupStep::current);
  // One step more than for a first PIN, as the current one is asked for before the length.
  EXPECT_EQ(dialog.stepCount(), 4);
  EXPECT_NE(findByText(&dialog, "Đổi mã PIN"), nullptr);
  // This step takes its length from the stored PIN, not from the default of six for a new one.
  EXPECT_EQ(dialog.keypad()->length(), 4);
  enter("1111");
  EXPECT_EQ(message(), "Mã PIN hiện tại không đúng.");
  EXPECT_EQ(state_->pinFailCount(an_), 1) << "wrong entries are booked as on the lock screen";
  enter("2580");
  EXPECT_EQ(dialog.step(), PinSetupStep::length);
  EXPECT_EQ(message(), "");
  ASSERT_TRUE(click(*findByText(&dialog, "Tiếp tục")));  // six digits, the default
  qv::test::waitForIdle();
  EXPECT_EQ(dialog.keypad()->length(), 6);
  enter("111111");
  EXPECT_EQ(message(), "Mã quá dễ đoán (lặp / dãy số). Chọn mã khác.");
  enter("890123");  // wraps from 9 to 0: not a run
  enter("890123");
  ASSERT_TRUE(waitUntil([&] { return result_.has_value(); }, 20000));
  EXPECT_EQ(result_, true);
  EXPECT_EQ(state_->pinLength(an_), 6);
  // The wrong entry booked above no longer counts once the change is complete.
  EXPECT_EQ(state_->pinFailCount(an_), 0);
}

TEST_F(SetupDialogTest, TurningOffRemovesOnlyThisAccountsEntries) {
  // Same server, other user: the two PINs lie side by side in one file under different keys.
  core::StoredSession other = test::account("https://chat.example.com/", "u2");
  test::awaitDone([&](core::AppState::Done done) { state_->setPin(an_, "2580", done); });
  test::awaitDone([&](core::AppState::Done done) { state_->setPin(other, "1470", done); });
  PinSetupDialog& dialog = open(true);
  EXPECT_EQ(dialog.stepCount(), 1);
  EXPECT_NE(findByText(&dialog, "Tắt mã PIN"), nullptr);
  EXPECT_NE(findByText(&dialog, "Xác nhận"), nullptr);
  // The wrong entry comes first so that a failure count exists; without it, the later check that
  // pin_fails has no entry would prove little.
  enter("0000");
  enter("2580");
  ASSERT_TRUE(waitUntil([&] { return result_.has_value(); }, 20000));
  EXPECT_EQ(result_, true);
  const Json onDisk = test::readJson(folder_ + "/app_state.json");
  EXPECT_FALSE(onDisk["pins"].contains(an_.key()));
  EXPECT_FALSE(onDisk["pin_fails"].contains(an_.key()));
  EXPECT_TRUE(onDisk["pins"].contains(other.key()));
}

TEST_F(SetupDialogTest, DuringAWaitTheCurrentPinIsRefusedWithoutCounting) {
  test::awaitDone([&](core::AppState::Done done) { state_->setPin(an_, "2580", done); });
  PinSetupDialog& dialog = open(false);
  // The fifth wrong entry starts the wait, so the correct PIN typed next falls inside it: the step
  // stays and the count remains 5.
  for (int i = 0; i < 5; ++i) enter("1111");
  EXPECT_EQ(state_->pinFailCount(an_), 5);
  enter("2580");
  EXPECT_EQ(dialog.step(), PinSetupStep::current);
  EXPECT_EQ(state_->pinFailCount(an_), 5);
  // enter() moved the clock 400 ms after the message was formed, so that time is added back. With
  // a 30 s wait, 520 ms had passed at the answer, leaving 29480 ms; now 29080 ms remain, and
  // adding 400 gives the same text.
  EXPECT_EQ(message(), setupWaitText(*state_->pinLockRemaining(an_) + 400));
  ASSERT_TRUE(click(*findByName(&dialog, "Đóng")));
  EXPECT_EQ(result_, false);
}

}  // namespace
}  // namespace qv::security
