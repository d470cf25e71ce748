#include "platform/http/platform_http.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/clock/platform_clock.h"
#include "platform/http/platform_http_body.h"
#include "platform/json/platform_json_parse.h"
#include "platform/http/platform_url_origin.h"
#include "platform/worker/platform_worker.h"

namespace qv {
namespace {

bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool nameIsSecret(const std::string& name) {
  std::string n = lower(name);
  for (const char* word : {"authorization", "token", "password", "cookie", "secret", "api-key", "apikey"}) {
    if (n.find(word) != std::string::npos) return true;
  }
  return false;
}

// Query values whose key names a secret are replaced, so a logged URL carries no token.
std::string redactUrl(const std::string& url) {
  auto q = url.find('?');
  if (q == std::string::npos) return url;
  std::string out = url.substr(0, q + 1);
  std::string rest = url.substr(q + 1);
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('&', start);
    if (end == std::string::npos) end = rest.size();
    std::string pair = rest.substr(start, end - start);
    auto eq = pair.find('=');
    if (eq != std::string::npos && nameIsSecret(pair.substr(0, eq))) pair = pair.substr(0, eq + 1) + "<redacted>";
    out += pair;
    if (end < rest.size()) out += '&';
    start = end + 1;
  }
  return out;
}

}  // namespace

void HttpHeaders::set(const std::string& name, const std::string& value) {
  remove(name);
  entries_.emplace_back(name, value);
}

void HttpHeaders::add(const std::string& name, const std::string& value) { entries_.emplace_back(name, value); }

void HttpHeaders::remove(const std::string& name) {
  std::erase_if(entries_, [&](const auto& e) { return sameName(e.first, name); });
}

std::optional<std::string> HttpHeaders::get(const std::string& name) const {
  for (const auto& e : entries_) {
    if (sameName(e.first, name)) return e.second;
  }
  return std::nullopt;
}

HttpPart HttpPart::text(std::string name, std::string value) {
  HttpPart part;
  part.name = std::move(name);
  part.value = std::move(value);
  return part;
}

HttpPart HttpPart::file(std::string name, std::string path, std::string fileName, std::string contentType) {
  HttpPart part;
  part.name = std::move(name);
  if (fileName.empty()) {
    auto slash = path.rfind('/');
    fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  }
  part.filePath = std::move(path);
  part.fileName = std::move(fileName);
  part.contentType = std::move(contentType);
  return part;
}

HttpBody HttpBody::ofJson(Json value) {
  HttpBody body;
  body.kind = Kind::Json;
  body.json = std::move(value);
  return body;
}

HttpBody HttpBody::ofRaw(std::string bytes, std::string contentType) {
  HttpBody body;
  body.kind = Kind::Raw;
  body.raw = std::move(bytes);
  body.contentType = std::move(contentType);
  return body;
}

HttpBody HttpBody::ofParts(std::vector<HttpPart> parts) {
  HttpBody body;
  body.kind = Kind::Multipart;
  body.parts = std::move(parts);
  return body;
}

std::optional<Json> HttpResponse::json() const {
  Json value = parseBoundedJson(body, "HTTP body");
  if (value.is_discarded()) return std::nullopt;
  return value;
}

bool HttpError::isNetworkFailure() const {
  switch (kind) {
    case HttpErrorKind::ConnectionTimeout:
    case HttpErrorKind::SendTimeout:
    case HttpErrorKind::ReceiveTimeout:
    case HttpErrorKind::Connection:
    case HttpErrorKind::BadCertificate:
      return true;
    default:
      return false;
  }
}

bool httpHeaderIsSecret(const std::string& name) { return nameIsSecret(name); }

std::string httpPartValidatorPath(const std::string& targetPath) { return targetPath + ".part.validator"; }

void removeHttpDownloadLeftovers(const std::string& targetPath) {
  std::error_code ignored;
  std::filesystem::remove(targetPath + ".part", ignored);
  std::filesystem::remove(httpPartValidatorPath(targetPath), ignored);
}

std::string describeHttpRequest(const HttpRequest& request) {
  std::string out = request.method + " " + redactUrl(request.url);
  for (const auto& [name, value] : request.headers.entries()) {
    out += "\n" + name + ": " + (httpHeaderIsSecret(name) ? std::string("<redacted>") : value);
  }
  return out;
}

std::string describeHttpError(const HttpError& error) {
  static const std::map<HttpErrorKind, const char*> kNames = {
      {HttpErrorKind::ConnectionTimeout, "connection time-out"},
      {HttpErrorKind::SendTimeout, "send time-out"},
      {HttpErrorKind::ReceiveTimeout, "receive time-out"},
      {HttpErrorKind::Connection, "connection error"},
      {HttpErrorKind::BadCertificate, "bad certificate"},
      {HttpErrorKind::BadResponse, "bad response"},
      {HttpErrorKind::Cancelled, "cancelled"},
      {HttpErrorKind::Unknown, "error"},
  };
  std::string out = kNames.at(error.kind);
  if (error.response) out += " (HTTP " + std::to_string(error.response->status) + ")";
  if (!error.message.empty()) out += ": " + error.message;
  return out;
}

namespace detail {

// One request from start to its single callback. Every pending GIO operation holds a reference.
struct HttpTransfer {
  HttpClient::Impl* owner = nullptr;  // null once the client is gone: nothing is delivered then
  GMainContext* context = nullptr;
  HttpRequest request;
  std::string target;  // downloads only
  HttpCallback done;
  std::int64_t connectMs = 0, sendMs = 0, receiveMs = 0;

  SoupMessage* message = nullptr;
  std::optional<UrlOrigin> origin;  // where the first URL leads
  GCancellable* cancellable = g_cancellable_new();
  GInputStream* input = nullptr;
  GOutputStream* output = nullptr;  // the ".part" file while a download is written
  GFile* partFile = nullptr;
  bool connected = false;
  bool finished = false;
  // This attempt has read the answer's headers: a restart after it is a redirect or a new
  // login, not a re-send of a request the server may already hold.
  bool answered = false;
  bool resent = false;  // a GET or HEAD went out again once after its connection closed
  bool cutOff = false;  // ended because the connection closed before the answer
  std::int64_t resumeOffset = 0;  // resumed downloads: the length of the ".part" this attempt continues
  bool restarted = false;         // resumed downloads: started again from byte 0 once
  // Resumed downloads: the validator sent as "If-Range" (header name, value).
  std::optional<std::pair<std::string, std::string>> validator;
  std::int64_t announcedTotal = -1;  // resumed downloads: the whole file's length the answer gives
  bool rewritingPart = false;        // resumed downloads: this answer writes the ".part" from byte 0
  std::optional<HttpErrorKind> timedOut;
  TimerId timer = 0;
  std::int64_t uploaded = 0, uploadTotal = -1, received = 0, receiveTotal = -1;
  HttpResponse response;

  ~HttpTransfer() {
    if (message) {
      g_signal_handlers_disconnect_matched(message, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
      g_object_unref(message);
    }
    if (input) g_object_unref(input);
    if (output) g_object_unref(output);
    if (partFile) g_object_unref(partFile);
    g_object_unref(cancellable);
  }
};

}  // namespace detail

using detail::HttpTransfer;
using Ref = std::shared_ptr<HttpTransfer>;

struct HttpClient::Impl {
  Options options;
  GMainContext* context = nullptr;
  SoupSession* session = nullptr;
  std::map<HttpTransfer*, Ref> live;
};

namespace {

constexpr gsize kChunk = 64 * 1024;

gpointer hold(const Ref& transfer) { return new Ref(transfer); }
Ref take(gpointer data) {
  auto* held = static_cast<Ref*>(data);
  Ref transfer = std::move(*held);
  delete held;
  return transfer;
}

void finish(const Ref& t, HttpResult result);

void disarm(HttpTransfer& t) {
  if (t.timer) clock().cancelTimer(t.timer);
  t.timer = 0;
}

// Starts the timer of the next phase; it cancels the exchange and records which limit struck.
void arm(const Ref& t, HttpErrorKind kind, std::int64_t ms) {
  disarm(*t);
  if (ms <= 0 || t->finished) return;
  std::weak_ptr<HttpTransfer> weak = t;
  GMainContext* context = t->context;
  t->timer = clock().startTimer(
      ms,
      [weak, kind, context] {
        auto fire = [weak, kind] {
          Ref t = weak.lock();
          if (!t || t->finished) return;
          t->timer = 0;
          t->timedOut = kind;
          g_cancellable_cancel(t->cancellable);
        };
        // A manual clock fires on the thread that advances it; the transfer lives on its context.
        if (g_main_context_is_owner(context)) fire();
        else invokeOnContext(context, fire);
      },
      context);
}

HttpError errorFrom(const HttpTransfer& t, const GError* e) {
  HttpError error;
  error.message = e ? e->message : "";
  error.causeText = error.message;
  error.cause = HttpErrorCause::Socket;
  if (t.cutOff) {
    error.kind = HttpErrorKind::Connection;
    error.message = error.causeText = "the connection closed before the answer";
    return error;
  }
  if (t.timedOut) {
    error.kind = *t.timedOut;
    error.causeText.clear();
    std::int64_t ms = error.kind == HttpErrorKind::ConnectionTimeout ? t.connectMs
                      : error.kind == HttpErrorKind::SendTimeout     ? t.sendMs
                                                                     : t.receiveMs;
    error.message = describeHttpError({error.kind, error.cause, "", std::nullopt}) + " after " +
                    std::to_string(ms) + " ms";
    return error;
  }
  if (!e) {
    error.kind = HttpErrorKind::Unknown;
    error.cause = HttpErrorCause::None;
  } else if (g_error_matches(e, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    error.kind = HttpErrorKind::Cancelled;
    error.cause = HttpErrorCause::None;
    error.causeText.clear();
  } else if (e->domain == G_TLS_ERROR) {
    error.kind = HttpErrorKind::BadCertificate;
  } else if (e->domain == G_RESOLVER_ERROR) {
    error.kind = HttpErrorKind::Connection;
  } else if (e->domain == SOUP_SESSION_ERROR) {
    error.kind = HttpErrorKind::Unknown;
    error.cause = HttpErrorCause::Protocol;
  } else if (g_error_matches(e, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    error.kind = t.connected ? HttpErrorKind::ReceiveTimeout : HttpErrorKind::ConnectionTimeout;
  } else if (e->domain == G_IO_ERROR) {
    error.kind = HttpErrorKind::Connection;
  } else {
    error.kind = HttpErrorKind::Unknown;
    error.cause = HttpErrorCause::None;
  }
  return error;
}

HttpError fileError(const std::string& what, const GError* e) {
  HttpError error{HttpErrorKind::Unknown, HttpErrorCause::File, what + (e ? std::string(": ") + e->message : "")};
  if (e) error.causeText = e->message;
  return error;
}

HttpError tooLarge(const HttpTransfer& t) {
  return HttpError{HttpErrorKind::Unknown, HttpErrorCause::TooLarge,
                   "the answer is larger than " + std::to_string(t.request.maxBodyBytes) + " bytes", std::nullopt};
}

// A kept validator (header name, value); none when missing, unreadable or not one we write.
using PartValidator = std::pair<std::string, std::string>;
constexpr std::size_t kValidatorFileLimit = 4096;

std::optional<PartValidator> readValidator(const std::string& target) {
  std::ifstream in(httpPartValidatorPath(target), std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(kValidatorFileLimit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  const std::size_t newline = text.find('\n');
  if (newline == std::string::npos || !text.ends_with('\n')) return std::nullopt;
  PartValidator validator{text.substr(0, newline), text.substr(newline + 1, text.size() - newline - 2)};
  // Goes out as a header: a line break in it would start another one.
  if (validator.first != "ETag" && validator.first != "Last-Modified") return std::nullopt;
  if (validator.second.empty() || validator.second.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  return validator;
}

// If-Range takes only a strong entity tag; a weak one falls back to the modification date.
std::optional<PartValidator> validatorOf(const HttpHeaders& headers) {
  auto usable = [](const std::optional<std::string>& v) {
    return v && !v->empty() && v->find_first_of("\r\n") == std::string::npos;
  };
  if (auto etag = headers.get("ETag"); usable(etag) && !etag->starts_with("W/")) return PartValidator{"ETag", *etag};
  if (auto modified = headers.get("Last-Modified"); usable(modified)) return PartValidator{"Last-Modified", *modified};
  return std::nullopt;
}

// Writes the validator of a fresh answer beside the ".part" (none when the answer has none); one
// that cannot be written only costs the next attempt its resume.
void keepValidator(const std::string& target, const HttpHeaders& headers) {
  const std::string path = httpPartValidatorPath(target);
  std::error_code ignored;
  const std::optional<PartValidator> validator = validatorOf(headers);
  if (!validator) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << validator->first << '\n' << validator->second << '\n';
  out.close();
  if (!out) std::filesystem::remove(path, ignored);
}

bool accepted(const HttpTransfer& t) {
  int s = t.response.status;
  return t.request.acceptEveryStatus || (s >= 200 && s <= 299);
}

// Removes the ".part" file of a failed download, then delivers the failure.
void failWith(const Ref& t, HttpError error) {
  disarm(*t);
  if (!t->partFile) {
    finish(t, {std::move(error), {}});
    return;
  }
  if (t->output) {
    g_output_stream_close(t->output, nullptr, nullptr);  // no write is pending here; closing a local file is quick
    g_clear_object(&t->output);
  }
  if (t->request.resumePartial) {
    // What arrived stays for the next attempt to continue.
    finish(t, {std::move(error), {}});
    return;
  }
  auto* pending = new std::pair<Ref, HttpError>(t, std::move(error));
  g_file_delete_async(
      t->partFile, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::pair<Ref, HttpError>> pending(static_cast<std::pair<Ref, HttpError>*>(data));
        g_file_delete_finish(G_FILE(source), result, nullptr);
        finish(pending->first, {std::move(pending->second), {}});
      },
      pending);
}

// Ends a download whose partial file is of no use to a later attempt: it goes with its validator.
void failDiscarding(const Ref& t, HttpError error) {
  disarm(*t);
  if (t->output) {
    g_output_stream_close(t->output, nullptr, nullptr);
    g_clear_object(&t->output);
  }
  g_clear_object(&t->partFile);
  if (!t->target.empty()) removeHttpDownloadLeftovers(t->target);
  finish(t, {std::move(error), {}});
}

void readNext(const Ref& t);
void launch(const Ref& t);
std::string buildMessage(const Ref& t);
bool resumeAnswerFits(const HttpTransfer& t, SoupMessageHeaders* headers);
void restartFromZero(const Ref& t);

void onMoved(GObject* source, GAsyncResult* result, gpointer data) {
  Ref t = take(data);
  GError* e = nullptr;
  if (!g_file_move_finish(G_FILE(source), result, &e)) {
    failWith(t, fileError("cannot rename the download to " + t->target, e));
    g_error_free(e);
    return;
  }
  g_clear_object(&t->partFile);
  if (t->request.resumePartial) {
    std::error_code ignored;
    std::filesystem::remove(httpPartValidatorPath(t->target), ignored);
  }
  t->response.filePath = t->target;
  finish(t, {std::nullopt, t->response});
}

void onClosed(GObject* source, GAsyncResult* result, gpointer data) {
  Ref t = take(data);
  GError* e = nullptr;
  bool ok = g_output_stream_close_finish(G_OUTPUT_STREAM(source), result, &e);
  g_clear_object(&t->output);
  if (!ok) {
    failWith(t, fileError("cannot write " + t->target + ".part", e));
    g_error_free(e);
    return;
  }
  GFile* target = g_file_new_for_path(t->target.c_str());
  g_file_move_async(t->partFile, target, G_FILE_COPY_OVERWRITE, G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr,
                    onMoved, hold(t));
  g_object_unref(target);
}

// A resumed download's file against the length its answer announced (unknown: nothing to check).
bool lengthFits(const HttpTransfer& t) {
  if (t.announcedTotal < 0) return true;
  const std::int64_t written = (t.response.status == 206 ? t.resumeOffset : 0) + t.received;
  return written == t.announcedTotal;
}

void bodyDone(const Ref& t) {
  disarm(*t);
  if (t->output && t->request.resumePartial && !lengthFits(*t)) {
    g_output_stream_close(t->output, nullptr, nullptr);
    g_clear_object(&t->output);
    g_clear_object(&t->partFile);
    if (!t->restarted) {
      restartFromZero(t);
      return;
    }
    const std::string length = std::to_string((t->response.status == 206 ? t->resumeOffset : 0) + t->received);
    failDiscarding(t, HttpError{HttpErrorKind::BadResponse, HttpErrorCause::LengthMismatch,
                                length + " bytes where " + std::to_string(t->announcedTotal) +
                                    " were announced, after a restart from byte 0",
                                t->response});
    return;
  }
  if (t->output) {
    g_output_stream_close_async(t->output, G_PRIORITY_DEFAULT, nullptr, onClosed, hold(t));
    return;
  }
  if (!accepted(*t)) {
    HttpError error{HttpErrorKind::BadResponse, HttpErrorCause::None,
                    "HTTP " + std::to_string(t->response.status), t->response};
    failWith(t, std::move(error));
    return;
  }
  finish(t, {std::nullopt, t->response});
}

void onWritten(GObject* source, GAsyncResult* result, gpointer data) {
  Ref t = take(data);
  GError* e = nullptr;
  if (!g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, &e)) {
    HttpError error = g_error_matches(e, G_IO_ERROR, G_IO_ERROR_CANCELLED)
                          ? errorFrom(*t, e)
                          : fileError("cannot write " + t->target + ".part", e);
    g_error_free(e);
    failWith(t, std::move(error));
    return;
  }
  readNext(t);
}

void onRead(GObject* source, GAsyncResult* result, gpointer data) {
  Ref t = take(data);
  GError* e = nullptr;
  GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &e);
  disarm(*t);
  if (!bytes) {
    HttpError error = errorFrom(*t, e);
    g_error_free(e);
    failWith(t, std::move(error));
    return;
  }
  gsize size = 0;
  const auto* chunk = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  if (size == 0) {
    g_bytes_unref(bytes);
    // Closing the read body hands its connection back to the session for the next request;
    // left open, every request would pay for a new connection.
    g_input_stream_close_async(
        t->input, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          Ref t = take(data);
          g_input_stream_close_finish(G_INPUT_STREAM(source), result, nullptr);
          bodyDone(t);
        },
        hold(t));
    return;
  }
  t->received += static_cast<std::int64_t>(size);
  if (t->request.maxBodyBytes > 0 && t->received > t->request.maxBodyBytes) {
    g_bytes_unref(bytes);
    failDiscarding(t, tooLarge(*t));
    return;
  }
  if (t->output) {
    // write_all does not own the buffer: the bytes stay alive until it completes.
    auto* held = new std::pair<Ref, GBytes*>(t, bytes);
    g_output_stream_write_all_async(
        t->output, chunk, size, G_PRIORITY_DEFAULT, t->cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::pair<Ref, GBytes*>> held(static_cast<std::pair<Ref, GBytes*>*>(data));
          g_bytes_unref(held->second);
          onWritten(source, result, hold(held->first));
        },
        held);
  } else {
    t->response.body.append(chunk, size);
    g_bytes_unref(bytes);
  }
  if (t->request.onDownloadProgress && accepted(*t)) {
    runReporting([&] { t->request.onDownloadProgress(t->received, t->receiveTotal); });
  }
  if (!t->output) readNext(t);
}

void readNext(const Ref& t) {
  if (t->finished) return;
  if (t->request.receiveTimeoutCoversBody) arm(t, HttpErrorKind::ReceiveTimeout, t->receiveMs);
  else disarm(*t);
  g_input_stream_read_bytes_async(t->input, kChunk, G_PRIORITY_DEFAULT, t->cancellable, onRead, hold(t));
}

void onPartOpened(GObject* source, GAsyncResult* result, gpointer data) {
  Ref t = take(data);
  GError* e = nullptr;
  GFileOutputStream* out = g_file_replace_finish(G_FILE(source), result, &e);
  if (!out) {
    HttpError error = g_error_matches(e, G_IO_ERROR, G_IO_ERROR_CANCELLED)
                          ? errorFrom(*t, e)
                          : fileError("cannot create " + t->target + ".part", e);
    g_error_free(e);
    g_clear_object(&t->partFile);  // nothing was created
    failWith(t, std::move(error));
    return;
  }
  t->output = G_OUTPUT_STREAM(out);
  if (t->rewritingPart) keepValidator(t->target, t->response.headers);
  readNext(t);
}

void onSent(GObject* source, GAsyncResult* result, gpointer data) {
  Ref t = take(data);
  GError* e = nullptr;
  t->input = soup_session_send_finish(SOUP_SESSION(source), result, &e);
  disarm(*t);
  if (!t->input) {
    HttpError error = errorFrom(*t, e);
    g_error_free(e);
    failWith(t, std::move(error));
    return;
  }
  t->connected = true;
  t->response.status = static_cast<int>(soup_message_get_status(t->message));
  const char* reason = soup_message_get_reason_phrase(t->message);
  t->response.reason = reason ? reason : "";
  SoupMessageHeaders* headers = soup_message_get_response_headers(t->message);
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, headers);
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) t->response.headers.add(name, value);
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
    t->receiveTotal = soup_message_headers_get_content_length(headers);
  }
  if (t->request.maxBodyBytes > 0 && t->receiveTotal > t->request.maxBodyBytes) {
    failDiscarding(t, tooLarge(*t));
    return;
  }
  const bool resuming = !t->target.empty() && t->request.resumePartial;
  if (resuming && !resumeAnswerFits(*t, headers)) {
    if (!t->restarted) {
      restartFromZero(t);
      return;
    }
    failDiscarding(t, HttpError{HttpErrorKind::BadResponse, HttpErrorCause::EntityChanged,
                                "HTTP " + std::to_string(t->response.status) + " after a restart from byte 0",
                                t->response});
    return;
  }
  if (!t->target.empty() && accepted(*t)) {
    t->partFile = g_file_new_for_path((t->target + ".part").c_str());
    if (resuming) {
      goffset start = -1, end = -1, total = -1;
      const bool ranged = t->response.status == 206 && soup_message_headers_get_content_range(headers, &start, &end, &total);
      t->announcedTotal = ranged ? total : t->receiveTotal;
    }
    if (resuming && t->response.status == 206 && t->resumeOffset > 0) {
      g_file_append_to_async(t->partFile, G_FILE_CREATE_PRIVATE, G_PRIORITY_DEFAULT, t->cancellable, onPartOpened,
                             hold(t));
    } else {
      if (resuming) {
        // The older validator goes before the ".part" is rewritten, the new one comes once it is
        // emptied: a ".part" never sits beside the validator of another file.
        t->rewritingPart = true;
        std::error_code ignored;
        std::filesystem::remove(httpPartValidatorPath(t->target), ignored);
      }
      g_file_replace_async(t->partFile, nullptr, FALSE, G_FILE_CREATE_PRIVATE, G_PRIORITY_DEFAULT, t->cancellable,
                           onPartOpened, hold(t));
    }
    return;
  }
  readNext(t);
}

// A resumed download's answer that can be written: anything but a 416 and a 206 whose range
// does not start where the ".part" ends or that names another validator than the one sent (a
// server that ignored If-Range and would append a newer file to the older one's start).
bool resumeAnswerFits(const HttpTransfer& t, SoupMessageHeaders* headers) {
  if (t.response.status == 416) return false;
  if (t.response.status != 206) return true;
  goffset start = -1, end = -1, total = -1;
  if (!soup_message_headers_get_content_range(headers, &start, &end, &total)) return false;
  if (start != t.resumeOffset) return false;
  if (!t.validator) return true;
  const std::optional<std::string> now = t.response.headers.get(t.validator->first);
  return !now || *now == t.validator->second;
}

// The ".part" goes and the same request goes out again without "Range". The unread answer is
// drained first, so its connection can serve the next request.
void restartFromZero(const Ref& t) {
  t->restarted = true;
  g_input_stream_close_async(
      t->input, G_PRIORITY_DEFAULT, t->cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        Ref t = take(data);
        if (!t->owner) return;
        GError* e = nullptr;
        if (!g_input_stream_close_finish(G_INPUT_STREAM(source), result, &e)) {
          HttpError error = errorFrom(*t, e);
          g_error_free(e);
          failWith(t, std::move(error));
          return;
        }
        g_clear_object(&t->input);
        g_signal_handlers_disconnect_matched(t->message, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, t.get());
        g_clear_object(&t->message);
        removeHttpDownloadLeftovers(t->target);
        t->resumeOffset = 0;
        t->validator.reset();
        t->announcedTotal = -1;
        t->rewritingPart = false;
        t->request.headers.remove("Range");
        t->request.headers.remove("If-Range");
        t->connected = t->answered = t->resent = false;
        t->received = 0;
        t->receiveTotal = -1;
        t->response = HttpResponse{};
        if (std::string error = buildMessage(t); !error.empty()) {
          failWith(t, HttpError{HttpErrorKind::Unknown, HttpErrorCause::None, error, std::nullopt});
          return;
        }
        launch(t);
      },
      hold(t));
}

void onConnected(HttpTransfer* raw) {
  if (raw->connected || !raw->owner) return;
  raw->connected = true;
  Ref t = raw->owner->live.count(raw) ? raw->owner->live.at(raw) : nullptr;
  if (!t) return;
  bool hasBody = t->request.body.kind != HttpBody::Kind::None;
  if (hasBody) arm(t, HttpErrorKind::SendTimeout, t->sendMs);
  else arm(t, HttpErrorKind::ReceiveTimeout, t->receiveMs);
}

// Only a read (GET, HEAD) may go out a second time by itself, and only once; every other
// re-send is the caller's decision.
bool mayResendUnanswered(const HttpTransfer& t) {
  return !t.resent && (t.request.method == "GET" || t.request.method == "HEAD");
}

void connectSignals(HttpTransfer* raw) {
  g_signal_connect(raw->message, "network-event",
                   G_CALLBACK(+[](SoupMessage*, GSocketClientEvent event, GIOStream*, gpointer data) {
                     if (event == G_SOCKET_CLIENT_COMPLETE) onConnected(static_cast<HttpTransfer*>(data));
                   }),
                   raw);
  g_signal_connect(raw->message, "wrote-headers", G_CALLBACK(+[](SoupMessage*, gpointer data) {
                     auto* raw = static_cast<HttpTransfer*>(data);
                     onConnected(raw);
                   }),
                   raw);
  g_signal_connect(raw->message, "wrote-body-data", G_CALLBACK(+[](SoupMessage*, guint size, gpointer data) {
                     auto* raw = static_cast<HttpTransfer*>(data);
                     raw->uploaded += size;
                     if (raw->request.onUploadProgress && raw->owner) {
                       runReporting([&] { raw->request.onUploadProgress(raw->uploaded, raw->uploadTotal); });
                     }
                   }),
                   raw);
  g_signal_connect(raw->message, "got-headers", G_CALLBACK(+[](SoupMessage*, gpointer data) {
                     static_cast<HttpTransfer*>(data)->answered = true;
                   }),
                   raw);
  g_signal_connect(raw->message, "restarted", G_CALLBACK(+[](SoupMessage* message, gpointer data) {
                     auto* raw = static_cast<HttpTransfer*>(data);
                     if (!raw->answered && !mayResendUnanswered(*raw)) {
                       // libsoup sends again by itself when a kept-alive connection closes
                       // before the answer; the server may have acted on the first copy.
                       raw->cutOff = true;
                       g_cancellable_cancel(raw->cancellable);
                       return;
                     }
                     if (!raw->answered) raw->resent = true;
                     raw->answered = false;
                     // A redirect to another origin must not carry this origin's credentials along.
                     if (raw->origin && urlOrigin(soup_message_get_uri(message)) == raw->origin) return;
                     SoupMessageHeaders* headers = soup_message_get_request_headers(message);
                     for (const auto& entry : raw->request.headers.entries()) {
                       if (httpHeaderIsSecret(entry.first)) soup_message_headers_remove(headers, entry.first.c_str());
                     }
                   }),
                   raw);
  g_signal_connect(raw->message, "wrote-body", G_CALLBACK(+[](SoupMessage*, gpointer data) {
                     auto* raw = static_cast<HttpTransfer*>(data);
                     if (!raw->owner || raw->finished) return;
                     Ref t = raw->owner->live.count(raw) ? raw->owner->live.at(raw) : nullptr;
                     if (t) arm(t, HttpErrorKind::ReceiveTimeout, t->receiveMs);
                   }),
                   raw);
}

void launch(const Ref& t) {
  if (t->finished) return;
  if (!t->owner) return;
  connectSignals(t.get());
  arm(t, HttpErrorKind::ConnectionTimeout, t->connectMs);
  soup_session_send_async(t->owner->session, t->message, G_PRIORITY_DEFAULT, t->cancellable, onSent, hold(t));
}

void finish(const Ref& t, HttpResult result) {
  if (t->finished) return;
  t->finished = true;
  disarm(*t);
  if (t->message) g_signal_handlers_disconnect_matched(t->message, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, t.get());
  if (result.error) result.error->requestUrl = redactUrl(t->request.url);
  HttpCallback done = std::move(t->done);
  HttpClient::Impl* owner = t->owner;
  if (!owner) return;
  owner->live.erase(t.get());
  if (done) runReporting([&] { done(std::move(result)); });
}

// The multipart plan is made on GIO's thread pool (it measures files), then the request leaves.
struct PlanTask {
  std::vector<HttpPart> parts;
  std::string boundary;
  std::optional<http_detail::MultipartPlan> plan;
  std::string error;
};

void prepareMultipart(const Ref& t) {
  auto* task_data = new PlanTask{t->request.body.parts, std::string("qv-") + g_uuid_string_random(), {}, {}};
  GTask* task = g_task_new(
      nullptr, t->cancellable,
      [](GObject*, GAsyncResult* result, gpointer data) {
        Ref t = take(data);
        auto* plan = static_cast<PlanTask*>(g_task_get_task_data(G_TASK(result)));
        if (t->finished) return;
        if (g_cancellable_is_cancelled(t->cancellable) || !plan->plan) {
          HttpError error = plan->plan ? errorFrom(*t, nullptr) : fileError(plan->error, nullptr);
          if (plan->plan) error.kind = t->timedOut ? *t->timedOut : HttpErrorKind::Cancelled;
          failWith(t, std::move(error));
          return;
        }
        t->uploadTotal = plan->plan->length;
        std::string type = plan->plan->contentType;
        GInputStream* stream = http_detail::newMultipartStream(std::move(*plan->plan));
        soup_message_set_request_body(t->message, type.c_str(), stream, t->uploadTotal);
        g_object_unref(stream);
        launch(t);
      },
      hold(t));
  g_task_set_task_data(task, task_data, [](gpointer data) { delete static_cast<PlanTask*>(data); });
  g_task_set_return_on_cancel(task, FALSE);
  g_task_run_in_thread(task, [](GTask* task, gpointer, gpointer data, GCancellable*) {
    auto* plan = static_cast<PlanTask*>(data);
    plan->plan = http_detail::planMultipart(plan->parts, plan->boundary, plan->error);
    g_task_return_boolean(task, TRUE);
  });
  g_object_unref(task);
}

// The libsoup message of the transfer's request: URL, headers and body (a multipart body is
// attached later by prepareMultipart). The error text when the URL does not parse.
std::string buildMessage(const Ref& t) {
  GError* e = nullptr;
  GUri* uri = g_uri_parse(t->request.url.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), &e);
  if (uri) {
    t->message = soup_message_new_from_uri(t->request.method.c_str(), uri);
    t->origin = urlOrigin(uri);
    g_uri_unref(uri);
    if (t->message && !t->request.followRedirects) soup_message_add_flags(t->message, SOUP_MESSAGE_NO_REDIRECT);
    // The server API is all POSTs; without this every call would open (and for HTTPS shake
    // hands over) a new connection instead of taking a kept-alive one. It does not let a request
    // be sent twice: the "restarted" handler stops every re-send of an unanswered request.
    if (t->message) soup_message_add_flags(t->message, SOUP_MESSAGE_IDEMPOTENT);
  }
  if (!t->message) {
    std::string error = "invalid URL" + (e ? std::string(": ") + e->message : std::string());
    if (e) g_error_free(e);
    return error;
  }
  SoupMessageHeaders* headers = soup_message_get_request_headers(t->message);
  for (const auto& [name, value] : t->request.headers.entries()) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  // The session sets no name of its own (it would replace the request's): a request may name
  // itself, the others carry the client's name.
  const std::string& userAgent = t->owner->options.userAgent;
  if (!t->request.headers.get("User-Agent") && !userAgent.empty()) {
    soup_message_headers_append(headers, "User-Agent", userAgent.c_str());
  }
  const HttpBody& body = t->request.body;
  auto setBytes = [&](const std::string& bytes, const std::string& type) {
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    soup_message_set_request_body_from_bytes(t->message, type.c_str(), data);
    g_bytes_unref(data);
    t->uploadTotal = static_cast<std::int64_t>(bytes.size());
  };
  switch (body.kind) {
    case HttpBody::Kind::None:
    case HttpBody::Kind::Multipart:
      break;
    case HttpBody::Kind::Json:
      setBytes(body.json.dump(), "application/json");
      break;
    case HttpBody::Kind::Raw:
      setBytes(body.raw, body.contentType.empty() ? "application/octet-stream" : body.contentType);
      break;
  }
  return {};
}

}  // namespace

void HttpRequestHandle::cancel() const {
  if (Ref t = transfer_.lock(); t && !t->finished) g_cancellable_cancel(t->cancellable);
}

HttpClient::HttpClient(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->context = g_main_context_ref_thread_default();
  // The transport's own timers govern time-outs, so libsoup's socket time-out is off. Several
  // calls to one server run at once, so the per-host connection limit is raised.
  impl_->session = soup_session_new_with_options("user-agent", nullptr, "timeout", 0,
                                                 "max-conns", 32, "max-conns-per-host", 16, nullptr);
}

HttpClient::~HttpClient() {
  for (auto& [raw, t] : impl_->live) {
    t->owner = nullptr;
    t->done = nullptr;
    disarm(*t);
    g_cancellable_cancel(t->cancellable);
  }
  impl_->live.clear();
  g_object_unref(impl_->session);
  g_main_context_unref(impl_->context);
}

std::size_t HttpClient::inFlight() const { return impl_->live.size(); }

HttpRequestHandle HttpClient::send(HttpRequest request, HttpCallback done) {
  return start(std::move(request), "", std::move(done));
}

HttpRequestHandle HttpClient::download(HttpRequest request, std::string targetPath, HttpCallback done) {
  return start(std::move(request), std::move(targetPath), std::move(done));
}

HttpRequestHandle HttpClient::start(HttpRequest request, std::string targetPath, HttpCallback done) {
  auto t = std::make_shared<HttpTransfer>();
  t->owner = impl_.get();
  t->context = impl_->context;
  t->target = std::move(targetPath);
  t->done = std::move(done);
  t->connectMs = request.connectTimeoutMs.value_or(impl_->options.connectTimeoutMs);
  t->sendMs = request.sendTimeoutMs.value_or(impl_->options.sendTimeoutMs);
  t->receiveMs = request.receiveTimeoutMs.value_or(impl_->options.receiveTimeoutMs);
  t->request = std::move(request);
  impl_->live[t.get()] = t;
  HttpRequestHandle handle{std::weak_ptr<HttpTransfer>(t)};

  if (!t->target.empty() && t->request.resumePartial) {
    std::error_code missing;
    const std::uintmax_t length = std::filesystem::file_size(t->target + ".part", missing);
    // Without the validator of the answer that began it nothing tells whether the server's file
    // is still that one, so the ".part" is not continued: the answer then rewrites it.
    if (!missing && length > 0) t->validator = readValidator(t->target);
    if (t->validator) {
      t->resumeOffset = static_cast<std::int64_t>(length);
      t->request.headers.set("Range", "bytes=" + std::to_string(t->resumeOffset) + "-");
      t->request.headers.set("If-Range", t->validator->second);
    }
  }
  if (std::string error = buildMessage(t); !error.empty()) {
    HttpError failure{HttpErrorKind::Unknown, HttpErrorCause::None, error, std::nullopt};
    invokeOnContext(t->context, [t, failure] { failWith(t, failure); });
    return handle;
  }
  if (t->request.body.kind == HttpBody::Kind::Multipart) {
    prepareMultipart(t);
    return handle;
  }
  // Sent on a later turn of the loop, so the callback never runs inside send().
  invokeOnContext(t->context, [t] { launch(t); });
  return handle;
}

}  // namespace qv
