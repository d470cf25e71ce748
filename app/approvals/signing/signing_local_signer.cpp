/*
 * Sends requests to the signing bridge on this machine and turns its answers into a status,
 * certificate data or a signed file. The calls build a path and a body and share one sender, which
 * parses the answer in a background task and hands it to the call's own reader. Reading
 * certificates and signing first check that the address is loopback; otherwise they report a
 * failure on a later idle and send nothing. Readers test for a transport or format failure first,
 * then for a refusal by the bridge, and only then look at "data".
 */
#include "app/approvals/signing/signing_local_signer.h"
#include "app/core/core_uri_escape.h"

#include <glib.h>

#include <memory>
#include <utility>

#include "app/approvals/connector/connector_install.h"
#include "app/core/core_background_task.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "platform/http/platform_http.h"

namespace qv::signing {

namespace {

using OrderedJson = nlohmann::ordered_json;

std::string withoutTrailingSlashes(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

server::Failure plainFailure(std::string text) { return server::StateFailure{std::move(text)}; }

// Runs done on the next idle: a refused call answers as late as a sent one would.
template <class Value>
void answerLater(std::function<void(Value)> done, Value value) {
  // The pair belongs to the idle source until it runs. The callback takes it back into a
  // unique_ptr, and G_SOURCE_REMOVE keeps it from running again on freed memory.
  auto* held = new std::pair<std::function<void(Value)>, Value>(std::move(done), std::move(value));
  g_idle_add(
      [](gpointer data) -> gboolean {
        std::unique_ptr<std::pair<std::function<void(Value)>, Value>> call(
            static_cast<std::pair<std::function<void(Value)>, Value>*>(data));
        call->first(std::move(call->second));
        return G_SOURCE_REMOVE;
      },
      held);
}

// A missing key, a value that is not text and an empty text all read as "". A caller that must
// tell them apart has to look at the map itself.
std::string textAt(const Json& map, const char* key) {
  if (!map.is_object()) return "";
  const auto found = map.find(key);
  return found != map.end() && found->is_string() ? found->get<std::string>() : "";
}

// The bridge can refuse in two ways: with an HTTP status of 400 or more, or with a lower one whose
// body says "status": "error". Test ok() first, since a transport failure leaves status at 0 and
// would read here as not refused.
bool refused(const LocalSignerAnswer& answer) {
  return answer.status >= 400 || textAt(answer.answer, "status") == "error";
}

// What the bridge answered: its status and JSON object, or the failure.
LocalSignerAnswer readBridgeAnswer_worker(HttpResult result) {
  LocalSignerAnswer answer;
  if (!result.ok()) {
    answer.failure = *result.error;
    return answer;
  }
  answer.status = result.response.status;
  const std::string& body = result.response.body;
  // An empty body is no failure: answer keeps its default empty object and status tells the rest.
  if (!body.empty()) {
    // The last argument turns exceptions off. Malformed text gives a discarded value, which is not
    // an object and so ends in the failure below, just as a list or a number does. An error page
    // in HTML is therefore reported as a format failure, not by its status.
    Json parsed = Json::parse(body, nullptr, false);
    if (parsed.is_object()) {
      answer.answer = std::move(parsed);
    } else {
      answer.failure = plainFailure("FormatException: the bridge's answer is not a JSON object");
    }
  }
  return answer;
}

// The request itself; body is already JSON text so its members keep the protocol's order.
void sendBridgeRequest(const std::string& baseUrl, const std::string& method, const std::string& path,
                       std::optional<std::string> bodyText, std::function<void(LocalSignerAnswer)> done,
                       std::int64_t timeoutMs) {
  HttpClient::Options options;
  options.connectTimeoutMs = kBridgeConnectMs;
  options.sendTimeoutMs = timeoutMs;
  options.receiveTimeoutMs = timeoutMs;
  // The send callback holds a copy of this shared pointer, which keeps the client alive after this
  // function returns and until the answer has come.
  auto client = std::make_shared<std::unique_ptr<HttpClient>>(std::make_unique<HttpClient>(options));
  HttpRequest request;
  request.method = method;
  request.url = withoutTrailingSlashes(baseUrl) + path;
  request.connectTimeoutMs = kBridgeConnectMs;
  request.sendTimeoutMs = timeoutMs;
  request.receiveTimeoutMs = timeoutMs;
  // The wait is bounded only up to the answer's head, so a large signed file may take longer than
  // timeoutMs to arrive.
  request.receiveTimeoutCoversBody = false;
  // Statuses of 400 and above must come through as answers, because their JSON body can hold the
  // message shown to the user.
  request.acceptEveryStatus = true;
  // The PIN must never follow a redirect to another address.
  request.followRedirects = false;
  request.headers.set("content-type", "application/json; charset=utf-8");
  if (bodyText) request.body = HttpBody::ofRaw(std::move(*bodyText), "application/json; charset=utf-8");
  (*client)->send(std::move(request), [client, done = std::move(done)](HttpResult result) mutable {
    // Closed at once; the client is not reused for another request.
    g_idle_add(
        [](gpointer data) -> gboolean {
          // Drops the idle's own reference. Waiting for an idle keeps the client from being
          // destroyed while its own callback is still running.
          delete static_cast<std::shared_ptr<std::unique_ptr<HttpClient>>*>(data);
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<std::unique_ptr<HttpClient>>(client));
    // A signed file comes back as tens of megabytes of JSON: read off the interface thread.
    auto received = std::make_shared<HttpResult>(std::move(result));
    // Both outcomes of the task end in done: the parsed answer as it is, and an error text wrapped
    // as a failure.
    core::runInBackground<LocalSignerAnswer>(
        [received] { return readBridgeAnswer_worker(std::move(*received)); },
        [done](LocalSignerAnswer& answer) { done(std::move(answer)); },
        [done](const std::string& error) {
          LocalSignerAnswer failed;
          failed.failure = plainFailure(error);
          done(std::move(failed));
        });
  });
}

}  // namespace

LocalSigner LocalSigner::fromSettings(const std::optional<std::string>& url, const std::optional<std::string>& pkcs11Lib,
                                      const std::optional<std::string>& autostart,
                                      const std::optional<std::string>& python) {
  LocalSigner signer;
  const std::string address = core::trimmedText(url.value_or(""));
  // None, an empty text and blanks alone all fall back to the default address.
  signer.url = address.empty() ? kDefaultBridgeUrl : address;
  signer.pkcs11Lib = core::trimmedText(pkcs11Lib.value_or(""));
  // Autostart is on unless switched off: none, an empty text and "false" leave it on, while " 0 "
  // is trimmed to "0" and turns it off.
  signer.autostart = core::trimmedText(autostart.value_or("")) != "0";
  signer.python = core::trimmedText(python.value_or(""));
  return signer;
}

std::string notLoopbackBridgeText() { return core::translateText("Địa chỉ Tessavo phải là máy này (127.0.0.1)."); }

bool isLoopbackBridgeUrl(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  const bool http = scheme && g_ascii_strcasecmp(scheme, "http") == 0;
  // The host is compared as text, without a name lookup, so another 127.x address or a machine
  // name that resolves to loopback is refused. GUri gives an IPv6 host without its brackets, hence
  // "::1".
  const bool loopback = host && (g_strcmp0(host, "127.0.0.1") == 0 || g_strcmp0(host, "::1") == 0 ||
                                 g_ascii_strcasecmp(host, "localhost") == 0);
  const bool plain = g_uri_get_userinfo(uri) == nullptr;
  // scheme and host point into uri, so all three tests are finished before it is released.
  g_uri_unref(uri);
  return http && loopback && plain;
}

void localSignerRequest(const std::string& baseUrl, const std::string& method, const std::string& path,
                        std::optional<Json> body, std::function<void(LocalSignerAnswer)> done, std::int64_t timeoutMs) {
  std::optional<std::string> text;
  // No body stays none and the request goes out without one; an empty object would be sent as
  // "{}".
  if (body) text = body->dump();
  sendBridgeRequest(baseUrl, method, path, std::move(text), std::move(done), timeoutMs);
}

void LocalSigner::status(std::function<void(LocalSignerStatus)> done) const {
  std::string path = "/api/status";
  // The library path can hold spaces, "&" or backslashes, so it is escaped for the query. Without
  // a path the parameter is left out and the bridge chooses.
  if (!pkcs11Lib.empty()) path += "?pkcs11_lib=" + core::uriQueryComponent(pkcs11Lib);
  sendBridgeRequest(
      url, "GET", path, std::nullopt,
      [done = std::move(done)](LocalSignerAnswer answer) {
        LocalSignerStatus status;
        const Json absent = Json::object();
        // A missing or null "data" reads as an empty object and still counts as reachable, with no
        // tokens; a list or a text in its place counts as unreachable. The HTTP status plays no
        // part here.
        const Json& data = answer.ok() && answer.answer.contains("data") && !answer.answer["data"].is_null()
                               ? answer.answer["data"]
                               : absent;
        if (!answer.ok() || !data.is_object()) {
          status.message = core::translateText("Tessavo chưa chạy trên máy này");
          done(std::move(status));
          return;
        }
        status.reachable = true;
        const auto online = data.find("online");
        status.online = online != data.end() && online->is_boolean() && online->get<bool>();
        const auto tokens = data.find("tokens");
        if (tokens != data.end() && tokens->is_array()) {
          for (const Json& token : *tokens) {
            if (token.is_object()) status.tokens.push_back(token);
          }
        }
        status.message = textAt(data, "message");
        // The outer message stands in only when "data" has no text under "message". An empty text
        // given there is kept, as the bridge's own answer.
        if (status.message.empty() && !(data.contains("message") && data["message"].is_string())) {
          status.message = textAt(answer.answer, "message");
        }
        status.warning = textAt(data, "warning");
        done(std::move(status));
      },
      kBridgeStatusMs);
}

void LocalSigner::readCertificates(const std::string& pin, server::OutcomeCallback done) const {
  // Checked before the PIN is put into a body, so a refused call builds no request at all.
  if (!isLoopbackBridgeUrl(url)) {
    answerLater<server::Outcome>(std::move(done), server::Outcome::failed(plainFailure(notLoopbackBridgeText())));
    return;
  }
  OrderedJson body = OrderedJson::object();
  if (!pkcs11Lib.empty()) body["pkcs11_lib"] = pkcs11Lib;
  if (!pin.empty()) body["pin"] = pin;
  sendBridgeRequest(
      url, "POST", "/api/certificates", body.dump(),
      [done = std::move(done)](LocalSignerAnswer answer) {
        if (!answer.ok()) {
          // The failure is set whenever ok() is false, so taking its value here needs no further
          // test.
          done(server::Outcome::failed(std::move(*answer.failure)));
          return;
        }
        if (refused(answer)) {
          const std::string message = textAt(answer.answer, "message");
          done(server::Outcome::failed(
              plainFailure(message.empty() ? core::translateText("Không đọc được chứng thư trên token") : message)));
          return;
        }
        const auto data = answer.answer.find("data");
        // Nothing under "data" is a success with an empty object, while a value of another type is
        // a failure.
        if (data == answer.answer.end() || data->is_null()) {
          done(server::Outcome::of(Json::object()));
        } else if (data->is_object()) {
          done(server::Outcome::of(*data));
        } else {
          done(server::Outcome::failed(plainFailure("FormatException: \"data\" is not an object")));
        }
      },
      kBridgeCertificatesMs);
}

void LocalSigner::sign(const LocalSignRequest& request, std::function<void(LocalSignResult)> done) const {
  if (!isLoopbackBridgeUrl(url)) {
    LocalSignResult refusedHere;
    refusedHere.failure = plainFailure(notLoopbackBridgeText());
    answerLater<LocalSignResult>(std::move(done), std::move(refusedHere));
    return;
  }
  // Members are sent in the order they are assigned here, so the place of a new one in this list
  // is its place in the request.
  OrderedJson body = OrderedJson::object();
  body["file_name"] = request.fileName;
  body["file_base64"] = request.fileBase64;
  if (!pkcs11Lib.empty()) body["pkcs11_lib"] = pkcs11Lib;
  body["pin"] = request.pin;
  body["reason"] = request.reason;
  body["location"] = request.location;
  // Json and OrderedJson are different types, so the position is carried over as text and parsed
  // again; its members keep the order that dump wrote.
  if (request.position) body["position"] = OrderedJson::parse(request.position->dump());
  sendBridgeRequest(
      url, "POST", "/api/sign", body.dump(),
      [done = std::move(done), sentName = request.fileName](LocalSignerAnswer answer) {
        // request is a reference that may be gone by now, which is why its file name was copied
        // into the callback.
        LocalSignResult result;
        if (!answer.ok()) {
          result.failure = std::move(*answer.failure);
        } else if (refused(answer)) {
          const std::string message = textAt(answer.answer, "message");
          result.failure = plainFailure(message.empty() ? core::translateText("Ký bằng USB Token thất bại") : message);
        } else if (!answer.answer.contains("data") || !answer.answer["data"].is_object()) {
          result.failure = plainFailure("FormatException: \"data\" is not an object");
        } else {
          const Json& data = answer.answer["data"];
          const auto name = data.find("signed_file_name");
          result.fileName = name != data.end() && name->is_string() ? name->get<std::string>() : sentName;
          // Tens of megabytes of base64: decoded off the interface thread.
          auto encoded = std::make_shared<std::string>(textAt(data, "signed_file_base64"));
          // The result moves here with its name already set; the background work adds the bytes,
          // and the last step hands the whole to done.
          auto shared = std::make_shared<LocalSignResult>(std::move(result));
          core::runInBackground(
              [encoded, shared] {
                gsize length = 0;
                // The decoded file may contain zero bytes, so its length comes from the decoder
                // and not from a terminator. The buffer is the caller's to free once assign has
                // copied it.
                guchar* bytes = g_base64_decode(encoded->c_str(), &length);
                shared->bytes.assign(reinterpret_cast<const char*>(bytes), length);
                g_free(bytes);
              },
              [done, shared] { done(std::move(*shared)); },
              [done](const std::string& error) {
                LocalSignResult failed;
                failed.failure = plainFailure(error);
                done(std::move(failed));
              });
          // done is called by the background task on this path. Falling through would call it a
          // second time, with a result already moved away.
          return;
        }
        done(std::move(result));
      },
      kBridgeSignMs);
}

void startLocalSigner() {
  if (connector::isConnectorInstalled()) connector::launchConnector();
}

}  // namespace qv::signing
