// Shared pieces of the HTTP transport tests: a scripted server per test, a client on the test
// thread's context, a scratch folder, and waiting by iterating the context (never by time).
#pragma once

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/http/platform_http.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::test {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline bool exists(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_EXISTS); }

inline std::string sha256(const std::string& bytes) {
  gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()),
                                           bytes.size());
  std::string out = hex;
  g_free(hex);
  return out;
}

// The pattern of the server's /blob/<n> downloads.
inline std::string blobPattern(std::size_t n) {
  std::string out(n, '\0');
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>((i * 31 + 7) & 255);
  return out;
}

class HttpTest : public ::testing::Test {
 protected:
  void TearDown() override { client.reset(); }

  HttpClient& http() {
    if (!client) client = std::make_unique<HttpClient>();
    return *client;
  }

  HttpResult run(HttpRequest request) {
    std::optional<HttpResult> result;
    http().send(std::move(request), [&](HttpResult r) { result = std::move(r); });
    return awaitSlot(result);
  }

  HttpResult fetchTo(HttpRequest request, const std::string& target) {
    std::optional<HttpResult> result;
    http().download(std::move(request), target, [&](HttpResult r) { result = std::move(r); });
    return awaitSlot(result);
  }

  // Runs the loop until the server, another process, has recorded count requests.
  void awaitRecorded(std::size_t count) {
    ASSERT_TRUE(pollUntil([&] { return server.requests().size() >= count; }));
  }

  static HttpRequest get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
  }

  static HttpRequest post(std::string url, HttpBody body) {
    HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.body = std::move(body);
    return request;
  }

  TestServer server;
  std::unique_ptr<HttpClient> client;
  const TempFolder scratchFolder{"qv-http"};
  const std::string scratch = scratchFolder.path();
};

}  // namespace qv::test
