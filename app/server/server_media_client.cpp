#include "app/server/server_media_client.h"

#include <glib.h>

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/core/core_server_address.h"
#include "platform/worker/platform_worker.h"

namespace qv::server {
namespace {

// Domains of the chat channel's content delivery network: message pictures, files and avatars.
constexpr std::array<std::string_view, 4> kChatContentDomains = {"zadn.vn", "zdn.vn", "zalo.me", "zaloapp.com"};

std::string lower(const char* text) {
  if (text == nullptr) return "";
  gchar* down = g_ascii_strdown(text, -1);
  std::string out = down;
  g_free(down);
  return out;
}

bool isTextContentType(const std::string& value) {
  return g_ascii_strncasecmp(value.c_str(), "text/", 5) == 0;
}

}  // namespace

MediaHostKind mediaHostKind(const std::string& serverBaseUrl, const std::string& url) {
  const std::optional<core::UrlOrigin> target = core::urlOrigin(url);
  if (!target) return MediaHostKind::Other;
  const core::ServerAddress server(serverBaseUrl);
  if (server.sameOrigin(url)) return MediaHostKind::AccountServer;
  // The same host on another port or scheme may be someone else's service: it gets no token,
  // and it is not a content host either.
  if (server.origin() && target->host == server.origin()->host) return MediaHostKind::Other;
  return isChatContentHost(target->host) ? MediaHostKind::ChatContentHost : MediaHostKind::Other;
}

bool isChatContentHost(const std::string& host) {
  const std::string_view h = host;
  for (std::string_view domain : kChatContentDomains) {
    if (h == domain) return true;
    if (h.size() > domain.size() && h.ends_with(domain) && h[h.size() - domain.size() - 1] == '.') return true;
  }
  return false;
}

void addChatContentHeaders(HttpHeaders& headers) {
  headers.set("User-Agent", kChatContentUserAgent);
  headers.set("Referer", kChatContentReferer);
}

MediaClient::MediaClient(SessionKeeper& keeper) : keeper_(keeper) {
  HttpClient::Options options;
  options.connectTimeoutMs = kConnectTimeoutMs;
  options.receiveTimeoutMs = kReceiveTimeoutMs;
  // No default headers: only the content hosts get a (browser-like) client name.
  options.userAgent.clear();
  client_ = std::make_unique<HttpClient>(options);
  serverBaseUrl_ = keeper.session().baseUrl;
  serverHost_ = core::ServerAddress(serverBaseUrl_).host();
}

MediaClient::~MediaClient() = default;

void MediaClient::prepare(HttpRequest request, std::function<void(HttpRequest)> go, HttpCallback done) {
  switch (mediaHostKind(serverBaseUrl_, request.url)) {
    case MediaHostKind::AccountServer: {
      std::weak_ptr<bool> alive = alive_;
      auto shared = std::make_shared<std::pair<HttpRequest, std::function<void(HttpRequest)>>>(std::move(request),
                                                                                              std::move(go));
      keeper_.ensureFresh([this, alive, shared, done = std::move(done)](bool) mutable {
        if (alive.expired()) return;
        if (keeper_.sessionEnded()) {
          // Answered on a later turn, as the HTTP client does, so done never runs inside send().
          invokeOnContext(g_main_context_get_thread_default(), [alive, done = std::move(done)] {
            if (alive.expired()) return;
            done(HttpResult{HttpError{HttpErrorKind::Unknown, HttpErrorCause::None, "session ended", std::nullopt},
                            {}});
          });
          return;
        }
        shared->first.headers.set("Authorization", "Bearer " + keeper_.currentToken());
        shared->second(std::move(shared->first));
      });
      return;
    }
    case MediaHostKind::ChatContentHost:
      addChatContentHeaders(request.headers);
      break;
    case MediaHostKind::Other:
      break;
  }
  go(std::move(request));
}

void MediaClient::send(HttpRequest request, HttpCallback done) {
  std::weak_ptr<bool> alive = alive_;
  prepare(
      std::move(request),
      [this, alive, done](HttpRequest ready) {
        if (!alive.expired()) client_->send(std::move(ready), done);
      },
      done);
}

void MediaCancel::cancel() {
  cancelled_ = true;
  handle_.cancel();
}

void MediaClient::download(HttpRequest request, std::string targetPath, HttpCallback done,
                           std::shared_ptr<MediaCancel> cancel) {
  std::weak_ptr<bool> alive = alive_;
  prepare(
      std::move(request),
      [this, alive, targetPath = std::move(targetPath), done, cancel](HttpRequest ready) {
        if (alive.expired()) return;
        HttpRequestHandle handle = client_->download(std::move(ready), targetPath, done);
        if (!cancel) return;
        cancel->handle_ = handle;
        // Cancelled while the token was renewed: the request ends as soon as it began.
        if (cancel->cancelled_) handle.cancel();
      },
      done);
}

std::unique_ptr<MediaClient> createMediaClient(SessionKeeper& keeper) { return std::make_unique<MediaClient>(keeper); }

std::optional<std::string> absolutizeUrl(const std::string& baseUrl, const std::string& url) {
  gchar* copy = g_strdup(url.c_str());
  std::string text = g_strstrip(copy);
  g_free(copy);
  if (text.empty() || text == "null") return std::nullopt;
  if (text.starts_with("http://") || text.starts_with("https://")) {
    GUri* uri = g_uri_parse(text.c_str(), static_cast<GUriFlags>(G_URI_FLAGS_ENCODED), nullptr);
    if (uri == nullptr) return text;
    const std::string host = lower(g_uri_get_host(uri));
    if (host != "localhost" && !host.starts_with("127.")) {
      g_uri_unref(uri);
      return text;
    }
    // A loopback link of the server itself: only its path and query are kept, re-rooted on the
    // account's server.
    std::string rooted = g_uri_get_path(uri);
    if (const char* query = g_uri_get_query(uri)) rooted += std::string("?") + query;
    g_uri_unref(uri);
    text = rooted;
  }
  std::string base = baseUrl;
  if (base.ends_with('/')) base.pop_back();
  if (base.empty()) return std::nullopt;
  return text.starts_with('/') ? base + text : base + "/" + text;
}

void downloadToFile(MediaClient& client, const std::string& url, const std::string& path, OutcomeCallback done) {
  HttpRequest request;
  request.url = url;
  request.resumePartial = true;
  client.download(std::move(request), path, [path, done = std::move(done)](HttpResult result) {
    if (!result.ok()) {
      done(Outcome::failed(*result.error));
      return;
    }
    const std::optional<std::string> type = result.response.headers.get("Content-Type");
    if (type && isTextContentType(*type)) {
      // A text answer is a server's error or sign-in page, never the file that was asked for.
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
      result.response.filePath.clear();
      done(Outcome::failed(HttpError{HttpErrorKind::BadResponse, HttpErrorCause::None,
                                     "unexpected content type " + *type, result.response}));
      return;
    }
    done(Outcome::of(path));
  });
}

}  // namespace qv::server
