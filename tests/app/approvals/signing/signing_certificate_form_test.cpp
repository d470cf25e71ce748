// The certificate form in a real window over a real account against the scripted server: the
// save checks in their order and what a save posts, an edit that keeps what it does not touch,
// and reading a SoftHSM2 token through the loopback bridge stand-in.
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include "app/approvals/signing/signing_certificate.h"
#include "app/ui_kit/ui_kit_form_frame.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/token_bridge/test_soft_token.h"
#include "tests/support/token_bridge/test_token_bridge.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::signing {

using shell::test::mappedOfType;

// posted() keeps just the requests recorded on this path, so its size counts the saves that
// reached the server and leaves out other traffic of the account.
constexpr const char* kCertPath = "/api/v1/app/document/sign/cert";

// A test calls open() first: named(), press(), scrollTo() and showsContaining() all search under
// frame_, which is null until then. What a save did is read from result_ and posted(), not from
// the form, which may be gone by that time.
class CertificateFormTest : public shell::test::ShellUiTest {
 protected:
  void TearDown() override {
    // The frame deletes itself once closed: only one still open is closed here.
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (auto* frame = dynamic_cast<ui::FormDialogFrame*>(window); frame && frame->get_mapped()) frame->close();
    }
    settle();
    ShellUiTest::TearDown();
  }

  // Waits until a form frame is mapped, since the search goes through the toplevel windows and a
  // frame not yet on screen is skipped. The callback leaves the outcome in result_.
  void open(std::optional<SigningCertificate> editing = std::nullopt) {
    // The host and anchor are built once per test, so a second open() in the same test hangs its
    // form on the same anchor.
    if (!anchor_) {
      auto* host = Gtk::make_managed<ui::MessageBarHost>();
      anchor_ = Gtk::make_managed<Gtk::Box>();
      host->add(*anchor_);
      show(*host);
    }
    showCertificateForm(*anchor_, scope(), std::move(editing), {}, [this](bool saved) { result_ = saved; });
    ASSERT_TRUE(qv::test::waitUntil([&] {
      for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        if (auto* frame = dynamic_cast<ui::FormDialogFrame*>(window); frame && frame->get_mapped()) frame_ = frame;
      }
      return frame_ != nullptr;
    }));
    settle();
  }
  // Looks at mapped widgets alone: a field in a section that is not showing gives nullptr, just
  // like a name that does not exist.
  Gtk::Widget* named(const std::string& name) {
    for (Gtk::Widget* widget : mappedOfType<Gtk::Widget>(*frame_)) {
      if (widget->get_name() == name) return widget;
    }
    return nullptr;
  }
  // Throws rather than returning null, so a missing field fails the test with its name instead of
  // crashing on a null dereference.
  Gtk::Entry& entry(const std::string& name) {
    auto* found = dynamic_cast<Gtk::Entry*>(named(name));
    if (!found) throw std::runtime_error("no entry " + name);
    return *found;
  }
  // A failed ASSERT in here leaves press() and not the test, which goes on with its next line; the
  // name in the message tells which press it was.
  void press(const std::string& accessibleName) {
    Gtk::Widget* target = qv::test::findByName(frame_, accessibleName);
    ASSERT_NE(target, nullptr) << accessibleName;
    ASSERT_TRUE(qv::test::click(*target)) << accessibleName;
    settle();
  }
  // Scrolls the form's body so widget is on screen for the pointer.
  void scrollTo(Gtk::Widget& widget) {
    // Climbs to the nearest scrolled window that has a child. With no such ancestor nothing moves
    // and no frame is awaited.
    for (Gtk::Widget* up = widget.get_parent(); up; up = up->get_parent()) {
      auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(up);
      if (!scroller || !scroller->get_child()) continue;
      int x = 0, y = 0;
      widget.translate_coordinates(*scroller->get_child(), 0, 0, x, y);
      // Leaves 40 px above the widget and never goes below zero: a y of 300 scrolls to 260, a y of
      // 25 to 0.
      scroller->get_vadjustment()->set_value(std::max(0, y - 40));
      settle();
      qv::test::waitForFrame(*frame_);
      return;
    }
  }
  void save() {
    ASSERT_NE(named("certificate-save"), nullptr);
    ASSERT_TRUE(qv::test::click(*named("certificate-save")));
    settle();
  }
  // An empty text means either that no error label is mapped or that it has no text; both count as
  // no error shown.
  std::string errorLine() {
    auto* label = dynamic_cast<Gtk::Label*>(named("certificate-error"));
    return label ? label->get_text() : "";
  }
  // The field is emptied first, so the typed text replaces what an edit or an earlier step left
  // there instead of being added to it.
  void type(const std::string& name, const std::string& text) {
    Gtk::Entry& field = entry(name);
    field.set_text("");
    ASSERT_TRUE(qv::test::typeText(field, text));
    settle();
  }
  std::string statusText() {
    Gtk::Widget* line = named("certificate-token-status");
    return line ? qv::test::accessibleName(*line) : "";
  }
  bool showsContaining(const std::string& text) {
    for (Gtk::Label* label : mappedOfType<Gtk::Label>(*frame_)) {
      if (std::string(label->get_text()).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Turns the recorded list of name and value pairs into one object per request, so {"name":
  // "provider", "value": "fpt_ca"} becomes {"provider": "fpt_ca"}. Tests can then compare whole
  // objects, and an unexpected extra field fails them. Requests stay in the order recorded.
  std::vector<Json> posted() {
    std::vector<Json> found;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("path", "") != kCertPath) continue;
      Json fields = Json::object();
      for (const Json& field : request.value("fields", Json::array())) fields[field.value("name", "")] = field.value("value", "");
      // What every call of the account carries.
      for (const char* key : {"id", "tokenLoginApp"}) fields.erase(key);
      found.push_back(fields);
    }
    return found;
  }
  bool waitFor(const std::function<bool()>& done) {
    // The timer does no work of its own. Returning true keeps it firing every 20 ms, which wakes
    // the main loop so that the condition is looked at again even when no other event comes.
    sigc::connection tick = Glib::signal_timeout().connect([] { return true; }, 20);
    const bool ok = qv::test::waitUntil([&] {
      settle();
      return done();
    }, 20000);
    // Without this the repeating timer would outlive the wait and go on firing during the rest of
    // the test.
    tick.disconnect();
    return ok;
  }

  Gtk::Box* anchor_ = nullptr;
  // Not owned. The frame deletes itself after closing, so this must not be used once a save has
  // gone through.
  ui::FormDialogFrame* frame_ = nullptr;
  // Empty until the form reports back, then whether it saved. A test that opens the form twice has
  // to reset it, or the second wait would end at once.
  std::optional<bool> result_;
};

// Each refused save leaves the form open, so the test mends one thing at a time and meets the next
// check: the name, then what the chosen method needs.
TEST_F(CertificateFormTest, SaveChecksComeInOrderAndARemoteCaPostsItsFields) {
  open();
  save();
  EXPECT_EQ(errorLine(), "Nhập tên gợi nhớ");
  type("certificate-name", "  Chữ ký từ xa  ");
  save();
  EXPECT_EQ(errorLine(), "Chọn file PFX và nhập mật khẩu");
  press("USB Token");
  save();
  EXPECT_EQ(errorLine(), "Đọc chứng thư từ token hoặc nhập nhãn token");
  press("Ký số từ xa (CA)");
  save();
  EXPECT_EQ(errorLine(), "Chọn nhà cung cấp CA");
  ASSERT_NE(qv::test::findByName(frame_, "VNPT SmartCA"), nullptr) << "the built-in providers without the caller's";
  press("FPT.CA");
  // Three blanks are typed and an empty key is expected in the post, just as the name loses the
  // blanks around it.
  type("certificate-api-key", "   ");
  save();
  ASSERT_TRUE(waitFor([&] { return result_.has_value(); }));
  EXPECT_TRUE(*result_);
  const std::vector<Json> sent = posted();
  // One request in all: the four refused saves before it posted nothing.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Json{{"method", "remote_ca"},
                           {"name", "Chữ ký từ xa"},
                           {"signature_image", ""},
                           {"provider", "fpt_ca"},
                           {"remote_account", ""},
                           {"remote_api_key", ""}}));
}

// An image field that is left out differs from one sent empty: the remote CA test, which picks no
// image mode, expects "", while drawing mode with its strokes wiped expects no field at all.
TEST_F(CertificateFormTest, ADrawingGoesAsAPngAndDrawingAgainLeavesTheImageOut) {
  for (const bool redraw : {false, true}) {
    result_.reset();
    open();
    type("certificate-name", "Chữ ký vẽ");
    press("Ký số từ xa (CA)");
    press("Viettel-CA");
    scrollTo(*named("certificate-image-mode"));
    press("Vẽ tay");
    Gtk::Widget* pad = named("signing-pad");
    ASSERT_NE(pad, nullptr);
    scrollTo(*pad);
    ASSERT_TRUE(qv::test::dragPointer(*pad, 50, 40, 150, 40));
    settle();
    if (redraw) press("Vẽ lại");
    save();
    ASSERT_TRUE(waitFor([&] { return result_.has_value(); }));
    // The server still holds the first round's request in the second round, so the last one is the
    // save just made.
    const Json sent = posted().back();
    if (redraw) {
      EXPECT_FALSE(sent.contains("signature_image")) << "no strokes: no image";
      continue;
    }
    const std::string image = sent.value("signature_image", "");
    // rfind with position 0 is a starts-with check. On failure just the first 40 characters are
    // printed, not the whole encoded image.
    ASSERT_EQ(image.rfind("data:image/png;base64,", 0), 0u) << image.substr(0, 40);
  }
}

// Pressing another method on an existing certificate must change nothing: the post still says
// remote_ca with its provider, and the numeric id 7 goes out as the text "7".
TEST_F(CertificateFormTest, AnEditKeepsTheMethodAndWhatItDoesNotTouch) {
  open(SigningCertificate::fromMap(
      Json{{"id", 7}, {"name", "Chữ ký CA"}, {"method", "remote_ca"}, {"provider", "viettel_ca"}}));
  press("USB Token");
  save();
  ASSERT_TRUE(waitFor([&] { return result_.has_value(); }));
  const std::vector<Json> sent = posted();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Json{{"cert_id", "7"}, {"method", "remote_ca"}, {"name", "Chữ ký CA"}, {"provider", "viettel_ca"}}))
      << "no stamp image until a mode is chosen, no empty account, method unchanged";
}

TEST_F(CertificateFormTest, ATokenReadTellsWhatItFound) {
  qv::test::TokenBridge bridge;
  ASSERT_TRUE(bridge.start());
  std::string answer = R"({"data": {"online": false, "message": ""}})";
  // The script holds answer by reference, so assigning a new text to it below changes the next
  // status reply without setting a new script.
  bridge.setScript([&](const qv::test::BridgeRequest& request) -> std::optional<qv::test::BridgeReply> {
    if (request.path == "/api/status") return qv::test::BridgeReply{200, answer};
    return qv::test::BridgeReply{200, R"({"status": "success", "data": {"certificates": [], "pin_verified": false}})"};
  });
  const std::string url = bridge.url();
  {
    // This bridge is started just to obtain a real address. It ends with the scope, and the
    // setting then points where no bridge answers.
    qv::test::TokenBridge gone;
    ASSERT_TRUE(gone.start());
    storeSetting(kBridgeUrlKey, gone.url());
  }
  scope().update(localSignerRefreshProvider, [](int n) { return n + 1; });
  open();
  press("USB Token");
  press("Đọc chứng thư từ token");
  ASSERT_TRUE(waitFor([&] { return !errorLine().empty(); }));
  EXPECT_EQ(errorLine(), "Chưa cài kết nối USB Token — Tài liệu › Ký số › USB Token › «Cài đặt tự động».");

  storeSetting(kBridgeUrlKey, url);
  scope().update(localSignerRefreshProvider, [](int n) { return n + 1; });
  press("Đọc chứng thư từ token");
  // Waits for this very text, because the message of the previous read may still be on the error
  // line.
  ASSERT_TRUE(waitFor([&] { return errorLine() == "Chưa thấy USB Token — cắm token rồi thử lại."; })) << errorLine();

  // A token is present now, but the scripted certificate list stays empty with pin_verified false.
  // That must bring the PIN request in the token message and leave the error line empty.
  answer = R"({"data": {"online": true, "tokens": [{"label": "VIETTEL-CA", "manufacturer": "Viettel"}]}})";
  press("Đọc chứng thư từ token");
  ASSERT_TRUE(waitFor([&] {
    auto* message = dynamic_cast<Gtk::Label*>(named("certificate-token-message"));
    return message && message->get_text() == "Token cần mã PIN để đọc chứng thư — nhập PIN rồi đọc lại.";
  }));
  EXPECT_EQ(errorLine(), "");
  EXPECT_EQ(entry("certificate-token-label").get_text(), "VIETTEL-CA") << "the first token's label";
}

TEST_F(CertificateFormTest, ReadingTheSoftTokenListsItsCertificateAndProposesTheName) {
  qv::test::TempFolder folder("qv-sign-form");
  std::string error;
  const std::optional<qv::test::SoftToken> token = qv::test::makeSoftToken(folder.path().string(), &error);
  ASSERT_TRUE(token) << error;
  qv::test::TokenBridge bridge;
  ASSERT_TRUE(bridge.start());
  // The slash at the end is deliberate: an address stored that way must still lead to the bridge,
  // or the connected status below never appears.
  storeSetting(kBridgeUrlKey, bridge.url() + "/");
  storeSetting(kPkcs11LibKey, token->module);
  scope().update(localSignerRefreshProvider, [](int n) { return n + 1; });

  open();
  press("USB Token");
  ASSERT_TRUE(waitFor([&] { return statusText() == "Đã kết nối: qv-test · SoftHSM project"; })) << statusText();
  type("certificate-token-pin", qv::test::kSoftTokenPin);
  press("Đọc chứng thư từ token");
  ASSERT_TRUE(waitFor([&] { return entry("certificate-name").get_text() == "Chữ ký Nguyễn Văn A"; })) << errorLine();
  EXPECT_EQ(entry("certificate-token-label").get_text(), "qv-test");
  EXPECT_TRUE(showsContaining("CN=Nguyễn Văn A")) << "the token's certificate is listed";
  // Matching just the first two digits keeps the check independent of the exact date the generated
  // certificate carries.
  EXPECT_TRUE(showsContaining("HSD 20"));
  for (const auto& request : bridge.requests()) {
    if (request.path == "/api/certificates") {
      EXPECT_EQ(Json::parse(request.body)["pin"], "1234");
    }
  }
  save();
  ASSERT_TRUE(waitFor([&] { return result_.has_value(); }));
  const std::vector<Json> sent = posted();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["token_label"], "qv-test");
  EXPECT_EQ(sent[0]["token_driver_hint"], token->module + " · SoftHSM project");
  // Searches the full dump of every recorded request, not just the save, so the PIN would be found
  // in any field or path.
  for (const Json& request : fixture_.server.requests()) {
    EXPECT_EQ(request.dump().find("1234"), std::string::npos) << "the PIN never goes to the server";
  }
}

}  // namespace qv::signing
