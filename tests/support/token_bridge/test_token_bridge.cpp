/*
 * Serves PKCS#11 token operations over loopback HTTP and takes apart and checks the signed copies
 * it makes. Each request is recorded first, then left hanging in silent mode, answered by the
 * test's script, or sent on to the token by its path. Token work builds a short-lived Module,
 * which holds the library and its session, and any Refusal thrown on the way becomes JSON text
 * instead of escaping into the server. The recorded requests, script and silent flag live in Impl,
 * whose address the server keeps from start() until the destructor disconnects it.
 */
#include "tests/support/token_bridge/test_token_bridge.h"

#include <glib.h>
#include <libsoup/soup.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <p11-kit/p11-kit.h>
#include <p11-kit/pkcs11.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace qv::test {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kTrailerMark = "\n%QV-SIGNATURE sha256-rsa ";

// A refusal the bridge reports as {"status": "error", "message"}.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// PKCS#11 text fields have a fixed width, are filled up with blanks and have no terminator, so the
// size must come from the caller. A 32-byte label holding "abc" and 29 blanks gives "abc"; a field
// of blanks alone gives an empty string.
std::string padded(const CK_UTF8CHAR* text, std::size_t size) {
  std::string out(reinterpret_cast<const char*>(text), size);
  while (!out.empty() && (out.back() == ' ' || out.back() == '\0')) out.pop_back();
  return out;
}

// GLib's encoder puts in no line breaks, which keeps the signature trailer on one line.
std::string base64(const std::string& bytes) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out = text;
  g_free(text);
  return out;
}

std::string unbase64(const std::string& text) {
  gsize length = 0;
  guchar* bytes = g_base64_decode(text.c_str(), &length);
  std::string out(reinterpret_cast<const char*>(bytes), length);
  g_free(bytes);
  return out;
}

// One module for one request: loaded and initialised, finalised and released with it, so a test
// that points SOFTHSM2_CONF elsewhere is seen by the next request.
class Module {
 public:
  explicit Module(const std::string& path) {
    // Unmanaged loading gives the library's own function list, without p11-kit's sharing between
    // callers, so this object alone pairs initialise with finalise.
    module_ = p11_kit_module_load(path.c_str(), P11_KIT_MODULE_UNMANAGED | P11_KIT_MODULE_CRITICAL);
    if (!module_) throw Refusal("Không nạp được thư viện PKCS#11: " + path);
    if (p11_kit_module_initialize(module_) != CKR_OK) {
      // The destructor does not run when a constructor throws, so the library must be released
      // here. It is not finalised, because it was never initialised.
      p11_kit_module_release(module_);
      module_ = nullptr;
      throw Refusal("Không khởi tạo được thư viện PKCS#11: " + path);
    }
  }
  // The order matters: the session needs an initialised library, and finalising needs one that is
  // still loaded. Handle 0 means that no session was opened, as after a status request.
  ~Module() {
    if (session_) module_->C_CloseSession(session_);
    p11_kit_module_finalize(module_);
    p11_kit_module_release(module_);
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  CK_FUNCTION_LIST* f() const { return module_; }

  // Slots whose token is present and initialised, with its label and manufacturer.
  struct Token {
    CK_SLOT_ID slot;
    std::string label;
    std::string manufacturer;
  };
  // The first call asks only for the number of slots, the second fills the list. The second call
  // also rewrites count, so the loop follows the new value if a token was pulled out in between. A
  // failing call gives an empty list, which callers treat as no token.
  std::vector<Token> tokens() const {
    CK_ULONG count = 0;
    if (module_->C_GetSlotList(CK_TRUE, nullptr, &count) != CKR_OK) return {};
    std::vector<CK_SLOT_ID> slots(count);
    if (count && module_->C_GetSlotList(CK_TRUE, slots.data(), &count) != CKR_OK) return {};
    std::vector<Token> out;
    for (CK_ULONG i = 0; i < count; ++i) {
      CK_TOKEN_INFO info;
      if (module_->C_GetTokenInfo(slots[i], &info) != CKR_OK) continue;
      // SoftHSM also lists a spare slot with a blank token; without this check it would be
      // reported as a usable one.
      if (!(info.flags & CKF_TOKEN_INITIALIZED)) continue;
      out.push_back({slots[i], padded(info.label, sizeof info.label), padded(info.manufacturerID, sizeof info.manufacturerID)});
    }
    return out;
  }

  // Opens a session on the first token; logs in when pin is not empty. True when logged in.
  bool open(const std::string& pin, Token* token) {
    const std::vector<Token> present = tokens();
    if (present.empty()) throw Refusal("Không thấy USB Token");
    *token = present.front();
    // The standard requires the serial flag. Without the read-write flag the session is read-only,
    // which is enough for finding objects and signing.
    if (module_->C_OpenSession(token->slot, CKF_SERIAL_SESSION, nullptr, nullptr, &session_) != CKR_OK) {
      throw Refusal("Không mở được phiên làm việc với token");
    }
    if (pin.empty()) return false;
    CK_RV rv = module_->C_Login(session_, CKU_USER, reinterpret_cast<CK_UTF8CHAR_PTR>(const_cast<char*>(pin.data())),
                                pin.size());
    if (rv == CKR_PIN_INCORRECT) throw Refusal("Mã PIN không đúng");
    return rv == CKR_OK || rv == CKR_USER_ALREADY_LOGGED_IN;
  }

  // Collects the handles of one object class, one per call, until a call yields none. Private
  // objects show up only after a login, so open() must have succeeded with a PIN before private
  // keys are looked for.
  std::vector<CK_OBJECT_HANDLE> find(CK_OBJECT_CLASS kind) const {
    CK_ATTRIBUTE match{CKA_CLASS, &kind, sizeof kind};
    std::vector<CK_OBJECT_HANDLE> out;
    if (module_->C_FindObjectsInit(session_, &match, 1) != CKR_OK) return out;
    CK_OBJECT_HANDLE handle;
    CK_ULONG got = 0;
    while (module_->C_FindObjects(session_, &handle, 1, &got) == CKR_OK && got == 1) out.push_back(handle);
    // A session holds one search at a time; left unfinished, this one would make the next
    // C_FindObjectsInit fail.
    module_->C_FindObjectsFinal(session_);
    return out;
  }

  // Asks for the length with a null buffer, then reads into a string of that size. A missing,
  // unreadable or empty attribute gives "", so callers can't tell these apart.
  std::string attribute(CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type) const {
    CK_ATTRIBUTE query{type, nullptr, 0};
    if (module_->C_GetAttributeValue(session_, object, &query, 1) != CKR_OK) return "";
    if (query.ulValueLen == CK_UNAVAILABLE_INFORMATION) return "";
    std::string value(query.ulValueLen, '\0');
    query.pValue = value.data();
    if (module_->C_GetAttributeValue(session_, object, &query, 1) != CKR_OK) return "";
    return value;
  }

  // The mechanism hashes and pads inside the token, so the bytes go in whole, not as a digest.
  // This is what lets verifySignedCopy check them with plain SHA-256 and the RSA default padding.
  std::string sign(CK_OBJECT_HANDLE key, const std::string& bytes) const {
    CK_MECHANISM mechanism{CKM_SHA256_RSA_PKCS, nullptr, 0};
    if (module_->C_SignInit(session_, &mechanism, key) != CKR_OK) throw Refusal("Token không ký được (SignInit)");
    auto* data = reinterpret_cast<CK_BYTE_PTR>(const_cast<char*>(bytes.data()));
    CK_ULONG length = 0;
    // Asking for the length with a null buffer does not end the signing operation, so the second
    // C_Sign needs no new C_SignInit.
    if (module_->C_Sign(session_, data, bytes.size(), nullptr, &length) != CKR_OK) throw Refusal("Token không ký được");
    std::string signature(length, '\0');
    if (module_->C_Sign(session_, data, bytes.size(), reinterpret_cast<CK_BYTE_PTR>(signature.data()), &length) !=
        CKR_OK) {
      throw Refusal("Token không ký được");
    }
    // The length from the first call may be an upper bound; the second call sets the real one.
    signature.resize(length);
    return signature;
  }

 private:
  CK_FUNCTION_LIST* module_ = nullptr;
  CK_SESSION_HANDLE session_ = 0;
};

// The data belongs to the BIO and has no terminator, so it is copied by length before the caller
// frees the BIO.
std::string bioText(BIO* bio) {
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(length));
}

// {"subject", "serial", "valid_to", "expired"} of a DER certificate.
Json describeCertificate(const std::string& der) {
  // d2i_X509 moves the pointer it is given past what it read, hence a separate cursor.
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
  // A null value, unlike an empty object, tells certificatesAnswer to skip this entry.
  if (!certificate) return Json();
  Json out = Json::object();
  BIO* bio = BIO_new(BIO_s_mem());
  // Without the ESC_MSB flag, accented letters in a name stay readable UTF-8 instead of becoming
  // backslash escapes.
  X509_NAME_print_ex(bio, X509_get_subject_name(certificate), 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
  out["subject"] = bioText(bio);
  BIO_free(bio);
  BIGNUM* serial = ASN1_INTEGER_to_BN(X509_get_serialNumber(certificate), nullptr);
  char* hex = BN_bn2hex(serial);
  out["serial"] = std::string(hex);
  OPENSSL_free(hex);
  BN_free(serial);
  struct tm until {};
  ASN1_TIME_to_tm(X509_get0_notAfter(certificate), &until);
  char date[32];
  // struct tm counts years from 1900 and months from 0: tm_year 125 and tm_mon 0 print as 2025-01.
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", until.tm_year + 1900, until.tm_mon + 1, until.tm_mday);
  out["valid_to"] = std::string(date);
  // The comparison is negative once the end date has passed and 0 when the date can't be read, so
  // an unreadable date does not count as expired.
  out["expired"] = X509_cmp_current_time(X509_get0_notAfter(certificate)) < 0;
  X509_free(certificate);
  return out;
}

// The body wins over the query, and the query over the fallback. A body that is not an object, as
// after a failed parse, is passed over.
std::string moduleOf(const Json& body, const std::string& query, const std::string& fallback) {
  if (body.is_object() && body.contains("pkcs11_lib") && body["pkcs11_lib"].is_string()) {
    return body["pkcs11_lib"].get<std::string>();
  }
  if (!query.empty()) {
    GHashTable* fields = soup_form_decode(query.c_str());
    const char* lib = static_cast<const char*>(g_hash_table_lookup(fields, "pkcs11_lib"));
    // The text belongs to the table, so it is copied before the table is released.
    std::string found = lib ? lib : "";
    g_hash_table_unref(fields);
    if (!found.empty()) return found;
  }
  return fallback;
}

// A library that can't be loaded is a normal answer here: status "success" with online false and
// the reason in message. No session is opened, so no PIN is needed.
Json statusAnswer(const std::string& lib) {
  Json data = Json::object();
  try {
    Module module(lib);
    Json tokens = Json::array();
    for (const auto& token : module.tokens()) tokens.push_back({{"label", token.label}, {"manufacturer", token.manufacturer}});
    data["online"] = !tokens.empty();
    data["tokens"] = tokens;
    data["message"] = tokens.empty() ? "Chưa thấy USB Token" : "";
  } catch (const Refusal& refusal) {
    data["online"] = false;
    data["tokens"] = Json::array();
    data["message"] = refusal.what();
  }
  data["warning"] = "";
  data["version"] = "test";
  return {{"status", "success"}, {"data", data}};
}

Json certificatesAnswer(const Json& body, const std::string& lib) {
  Module module(lib);
  const std::string pin = body.value("pin", "");
  Module::Token token;
  const bool verified = module.open(pin, &token);
  Json list = Json::array();
  for (CK_OBJECT_HANDLE object : module.find(CKO_CERTIFICATE)) {
    Json entry = describeCertificate(module.attribute(object, CKA_VALUE));
    if (entry.is_null()) continue;
    const std::string label = module.attribute(object, CKA_LABEL);
    // A certificate without a label of its own is shown under its token's label.
    entry["label"] = label.empty() ? token.label : label;
    list.push_back(entry);
  }
  return {{"status", "success"}, {"data", {{"certificates", list}, {"pin_verified", verified}}}};
}

// Puts the suffix before the last dot: "a.b.pdf" becomes "a.b_signed.pdf". A name without a dot,
// or with its only dot in front, gets it at the end: ".env" becomes ".env_signed".
std::string signedName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + "_signed";
  return name.substr(0, dot) + "_signed" + name.substr(dot);
}

// The three fields must be present, but only the PIN is used; reason and location do not reach the
// copy. An empty PIN passes this check and is refused when open() returns false.
Json signAnswer(const Json& body, const std::string& lib) {
  if (!body.contains("pin") || !body.contains("reason") || !body.contains("location")) {
    throw Refusal("Thiếu pin, reason hoặc location");
  }
  const std::string bytes = unbase64(body.value("file_base64", ""));
  Module module(lib);
  Module::Token token;
  if (!module.open(body.value("pin", ""), &token)) throw Refusal("Cần mã PIN để ký");
  const std::vector<CK_OBJECT_HANDLE> keys = module.find(CKO_PRIVATE_KEY);
  if (keys.empty()) throw Refusal("Token không có khoá bí mật");
  // With several private keys on the token, the first one found signs.
  const std::string signature = module.sign(keys.front(), bytes);
  // For 3 bytes the trailer reads "3" and then the signature. That number is also the trailer's
  // offset, which splitSignedCopy relies on.
  const std::string copy = bytes + kTrailerMark + std::to_string(bytes.size()) + " " + base64(signature) + "\n";
  return {{"status", "success"},
          {"data", {{"signed_file_name", signedName(body.value("file_name", "file"))}, {"signed_file_base64", base64(copy)}}}};
}

}  // namespace

struct TokenBridge::Impl {
  std::string defaultModule;
  SoupServer* server = nullptr;
  std::uint16_t port = 0;
  std::vector<BridgeRequest> requests;
  std::function<std::optional<BridgeReply>(const BridgeRequest&)> script;
  bool silent = false;

  // Runs on the main context that serves the server, so a test must keep that context turning to
  // get an answer.
  static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    BridgeRequest request;
    request.method = soup_server_message_get_method(message);
    request.path = path;
    const char* query = g_uri_get_query(soup_server_message_get_uri(message));
    request.query = query ? query : "";
    SoupMessageBody* body = soup_server_message_get_request_body(message);
    if (body && body->length > 0) request.body.assign(body->data, static_cast<std::size_t>(body->length));
    const char* key =
        soup_message_headers_get_one(soup_server_message_get_request_headers(message), "X-Connector-Key");
    request.connectorKey = key ? key : "";
    // Recorded before the silent and script branches, so tests also see requests that got no
    // answer from the token.
    self->requests.push_back(request);
    if (self->silent) {
      // Returning without a pause would let libsoup send a response. Nothing here resumes a paused
      // message, so clearing the flag affects later requests only.
      soup_server_message_pause(message);
      return;
    }
    BridgeReply reply;
    if (auto scripted = self->script ? self->script(request) : std::nullopt) {
      reply = *scripted;
    } else {
      reply.body = self->answer(request).dump();
    }
    soup_server_message_set_status(message, static_cast<guint>(reply.status), nullptr);
    // The reply is a local variable, so libsoup must take its own copy of the body.
    soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, reply.body.data(), reply.body.size());
  }

  // Refusals travel in the JSON body while the HTTP status stays 200. Malformed JSON does not
  // throw here: it parses to a value that is not an object, which the POST check refuses.
  Json answer(const BridgeRequest& request) const {
    const Json body = request.body.empty() ? Json::object() : Json::parse(request.body, nullptr, false);
    const std::string lib = moduleOf(body, request.query, defaultModule);
    try {
      // Comes before the method check, so status also answers a GET without a body.
      if (request.path == "/api/status") return statusAnswer(lib);
      if (request.method != "POST" || !body.is_object()) throw Refusal("Yêu cầu không hợp lệ");
      if (request.path == "/api/certificates") return certificatesAnswer(body, lib);
      if (request.path == "/api/sign") return signAnswer(body, lib);
      throw Refusal("Không có " + request.path);
    } catch (const Refusal& refusal) {
      return {{"status", "error"}, {"message", refusal.what()}};
    }
  }
};

TokenBridge::TokenBridge(std::string defaultModule) : impl_(std::make_unique<Impl>()) {
  impl_->defaultModule = std::move(defaultModule);
}

// The handler holds a bare pointer to Impl, so the server is disconnected before impl_ is
// destroyed.
TokenBridge::~TokenBridge() {
  if (impl_->server) {
    soup_server_disconnect(impl_->server);
    g_object_unref(impl_->server);
  }
}

bool TokenBridge::start(std::uint16_t port) {
  impl_->server = soup_server_new(nullptr, nullptr);
  // A null path makes this the handler for every path; answer() tells them apart.
  soup_server_add_handler(impl_->server, nullptr, &Impl::handle, impl_.get(), nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, port);
  GError* error = nullptr;
  const bool listening = soup_server_listen(impl_->server, address, SoupServerListenOptions(0), &error);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!listening) {
    g_warning("[token-bridge] cannot listen: %s", error ? error->message : "");
    if (error) g_error_free(error);
    return false;
  }
  // With port 0 the system picks the port, so the real one is read back from the listening address
  // for url().
  GSList* uris = soup_server_get_uris(impl_->server);
  if (uris) impl_->port = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  return impl_->port != 0;
}

std::uint16_t TokenBridge::port() const { return impl_->port; }
std::string TokenBridge::url() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }
const std::vector<BridgeRequest>& TokenBridge::requests() const { return impl_->requests; }
void TokenBridge::setScript(std::function<std::optional<BridgeReply>(const BridgeRequest&)> script) {
  impl_->script = std::move(script);
}
void TokenBridge::setSilent(bool silent) { impl_->silent = silent; }

std::optional<SignedCopy> splitSignedCopy(const std::string& copy) {
  // Searches from the end because the signed bytes may hold a trailer themselves: a copy signed
  // twice loses only its outer signature.
  const std::size_t mark = copy.rfind(kTrailerMark);
  if (mark == std::string::npos || copy.empty() || copy.back() != '\n') return std::nullopt;
  // The mark is 26 characters long, so for 3 original bytes the tail starts at 29; the final
  // newline is left out.
  const std::string tail = copy.substr(mark + std::strlen(kTrailerMark), copy.size() - 1 - mark - std::strlen(kTrailerMark));
  const std::size_t space = tail.find(' ');
  if (space == std::string::npos) return std::nullopt;
  const std::string length = tail.substr(0, space);
  // std::stoull accepts leading blanks and signs, so the text must be digits only before it is
  // converted.
  if (length.empty() || length.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  // The written length must equal the mark's offset, which rejects a copy whose content grew or
  // shrank after signing.
  if (std::stoull(length) != mark) return std::nullopt;
  return SignedCopy{copy.substr(0, mark), unbase64(tail.substr(space + 1))};
}

bool verifySignedCopy(const std::string& copy, const std::string& certificatePem) {
  const std::optional<SignedCopy> parts = splitSignedCopy(copy);
  if (!parts) return false;
  BIO* bio = BIO_new_mem_buf(certificatePem.data(), static_cast<int>(certificatePem.size()));
  X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!certificate) return false;
  EVP_PKEY* key = X509_get_pubkey(certificate);
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // OpenSSL returns 0 for a mismatch and may return a negative value for an error, so only 1
  // counts as success. A certificate without a usable key stops at the first test.
  const bool ok = key && EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                  EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(parts->signature.data()),
                                   parts->signature.size(), reinterpret_cast<const unsigned char*>(parts->original.data()),
                                   parts->original.size()) == 1;
  EVP_MD_CTX_free(context);
  EVP_PKEY_free(key);
  X509_free(certificate);
  return ok;
}

}  // namespace qv::test
