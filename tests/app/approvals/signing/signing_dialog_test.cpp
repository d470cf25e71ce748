// The signing dialog and the stamp position picker in real windows over a real account against
// the scripted server: what each road sends, the permission refusal, the cancel of an unsigned
// session, the bridge that does not come up, a USB-token signature made by a SoftHSM2 token
// through the loopback bridge stand-in, the PIN field after each attempt, and the picker's pages.
#include <glib/gstdio.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/approvals/signing/signing_dialog.h"
#include "app/approvals/signing/signing_local_signer.h"
#include "app/approvals/signing/signing_picker.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/token_bridge/test_soft_token.h"
#include "tests/support/token_bridge/test_token_bridge.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::signing {
namespace {

using shell::test::mappedOfType;

// Several actions share this path, so bodies() tells them apart by the action field in the request
// body.
constexpr const char* kDocumentPath = "/api/v1/app/api-document";
// The session token the tests expect back in signing, cancelling and completing, and the part of
// the page addresses that names the session.
constexpr const char* kToken = "tok-5f3a9c2e41d7";
const Json kLibraryFile = Json{{"id", 11}, {"name", "Hợp đồng mua bán.pdf"}};

// Binary mode keeps the bytes as they are. A file that does not exist gives an empty text, so a
// wait can poll for one that another process has yet to write.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// GLib returns a newly allocated hex string, which is copied before it is freed.
std::string sha256(const std::string& bytes) {
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()),
                                              bytes.size());
  std::string out = digest;
  g_free(digest);
  return out;
}

std::string base64Decoded(const std::string& text) {
  gsize length = 0;
  guchar* bytes = g_base64_decode(text.c_str(), &length);
  // Built with the decoded length, since the bytes may contain zeros at which a plain C string
  // would end.
  std::string out(reinterpret_cast<char*>(bytes), length);
  g_free(bytes);
  return out;
}

// open() must come before the helpers that use dialog_; shows() alone accepts a null one. What the
// dialog did is checked in three places: its session state, the texts it shows and the requests
// the server recorded.
class SigningDialogTest : public shell::test::ShellUiTest {
 protected:
  // Finishes the windows a test left open while the fixture still exists, because their callbacks
  // write into its members. Those already finished are skipped, so no callback is run a second
  // time.
  void TearDown() override {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (auto* picker = dynamic_cast<SignaturePositionPicker*>(window); picker && !picker->finished()) {
        picker->finish(std::nullopt);
      }
      if (auto* dialog = dynamic_cast<SigningDialog*>(window); dialog && !dialog->finished()) dialog->finish(false);
    }
    settle();
    ShellUiTest::TearDown();
  }

  void open(SigningSource source) {
    if (!anchor_) {
      auto* host = Gtk::make_managed<ui::MessageBarHost>();
      anchor_ = Gtk::make_managed<Gtk::Box>();
      host->add(*anchor_);
      show(*host);
    }
    dialog_ = openSigningDialog(*anchor_, scope(), std::move(source), [this](bool signedCopy) { result_ = signedCopy; });
    settle();
  }
  void openLibraryFile() {
    SigningSource source;
    source.documentFile = kLibraryFile;
    open(std::move(source));
  }
  // The 20 ms timer exists to wake the main loop, so the condition is tried again when nothing
  // else happens. The tests that make a real token signature pass 60000 instead of the default.
  bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000) {
    sigc::connection tick = Glib::signal_timeout().connect([] { return true; }, 20);
    const bool ok = qv::test::waitUntil([&] {
      settle();
      return done();
    }, timeoutMs);
    tick.disconnect();
    return ok;
  }
  // A session is there once the server has answered sign_start, or when the source brought an
  // existing one along.
  bool waitReady() {
    return waitFor([&] { return dialog_->session().state().session.has_value(); });
  }
  bool shows(const std::string& text) { return dialog_ && qv::test::findByText(dialog_, text) != nullptr; }
  void press(Gtk::Widget& root, const std::string& accessibleName) {
    Gtk::Widget* target = qv::test::findByName(&root, accessibleName);
    ASSERT_NE(target, nullptr) << accessibleName;
    ASSERT_TRUE(qv::test::click(*target)) << accessibleName;
    settle();
  }
  // Checks that the button is enabled before clicking, so a disabled button fails here with its
  // own reason and not later as a wait that runs out.
  void pressMain() {
    ASSERT_NE(dialog_->mainButton(), nullptr);
    ASSERT_TRUE(dialog_->mainButton()->get_sensitive());
    ASSERT_TRUE(qv::test::click(*dialog_->mainButton()));
    settle();
  }
  // Drops the action and the keys that belong to the account, so that a test can compare the rest
  // as a whole: for sign_start on the library file, {"file_id": 11} is all that remains.
  std::vector<Json> bodies(const std::string& action) {
    std::vector<Json> found;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("path", "") != kDocumentPath) continue;
      Json body = request.value("body", Json::object());
      if (!body.is_object() || body.value("action", "") != action) continue;
      for (const char* key : {"action", "tokenLoginApp", "id"}) body.erase(key);
      found.push_back(body);
    }
    return found;
  }
  std::vector<Json> requestsTo(const std::string& path) {
    std::vector<Json> found;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("path", "") == path) found.push_back(request);
    }
    return found;
  }
  // Wraps data in a success envelope with status 200. A refusal scripted through this is therefore
  // an ordinary answer whose data says no, not a failed request.
  void scriptAnswer(const std::string& action, Json data) {
    fixture_.server.script(Json::array({Json{{"path", kDocumentPath},
                                             {"action", action},
                                             {"status", 200},
                                             {"body", Json{{"status", "success"}, {"message", ""}, {"data", data}}}}}),
                           true);
  }
  // Also confirms that the session took the choice, since the following steps would otherwise run
  // the server road.
  void chooseTokenCertificate() {
    press(*dialog_, "USB Token cá nhân");
    ASSERT_TRUE(dialog_->session().tokenChosen());
  }
  // The bridge settings of the account point at url, read again.
  void useBridge(const std::string& url, const std::string& module = "") {
    storeSetting(kBridgeUrlKey, url);
    // With no module given, the stored library setting is left as it is.
    if (!module.empty()) storeSetting(kPkcs11LibKey, module);
    // Storing a setting is not enough by itself; the changed number is what makes the signer
    // settings be read again.
    scope().update(localSignerRefreshProvider, [](int n) { return n + 1; });
    settle();
  }

  Gtk::Box* anchor_ = nullptr;
  SigningDialog* dialog_ = nullptr;
  // Empty while the dialog has not reported; afterwards true for a signed copy and false for a
  // close without one.
  std::optional<bool> result_;
};

// The answer to sign_info arrives normally but denies the right. The requests are checked twice:
// before the close, that no session was started and nothing uploaded, and after it, that there was
// nothing to cancel.
TEST_F(SigningDialogTest, WithoutTheRightToSignNothingMoreIsSent) {
  scriptAnswer("sign_info", Json{{"can_sign", false}, {"certificates", Json::array()}});
  openLibraryFile();
  ASSERT_TRUE(waitFor([&] { return shows("Tài khoản chưa có quyền ký số (sign_document)."); }));
  EXPECT_TRUE(bodies("sign_start").empty());
  EXPECT_TRUE(requestsTo("/api/v1/app/document/sign/upload").empty());
  press(*dialog_, "Đóng");
  ASSERT_TRUE(result_.has_value());
  EXPECT_FALSE(*result_);
  // Lets anything the close may have sent reach the server's record, without which the checks for
  // absent requests would prove little.
  settle();
  EXPECT_EQ(bodies("sign_info").size(), 1u);
  EXPECT_TRUE(bodies("sign_cancel").empty());
  EXPECT_TRUE(bodies("sign_pages").empty());
}

TEST_F(SigningDialogTest, TheServerRoadSendsTheChosenCertificateAndTheStampTexts) {
  openLibraryFile();
  ASSERT_TRUE(waitReady());
  EXPECT_EQ(bodies("sign_start"), (std::vector<Json>{Json{{"file_id", 11}}}));
  // The page count comes from a later answer than the session, so a ready session does not yet
  // mean that the pages are known.
  ASSERT_TRUE(waitFor([&] { return dialog_->session().state().pageCount == 5; }));
  Gtk::Label* summary = nullptr;
  for (Gtk::Label* label : mappedOfType<Gtk::Label>(*dialog_)) {
    if (label->get_name() == "signing-position-summary") summary = label;
  }
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->get_text(), "Trang cuối · góc dưới phải");
  EXPECT_EQ(qv::test::accessibleName(*dialog_->mainButton()), "Ký số");
  pressMain();
  ASSERT_TRUE(waitFor([&] { return shows("Đã ký số thành công"); }));
  EXPECT_TRUE(shows("Bản đã ký được lưu vào thư mục «Hợp đồng» (kèm dấu \"Đã ký số\")."));
  const std::vector<Json> sent = bodies("sign_server");
  ASSERT_EQ(sent.size(), 1u);
  // The whole object is compared, so a further field would fail the test. The position travels to
  // the server as text, while the token road hands the bridge a JSON object.
  EXPECT_EQ(sent[0], (Json{{"token", kToken},
                           {"certificate_id", 7},
                           {"reason", "Phê duyệt tài liệu"},
                           {"location", ""},
                           {"position", SignaturePosition{}.toText()}}));
  EXPECT_EQ(dialog_->pinEntry().get_text(), "");
  press(*dialog_, "Xong");
  ASSERT_TRUE(result_.has_value());
  EXPECT_TRUE(*result_);
  settle();
  EXPECT_TRUE(bodies("sign_cancel").empty()) << "a signed session is not cancelled";
}

// A session the dialog started itself is given up when it closes unsigned. One taken over from
// outside stays open, so that it can still be resumed, and is not started again either.
TEST_F(SigningDialogTest, ClosingUnsignedCancelsOnlyASessionTheDialogOpened) {
  const struct {
    bool resumed;
    std::size_t cancels;
  } cases[] = {{false, 1}, {true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resumed ? "resumed" : "opened");
    // Clears the requests and the result of the previous case, because the counts below start from
    // zero for each.
    fixture_.server.reset();
    result_.reset();
    SigningSource source;
    if (c.resumed) {
      source.existingSession = Json{{"token", "tok-history-1"}, {"file_name", "Biên bản.pdf"}, {"file_extension", "pdf"}};
    } else {
      source.documentFile = kLibraryFile;
    }
    open(std::move(source));
    ASSERT_TRUE(waitReady());
    press(*dialog_, "Huỷ");
    ASSERT_TRUE(result_.has_value());
    EXPECT_FALSE(*result_);
    // With zero cancels expected this is true at once. The settle and the exact comparison after
    // it are what catch a cancel that should not have been sent.
    ASSERT_TRUE(waitFor([&] { return bodies("sign_cancel").size() >= c.cancels; }));
    settle();
    EXPECT_EQ(bodies("sign_cancel").size(), c.cancels);
    if (c.cancels) {
      EXPECT_EQ(bodies("sign_cancel")[0], (Json{{"token", kToken}}));
    }
    EXPECT_EQ(bodies("sign_start").size(), c.resumed ? 0u : 1u);
  }
}

// Follows one attempt step by step: a status check, the start of the connector, a pause of two
// seconds, a second check, then the error. The clock is moved by hand, so both sides of the pause
// can be tested.
TEST_F(SigningDialogTest, ABridgeThatStaysDownIsWokenOnceAndCheckedAgainTwoSecondsLater) {
  // Something answers on the bridge's port, but nothing a bridge would say: no bridge runs.
  qv::test::TokenBridge bridge;
  bridge.setScript([](const qv::test::BridgeRequest&) { return qv::test::BridgeReply{503, "not a bridge"}; });
  ASSERT_TRUE(bridge.start());
  useBridge(bridge.url());
  // An installed connector that only notes each start.
  qv::test::TempFolder home("qv-sign-home");
  const std::string folder = (home.path() / ".local/share/velmora-connector").string();
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string starts = (home.path() / "starts").string();
  {
    // The inner scope closes the file before it is run: its text is then on disk, and Linux
    // refuses to execute a file that is still open for writing.
    std::ofstream program(folder + "/velmora-connector");
    program << "#!/bin/sh\necho started >> '" << starts << "'\n";
  }
  // A stream creates the file without the right to execute, so that is added here.
  g_chmod((folder + "/velmora-connector").c_str(), 0700);
  // Copied into a string before the change, as the pointer from g_getenv need not stay valid after
  // g_setenv.
  const std::string oldHome = g_getenv("HOME") ? g_getenv("HOME") : "";
  g_setenv("HOME", home.path().c_str(), true);

  openLibraryFile();
  ASSERT_TRUE(waitReady());
  chooseTokenCertificate();
  dialog_->pinEntry().set_text("1234");
  auto statusChecks = [&] {
    std::size_t n = 0;
    // The comparison counts as 1 or 0, so this adds one for every status request.
    for (const auto& request : bridge.requests()) n += request.path == "/api/status";
    return n;
  };
  ASSERT_TRUE(waitFor([&] { return statusChecks() >= 1; })) << "the status line's own check";
  // The status line makes a check of its own when the token is chosen. Taking the count after that
  // one has arrived keeps it from being mistaken for the attempt's first check.
  const std::size_t before = statusChecks();
  pressMain();
  ASSERT_TRUE(waitFor([&] { return dialog_->session().state().progress == "Đánh thức Tessavo…"; }))
      << dialog_->session().state().progress << " / " << dialog_->session().state().error.value_or("") << " / "
      << statusChecks();
  EXPECT_EQ(statusChecks(), before + 1);
  // 1990 ms stays just under the pause and the next 20 ms bring the total to 2010, just past it.
  advance(1990);
  EXPECT_EQ(statusChecks(), before + 1) << "no second check before 2 s";
  advance(20);
  ASSERT_TRUE(waitFor([&] { return dialog_->session().state().error.has_value(); }));
  EXPECT_EQ(*dialog_->session().state().error,
            "Chưa kết nối USB Token — mở Tài liệu › Ký số › USB Token › «Cài đặt tự động» (một lần).");
  EXPECT_EQ(statusChecks(), before + 2);
  // The connector runs as a separate process, so its note may come late. Exactly one line means it
  // was started once.
  ASSERT_TRUE(waitFor([&] { return readFile(starts) == "started\n"; })) << readFile(starts);
  EXPECT_EQ(dialog_->pinEntry().get_text(), "") << "the PIN is emptied after a failed attempt";
  EXPECT_FALSE(dialog_->session().state().busy);
  EXPECT_TRUE(bodies("sign_prepare").empty());
  // HOME belongs to the whole process, so the old value is put back for the tests that follow.
  g_setenv("HOME", oldHome.c_str(), true);
}

// The bytes are followed through the whole token road: prepared by the server, signed on the
// bridge, posted back as the completed copy. Nothing may change on the way, since the signature
// covers exactly those bytes.
TEST_F(SigningDialogTest, TheTokenSignsExactlyThePreparedBytesAndTheServerGetsThatCopy) {
  qv::test::TempFolder folder("qv-sign-token");
  std::string error;
  const std::optional<qv::test::SoftToken> token = qv::test::makeSoftToken(folder.path().string(), &error);
  ASSERT_TRUE(token) << error;
  qv::test::TokenBridge bridge;
  ASSERT_TRUE(bridge.start());
  // Set before the dialog opens, so that the dialog already finds this bridge and module.
  useBridge(bridge.url(), token->module);

  openLibraryFile();
  ASSERT_TRUE(waitReady());
  chooseTokenCertificate();
  ASSERT_TRUE(qv::test::typeText(dialog_->pinEntry(), qv::test::kSoftTokenPin));
  pressMain();
  ASSERT_TRUE(waitFor([&] { return shows("Đã ký số thành công"); }, 60000))
      << dialog_->session().state().error.value_or("");
  EXPECT_EQ(dialog_->pinEntry().get_text(), "") << "the PIN is emptied after a signature";

  // What the bridge was asked to sign: this session's prepared bytes, with the PIN as typed.
  const Json prepared = Json::parse(readFile(qv::test::TestServer::fixturesDir() + "/api-document/sign_prepare.json"));
  // The expected bytes come from the fixture file for sign_prepare, and not from the request being
  // checked.
  const std::string preparedBytes = base64Decoded(prepared["data"]["file_base64"].get<std::string>());
  std::optional<Json> signRequest;
  for (const auto& request : bridge.requests()) {
    if (request.path == "/api/sign") signRequest = Json::parse(request.body);
  }
  // Still empty if the bridge was never asked to sign, which stops the test before the fields are
  // read.
  ASSERT_TRUE(signRequest);
  EXPECT_EQ(base64Decoded((*signRequest)["file_base64"].get<std::string>()), preparedBytes);
  EXPECT_EQ((*signRequest)["pin"], qv::test::kSoftTokenPin);
  EXPECT_EQ((*signRequest)["position"], SignaturePosition{}.toJson());

  // The same request signed again gives the same copy (the signature is deterministic): the file
  // posted to "complete" is that copy, and its signature verifies over exactly the prepared bytes.
  std::optional<LocalSignResult> again;
  // A second signer is driven directly, without the dialog. Its file, reason, location and
  // position are taken from the recorded request, as any difference in them could give another
  // copy and another digest.
  LocalSigner signer;
  signer.url = bridge.url();
  signer.pkcs11Lib = token->module;
  LocalSignRequest request;
  request.fileBase64 = (*signRequest)["file_base64"].get<std::string>();
  request.fileName = (*signRequest).value("file_name", "");
  request.pin = qv::test::kSoftTokenPin;
  request.reason = (*signRequest).value("reason", "");
  request.location = (*signRequest).value("location", "");
  request.position = (*signRequest)["position"];
  signer.sign(request, [&](LocalSignResult result) { again = std::move(result); });
  // The signer answers through a callback that writes to a local variable, so the test has to stay
  // here until the answer has come.
  ASSERT_TRUE(waitFor([&] { return again.has_value(); }, 60000));
  ASSERT_TRUE(again->ok());
  const auto copy = qv::test::splitSignedCopy(again->bytes);
  ASSERT_TRUE(copy);
  // Checks both halves of the copy: the part before the signature is the prepared file unchanged,
  // and the signature verifies against the token's certificate.
  EXPECT_EQ(copy->original, preparedBytes);
  EXPECT_TRUE(qv::test::verifySignedCopy(again->bytes, token->certificatePem));

  const std::vector<Json> completes = requestsTo("/api/v1/app/document/sign/complete");
  ASSERT_EQ(completes.size(), 1u);
  Json fields = Json::object();
  for (const Json& field : completes[0].value("fields", Json::array())) fields[field.value("name", "")] = field.value("value", "");
  EXPECT_EQ(fields["token"], kToken);
  ASSERT_EQ(completes[0]["files"].size(), 1u);
  EXPECT_EQ(completes[0]["files"][0]["field"], "signed_file");
  // The server's record of an upload is compared by digest, which is why the same copy had to be
  // made again above.
  EXPECT_EQ(completes[0]["files"][0]["sha256"], sha256(again->bytes));
  for (const Json& recorded : fixture_.server.requests()) {
    // The quotes limit the search to a complete JSON string equal to the PIN. Digests and encoded
    // data can contain the same four digits by chance.
    EXPECT_EQ(recorded.dump().find("\"1234\""), std::string::npos) << "the PIN never goes to the server";
  }
}

// An empty PIN is refused before any work begins, so the error is there right after the click
// without a wait and the session is not busy. Going back to the company certificate takes the PIN
// note away again.
TEST_F(SigningDialogTest, TheTokenRoadAsksForThePinFirst) {
  openLibraryFile();
  ASSERT_TRUE(waitReady());
  chooseTokenCertificate();
  EXPECT_TRUE(shows("PIN chỉ gửi tới Tessavo trên máy này, không lưu và không gửi lên máy chủ."));
  pressMain();
  EXPECT_EQ(dialog_->session().state().error.value_or(""), "Nhập mã PIN của USB Token");
  EXPECT_FALSE(dialog_->session().state().busy);
  press(*dialog_, "Chữ ký công ty");
  EXPECT_FALSE(dialog_->session().tokenChosen());
  EXPECT_FALSE(shows("PIN chỉ gửi tới Tessavo trên máy này, không lưu và không gửi lên máy chủ."));
}

// Opens the picker without a signing dialog, so dialog_ stays null here and press() is given the
// picker as its root.
class PositionPickerTest : public SigningDialogTest {
 protected:
  SignaturePositionPicker* openPicker(const SignaturePosition& position) {
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    anchor_ = Gtk::make_managed<Gtk::Box>();
    host->add(*anchor_);
    show(*host);
    picker_ = showPositionPicker(*anchor_, scope(), position, "Nguyễn Văn A", kToken,
                                 [this](std::optional<SignaturePosition> chosen) { chosen_ = chosen; });
    settle();
    return picker_;
  }
  // Counts the requests for one page's image, which shows whether a page was fetched again.
  std::size_t pageDownloads(int page) {
    return requestsTo("/api/v1/app/document/sign/" + std::string(kToken) + "/page/" + std::to_string(page)).size();
  }
  SignaturePositionPicker* picker_ = nullptr;
  // The outer optional tells whether the picker has reported at all, the inner one whether a
  // position was chosen. A dismissed picker leaves the outer set and the inner empty.
  std::optional<std::optional<SignaturePosition>> chosen_;
};

// The remembered page is 9 and the document has 4, so the picker must open on page 4 and fetch
// that image once.
TEST_F(PositionPickerTest, ARememberedPagePastTheEndOpensTheLastPage) {
  scriptAnswer("sign_pages", Json{{"pages", Json::array({Json{{"w", 595}, {"h", 842}}, Json{{"w", 595}, {"h", 842}},
                                                         Json{{"w", 842}, {"h", 595}}, Json{{"w", 595}, {"h", 842}}})}});
  openPicker(SignaturePosition{9, 0.55, 0.78, 0.37, 0.1});
  ASSERT_TRUE(waitFor([&] { return picker_->pageCount() == 4; }));
  EXPECT_EQ(picker_->currentPage(), 4);
  ASSERT_TRUE(waitFor([&] { return pageDownloads(4) == 1; }));
  // Query values are recorded as text, hence the string and not a number.
  EXPECT_EQ(requestsTo("/api/v1/app/document/sign/" + std::string(kToken) + "/page/4")[0]["query"]["w"], "1000");
  EXPECT_TRUE(qv::test::findByText(picker_, "Trang 4 / 4") != nullptr);
}

TEST_F(PositionPickerTest, ThePagesTheCallerKnowsOfShowUntilTheServerAnswers) {
  Json pages = Json::array();
  for (int i = 0; i < 4; ++i) pages.push_back(Json{{"w", 595}, {"h", 842}});
  // The delay of 1500 ms holds the answer back long enough to look at what the picker shows from
  // the caller's count alone.
  fixture_.server.script(Json::array({Json{{"path", kDocumentPath},
                                           {"action", "sign_pages"},
                                           {"delayMs", 1500},
                                           {"status", 200},
                                           {"body", Json{{"status", "success"}, {"message", ""},
                                                         {"data", Json{{"pages", pages}}}}}}}),
                         true);
  auto* host = Gtk::make_managed<ui::MessageBarHost>();
  anchor_ = Gtk::make_managed<Gtk::Box>();
  host->add(*anchor_);
  show(*host);
  // Calls showPositionPicker() itself because openPicker() passes no page count; the last
  // argument, 5, is deliberately one more than the server will report.
  picker_ = showPositionPicker(*anchor_, scope(), SignaturePosition{}, "Nguyễn Văn A", kToken,
                               [this](std::optional<SignaturePosition> chosen) { chosen_ = chosen; }, 5);
  settle();
  EXPECT_EQ(picker_->pageCount(), 5);
  EXPECT_EQ(picker_->currentPage(), 5);
  EXPECT_TRUE(qv::test::findByText(picker_, "Trang 5 / 5") != nullptr);
  EXPECT_TRUE(qv::test::findByText(picker_, "Luôn trang cuối") != nullptr);
  // The server's count wins once it answers.
  ASSERT_TRUE(waitFor([&] { return picker_->pageCount() == 4; }));
  // The picker was on page 5, which no longer exists. It moves to the new last page.
  EXPECT_EQ(picker_->currentPage(), 4);
  settle();
  EXPECT_TRUE(qv::test::findByText(picker_, "Trang 4 / 4") != nullptr);
  press(*picker_, "Dùng vị trí này");
  ASSERT_TRUE(waitFor([&] { return chosen_.has_value(); }));
  ASSERT_TRUE(chosen_->has_value());
  // The choice is kept as "last page" and not as the number 4, so it also fits a document of
  // another length.
  EXPECT_EQ((*chosen_)->page, kLastPage) << "the last page shown with the switch on";
}

// Paging back from the last page turns the choice into a fixed page: 5, then 4, then 3, and 3 is
// what is returned and stored.
TEST_F(PositionPickerTest, PresetsAndTheLastPageSwitchAreStored) {
  openPicker(SignaturePosition{});
  ASSERT_TRUE(waitFor([&] { return picker_->pageCount() == 5; }));
  EXPECT_EQ(picker_->currentPage(), 5);
  press(*picker_, "↘ Dưới phải");
  EXPECT_NEAR(picker_->position().x, 0.57, 1e-9);
  EXPECT_NEAR(picker_->position().y, 0.82, 1e-9);
  press(*picker_, "Trang trước");
  press(*picker_, "Trang trước");
  EXPECT_EQ(picker_->currentPage(), 3);
  // Each page once, also when shown again.
  press(*picker_, "Trang sau");
  press(*picker_, "Trang trước");
  ASSERT_TRUE(waitFor([&] { return pageDownloads(3) == 1 && pageDownloads(4) == 1 && pageDownloads(5) == 1; }));
  // The wait above ends as soon as every count is 1. A second download of page 3 would show up
  // after this settle.
  settle();
  EXPECT_EQ(pageDownloads(3), 1u);
  press(*picker_, "Dùng vị trí này");
  ASSERT_TRUE(waitFor([&] { return chosen_.has_value(); }));
  ASSERT_TRUE(chosen_->has_value());
  EXPECT_EQ((*chosen_)->page, 3) << "the page shown, not the last";
  // Read back from the stored text, so this also covers the way from a position to its text and
  // back.
  const SignaturePosition stored = SignaturePosition::fromText(storedSetting(kSignaturePositionKey));
  EXPECT_EQ(stored.page, 3);
  EXPECT_NEAR(stored.x, 0.57, 1e-9);
  EXPECT_NEAR(stored.y, 0.82, 1e-9);
}

TEST_F(PositionPickerTest, DraggingStopsAtThePageEdge) {
  openPicker(SignaturePosition{});
  ASSERT_TRUE(waitFor([&] { return picker_->pageCount() == 5; }));
  StampCanvas& canvas = picker_->canvas();
  const StampCanvas::Rect box = canvas.stampRect();
  // A stamp without a width would mean that the canvas is not laid out yet, and the drag would
  // start at a meaningless point.
  ASSERT_GT(box.w, 0);
  const int x0 = static_cast<int>(box.x + box.w / 2);
  const int y0 = static_cast<int>(box.y + box.h / 2);
  // Takes the stamp at its centre and pulls it 600 px to the right, meant to go well beyond the
  // page edge.
  ASSERT_TRUE(qv::test::dragPointer(canvas, x0, y0, x0 + 600, y0));
  settle();
  // Positions are fractions of the page, with x at the left side of the stamp. The furthest x is
  // therefore 1 minus the width: 0.63 for a width of 0.37.
  EXPECT_NEAR(picker_->position().x, 1 - picker_->position().width, 1e-9);
  // Ends the picker as a dismissal: the callback runs with no position, and the dragged one must
  // not reach the settings.
  picker_->finish(std::nullopt);
  settle();
  ASSERT_TRUE(chosen_.has_value());
  EXPECT_FALSE(chosen_->has_value());
  EXPECT_EQ(storedSetting(kSignaturePositionKey), std::nullopt) << "only the main button stores";
}

}  // namespace
}  // namespace qv::signing

namespace qv::signing {
namespace {

// The dialog ready, with the token's PIN field, signed, and the picker, in each theme over windows
// of 1320, 900 and 600 px: pictures to look at (build/screenshots).
class SigningPicturesTest : public SigningDialogTest, public ::testing::WithParamInterface<ui::Brightness> {
 protected:
  // The steps go from time to drawing: move the clock past the fade, let pending work finish, wait
  // for a drawn frame, and then take the picture.
  void picture(Gtk::Window& window, const std::string& name) {
    // The dialog's opening fade runs on the clock.
    advance(300);
    settle();
    qv::test::waitForFrame(window);
    EXPECT_TRUE(qv::test::saveScreenshot(window, qv::test::screenshotPath(name)));
  }
};

// The body runs once per theme. The first loop goes from ready through the picker to signed at
// each width; the second opens a fresh dialog for the token state, which is cancelled instead of
// signed.
TEST_P(SigningPicturesTest, TheDialogsStates) {
  const std::string theme = GetParam() == ui::Brightness::dark ? "dark" : "light";
  ui::installAppTheme(GetParam());
  for (int width : {1320, 900, 600}) {
    SCOPED_TRACE(width);
    // The main window gets its size before the dialog opens, so the dialog is laid out for that
    // width from the start.
    sizeTo(width, 860);
    // Width and theme go into the file name, as in signing-dialog-ready-900-dark, so no picture
    // overwrites another.
    const std::string at = "-" + std::to_string(width) + "-" + theme;
    openLibraryFile();
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(waitFor([&] { return dialog_->session().state().pageCount == 5; }));
    picture(*dialog_, "signing-dialog-ready" + at);
    auto* picker = showPositionPicker(*dialog_, scope(), dialog_->session().state().position, "Nguyễn Văn A", kToken,
                                      [](std::optional<SignaturePosition>) {}, 5);
    // GTK reports a width of 1 for a widget that has not been given its size yet, so more than 1
    // means the canvas is laid out.
    ASSERT_TRUE(waitFor([&] { return picker->pageCount() == 5 && picker->canvas().get_allocated_width() > 1; }));
    bool drawn = false;
    picker->canvas().onImageDrawn([&] { drawn = true; });
    // Asks for a fresh draw after the callback is set; an image drawn before that would otherwise
    // go unnoticed.
    picker->canvas().queue_draw();
    // The result is not checked: after five seconds the picture is taken with whatever the canvas
    // shows.
    waitFor([&] { return drawn; }, 5000);
    picture(*picker, "position-picker" + at);
    // The picker is closed before the main button of the dialog beneath it is clicked.
    picker->finish(std::nullopt);
    settle();
    pressMain();
    ASSERT_TRUE(waitFor([&] { return shows("Đã ký số thành công"); }));
    picture(*dialog_, "signing-dialog-signed" + at);
    press(*dialog_, "Xong");
    settle();
  }
  for (int width : {1320, 900, 600}) {
    SCOPED_TRACE(width);
    sizeTo(width, 860);
    openLibraryFile();
    ASSERT_TRUE(waitReady());
    chooseTokenCertificate();
    picture(*dialog_, "signing-dialog-token-" + std::to_string(width) + "-" + theme);
    press(*dialog_, "Huỷ");
    settle();
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, SigningPicturesTest, ::testing::Values(ui::Brightness::light, ui::Brightness::dark));

}  // namespace
}  // namespace qv::signing
