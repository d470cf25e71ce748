// Saved-account records, their identity, and the server address: its helpers, its origin rule.
#include <gtest/gtest.h>

#include "app/core/core_server_address.h"
#include "app/core/core_stored_session.h"

namespace qv::core {
namespace {

StoredSession at(const std::string& baseUrl, const std::string& userId = "42") {
  StoredSession s;
  s.baseUrl = baseUrl;
  s.userId = userId;
  return s;
}

TEST(StoredSessionTest, KeyIsTheLowerCaseHostAndTheUserId) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://Chat.Example.COM/", "chat.example.com|42"},
      {"http://chat.example.com:8080/api/v2/", "chat.example.com|42"},
      {"https://chat.example.com", "chat.example.com|42"},
      {"https://[::1]:9000/", "::1|42"},
      {"not a url", "|42"},
      {"", "|42"},
  };
  for (const auto& [url, key] : cases) EXPECT_EQ(at(url).key(), key) << url;
}

TEST(StoredSessionTest, UsableNeedsAddressUserAndTheTokenInUse) {
  struct Case {
    const char *base, *user, *legacy, *access, *refresh;
    bool usable;
  } cases[] = {
      {"https://a/", "1", "", "acc", "ref", true},
      {"https://a/", "1", "leg", "", "ref", false},  // with a refresh token the access token counts
      {"https://a/", "1", "leg", "", "", true},      // without one, the legacy token
      {"https://a/", "1", "", "acc", "", false},
      {"", "1", "leg", "", "", false},
      {"https://a/", "", "leg", "", "", false},
  };
  for (const Case& c : cases) {
    StoredSession s = at(c.base, c.user);
    s.legacyToken = c.legacy;
    s.accessToken = c.access;
    s.refreshToken = c.refresh;
    EXPECT_EQ(s.isUsable(), c.usable) << c.base << " " << c.user << " " << c.legacy << " " << c.access << " " << c.refresh;
  }
}

TEST(StoredSessionTest, JsonKeepsTheTenKeysInOrder) {
  StoredSession s = at("https://a.example.com/", "7");
  s.name = "Nguyễn Văn An";
  s.avatar = "https://a.example.com/a.png";
  s.accessExpiresAt = 1700000000123;
  EXPECT_EQ(s.toJson().dump(),
            R"({"base_url":"https://a.example.com/","user_id":"7","name":"Nguyễn Văn An","email":"",)"
            R"("avatar":"https://a.example.com/a.png","legacy_token":"","access_token":"","refresh_token":"",)"
            R"("access_expires_at":1700000000123,"session_id":""})");
  EXPECT_EQ(StoredSession::fromJson(Json::parse(s.toJson().dump())), s);
  EXPECT_EQ(at("x").toJson()["avatar"], nullptr);
}

TEST(StoredSessionTest, ReadingTakesDefaultsAndRefusesWrongTypes) {
  auto read = StoredSession::fromJson(Json::parse(R"({"base_url":"https://a/","name":null,"access_expires_at":12.9})"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->userId, "");
  EXPECT_EQ(read->name, "");
  EXPECT_EQ(read->avatar, std::nullopt);
  EXPECT_EQ(read->accessExpiresAt, 12);
  EXPECT_EQ(StoredSession::fromJson(Json::parse("{}"))->accessExpiresAt, 0);
  for (const char* bad : {R"({"user_id":42})", R"({"avatar":1})", R"({"access_expires_at":"1"})", "[]", "\"x\""}) {
    EXPECT_EQ(StoredSession::fromJson(Json::parse(bad)), std::nullopt) << bad;
  }
}

TEST(StoredSessionTest, FolderNameReplacesUnsafeCharacters) {
  EXPECT_EQ(at("https://chat.example.com:8443/tenant/a/", "u:1").folderName(), "chat.example.com_8443_tenant_a_u_1");
  EXPECT_EQ(at("https://chat.example.com/", "Đạt").folderName(), "chat.example.com___t");
}

// Saved accounts find their keyring entries, PINs and folders by these names: they never change.
TEST(StoredSessionTest, KeysAndFolderNamesOfSavedAccountsStayAsTheyWere) {
  struct Case {
    const char* baseUrl;
    const char* userId;
    const char* key;
    const char* folder;
  };
  const Case cases[] = {
      {"https://chat.example.com/", "42", "chat.example.com|42", "chat.example.com_42"},
      {"https://Chat.Example.COM/", "42", "chat.example.com|42", "Chat.Example.COM_42"},
      {"HTTPS://chat.example.com/", "42", "chat.example.com|42", "chat.example.com_42"},
      {"https://chat.example.com:443/", "42", "chat.example.com|42", "chat.example.com_42"},
      {"http://chat.example.com:80/", "42", "chat.example.com|42", "chat.example.com_42"},
      {"http://chat.example.com:443/", "42", "chat.example.com|42", "chat.example.com_443_42"},
      {"http://chat.example.com:8080/api/v2/", "42", "chat.example.com|42", "chat.example.com_8080_api_v2_42"},
      {"https://chat.example.com/tenant%20a//", "u-7", "chat.example.com|u-7", "chat.example.com_tenant_20a_u-7"},
      {"https://user:pw@chat.example.com/", "42", "chat.example.com|42", "chat.example.com_42"},
      {"https://[::1]:9000/", "42", "::1|42", "___1__9000_42"},
      {"http://[FE80::1]/", "42", "fe80::1|42", "_FE80__1__42"},
      {"https://Café.vn/", "42", "xn--caf-dma.vn|42", "xn--caf-dma.vn_42"},
      {"https://chat%2Eexample.com/", "42", "chat.example.com|42", "chat.example.com_42"},
      {"https://10.0.0.5:8443/", "a.b", "10.0.0.5|a.b", "10.0.0.5_8443_a.b"},
      {"https://chat.example.com/?x=1", "42", "chat.example.com|42", "chat.example.com_42"},
      {"chat.example.com", "42", "|42", "chat.example.com_42"},
      {"not a url", "42", "|42", "not_a_url_42"},
      {"", "42", "|42", "_42"},
      {"https://chat.example.com/", "Đạt", "chat.example.com|Đạt", "chat.example.com___t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baseUrl);
    EXPECT_EQ(at(c.baseUrl, c.userId).key(), c.key);
    EXPECT_EQ(at(c.baseUrl, c.userId).folderName(), c.folder);
  }
}

TEST(StoredSessionTest, CleansLegacyTokens) {
  const std::pair<Json, const char*> cases[] = {
      {nullptr, ""}, {"", ""}, {"null", ""}, {"__secure__", ""}, {"tok", "tok"}, {12, "12"},
  };
  for (const auto& [value, clean] : cases) EXPECT_EQ(cleanLegacyToken(value), clean) << value.dump();
}

TEST(ServerAddressTest, NormalisesTypedAddresses) {
  const std::pair<std::string, std::string> cases[] = {
      {"", defaultServerUrl()},
      {"   ", defaultServerUrl()},
      {"chat.example.com", "https://chat.example.com/"},
      {"  Chat.Example.com/App  ", "https://Chat.Example.com/App/"},
      {"http://chat.example.com", "http://chat.example.com/"},
      {"HTTPS://chat.example.com/", "HTTPS://chat.example.com/"},
      {"https://chat.example.com:0/x", "https://chat.example.com/x/"},
      {"https://chat.example.com:0", "https://chat.example.com/"},
      {"https://chat.example.com:0?a=1", "https://chat.example.com?a=1/"},
      {"https://chat.example.com:8080", "https://chat.example.com:8080/"},
  };
  for (const auto& [input, url] : cases) EXPECT_EQ(normalizeServerUrl(input), url) << input;
  EXPECT_EQ(defaultServerUrl().rfind("https://", 0), 0u);
  EXPECT_EQ(defaultServerUrl().back(), '/');
}

TEST(ServerAddressTest, SplitsAddressAndScheme) {
  const std::pair<std::string, ServerAddressParts> cases[] = {
      {"", {"", "https"}},
      {"  ", {"", "https"}},
      {"https://chat.example.com:443/", {"chat.example.com", "https"}},
      {"http://chat.example.com:80", {"chat.example.com", "http"}},
      {"http://chat.example.com:8080/a///", {"chat.example.com:8080/a", "http"}},
      {"ftp://chat.example.com/x", {"chat.example.com/x", "https"}},
      {"HTTP://chat.example.com", {"chat.example.com", "http"}},
      {"chat.example.com", {"chat.example.com", "https"}},
      {"chat.example.com:9000", {"chat.example.com:9000", "https"}},
  };
  for (const auto& [text, parts] : cases) EXPECT_EQ(splitServerAddress(text), parts) << text;
  EXPECT_EQ(serverAddressText("https://chat.example.com/"), "chat.example.com");
}

TEST(ServerAddressTest, AnOriginIsSchemeHostAndPortWithTheDefaultPortFilledIn) {
  struct Case {
    const char* url;
    std::optional<UrlOrigin> origin;
  };
  const Case cases[] = {
      {"https://chat.example.vn/", UrlOrigin{"https", "chat.example.vn", 443}},
      {"HTTPS://Chat.Example.VN/app/", UrlOrigin{"https", "chat.example.vn", 443}},
      {"http://chat.example.vn", UrlOrigin{"http", "chat.example.vn", 80}},
      {"https://chat.example.vn:443/x", UrlOrigin{"https", "chat.example.vn", 443}},
      {"http://chat.example.vn:80/", UrlOrigin{"http", "chat.example.vn", 80}},
      {"https://chat.example.vn:80/", UrlOrigin{"https", "chat.example.vn", 80}},
      {"http://10.0.0.5:8080/api/v1?x=1#top", UrlOrigin{"http", "10.0.0.5", 8080}},
      {"https://user:secret@chat.example.vn/", UrlOrigin{"https", "chat.example.vn", 443}},
      {"https://chat.example.vn@evil.example.org/", UrlOrigin{"https", "evil.example.org", 443}},
      {"https://chat.example.vn:443@evil.example.org/", UrlOrigin{"https", "evil.example.org", 443}},
      {"https://[::1]:9000/", UrlOrigin{"https", "::1", 9000}},
      {"http://[FE80::1]/", UrlOrigin{"http", "fe80::1", 80}},
      // The host as the HTTP client connects to it: decoded, international names in their ASCII form.
      {"https://chat%2Eexample.vn/", UrlOrigin{"https", "chat.example.vn", 443}},
      {"https://Café.vn/", UrlOrigin{"https", "xn--caf-dma.vn", 443}},
      {"ftp://chat.example.vn/", std::nullopt},
      {"ws://chat.example.vn/", std::nullopt},
      {"chat.example.vn", std::nullopt},
      {"chat.example.vn:8080/x", std::nullopt},
      {"/files/a.png", std::nullopt},
      {"https:///only-a-path", std::nullopt},
      {"https://", std::nullopt},
      {"http://[::1/", std::nullopt},
      {"https://chat.example.vn:99999/", std::nullopt},
      {"not a url", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const std::optional<UrlOrigin> origin = urlOrigin(c.url);
    EXPECT_EQ(origin.has_value(), c.origin.has_value());
    if (origin && c.origin) {
      EXPECT_EQ(origin->scheme, c.origin->scheme);
      EXPECT_EQ(origin->host, c.origin->host);
      EXPECT_EQ(origin->port, c.origin->port);
    }
  }
}

TEST(ServerAddressTest, OnlyTheServersOwnOriginIsTheSameOrigin) {
  struct Case {
    const char* base;
    const char* url;
    bool same;
  };
  const Case cases[] = {
      {"https://chat.example.vn/", "https://chat.example.vn/api/v1/app/api", true},
      {"https://chat.example.vn/", "https://CHAT.Example.VN:443/x", true},
      {"https://chat.example.vn:443/", "https://chat.example.vn/x", true},
      {"https://chat.example.vn/app/", "https://chat.example.vn/other/path", true},
      {"http://10.0.0.5:8080/", "http://10.0.0.5:8080/blob/1", true},
      {"https://[::1]:9000/", "https://[::1]:9000/x", true},
      {"https://chat.example.vn/", "http://chat.example.vn/x", false},
      {"https://chat.example.vn/", "https://chat.example.vn:8443/x", false},
      {"http://10.0.0.5:8080/", "http://10.0.0.5:8081/x", false},
      {"http://chat.example.vn/", "http://chat.example.vn:443/x", false},
      {"https://chat.example.vn/", "https://chat.example.vn.evil.example.org/x", false},
      {"https://chat.example.vn/", "https://chat.example.vn@evil.example.org/x", false},
      {"https://chat.example.vn/", "https://evil.example.org/?to=https://chat.example.vn/", false},
      {"https://chat.example.vn/", "ftp://chat.example.vn/x", false},
      {"https://chat.example.vn/", "/x", false},
      {"https://chat.example.vn/", "garbage", false},
      // Without an origin of its own a server owns nothing.
      {"", "https://chat.example.vn/x", false},
      {"chat.example.vn", "https://chat.example.vn/x", false},
      {"ftp://chat.example.vn/", "ftp://chat.example.vn/x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " | " + c.url);
    EXPECT_EQ(ServerAddress(c.base).sameOrigin(c.url), c.same);
  }
}

TEST(ServerAddressTest, PathsJoinTheBaseWithOneSlash) {
  struct Case {
    const char* base;
    const char* path;
    const char* url;
  };
  const Case cases[] = {
      {"https://chat.example.vn/", "api/v1/app/auth/refresh", "https://chat.example.vn/api/v1/app/auth/refresh"},
      {"https://chat.example.vn/", "//api/v1", "https://chat.example.vn/api/v1"},
      {"https://chat.example.vn/app/", "api", "https://chat.example.vn/app/api"},
      {"https://chat.example.vn", "api", "https://chat.example.vn/api"},
      {"https://chat.example.vn/", "", "https://chat.example.vn/"},
      {"", "api", "api"},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerAddress(c.base).join(c.path), c.url) << c.base << " + " << c.path;
  // What a path holds stays in the path: it cannot lead the token to another host.
  const ServerAddress server("https://chat.example.vn/");
  for (const char* path : {"@evil.example.org/x", "//evil.example.org/x", ":8443/x", "?u=https://evil.example.org/"}) {
    EXPECT_TRUE(server.sameOrigin(server.join(path))) << path;
  }
}

TEST(ServerAddressTest, TheAccountKeyAndFolderComeFromTheAddress) {
  const ServerAddress server = ServerAddress::typed("  Chat.Example.VN:8443/tenant ");
  EXPECT_EQ(server.base(), "https://Chat.Example.VN:8443/tenant/");
  EXPECT_EQ(server.host(), "chat.example.vn");
  EXPECT_EQ(server.accountKey("42"), "chat.example.vn|42");
  EXPECT_EQ(server.folderName("42"), "Chat.Example.VN_8443_tenant_42");
  StoredSession account = at(server.base(), "42");
  EXPECT_EQ(account.key(), server.accountKey("42"));
  EXPECT_EQ(account.folderName(), server.folderName("42"));
}

}  // namespace
}  // namespace qv::core
