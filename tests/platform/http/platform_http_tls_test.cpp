// TLS: a server whose certificate does not check out is never talked to.
#include <gio/gio.h>

#include "tests/platform/http/platform_http_test_support.h"

namespace qv::test {
namespace {

// A self-signed certificate for 127.0.0.1 in dir (key.pem, cert.pem), made with openssl.
void makeSelfSignedCertificate(const std::string& dir) {
  std::string key = dir + "/key.pem";
  std::string cert = dir + "/cert.pem";
  GError* error = nullptr;
  GSubprocess* process =
      g_subprocess_new(static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE),
                       &error, "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key.c_str(), "-out",
                       cert.c_str(), nullptr);
  ASSERT_NE(process, nullptr) << error->message;
  EXPECT_TRUE(g_subprocess_wait_check(process, nullptr, nullptr));
  g_object_unref(process);
}

TEST(HttpTls, AnInvalidCertificateIsRefused) {
  const TempFolder temp("qv-tls");
  const std::string scratch = temp.path();
  makeSelfSignedCertificate(scratch);
  {
    TestServer server({.fixtures = "", .demo = false, .tlsDir = scratch});
    HttpClient client;
    std::optional<HttpResult> result;
    HttpRequest request;
    request.method = "POST";
    request.url = server.url("api/v1/app/api-task");
    request.body = HttpBody::ofJson({{"action", "list_tasks"}});
    client.send(request, [&](HttpResult r) { result = std::move(r); });
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));

    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error->kind, HttpErrorKind::BadCertificate) << describeHttpError(*result->error);
    EXPECT_TRUE(result->error->isNetworkFailure());
    EXPECT_TRUE(server.requests().empty());
  }
}

}  // namespace
}  // namespace qv::test
