/*
 * Runs one digital signing from the certificate list to the signed copy, for an existing session,
 * a library document or a local file. start fetches the certificates and gets the session, opened
 * fills the state, and sign takes the server path or the USB token path. The token path runs
 * through callbacks: signer status, prepared file, local signature, temporary file, upload. Both
 * paths end in finishAttempt, which frees the state for another try or keeps the result. Callbacks
 * hold the session weakly, and hooks_.changed tells the owner of changes until close.
 */
#include "app/approvals/signing/signing_session.h"
#include "app/core/core_uri_escape.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <stdexcept>
#include <utility>

#include "app/core/core_account_paths.h"
#include "app/core/core_background_task.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_desktop_json.h"
#include "app/core/core_private_files.h"
#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_api.h"
#include "app/documents/common/documents_common_refresh.h"
#include "app/documents/files/documents_files_transfer.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "platform/json/platform_json_fields.h"

namespace qv::signing {

namespace fs = std::filesystem;
using core::translateText;

namespace {

// A certificate with this method signs through the local signer and needs a PIN; any other method
// goes to the server.
constexpr const char* kTokenMethod = "usb_token";

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Both kinds of slash separate, so a Windows path also gives its bare file name. A path ending in
// a slash gives an empty name, which uploadSigned replaces.
std::string lastPathComponent(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(g_ascii_tolower(c));
  return text;
}

// The "session" map of an answer, or none.
std::optional<Json> sessionOf(const Json& answer) {
  // An answer of another shape counts as no session, and opened turns that into the error text.
  if (!answer.is_object()) return std::nullopt;
  auto it = answer.find("session");
  if (it == answer.end() || !it->is_object()) return std::nullopt;
  return *it;
}

// A list that cannot be read becomes an empty one, so an exception does not leave the answer's
// callback; sign then asks for a certificate.
std::vector<SigningCertificate> certificatesIn(const Json& answer) {
  if (!answer.is_object()) return {};
  try {
    return certificatesOf(answer.value("certificates", Json()));
  } catch (const std::exception&) {
    return {};
  }
}

// Each certificate's "id" as the server wrote it (a number or a text), by its text form: it goes
// back to the server unchanged.
std::map<std::string, Json> rawIdsIn(const Json& answer) {
  std::map<std::string, Json> ids;
  const Json list = answer.is_object() ? answer.value("certificates", Json()) : Json();
  if (!list.is_array()) return ids;
  for (const Json& item : list) {
    if (!item.is_object() || !item.contains("id")) continue;
    // The first id wins when two have the same text form, such as the number 7 and the text "7".
    ids.emplace(jsonTextForm(item["id"]), item["id"]);
  }
  return ids;
}

void logLine(Scope& scope, const char* level, const std::string& message) {
  if (auto* worker = scope.read(session::workerProvider)) {
    worker->notify(server::workerLogRequest(level, "signing", message));
  }
}

// None when no account is signed in; uploadSigned then ends the attempt with an error.
std::optional<fs::path> tmpFolderOf(Scope& scope) {
  session::AccountSession* account = scope.read(session::sessionProvider);
  if (!account) return std::nullopt;
  return account->folders().paths().tmpFolder();
}

// A new private folder "sign-XXXXXX" in the account's temporary folder with the signed bytes
// written under name; the file's path. Throws on any failure.
std::string writeSignedFile_worker(const fs::path& tmp, const std::string& name, const std::string& bytes) {
  core::makePrivateFolder(tmp);
  std::string pattern = (tmp / "sign-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in pattern's own buffer, so pattern is the new
  // folder's path from here on.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  const fs::path target = fs::path(pattern) / name;
  // O_EXCL refuses a file that already exists, and 0600 keeps the signed document readable by its
  // owner alone.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error(std::string("open: ") + std::strerror(errno));
  std::size_t written = 0;
  // write may take fewer bytes than asked, so the loop goes on from what was written; a call
  // interrupted by a signal is repeated.
  while (written < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      // The reason is copied before close, which may change errno.
      const std::string reason = std::strerror(errno);
      ::close(fd);
      throw std::runtime_error("write: " + reason);
    }
    written += static_cast<std::size_t>(put);
  }
  // A write error can show up as late as close, so its result counts before the file is handed on
  // for upload.
  if (::close(fd) != 0) throw std::runtime_error(std::string("close: ") + std::strerror(errno));
  return target.string();
}

}  // namespace

// The first default certificate that has not expired wins, else the first one not expired. For an
// expired default, then A, then B marked default, the answer is B; without B's mark it is A. None
// comes back for an empty list, when all have expired, or when the chosen one has no id.
std::optional<std::string> defaultCertificateId(const std::vector<SigningCertificate>& certificates) {
  const SigningCertificate* chosen = nullptr;
  for (const SigningCertificate& certificate : certificates) {
    if (certificate.isExpired) continue;
    if (certificate.isDefault) {
      chosen = &certificate;
      break;
    }
    if (!chosen) chosen = &certificate;
  }
  if (!chosen || chosen->id.empty()) return std::nullopt;
  return chosen->id;
}

std::string signerNameOf(const std::optional<SigningCertificate>& certificate) {
  const std::string subject = certificate ? certificate->certSubject : std::string();
  // The name runs to the next comma: "O=x,CN= y ,C=z" gives "y" after trimming. Without a CN the
  // whole subject is shown, then the certificate's name, then a placeholder text.
  static const std::regex commonName("CN=([^,]+)");
  std::smatch match;
  if (std::regex_search(subject, match, commonName)) return trimmed(match[1].str());
  if (!subject.empty()) return subject;
  if (certificate && !certificate->name.empty()) return certificate->name;
  return translateText("Tên người ký");
}

// Makes a token fit for a file name: up to 64 ASCII letters, digits, "-" and "_" stay as they are,
// and anything else, the empty token included, becomes a digest.
std::string tokenFileTag(const std::string& token) {
  constexpr std::size_t kPlainTokenMax = 64;
  bool plain = !token.empty() && token.size() <= kPlainTokenMax;
  for (char c : token) plain = plain && (g_ascii_isalnum(c) || c == '-' || c == '_');
  if (plain) return token;
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, token.c_str(), static_cast<gssize>(token.size()));
  // "h" and 64 hex digits make 65 characters, one more than a plain token may have, so a digest
  // tag never equals a token that was kept as it is.
  std::string tag = std::string("h") + digest;
  g_free(digest);
  return tag;
}

// The token's tag keeps the same page of two sessions apart: token "ab1", page 2 gives
// "signpg_ab1_2.png".
std::string pageImageLocalName(const std::string& token, int page) {
  return "signpg_" + tokenFileTag(token) + "_" + std::to_string(page) + ".png";
}

std::string signedCopyLocalName(const std::string& token, const std::string& fileName) {
  // The joined name is cleaned as a whole, because fileName may come from the server.
  return documents::sanitizeFileName("signed_" + tokenFileTag(token) + "_" + fileName);
}

// The address needs the token itself, escaped as one path segment, where the local file names use
// its tag.
std::string pageImagePath(const std::string& token, int page) {
  return "api/v1/app/document/sign/" + core::uriPathSegment(token) + "/page/" + std::to_string(page) + "?w=1000";
}

std::string signedCopyPath(const std::string& token) {
  return "api/v1/app/document/sign/" + core::uriPathSegment(token) + "/download";
}

// Fetches the signed file, then hands it to the desktop to open. done gets none once it was
// opened, else the text to show from whichever step failed.
void openSignedCopy(Scope& scope, const std::string& token, const std::string& fileName,
                    std::function<void(std::optional<std::string> error)> done) {
  documents::fetchLibraryFile(
      scope, signedCopyPath(token), signedCopyLocalName(token, fileName),
      [done = std::move(done)](documents::FetchedFile fetched) {
        if (!fetched.path) {
          return done(fetched.error.empty() ? translateText("Không tải được bản đã ký") : fetched.error);
        }
        core::openFileExternally(*fetched.path, [done](const std::string& error) {
          if (error.empty()) return done(std::nullopt);
          done(error);
        });
      });
}

// The alive flag is kept beside the scope reference, because finishAttempt may run after the
// account's scope has ended and must test the flag before touching the scope.
SigningSession::SigningSession(Scope& scope, SigningSource source, Hooks hooks)
    : scope_(scope),
      scopeAlive_(scope.read(session::accountScopeAliveProvider)),
      source_(std::move(source)),
      hooks_(std::move(hooks)) {}

SigningSession::~SigningSession() = default;

// The name follows the source in the order start uses it: an existing session, a library document,
// then a local file.
std::string SigningSession::fileName() const {
  if (source_.existingSession) return jsonTextForm(source_.existingSession->value("file_name", Json()));
  if (source_.documentFile) return jsonTextForm(source_.documentFile->value("name", Json()));
  if (source_.localPath) return lastPathComponent(*source_.localPath);
  return {};
}

bool SigningSession::isPdf() const {
  // Before opened has run, the existing session given by the source answers instead, so a resumed
  // PDF is known as one from the beginning.
  const Json* session = state_.session ? &*state_.session
                                       : (source_.existingSession ? &*source_.existingSession : nullptr);
  if (!session) return false;
  return lower(jsonTextForm(session->value("file_extension", Json()))) == "pdf";
}

// Empty until opened has stored the session; sign refuses to run without it.
std::string SigningSession::token() const {
  return state_.session ? jsonTextForm(state_.session->value("token", Json())) : std::string();
}

// Returns a copy, so the certificate stays valid when reloadCertificates replaces the list. None
// also when the chosen id is not in the list.
std::optional<SigningCertificate> SigningSession::selectedCertificate() const {
  if (!state_.chosenId) return std::nullopt;
  for (const SigningCertificate& certificate : state_.certificates) {
    if (certificate.id == *state_.chosenId) return certificate;
  }
  return std::nullopt;
}

bool SigningSession::tokenChosen() const {
  auto certificate = selectedCertificate();
  return certificate && certificate->method == kTokenMethod;
}

void SigningSession::changed() {
  if (!closed_ && hooks_.changed) hooks_.changed();
}

// For errors outside a running attempt: busy and progress stay as they are. An attempt that has
// set busy must end through finishAttempt instead.
void SigningSession::fail(std::string text) {
  state_.error = std::move(text);
  changed();
}

// Runs once; a second call does nothing, even after a failure. The certificates come first, then
// the session, and they travel along in the callback so that opened puts both into the state
// together.
void SigningSession::start() {
  if (started_) return;
  started_ = true;
  auto self = weak();
  documents::callDocumentApi(scope_, "sign_info", Json::object(), [self](server::Outcome outcome) {
    auto session = self.lock();
    if (!session || session->closed_) return;
    if (!outcome.ok()) return session->fail(server::errorText(*outcome.failure));
    const Json& answer = outcome.value;
    const auto canSign = answer.is_object() ? answer.find("can_sign") : answer.end();
    // Only a boolean true lets the signing go on; a missing key or a number 1 is refused.
    if (!answer.is_object() || canSign == answer.end() || !canSign->is_boolean() || !canSign->get<bool>()) {
      return session->fail(translateText("Tài khoản chưa có quyền ký số (sign_document)."));
    }
    std::vector<SigningCertificate> certificates = certificatesIn(answer);
    session->rawIds_ = rawIdsIn(answer);
    const SigningSource& source = session->source_;
    // A resumed session already exists on the server, so nothing is started or uploaded for it.
    if (source.existingSession) return session->opened(source.existingSession, std::move(certificates));
    // Shared by both ways of making a session, sign_start for a library document and the upload
    // for a local file, since both answers are read the same way.
    auto opened = [self, certificates](server::Outcome started) mutable {
      auto session = self.lock();
      if (!session || session->closed_) return;
      if (!started.ok()) return session->fail(server::errorText(*started.failure));
      session->opened(sessionOf(started.value), std::move(certificates));
    };
    if (source.documentFile) {
      documents::callDocumentApi(session->scope_, "sign_start", Json{{"file_id", source.documentFile->value("id", Json())}},
                                 std::move(opened));
      return;
    }
    server::WorkerHandle* worker = session->scope_.read(session::workerProvider);
    if (!source.localPath || !worker) return session->fail(translateText("Máy chủ chưa tạo được phiên ký — thử lại sau."));
    worker->call(server::uploadFilesRequest(kSignUploadPath, {}, {*source.localPath}, "file"), std::move(opened));
  });
}

// Waits for the remembered position before the state shows a session, so the first change the
// owner sees has session, position and certificates together.
void SigningSession::opened(std::optional<Json> session, std::vector<SigningCertificate> certificates) {
  const std::string token = session ? jsonTextForm(session->value("token", Json())) : std::string();
  if (!session || token.empty()) return fail(translateText("Máy chủ chưa tạo được phiên ký — thử lại sau."));
  auto self = weak();
  readSignaturePosition(scope_, [self, session, certificates = std::move(certificates)](SignaturePosition position) {
    auto me = self.lock();
    if (!me || me->closed_) return;
    // Stored first, because isPdf and token below read it.
    me->state_.session = session;
    if (me->isPdf()) {
      documents::callDocumentApi(me->scope_, "sign_pages", Json{{"token", me->token()}}, [self](server::Outcome pages) {
        auto me = self.lock();
        // The page count is an extra: when it cannot be had, the signing goes on without it and no
        // error is shown.
        if (!me || me->closed_ || !pages.ok() || !pages.value.is_object()) return;
        const auto list = pages.value.find("pages");
        if (list == pages.value.end() || !list->is_array()) return;
        me->state_.pageCount = static_cast<int>(list->size());
        me->changed();
      });
    }
    me->state_.position = position;
    me->state_.chosenId = defaultCertificateId(certificates);
    me->state_.certificates = certificates;
    me->changed();
  });
}

// An expired or unknown id leaves the choice alone, and choosing the same one again reports no
// change.
void SigningSession::choose(const std::string& certificateId) {
  for (const SigningCertificate& certificate : state_.certificates) {
    if (certificate.id != certificateId || certificate.isExpired) continue;
    if (state_.chosenId == certificateId) return;
    state_.chosenId = certificateId;
    return changed();
  }
}

void SigningSession::setPosition(const SignaturePosition& position) {
  // An equal position is not reported, which keeps a repeated value from causing another redraw
  // through the changed hook.
  if (state_.position == position) return;
  state_.position = position;
  changed();
}

Json SigningSession::signingParams(const std::string& reason, const std::string& location) const {
  auto certificate = selectedCertificate();
  Json id = certificate ? Json(certificate->id) : Json("");
  if (certificate) {
    // The id goes back in the type it came in: a certificate listed with the number 7 is sent as
    // 7, not as "7".
    auto raw = rawIds_.find(certificate->id);
    if (raw != rawIds_.end()) id = raw->second;
  }
  Json params{{"token", token()},
              {"certificate_id", std::move(id)},
              {"reason", trimmed(reason)},
              {"location", trimmed(location)}};
  // The position travels here as a JSON text inside the parameters, while the local signer's
  // request takes it as an object. Files other than PDF send none.
  if (isPdf()) params["position"] = state_.position.toText();
  return params;
}

// One attempt at a time, and none after a result. The checks for a certificate, a session and a
// PIN come before busy is set, so failing one leaves the state ready for the next try.
void SigningSession::sign(const std::string& pin, const std::string& reason, const std::string& location) {
  if (state_.busy || state_.result || closed_) return;
  auto certificate = selectedCertificate();
  if (!certificate || token().empty()) return fail(translateText("Chọn chứng thư ký số"));
  const bool onToken = certificate->method == kTokenMethod;
  if (onToken && pin.empty()) return fail(translateText("Nhập mã PIN của USB Token"));
  // Set before any request goes out, so a second click during the attempt stops at the first line.
  state_.busy = true;
  state_.error.reset();
  Json params = signingParams(reason, location);
  if (onToken) return signWithToken(std::move(params), pin, reason, location);
  signOnServer(*certificate, std::move(params));
}

void SigningSession::signOnServer(const SigningCertificate& certificate, Json params) {
  state_.progress = translateText("Máy chủ đang ký bằng {p}…", {{"p", certificate.name}});
  changed();
  auto self = weak();
  documents::callDocumentApi(scope_, "sign_server", std::move(params), [self](server::Outcome outcome) {
    auto me = self.lock();
    // closed_ is not tested here: the server may have signed after the dialog closed, and
    // finishAttempt must still refresh the documents.
    if (!me) return;
    if (!outcome.ok()) return me->finishAttempt(std::nullopt, server::errorText(*outcome.failure));
    me->finishAttempt(std::move(outcome.value), std::nullopt);
  });
}

// Loads the signer's settings, then asks for its status. Parameters, PIN and texts move from
// callback to callback, which is why the lambdas are mutable.
void SigningSession::signWithToken(Json params, std::string pin, std::string reason, std::string location) {
  state_.progress = translateText("Kiểm tra USB Token…");
  changed();
  auto self = weak();
  withLocalSigner(scope_, [self, params = std::move(params), pin = std::move(pin), reason = std::move(reason),
                           location = std::move(location)](std::optional<LocalSigner> loaded) mutable {
    auto me = self.lock();
    if (!me) return;
    if (!loaded) logLine(me->scope_, "warn", "the token settings could not be read; the default bridge address is used");
    // Settings that cannot be read do not end the attempt; a signer with its default settings is
    // tried instead.
    LocalSigner signer = loaded.value_or(LocalSigner{});
    signer.status([self, signer, params = std::move(params), pin = std::move(pin), reason = std::move(reason),
                   location = std::move(location)](LocalSignerStatus status) mutable {
      auto me = self.lock();
      if (!me) return;
      me->afterStatus(signer, std::move(status), false, std::move(params), std::move(pin), std::move(reason),
                      std::move(location));
    });
  });
}

// Runs at most twice in an attempt, and wokenUp marks the second round. An unreachable signer is
// started and asked again after kBridgeWakeMs; when it is still unreachable then, the attempt ends
// instead of starting it once more.
void SigningSession::afterStatus(const LocalSigner& signer, LocalSignerStatus status, bool wokenUp, Json params,
                                 std::string pin, std::string reason, std::string location) {
  auto self = weak();
  if (!status.reachable && !wokenUp) {
    state_.progress = translateText("Đánh thức Tessavo…");
    changed();
    startLocalSigner();
    // The wait belongs to the session's own timer, so close can cancel it and no second status
    // request follows.
    wake_.start(kBridgeWakeMs, [self, signer, params = std::move(params), pin = std::move(pin),
                                reason = std::move(reason), location = std::move(location)]() mutable {
      auto me = self.lock();
      if (!me) return;
      signer.status([self, signer, params = std::move(params), pin = std::move(pin), reason = std::move(reason),
                     location = std::move(location)](LocalSignerStatus again) mutable {
        auto me = self.lock();
        if (!me) return;
        me->afterStatus(signer, std::move(again), true, std::move(params), std::move(pin), std::move(reason),
                        std::move(location));
      });
    });
    return;
  }
  if (!status.reachable) {
    return finishAttempt(
        std::nullopt,
        translateText("Chưa kết nối USB Token — mở Tài liệu › Ký số › USB Token › «Cài đặt tự động» (một lần)."));
  }
  if (!status.online) {
    // The signer's own message is more exact than the general hint, which is used when there is
    // none.
    return finishAttempt(std::nullopt, status.message.empty()
                                           ? translateText("Chưa thấy USB Token — cắm token rồi thử lại.")
                                           : status.message);
  }
  std::string label;
  // The label only fills the progress text; without a token entry it stays empty and the signing
  // goes on.
  if (!status.tokens.empty() && status.tokens.front().is_object()) {
    label = jsonTextForm(status.tokens.front().value("label", Json()));
  }
  state_.progress = translateText("Chuẩn bị file…");
  changed();
  // Copied now, to be compared with the token of the answer when it arrives.
  const std::string sessionToken = token();
  documents::callDocumentApi(
      scope_, "sign_prepare", std::move(params),
      [self, signer, sessionToken, label, pin = std::move(pin), reason = std::move(reason),
       location = std::move(location)](server::Outcome prepared) mutable {
        auto me = self.lock();
        if (!me) return;
        if (!prepared.ok()) return me->finishAttempt(std::nullopt, server::errorText(*prepared.failure));
        Json& answer = prepared.value;
        // The bytes signed are this session's own: an answer about another session, or without a
        // file, is not signed.
        const std::string answered = answer.is_object() ? jsonTextForm(answer.value("token", Json())) : std::string();
        LocalSignRequest request;
        // The file travels in memory once: taken out of the answer, not copied.
        if (answer.is_object() && answer.contains("file_base64") && answer["file_base64"].is_string()) {
          request.fileBase64 = std::move(answer["file_base64"].get_ref<std::string&>());
        }
        // An answer that names no token is accepted; one naming a different token is refused, and
        // so is one with an empty file.
        if ((!answered.empty() && answered != sessionToken) || request.fileBase64.empty()) {
          logLine(me->scope_, "warn", "sign_prepare answered no file of this session");
          return me->finishAttempt(std::nullopt, translateText("Máy chủ chưa tạo được phiên ký — thử lại sau."));
        }
        request.fileName = jsonText(answer, "file_name");
        if (request.fileName.empty()) request.fileName = me->fileName();
        request.location = trimmed(location);
        request.reason = trimmed(reason);
        // The PIN goes to the local signer with this request; the parameters sent to the server do
        // not hold it.
        request.pin = std::move(pin);
        if (me->isPdf()) request.position = me->state_.position.toJson();
        me->state_.progress = translateText("Đang ký bằng USB Token ({p})…", {{"p", label}});
        me->changed();
        // Kept for the upload, since the signer may answer without a file name.
        const std::string givenName = request.fileName;
        signer.sign(request, [self, givenName](LocalSignResult signed_) mutable {
          auto me = self.lock();
          if (!me) return;
          if (!signed_.ok()) return me->finishAttempt(std::nullopt, server::errorText(*signed_.failure));
          me->uploadSigned(signed_.fileName.empty() ? givenName : signed_.fileName, std::move(signed_.bytes));
        });
      });
}

// Takes the signed bytes through a temporary file, because the upload request works from paths.
// The folder made for it is removed again on each way out that follows a successful write.
void SigningSession::uploadSigned(std::string signedName, std::string bytes) {
  state_.progress = translateText("Tải bản đã ký lên máy chủ & xác minh chữ ký…");
  changed();
  auto tmp = tmpFolderOf(scope_);
  if (!tmp) return finishAttempt(std::nullopt, translateText("Không tải được file"));
  std::string name = documents::sanitizeFileName(lastPathComponent(signedName));
  // A name with nothing usable left, or only "_", gives way to the source's name, and that to
  // "signed.pdf".
  if (name.empty() || name == "_") name = documents::sanitizeFileName(fileName().empty() ? "signed.pdf" : fileName());
  auto self = weak();
  // Copies of the closure share this one buffer instead of copying the whole document.
  auto data = std::make_shared<std::string>(std::move(bytes));
  core::runInBackground<std::string>(
      [tmp = *tmp, name, data] {
        std::string path = writeSignedFile_worker(tmp, name, *data);
        data->clear();
        return path;
      },
      [self](std::string& path) {
        auto me = self.lock();
        // The parent is the folder made for this one file, so removing it whole touches no other
        // signing.
        const fs::path folder = fs::path(path).parent_path();
        // Holds only the path, so it works after the session is gone. It runs in the background,
        // and a failed removal is ignored because the attempt's outcome does not depend on it.
        auto removeFolder = [folder] {
          core::runInBackground([folder] {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
          }, [] {}, [](const std::string&) {});
        };
        server::WorkerHandle* worker = me ? me->scope_.read(session::workerProvider) : nullptr;
        // The folder is removed even when the session no longer exists; only the report to the
        // owner needs it.
        if (!me || !worker) {
          removeFolder();
          if (me) me->finishAttempt(std::nullopt, translateText("Không tải được file"));
          return;
        }
        worker->call(server::uploadFilesRequest(kSignCompletePath, {{"token", me->token()}}, {path}, "signed_file"),
                     [self, removeFolder](server::Outcome outcome) {
                       // Comes before the session test, so the signed copy is removed after
                       // success, after failure and when nobody waits any longer.
                       removeFolder();
                       auto me = self.lock();
                       if (!me) return;
                       if (!outcome.ok()) return me->finishAttempt(std::nullopt, server::errorText(*outcome.failure));
                       me->finishAttempt(std::move(outcome.value), std::nullopt);
                     });
      },
      [self](const std::string& error) {
        auto me = self.lock();
        if (!me) return;
        logLine(me->scope_, "error", "the signed file could not be written: " + error);
        me->finishAttempt(std::nullopt, error);
      });
}

// The common end of both signing paths. An attempt without a failure counts as signed, whatever
// shape the answer has.
void SigningSession::finishAttempt(std::optional<Json> answer, std::optional<std::string> failure) {
  // Done before the closed_ test, so the document lists show a signature that finished after the
  // dialog closed. A flag that was never provided counts as alive.
  if (!failure && (!scopeAlive_ || *scopeAlive_)) documents::bumpDocumentsRefresh(scope_);
  if (closed_) return;
  if (failure) {
    state_.error = std::move(failure);
  } else {
    Json result = Json::object();
    if (answer && answer->is_object()) result.update(*answer);
    // Written after the answer's fields, so the session's own token replaces one from the answer.
    // An answer that is no object still gives a result with the token openSigned needs.
    result["token"] = token();
    state_.result = std::move(result);
  }
  state_.busy = false;
  state_.progress.clear();
  // Called after a failure as well as a success, so each new try needs the PIN given afresh once
  // the owner clears it.
  if (hooks_.pinSpent) hooks_.pinSpent();
  changed();
}

// Has its own locating flag and leaves busy alone. A second call while one is under way does
// nothing, and the flag is cleared after success and failure alike so that it can be tried again.
void SigningSession::fillLocation() {
  if (state_.locating || closed_) return;
  state_.locating = true;
  changed();
  auto self = weak();
  documents::callDocumentApi(scope_, "sign_geo", Json::object(), [self](server::Outcome outcome) {
    auto me = self.lock();
    if (!me || me->closed_) return;
    if (!outcome.ok()) {
      me->state_.error = server::errorText(*outcome.failure);
    } else if (me->hooks_.putLocation) {
      // An answer that is no object puts an empty location.
      me->hooks_.putLocation(outcome.value.is_object() ? jsonTextForm(outcome.value.value("location", Json())) : "");
    }
    me->state_.locating = false;
    me->changed();
  });
}

// A failed reload keeps the old list and shows no error. A good one replaces the list and puts the
// choice back to the default, even when another certificate was chosen before.
void SigningSession::reloadCertificates() {
  auto self = weak();
  documents::callDocumentApi(scope_, "sign_info", Json::object(), [self](server::Outcome outcome) {
    auto me = self.lock();
    if (!me || me->closed_ || !outcome.ok() || !outcome.value.is_object()) return;
    me->state_.certificates = certificatesIn(outcome.value);
    // Replaced together with the list, because signingParams looks up the chosen certificate's id
    // here.
    me->rawIds_ = rawIdsIn(outcome.value);
    me->state_.chosenId = defaultCertificateId(me->state_.certificates);
    me->changed();
  });
}

// Works only once there is a result. The name comes from the server's answer, else from the
// source, and only a failure changes the state.
void SigningSession::openSigned() {
  if (!state_.result || closed_) return;
  std::string name = jsonTextForm(state_.result->value("signed_file_name", Json()));
  if (name.empty()) name = fileName();
  auto self = weak();
  openSignedCopy(scope_, jsonTextForm(state_.result->value("token", Json())), name,
                 [self](std::optional<std::string> error) {
                   auto me = self.lock();
                   if (!me || me->closed_ || !error) return;
                   me->fail(*error);
                 });
}

// Answers whether the document was signed, and gives the same kind of answer when called again
// without sending a second cancel.
bool SigningSession::close() {
  if (closed_) return state_.result.has_value();
  // Only an unfinished session that was not resumed is cancelled on the server; a resumed one
  // stays there to be continued.
  if (!state_.result && state_.session && !resumed()) {
    // The callback captures nothing, because the session may be gone when the answer arrives and
    // nothing depends on it.
    documents::callDocumentApi(scope_, "sign_cancel", Json{{"token", token()}}, [](server::Outcome) {});
  }
  closed_ = true;
  // Stops a token attempt that is still waiting for the signer to start.
  wake_.cancel();
  return state_.result.has_value();
}

}  // namespace qv::signing
