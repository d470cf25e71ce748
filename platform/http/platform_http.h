// HTTP client on libsoup 3. A client belongs to the thread that made it and runs on that thread's
// default GMainContext (a worker's, never the interface thread's); every callback lands there.
// Bodies are JSON, raw bytes or multipart forms whose files stream from disk; downloads stream
// into "<target>.part", renamed to the target on success and removed on failure. The transport
// keeps its own connect, send and receive timers on qv::clock(). TLS certificates are always
// checked: an invalid certificate fails the request, it is never accepted. Connections are kept
// alive and reused, but a request whose kept connection closes before the answer is not sent
// again by the client (the server may have acted on it): it fails as a connection error. Only a
// GET or HEAD goes out once more. Re-sends belong to the callers' own retry rules.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv {

// Headers in the order given; names compare without regard to case.
class HttpHeaders {
 public:
  // Replaces every header of that name with one value.
  void set(const std::string& name, const std::string& value);
  void add(const std::string& name, const std::string& value);
  void remove(const std::string& name);
  // The first value of that name.
  std::optional<std::string> get(const std::string& name) const;
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

// One part of a multipart form: a text field, or a file read from filePath while it is sent.
struct HttpPart {
  std::string name;
  std::string value;        // text fields
  std::string filePath;     // file parts; empty for a text field
  std::string fileName;     // file parts: the name the server sees
  std::string contentType;  // file parts; empty means "application/octet-stream"

  static HttpPart text(std::string name, std::string value);
  // fileName defaults to the last segment of path after "/".
  static HttpPart file(std::string name, std::string path, std::string fileName = "",
                       std::string contentType = "");
  bool isFile() const { return !filePath.empty(); }
};

struct HttpBody {
  enum class Kind { None, Json, Raw, Multipart };
  Kind kind = Kind::None;
  Json json;                  // Kind::Json
  std::string raw;            // Kind::Raw
  std::string contentType;    // Kind::Raw
  std::vector<HttpPart> parts;  // Kind::Multipart, sent in this order

  static HttpBody ofJson(Json value);
  static HttpBody ofRaw(std::string bytes, std::string contentType);
  static HttpBody ofParts(std::vector<HttpPart> parts);
};

// Called with bytes done and the total (-1 when unknown).
using HttpProgress = std::function<void(std::int64_t done, std::int64_t total)>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;  // absolute
  HttpHeaders headers;
  HttpBody body;
  // Per-request overrides of the client's time-outs, in ms; 0 means no limit.
  std::optional<std::int64_t> connectTimeoutMs;
  std::optional<std::int64_t> sendTimeoutMs;
  std::optional<std::int64_t> receiveTimeoutMs;
  // Off: the receive time-out bounds only the wait for the answer's head; the body then takes as
  // long as it takes (a slow local program that streams a large answer).
  bool receiveTimeoutCoversBody = true;
  // Off: a status outside 200..299 fails with HttpErrorKind::BadResponse carrying the response.
  bool acceptEveryStatus = false;
  // Off: a redirect is not followed but answered as it came (3xx), so the request can never
  // reach a host the caller did not choose.
  bool followRedirects = true;
  HttpProgress onUploadProgress;
  HttpProgress onDownloadProgress;
  // Downloads only. On: a "<target>.part" left by an earlier attempt is continued with
  // "Range: bytes=<its length>-" and "If-Range" with the validator of the answer that began it
  // (its strong ETag, else its Last-Modified, kept beside the ".part"); a ".part" without one
  // starts again from byte 0. A failure keeps the ".part" for the next attempt. A 206 is appended
  // only when its Content-Range starts where the ".part" ends and it names no other validator; a
  // 200 (the file changed) rewrites it. A 206 that does not fit, a 416, or a finished file whose
  // length is not the one announced restarts the download from byte 0 once, then fails
  // (HttpErrorCause::EntityChanged or LengthMismatch) and leaves nothing behind.
  bool resumePartial = false;
  // More body bytes than this (announced or received) end the request with
  // HttpErrorCause::TooLarge before they are kept; 0 means no limit.
  std::int64_t maxBodyBytes = 0;
};

struct HttpResponse {
  int status = 0;
  std::string reason;
  HttpHeaders headers;
  std::string body;      // empty for a download that landed in a file
  std::string filePath;  // downloads: the target that now holds the body
  // The body parsed as JSON, or none when it is not JSON.
  std::optional<Json> json() const;
};

enum class HttpErrorKind {
  ConnectionTimeout,  // no connection within the connect time-out
  SendTimeout,        // the request body was not sent within the send time-out
  ReceiveTimeout,     // no answer (or no further body bytes) within the receive time-out
  Connection,         // refused, unreachable, name not resolved, connection lost
  BadCertificate,     // the TLS handshake or the server's certificate failed the checks
  BadResponse,        // an answer with a status outside the accepted range
  Cancelled,          // cancelled by the caller
  Unknown,            // anything else; see the cause
};

enum class HttpErrorCause {
  None,
  Socket,    // the socket layer failed
  Protocol,  // the answer did not parse as HTTP
  File,      // a local file could not be read or written
  // Resumed downloads: the file on the server changed (or the answer did not fit the partial
  // file) again after a restart from byte 0.
  EntityChanged,
  // Resumed downloads: the finished file's length is not the announced one, again after a restart.
  LengthMismatch,
  TooLarge,  // the body is longer than the request's maxBodyBytes
};

struct HttpError {
  HttpError() = default;
  HttpError(HttpErrorKind kind, HttpErrorCause cause, std::string message = {},
            std::optional<HttpResponse> response = std::nullopt)
      : kind(kind), cause(cause), message(std::move(message)), response(std::move(response)) {}

  HttpErrorKind kind = HttpErrorKind::Unknown;
  HttpErrorCause cause = HttpErrorCause::None;
  std::string message;
  std::optional<HttpResponse> response;  // BadResponse: the answer
  // The underlying failure's own text (the socket's, the TLS layer's, the parser's, the file's);
  // empty when the client itself ended the request (time-outs, cancellation, a refused status).
  std::string causeText;
  // The request's URL, secret query values redacted; empty when the error did not come from a request.
  std::string requestUrl;

  // True when no HTTP exchange took place: time-outs, connection errors, TLS failures.
  bool isNetworkFailure() const;
  // The answer's status, 0 without one.
  int status() const { return response ? response->status : 0; }
};

struct HttpResult {
  std::optional<HttpError> error;  // set on failure
  HttpResponse response;           // meaningful only without error
  bool ok() const { return !error; }
};

using HttpCallback = std::function<void(HttpResult)>;

class HttpClient;
namespace detail {
struct HttpTransfer;
}

// Cancels one request. The callback then runs with HttpErrorKind::Cancelled (unless the request
// had already ended). Safe to keep after the request ended; call it on the client's thread.
class HttpRequestHandle {
 public:
  HttpRequestHandle() = default;
  void cancel() const;

 private:
  friend class HttpClient;
  explicit HttpRequestHandle(std::weak_ptr<detail::HttpTransfer> transfer) : transfer_(std::move(transfer)) {}
  std::weak_ptr<detail::HttpTransfer> transfer_;
};

class HttpClient {
 public:
  struct Options {
    std::int64_t connectTimeoutMs = 10'000;
    std::int64_t sendTimeoutMs = 0;  // none
    std::int64_t receiveTimeoutMs = 30'000;
    std::string userAgent = "Quorvel";
  };

  // Binds to the calling thread's default context.
  explicit HttpClient(Options options);
  HttpClient() : HttpClient(Options{}) {}
  // Cancels every request still running; their callbacks do not run.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends the request; done runs once, on this client's context, never inside send().
  HttpRequestHandle send(HttpRequest request, HttpCallback done);
  // Like send, but a success streams the body into targetPath through targetPath + ".part";
  // the response then has filePath set and an empty body. On any failure neither file is left
  // (unless the request resumes partial downloads).
  HttpRequestHandle download(HttpRequest request, std::string targetPath, HttpCallback done);

  // Requests started and not yet ended.
  std::size_t inFlight() const;

  struct Impl;  // internal to platform/http

 private:
  HttpRequestHandle start(HttpRequest request, std::string targetPath, HttpCallback done);
  std::unique_ptr<Impl> impl_;
};

// The validator file a resuming download keeps beside "<target>.part".
std::string httpPartValidatorPath(const std::string& targetPath);
// Removes what an unfinished download of targetPath left: its ".part" and the validator.
void removeHttpDownloadLeftovers(const std::string& targetPath);

// Whether a header's value carries a secret (tokens, passwords, cookies) and must never be logged.
bool httpHeaderIsSecret(const std::string& name);
// "METHOD url" and the headers, one per line, with secret values replaced by "<redacted>".
std::string describeHttpRequest(const HttpRequest& request);
// Short description of a failure for logs and display; it never carries a header value.
std::string describeHttpError(const HttpError& error);

}  // namespace qv
