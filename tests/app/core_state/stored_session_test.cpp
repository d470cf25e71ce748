// Saved-account records, their identity, and the server address helpers.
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
  const std::pair<std::string, ServerAddress> cases[] = {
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

}  // namespace
}  // namespace qv::core
