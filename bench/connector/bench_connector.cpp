// bench_connector: installs a 40 MB connector release from the scripted server (download,
// SHA-256, member check, unpack beside, swap, start, first answer) beside the same archive
// fetched over the same loopback, hashed and unpacked by tar with nothing else, in the same run;
// and the longest gap of the main loop while the install runs.
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/approvals/connector/connector_archive.h"
#include "app/approvals/connector/connector_installer.h"
#include "platform/http/platform_http.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/token_bridge/test_connector_feed.h"

namespace {

using namespace qv;

constexpr std::size_t kReleaseBytes = 40u << 20;

double msSince(gint64 start) { return static_cast<double>(g_get_monotonic_time() - start) / 1000.0; }

// The longest time between two turns of a 1 ms timer on the main loop.
class StallMeter {
 public:
  StallMeter() {
    last_ = g_get_monotonic_time();
    source_ = g_timeout_add(1, [](gpointer data) -> gboolean {
      auto* self = static_cast<StallMeter*>(data);
      const gint64 now = g_get_monotonic_time();
      self->longest_ = std::max(self->longest_, now - self->last_);
      self->last_ = now;
      return G_SOURCE_CONTINUE;
    }, this);
  }
  ~StallMeter() { g_source_remove(source_); }
  double longestMs() const { return static_cast<double>(longest_) / 1000.0; }

 private:
  guint source_ = 0;
  gint64 last_ = 0;
  gint64 longest_ = 0;
};

// Download with the same client, sha256sum and tar: what an install cannot be faster than.
double referenceRun(const std::string& url, const std::filesystem::path& into) {
  const gint64 start = g_get_monotonic_time();
  HttpClient client;
  HttpRequest request;
  request.url = url;
  std::optional<HttpResult> result;
  const std::string file = (into / "release.tar.gz").string();
  client.download(std::move(request), file, [&](HttpResult got) { result = std::move(got); });
  test::pumpUntil([&] { return result.has_value(); }, nullptr, 300);
  if (!result || !result->ok()) return -1;
  test::runProgram({"sha256sum", file});
  std::filesystem::create_directories(into / "unpacked");
  test::runProgram({"tar", "-xzf", file, "-C", (into / "unpacked").string()});
  return msSince(start);
}

}  // namespace

int main() {
  test::ConnectorFeed feed(QV_TOKEN_BRIDGE_PROGRAM, "1.4", kReleaseBytes);
  feed.configure(test::closedLoopbackPort());
  test::TestServer server(test::TestServer::Options{.fixtures = feed.fixtures(), .demo = false, .tlsDir = ""});
  const std::string folder = server.url("files/desktop-releases/connector");

  const test::TempFolder scratch("qv-bench-connector");
  const double reference = referenceRun(folder + "/" + test::ConnectorFeed::kArchive, scratch.path());
  if (reference < 0) {
    std::fprintf(stderr, "bench_connector: the reference download failed\n");
    return 1;
  }

  std::optional<std::optional<std::string>> outcome;
  double installMs = 0;
  double stallMs = 0;
  {
    StallMeter meter;
    const gint64 start = g_get_monotonic_time();
    connector::ConnectorInstaller::instance().install(folder, [&](std::optional<std::string> text) { outcome = std::move(text); });
    test::pumpUntil([&] { return outcome.has_value(); }, nullptr, 300);
    installMs = msSince(start);
    stallMs = meter.longestMs();
  }
  feed.stopConnectors();
  if (!outcome || *outcome) {
    std::fprintf(stderr, "bench_connector: the install failed: %s\n", outcome && *outcome ? (*outcome)->c_str() : "no answer");
    return 1;
  }
  std::printf("install: %.0f ms vs download, sha256sum and tar: %.0f ms = %.2fx\n", installMs, reference,
              installMs / reference);
  std::printf("longest interface stall: %.1f ms\n", stallMs);
  return 0;
}
