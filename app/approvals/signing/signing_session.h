// One signing session, from its opening on the server to the signed copy: the certificates the
// user may sign with, the stamp's texts and place, and the two roads of a signature (the server
// signs with a certificate it holds, or the USB token signs here through the local bridge and the
// server verifies the upload). The signing dialog draws this state and calls these operations;
// every answer that arrives after the dialog went is dropped.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/approvals/signing/signing_certificate.h"
#include "app/approvals/signing/signing_position.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_timer.h"
#include "platform/json/platform_json.h"

namespace qv::signing {

inline constexpr const char* kSignUploadPath = "api/v1/app/document/sign/upload";
inline constexpr const char* kSignCompletePath = "api/v1/app/document/sign/complete";
// How long the bridge is given to come up after it was started.
inline constexpr std::int64_t kBridgeWakeMs = 2'000;

// What the dialog signs; the first one given is used.
struct SigningSource {
  std::optional<Json> existingSession;  // a pending session of the signing history: resumed
  std::optional<Json> documentFile;     // a library file ("id", "name"): "sign_start"
  std::optional<std::string> localPath; // a file on this computer: uploaded
};

struct SigningState {
  std::optional<Json> session;
  std::vector<SigningCertificate> certificates;
  std::optional<std::string> chosenId;
  std::optional<std::string> error;
  std::string progress;
  bool busy = false;
  SignaturePosition position;
  int pageCount = 0;
  bool locating = false;
  std::optional<Json> result;

  bool preparing() const { return !session && !error && !result; }
  bool unavailable() const { return !session && error.has_value(); }
};

// The certificate chosen by default: the first default one that has not expired, else the first
// that has not expired; none when none qualifies or its id is empty.
std::optional<std::string> defaultCertificateId(const std::vector<SigningCertificate>& certificates);
// The common name of the certificate's subject, else the whole subject, else its name, else
// "Tên người ký".
std::string signerNameOf(const std::optional<SigningCertificate>& certificate);
// The token as part of a file name: itself when it is short and plain, else a digest of it, so two
// sessions never share a cached page or copy.
std::string tokenFileTag(const std::string& token);
// "signpg_<token>_<page>.png" and "signed_<token>_<name>" in the account's temporary folder.
std::string pageImageLocalName(const std::string& token, int page);
std::string signedCopyLocalName(const std::string& token, const std::string& fileName);
// "api/v1/app/document/sign/<token>/page/<n>?w=1000" and ".../<token>/download".
std::string pageImagePath(const std::string& token, int page);
std::string signedCopyPath(const std::string& token);

// Downloads the signed copy once (reused when already fetched) and opens it with the desktop's
// program; done(none) once the opener ended, else the failure's text.
void openSignedCopy(Scope& scope, const std::string& token, const std::string& fileName,
                    std::function<void(std::optional<std::string> error)> done);

class SigningSession : public std::enable_shared_from_this<SigningSession> {
 public:
  // changed runs after every change of the state; pinSpent when an attempt has ended (the PIN
  // field is emptied then); putLocation with the place "sign_geo" found.
  struct Hooks {
    std::function<void()> changed;
    std::function<void()> pinSpent;
    std::function<void(const std::string&)> putLocation;
  };
  SigningSession(Scope& scope, SigningSource source, Hooks hooks);
  ~SigningSession();
  SigningSession(const SigningSession&) = delete;
  SigningSession& operator=(const SigningSession&) = delete;

  const SigningState& state() const { return state_; }
  bool resumed() const { return source_.existingSession.has_value(); }
  std::string fileName() const;
  bool isPdf() const;
  std::string token() const;
  std::optional<SigningCertificate> selectedCertificate() const;
  bool tokenChosen() const;

  // Once, when the dialog is first shown.
  void start();
  // A row's tap: expired certificates cannot be chosen.
  void choose(const std::string& certificateId);
  void setPosition(const SignaturePosition& position);
  // The sign button and Enter: nothing while an attempt runs. The PIN is used for this attempt only.
  void sign(const std::string& pin, const std::string& reason, const std::string& location);
  void fillLocation();
  // After a certificate was saved in the form: the list again, with the default choice.
  void reloadCertificates();
  void openSigned();
  // The close: "sign_cancel" for a session this dialog opened and did not sign; later answers
  // are dropped. True when there is a result.
  bool close();
  bool closed() const { return closed_; }

 private:
  void changed();
  void fail(std::string text);
  void finishAttempt(std::optional<Json> answer, std::optional<std::string> failure);
  Json signingParams(const std::string& reason, const std::string& location) const;
  void signOnServer(const SigningCertificate& certificate, Json params);
  void signWithToken(Json params, std::string pin, std::string reason, std::string location);
  void afterStatus(const LocalSigner& signer, LocalSignerStatus status, bool wokenUp, Json params,
                   std::string pin, std::string reason, std::string location);
  void uploadSigned(std::string fileName, std::string bytes);
  void opened(std::optional<Json> session, std::vector<SigningCertificate> certificates);
  std::weak_ptr<SigningSession> weak() { return weak_from_this(); }

  Scope& scope_;
  std::shared_ptr<const bool> scopeAlive_;
  SigningSource source_;
  Hooks hooks_;
  SigningState state_;
  std::map<std::string, Json> rawIds_;
  bool started_ = false;
  bool closed_ = false;
  Timer wake_;
};

}  // namespace qv::signing
