// The login form from the keyboard alone, with real key events through the engine's keyboard
// pipeline, as the program gets them: Tab and Shift+Tab visit every control in order, and Enter
// in the password field signs in however the focus got there.
#include <gdk/gdkkeysyms.h>

#include <vector>

#include "tests/app/signin/signin_test_support.h"

namespace qv::signin {
namespace {

class LoginKeyboardTest : public SigninTest {
 public:
  void SetUp() override {
    SigninTest::SetUp();
    useEngineView();
  }

  // A fresh state folder, so the next screen remembers no login and starts in the login field.
  void forgetEverything() {
    state_.reset();
    folder_ = qv::test::TempFolder("signin");
  }

  Gtk::Widget* focused() { return window().get_focus(); }

  // Presses the key on whatever holds the focus, as a person would.
  void press(guint keyval, GdkModifierType modifiers = GdkModifierType(0)) {
    Gtk::Widget* focus = focused();
    ASSERT_NE(focus, nullptr) << "nothing holds the focus";
    ASSERT_TRUE(test::pressKey(*focus, keyval, modifiers));
  }
  void type(const std::string& text) {
    Gtk::Widget* focus = focused();
    ASSERT_NE(focus, nullptr) << "nothing holds the focus";
    ASSERT_TRUE(test::typeText(*focus, text));
  }

  // The picker, not its caption of the same name.
  Gtk::Widget* serverPicker(LoginScreen& screen) {
    for (Gtk::Widget* w : test::findAllByName(&screen, "Máy chủ")) {
      if (test::accessibleRole(*w) == ATK_ROLE_COMBO_BOX) return w;
    }
    return nullptr;
  }

  std::string describe(Gtk::Widget* widget) {
    return widget ? test::accessibleName(*widget) + " (" + atk_role_get_name(test::accessibleRole(*widget)) + ")"
                  : std::string("nothing");
  }
};

TEST_F(LoginKeyboardTest, TabAndShiftTabVisitEveryControlInOrder) {
  LoginScreen& screen = makeScreen();
  std::vector<Gtk::Widget*> modes = test::findAllByName(&screen, "Mật khẩu");
  ASSERT_FALSE(modes.empty());
  const std::vector<Gtk::Widget*> order{modes.front(),
                                        test::findByName(&screen, "Mã QR"),
                                        serverPicker(screen),
                                        &screen.loginEntry(),
                                        &screen.passwordEntry(),
                                        test::findByName(&screen, "Hiện mật khẩu"),
                                        &screen.submitButton()};
  for (Gtk::Widget* control : order) ASSERT_NE(control, nullptr);
  ASSERT_TRUE(waitFor([&] { return focused() == &screen.loginEntry(); })) << describe(focused());

  // Forward from the login field round to it again, then back the same way.
  const std::size_t start = 3;
  for (std::size_t step = 1; step <= order.size(); ++step) {
    press(GDK_KEY_Tab);
    Gtk::Widget* expected = order[(start + step) % order.size()];
    EXPECT_EQ(focused(), expected) << "Tab " << step << ": " << describe(focused()) << " instead of "
                                   << describe(expected);
  }
  for (std::size_t step = 1; step <= order.size(); ++step) {
    press(GDK_KEY_Tab, GDK_SHIFT_MASK);
    Gtk::Widget* expected = order[(start + order.size() - step) % order.size()];
    EXPECT_EQ(focused(), expected) << "Shift+Tab " << step << ": " << describe(focused()) << " instead of "
                                   << describe(expected);
  }
}

TEST_F(LoginKeyboardTest, EnterInThePasswordFieldSignsInHoweverItWasReached) {
  struct Case {
    const char* name;
    std::function<void(LoginKeyboardTest&)> toPassword;  // starts in the filled login field
  };
  const Case cases[] = {
      {"Tab", [](LoginKeyboardTest& t) { t.press(GDK_KEY_Tab); }},
      {"Enter", [](LoginKeyboardTest& t) { t.press(GDK_KEY_Return); }},
      {"Tab to the button, then Shift+Tab back",
       [](LoginKeyboardTest& t) {
         for (int i = 0; i < 3; ++i) t.press(GDK_KEY_Tab);
         t.press(GDK_KEY_Tab, GDK_SHIFT_MASK);
         t.press(GDK_KEY_Tab, GDK_SHIFT_MASK);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.reset();
    signedIn_.clear();
    forgetEverything();
    LoginScreen& screen = makeScreen();
    ASSERT_TRUE(waitFor([&] { return focused() == &screen.loginEntry(); })) << describe(focused());
    type("lan@example.vn");
    c.toPassword(*this);
    ASSERT_EQ(focused(), &screen.passwordEntry()) << describe(focused());
    type("secret");
    press(GDK_KEY_Return);
    ASSERT_TRUE(waitFor([&] { return !signedIn_.empty(); }));
    const Json sent = loginRequests();
    ASSERT_EQ(sent.size(), 1u) << server_.requests().dump();
    EXPECT_NE(sent[0]["text"].get<std::string>().find("email=lan%40example.vn&password=secret"), std::string::npos)
        << sent[0]["text"];
  }
}

}  // namespace
}  // namespace qv::signin
