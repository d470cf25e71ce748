// The worker's second HTTP client, for media and file downloads: absolute URLs only, 15 s to
// connect and 300 s to answer. Its request policy adds the bearer token only for the account's
// own server (same scheme, host and port) and browser-like headers for the chat channel's
// content hosts, which refuse plain clients.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/server/server_outcome.h"
#include "app/server/server_session_keeper.h"
#include "platform/http/platform_http.h"

namespace qv::server {

// Cancels one download, whether it still waits for a fresh token or is already under way.
class MediaCancel {
 public:
  void cancel();

 private:
  friend class MediaClient;
  bool cancelled_ = false;
  HttpRequestHandle handle_;
};

class MediaClient {
 public:
  static constexpr std::int64_t kConnectTimeoutMs = 15'000;
  static constexpr std::int64_t kReceiveTimeoutMs = 300'000;

  explicit MediaClient(SessionKeeper& keeper);
  ~MediaClient();
  MediaClient(const MediaClient&) = delete;
  MediaClient& operator=(const MediaClient&) = delete;

  // The policy runs first (it may renew the token), then the request goes out.
  void send(HttpRequest request, HttpCallback done);
  void download(HttpRequest request, std::string targetPath, HttpCallback done,
                std::shared_ptr<MediaCancel> cancel = nullptr);

  // Lower-cased host of the session's base URL when the client was made; "" when it did not parse.
  const std::string& serverHost() const { return serverHost_; }
  HttpClient& http() { return *client_; }

 private:
  SessionKeeper& keeper_;
  std::unique_ptr<HttpClient> client_;
  void prepare(HttpRequest request, std::function<void(HttpRequest)> go, HttpCallback done);

  std::string serverBaseUrl_;  // the session's base URL when the client was made
  std::string serverHost_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<MediaClient> createMediaClient(SessionKeeper& keeper);

// What the request policy adds for a URL: the bearer token (the account's own server: same
// scheme, host and port as the session's base URL), browser-like headers (the chat channel's
// content hosts) or nothing.
enum class MediaHostKind { AccountServer, ChatContentHost, Other };
MediaHostKind mediaHostKind(const std::string& serverBaseUrl, const std::string& url);

// Whether a lower-case host is one of the chat channel's content hosts: it is one of their
// domains or ends with "." and one of them.
bool isChatContentHost(const std::string& host);
// The headers those hosts want before they serve a file.
inline constexpr const char* kChatContentUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 "
    "Safari/537.36";
inline constexpr const char* kChatContentReferer = "https://chat.zalo.me/";
void addChatContentHeaders(HttpHeaders& headers);

// An absolute address of url on the account's server: the text is trimmed; http(s) URLs stay,
// except loopback ones ("localhost", "127.*"), whose path and query move onto baseUrl; anything
// else is joined to baseUrl (without its final "/") with one "/". None for "", "null" or no base.
std::optional<std::string> absolutizeUrl(const std::string& baseUrl, const std::string& url);

// Downloads url into path (through path + ".part", continued by a later call after a failure).
// An answer of a text content type is a page, not the file: it fails as a BadResponse and leaves
// no file at path. done gets the path.
void downloadToFile(MediaClient& client, const std::string& url, const std::string& path, OutcomeCallback done);

}  // namespace qv::server
