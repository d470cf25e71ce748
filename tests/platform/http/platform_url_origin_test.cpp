// Where a URL leads, as the HTTP client's redirect check and the application's token rule see it.
#include "platform/http/platform_url_origin.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

namespace qv {
namespace {

TEST(UrlOriginTest, SchemeHostAndPortWithTheDefaultPortFilledIn) {
  struct Case {
    const char* url;
    std::optional<UrlOrigin> origin;
  };
  const Case cases[] = {
      {"https://Chat.Example.VN/x", UrlOrigin{"https", "chat.example.vn", 443}},
      {"HTTPS://chat.example.vn:443/x", UrlOrigin{"https", "chat.example.vn", 443}},
      {"http://chat.example.vn/x", UrlOrigin{"http", "chat.example.vn", 80}},
      {"http://chat.example.vn:443/x", UrlOrigin{"http", "chat.example.vn", 443}},
      {"http://10.0.0.5:8080/blob/1", UrlOrigin{"http", "10.0.0.5", 8080}},
      {"https://[::1]:9000/x", UrlOrigin{"https", "::1", 9000}},
      {"https://user:secret@chat.example.vn/x", UrlOrigin{"https", "chat.example.vn", 443}},
      {"ftp://chat.example.vn/x", std::nullopt},
      {"/x", std::nullopt},
      {"garbage", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(urlOrigin(c.url), c.origin) << c.url;
}

// The client compares the URL it was given with the URL libsoup holds after a redirect: one written
// without a port and one with the default port written out lead to the same place.
TEST(UrlOriginTest, ARedirectsUrlIsComparedWithTheDefaultPortFilledIn) {
  struct Case {
    const char* first;
    const char* redirected;
    bool same;
  };
  const Case cases[] = {
      {"http://127.0.0.1/a", "http://127.0.0.1:80/b", true},
      {"https://chat.example.vn:443/a", "https://chat.example.vn/b", true},
      {"http://127.0.0.1:8080/a", "http://127.0.0.1:8080/b", true},
      {"http://127.0.0.1/a", "http://127.0.0.1:8080/b", false},
      {"http://127.0.0.1/a", "https://127.0.0.1/b", false},
  };
  for (const Case& c : cases) {
    SoupMessage* message = soup_message_new("GET", c.redirected);
    ASSERT_NE(message, nullptr) << c.redirected;
    const std::optional<UrlOrigin> redirected = urlOrigin(soup_message_get_uri(message));
    EXPECT_TRUE(redirected.has_value()) << c.redirected;
    EXPECT_EQ(redirected == urlOrigin(c.first), c.same) << c.first << " -> " << c.redirected;
    g_object_unref(message);
  }
}

}  // namespace
}  // namespace qv
