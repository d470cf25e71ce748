// The media client's request policy (who gets the token, who gets browser-like headers),
// absolutizeUrl and downloadToFile, against the scripted server on loopback.
#include "app/server/server_media_client.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/server/server_transfers_test_support.h"

namespace qv::server {
namespace {

using test::readFile;
using test::pumpUntil;

// The content hosts cannot be reached from a test, so their requests go through the scripted
// server as an HTTP proxy: the resolver that reads the proxy from the environment must be the
// one GIO picks, and that choice is made once per process, before the first request.
const bool kProxyFromEnvironment = [] {
  setenv("GIO_USE_PROXY_RESOLVER", "libproxy", 1);
  return true;
}();

// Sends plain http requests through a proxy while it lives; loopback stays direct.
class ScopedHttpProxy {
 public:
  explicit ScopedHttpProxy(int port) {
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
  }
  ~ScopedHttpProxy() {
    unsetenv("http_proxy");
    unsetenv("no_proxy");
  }
  ScopedHttpProxy(const ScopedHttpProxy&) = delete;
  ScopedHttpProxy& operator=(const ScopedHttpProxy&) = delete;
};

TEST(MediaHostKindTest, OnlyTheAccountsOwnOriginGetsTheToken) {
  struct Case {
    const char* base;
    const char* url;
    MediaHostKind expected;
  };
  const std::vector<Case> cases = {
      {"https://chat.example.vn/", "https://chat.example.vn/files/a.png", MediaHostKind::AccountServer},
      {"https://chat.example.vn/", "https://CHAT.Example.VN:443/x", MediaHostKind::AccountServer},
      {"https://chat.example.vn/app/", "https://chat.example.vn/other/path", MediaHostKind::AccountServer},
      {"http://10.0.0.5:8080/", "http://10.0.0.5:8080/blob/1", MediaHostKind::AccountServer},
      // Same host, but plain http, another port or another scheme: no token.
      {"https://chat.example.vn/", "http://chat.example.vn/files/a.png", MediaHostKind::Other},
      {"https://chat.example.vn/", "https://chat.example.vn:8443/files/a.png", MediaHostKind::Other},
      {"http://10.0.0.5:8080/", "http://10.0.0.5:8081/blob/1", MediaHostKind::Other},
      {"https://chat.example.vn/", "ftp://chat.example.vn/a", MediaHostKind::Other},
      // The chat channel's content hosts, matched on a label boundary.
      {"https://chat.example.vn/", "https://photo-s1.zadn.vn/a.jpg", MediaHostKind::ChatContentHost},
      {"https://chat.example.vn/", "https://s120-ava-talk.zadn.vn/x", MediaHostKind::ChatContentHost},
      {"https://chat.example.vn/", "https://f21.zdn.vn/file?id=1", MediaHostKind::ChatContentHost},
      {"https://chat.example.vn/", "http://ZDN.VN/x", MediaHostKind::ChatContentHost},
      {"https://chat.example.vn/", "https://evilzadn.vn/x", MediaHostKind::Other},
      {"https://chat.example.vn/", "https://zadn.vn.example.org/x", MediaHostKind::Other},
      {"https://chat.example.vn/", "https://example.org/x", MediaHostKind::Other},
      {"https://chat.example.vn/", "not a url", MediaHostKind::Other},
      {"https://chat.example.vn/", "/files/a.png", MediaHostKind::Other},
      // Without a parsable base URL nothing is the account's server.
      {"", "https://chat.example.vn/x", MediaHostKind::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " | " + c.url);
    EXPECT_EQ(mediaHostKind(c.base, c.url), c.expected);
  }
}

TEST(AbsolutizeUrlTest, ResolvesServerPathsAndKeepsForeignUrls) {
  struct Case {
    const char* base;
    const char* url;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"https://chat.example.vn/", "files/a.png", "https://chat.example.vn/files/a.png"},
      {"https://chat.example.vn/", "/files/a.png", "https://chat.example.vn/files/a.png"},
      {"https://chat.example.vn/app/", "/files/a.png", "https://chat.example.vn/app/files/a.png"},
      {"https://chat.example.vn", "files/a.png", "https://chat.example.vn/files/a.png"},
      {"https://chat.example.vn/", "  files/a.png \n", "https://chat.example.vn/files/a.png"},
      {"https://chat.example.vn/", "https://photo.zadn.vn/a.jpg", "https://photo.zadn.vn/a.jpg"},
      {"https://chat.example.vn/", "http://cdn.example.org/a?b=1", "http://cdn.example.org/a?b=1"},
      // The server's own loopback links are re-rooted on the account's server.
      {"https://chat.example.vn/", "http://localhost:3000/files/a.png?v=2", "https://chat.example.vn/files/a.png?v=2"},
      {"https://chat.example.vn/", "http://127.0.0.1:3000/uploads/b.pdf", "https://chat.example.vn/uploads/b.pdf"},
      {"https://chat.example.vn/", "", std::nullopt},
      {"https://chat.example.vn/", "   ", std::nullopt},
      {"https://chat.example.vn/", "null", std::nullopt},
      {"", "files/a.png", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " | " + c.url);
    EXPECT_EQ(absolutizeUrl(c.base, c.url), c.expected);
  }
}

class MediaClientTest : public test::TransferTestBase {
 protected:
  HttpResult get(MediaClient& media, const std::string& url) {
    std::optional<HttpResult> result;
    HttpRequest request;
    request.url = url;
    media.send(std::move(request), [&](HttpResult r) { result = std::move(r); });
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
    return result ? std::move(*result) : HttpResult{};
  }

  static std::optional<std::string> header(const Json& record, const char* name) {
    const Json& headers = record["headers"];
    if (!headers.contains(name)) return std::nullopt;
    return headers[name].get<std::string>();
  }
};

TEST_F(MediaClientTest, TheTokenGoesOnlyToTheAccountsServer) {
  auto keeper = makeKeeper(session(server.baseUrl()));
  MediaClient media(*keeper);
  EXPECT_EQ(media.serverHost(), "127.0.0.1");
  qv::test::TestServer other;  // the same host on another port

  struct Case {
    const char* name;
    qv::test::TestServer* on;
    std::string url;
    bool token;
  };
  const std::vector<Case> cases = {
      {"own server", &server, server.url("files/sample.txt"), true},
      {"same host, other port", &other, other.url("files/sample.txt"), false},
      {"other host name, same port", &server, "http://localhost:" + std::to_string(server.port()) + "/files/sample.txt",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.on->reset();
    HttpResult result = get(media, c.url);
    ASSERT_TRUE(result.ok()) << describeHttpError(*result.error);
    std::vector<Json> recorded = requestsTo(*c.on, "/files/");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(header(recorded[0], "authorization"),
              c.token ? std::optional<std::string>("Bearer acc-1") : std::nullopt);
    EXPECT_EQ(header(recorded[0], "user-agent"), std::nullopt);
    EXPECT_EQ(header(recorded[0], "referer"), std::nullopt);
  }
}

TEST_F(MediaClientTest, ContentHostsGetBrowserHeadersAndNoToken) {
  ASSERT_TRUE(kProxyFromEnvironment);
  auto keeper = makeKeeper(session(server.baseUrl()));
  MediaClient media(*keeper);
  ScopedHttpProxy proxy(server.port());

  struct Case {
    const char* host;
    std::optional<std::string> referer;
  };
  const std::vector<Case> cases = {
      {"photo-s1.zadn.vn", kChatContentReferer},
      {"f21.zdn.vn", kChatContentReferer},
      {"cdn.example.org", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    server.reset();
    HttpResult result = get(media, std::string("http://") + c.host + "/files/sample.txt");
    ASSERT_TRUE(result.ok()) << describeHttpError(*result.error);
    Json recorded = server.requests();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(header(recorded[0], "host"), c.host);
    EXPECT_EQ(header(recorded[0], "referer"), c.referer);
    EXPECT_EQ(header(recorded[0], "user-agent"),
              c.referer ? std::optional<std::string>(kChatContentUserAgent) : std::nullopt);
    EXPECT_EQ(header(recorded[0], "authorization"), std::nullopt);
  }
}

TEST_F(MediaClientTest, AnExpiringTokenIsRenewedBeforeTheRequest) {
  server.script(Json::array({{{"path", "/api/v1/app/auth/refresh"},
                              {"status", 200},
                              {"body", {{"auth", {{"access_token", "acc-2"}, {"refresh_token", "ref-2"},
                                                  {"expires_in", 3600}}}}}}}));
  auto keeper = makeKeeper(session(server.baseUrl(), 30'000));
  MediaClient media(*keeper);

  HttpResult result = get(media, server.url("files/sample.txt"));

  ASSERT_TRUE(result.ok()) << describeHttpError(*result.error);
  Json recorded = server.requests();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0]["path"], "/api/v1/app/auth/refresh");
  EXPECT_EQ(recorded[1]["path"], "/files/sample.txt");
  EXPECT_EQ(header(recorded[1], "authorization"), "Bearer acc-2");
}

TEST_F(MediaClientTest, NothingGoesToTheServerAfterTheSessionEnded) {
  auto keeper = makeKeeper(session(server.baseUrl()));
  MediaClient media(*keeper);
  keeper->endSession("auth_required");

  HttpResult result = get(media, server.url("files/sample.txt"));

  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error->kind, HttpErrorKind::Unknown);
  EXPECT_EQ(result.error->cause, HttpErrorCause::None);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(MediaClientTest, DownloadToFileRefusesATextAnswer) {
  auto keeper = makeKeeper(session(server.baseUrl()));
  MediaClient media(*keeper);
  const std::string path = (scratch / "report.pdf").string();
  struct Case {
    const char* name;
    Json rules;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"a file", Json::array(), true},
      {"a sign-in page with status 200",
       Json::array({{{"path", "/files/sample.txt"}, {"status", 200}, {"body", "<html>Đăng nhập</html>"}}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path);
    server.script(c.rules);
    std::optional<Outcome> outcome;
    downloadToFile(media, server.url("files/sample.txt"), path, [&](Outcome o) { outcome = std::move(o); });
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(outcome->value, path);
      EXPECT_EQ(readFile(path), readFile(qv::test::TestServer::fixturesDir() + "/files/sample.txt"));
    } else {
      const auto* error = std::get_if<HttpError>(&*outcome->failure);
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(error->kind, HttpErrorKind::BadResponse);
      EXPECT_FALSE(isRetryableError(*outcome->failure));
      EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  }
}

}  // namespace
}  // namespace qv::server
