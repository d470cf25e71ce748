/*
 * Sends one request on a client created for it and drops that client on a later turn, and decides
 * which feed addresses are acceptable. The completion callback shares ownership of the client,
 * which keeps it alive until the answer arrives.
 */
#include "app/approvals/connector/connector_http.h"

#include <glib.h>

#include <memory>
#include <utility>

namespace qv::connector {

void sendOnOwnClient(HttpRequest request, std::int64_t connectMs, const std::string& targetPath, HttpCallback done) {
  HttpClient::Options options;
  options.connectTimeoutMs = connectMs;
  options.receiveTimeoutMs = 0;
  request.connectTimeoutMs = connectMs;
  auto client = std::make_shared<std::unique_ptr<HttpClient>>(std::make_unique<HttpClient>(options));
  auto finish = [client, done = std::move(done)](HttpResult result) {
    // Dropped after its own callback has returned.
    g_idle_add(
        [](gpointer data) -> gboolean {
          delete static_cast<std::shared_ptr<std::unique_ptr<HttpClient>>*>(data);
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<std::unique_ptr<HttpClient>>(client));
    // The idle source holds its own reference by now, so the client outlasts done and the callback
    // itself.
    done(std::move(result));
  };
  if (targetPath.empty()) {
    (*client)->send(std::move(request), std::move(finish));
  } else {
    (*client)->download(std::move(request), targetPath, std::move(finish));
  }
}

bool isSafeFeedAddress(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  const bool https = scheme && g_ascii_strcasecmp(scheme, "https") == 0;
  const bool localHttp = scheme && g_ascii_strcasecmp(scheme, "http") == 0 && host &&
                         (g_strcmp0(host, "127.0.0.1") == 0 || g_strcmp0(host, "::1") == 0);
  // Worked out before the unref, because scheme and host point into uri.
  const bool named = host && *host;
  g_uri_unref(uri);
  return named && (https || localHttp);
}

}  // namespace qv::connector
