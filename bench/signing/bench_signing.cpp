// Signing (run it under tests/support/with-desktop):
// - picker: the stamp position picker over a 200-page PDF, from its opening to the end of the
//   first frame that draws the page's picture (fetched from the scripted server), beside a bare
//   window that decodes and draws the same picture, in turn; the median of fifteen runs each,
//   after one pair not counted (the first opening of a dialog pays for what every later one finds
//   made);
// - token signing: a 20 MB file signed on the USB-token road (status check, "sign_prepare", the
//   bridge stand-in over a SoftHSM2 token, the temporary file and the upload to "complete"),
//   beside the same bytes posted to the stand-in directly, in turn; the median of nine runs each,
//   after one pair not counted.
#include <gdkmm/general.h>
#include <gdkmm/pixbuf.h>
#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/approvals/signing/signing_local_signer.h"
#include "app/approvals/signing/signing_picker.h"
#include "app/approvals/signing/signing_session.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_image_cache.h"
#include "tests/support/token_bridge/test_soft_token.h"
#include "tests/support/token_bridge/test_token_bridge.h"

namespace {

using namespace qv;
using namespace qv::bench;
namespace fs = std::filesystem;

// Each opening takes a few tens of milliseconds, so enough of them to steady the median are cheap.
constexpr int kPickerRuns = 15;
constexpr int kTokenRuns = 9;
constexpr int kWarmUp = -1;  // the index of the run before the counted ones
constexpr int kPages = 200;
constexpr const char* kToken = "tok-5f3a9c2e41d7";
constexpr int kShownPage = 3;
constexpr std::size_t kFileBytes = 20u * 1024 * 1024;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Json success(Json data) { return Json{{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

void scriptAnswer(test::TestServer& server, const std::string& action, Json data) {
  server.script(Json::array({Json{{"path", "/api/v1/app/api-document"},
                                  {"action", action},
                                  {"status", 200},
                                  {"body", success(std::move(data))}}}),
                true);
}

// The page's picture drawn stretched over a window, as plainly as GTK can.
class BarePage : public Gtk::DrawingArea {
 public:
  BarePage(std::string path, std::function<void()> drawn) : path_(std::move(path)), drawn_(std::move(drawn)) {}

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    if (!image_) image_ = Gdk::Pixbuf::create_from_file(path_);
    cr->scale(static_cast<double>(get_allocated_width()) / image_->get_width(),
              static_cast<double>(get_allocated_height()) / image_->get_height());
    Gdk::Cairo::set_source_pixbuf(cr, image_, 0, 0);
    cr->paint();
    if (drawn_) Glib::signal_idle().connect_once(std::exchange(drawn_, nullptr));
    return true;
  }

 private:
  std::string path_;
  std::function<void()> drawn_;
  Glib::RefPtr<Gdk::Pixbuf> image_;
};

std::string base64Of(const std::string& bytes) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out = text;
  g_free(text);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  BenchShellSession session("qv-bench-signing");
  std::unique_ptr<Scope> scope = session.accountScope();
  test::TestServer& server = session.server();
  const fs::path tmp = session.session().folders().paths().tmpFolder();

  // ---- picker
  Json pages = Json::array();
  for (int i = 1; i <= kPages; ++i) pages.push_back({{"page", i}, {"w", 595}, {"h", 842}});
  scriptAnswer(server, "sign_pages", Json{{"pages", pages}});
  Gtk::Window anchor;
  anchor.set_default_size(1200, 860);
  anchor.show_all();
  pumpUntil([&] { return anchor.get_mapped(); });
  // One opening of the picker; cold: its page fetched from the server, else found on disk.
  auto openPicker = [&](bool cold) {
    if (cold) fs::remove(tmp / signing::pageImageLocalName(kToken, kShownPage));
    ImageCache::instance().clear();
    bool drawn = false;
    const auto start = Clock::now();
    auto* picker = signing::showPositionPicker(anchor, *scope, signing::SignaturePosition{kShownPage, 0.55, 0.78, 0.37, 0.1},
                                               "Nguyễn Văn A", kToken, [](std::optional<signing::SignaturePosition>) {},
                                               kPages);
    picker->canvas().onImageDrawn([&] { drawn = true; });
    pumpUntil([&] { return drawn; });
    const double took = msSince(start);
    picker->finish(std::nullopt);
    pumpUntil([] { return g_main_context_pending(nullptr) == FALSE; });
    return took;
  };
  // The same page, the one the picker fetched, in a bare window.
  auto openBare = [&] {
    const std::string picture = (tmp / signing::pageImageLocalName(kToken, kShownPage)).string();
    bool drawn = false;
    const auto start = Clock::now();
    auto* window = new Gtk::Window();
    window->set_default_size(820, 760);
    window->add(*Gtk::make_managed<BarePage>(picture, [&] { drawn = true; }));
    window->show_all();
    pumpUntil([&] { return drawn; });
    const double took = msSince(start);
    delete window;
    pumpUntil([] { return g_main_context_pending(nullptr) == FALSE; });
    return took;
  };
  std::vector<double> pickerRuns;
  std::vector<double> bareRuns;
  // In turn, so a machine whose speed drifts during the run slows both sides alike.
  for (int run = kWarmUp; run < kPickerRuns; ++run) {
    const double picker = openPicker(true);
    const double bare = openBare();
    if (run == kWarmUp) continue;
    pickerRuns.push_back(picker);
    bareRuns.push_back(bare);
  }
  std::vector<double> warmRuns;
  for (int run = 0; run < kPickerRuns; ++run) warmRuns.push_back(openPicker(false));

  // ---- token signing
  const fs::path folder = fs::temp_directory_path() / ("qv-bench-signing-token-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::string error;
  const std::optional<test::SoftToken> token = test::makeSoftToken(folder.string(), &error);
  if (!token) {
    std::fprintf(stderr, "bench_signing: no SoftHSM2 token: %s\n", error.c_str());
    return 1;
  }
  test::TokenBridge bridge;
  if (!bridge.start()) return 1;
  std::string bytes(kFileBytes, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + 7) & 0xFF);
  const std::string base64 = base64Of(bytes);
  scriptAnswer(server, "sign_info",
               Json{{"can_sign", true},
                    {"certificates", Json::array({Json{{"id", 8}, {"name", "USB Token"}, {"method", "usb_token"},
                                                       {"is_default", true}}})}});
  scriptAnswer(server, "sign_prepare", Json{{"token", kToken}, {"file_name", "lon.pdf"}, {"file_base64", base64}});
  bool stored = false;
  int writes = 0;
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {signing::kBridgeUrlKey, bridge.url()}, {signing::kPkcs11LibKey, token->module}}) {
    session.session().database().settingsDao().write(key, value, [&](db::DbOutcome<store::Count>) {
      stored = ++writes == 2;
    });
  }
  pumpUntil([&] { return stored; });
  scope->update(signing::localSignerRefreshProvider, [](int n) { return n + 1; });

  // The token road: status, "sign_prepare", the bridge, the upload to "complete".
  auto signOnRoad = [&]() -> std::optional<double> {
    bool ready = false;
    bool ended = false;
    std::shared_ptr<signing::SigningSession> signing;
    signing::SigningSession::Hooks hooks;
    std::string lastProgress;
    auto began = Clock::now();
    hooks.changed = [&] {
      if (!signing) return;
      if (signing->state().progress != lastProgress) {
        lastProgress = signing->state().progress;
        if (std::getenv("QV_BENCH_STEPS")) std::fprintf(stderr, "  %.1f ms: %s\n", msSince(began), lastProgress.c_str());
      }
      ready = ready || signing->state().session.has_value();
      ended = signing->state().result.has_value() || (signing->state().error.has_value() && ready);
    };
    signing::SigningSource source;
    source.documentFile = Json{{"id", 11}, {"name", "lon.pdf"}};
    signing = std::make_shared<signing::SigningSession>(*scope, source, hooks);
    signing->start();
    pumpUntil([&] { return ready; });
    const auto start = Clock::now();
    began = start;
    signing->sign(test::kSoftTokenPin, "Phê duyệt tài liệu", "");
    pumpUntil([&] { return ended; });
    const double took = msSince(start);
    if (!signing->state().result) {
      std::fprintf(stderr, "bench_signing: the token road failed: %s\n", signing->state().error.value_or("").c_str());
      return std::nullopt;
    }
    signing->close();
    return took;
  };
  signing::LocalSigner signer;
  signer.url = bridge.url();
  signer.pkcs11Lib = token->module;
  // The same bytes posted to the bridge directly.
  auto postDirectly = [&]() -> std::optional<double> {
    signing::LocalSignRequest request;
    request.fileBase64 = base64;
    request.fileName = "lon.pdf";
    request.pin = test::kSoftTokenPin;
    request.reason = "Phê duyệt tài liệu";
    std::optional<signing::LocalSignResult> result;
    const auto start = Clock::now();
    signer.sign(request, [&](signing::LocalSignResult signed_) { result = std::move(signed_); });
    pumpUntil([&] { return result.has_value(); });
    const double took = msSince(start);
    if (!result->ok()) return std::nullopt;
    return took;
  };
  std::vector<double> roadRuns;
  std::vector<double> directRuns;
  for (int run = kWarmUp; run < kTokenRuns; ++run) {
    const std::optional<double> road = signOnRoad();
    const std::optional<double> direct = postDirectly();
    if (!road || !direct) return 1;
    if (run == kWarmUp) continue;
    roadRuns.push_back(*road);
    directRuns.push_back(*direct);
  }
  fs::remove_all(folder);

  const double picker = median(pickerRuns);
  const double bare = median(bareRuns);
  const double road = median(roadRuns);
  const double direct = median(directRuns);
  std::printf("picker: %d pages %.1f ms vs bare window with the same page: %.1f ms = %.2fx\n", kPages, picker, bare,
              picker / bare);
  std::printf("picker, its page on disk: %.1f ms\n", median(warmRuns));
  std::printf("token signing: 20 MB %.1f ms vs posted to the bridge directly: %.1f ms = %.2fx\n", road, direct,
              road / direct);
  return 0;
}
