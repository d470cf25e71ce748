#include "app/auth/auth_answers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::auth {
namespace {

using core::translateText;

// The member of an object, or null when the value is no object or lacks it.
const Json& member(const Json& object, const char* key) {
  static const Json kNull;
  if (!object.is_object()) return kNull;
  const auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

std::optional<std::string> textAt(const Json& object, const char* key) { return textOf(member(object, key)); }

bool isMarkedJson(const HttpResponse& response) {
  const std::string type = response.headers.get("Content-Type").value_or("");
  return type.find("json") != std::string::npos;
}

// Lifetime of a QR ticket when the answer names none.
constexpr std::int64_t kDefaultTicketSeconds = 120;

}  // namespace

Json receivedBody(const HttpResponse& response) {
  if (isMarkedJson(response)) {
    Json decoded = Json::parse(response.body, nullptr, false);
    if (!decoded.is_discarded()) return decoded;
  }
  return response.body;
}

Json decodeJsonBody(const Json& body) {
  if (!body.is_string()) return body;
  Json decoded = Json::parse(body.get<std::string>(), nullptr, false);
  return decoded.is_discarded() ? Json() : decoded;
}

std::optional<std::string> textOf(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

std::string formEncode(const FormFields& fields) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  auto encode = [&](const std::string& text) {
    for (unsigned char c : text) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
                         c == '-' || c == '.' || c == '_';
      if (plain) {
        out += static_cast<char>(c);
      } else if (c == ' ') {
        out += '+';
      } else {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
  };
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    encode(name);
    out += '=';
    encode(value);
  }
  return out;
}

AuthResult<core::StoredSession> readLoginAnswer(int status, const Json& body, const std::string& baseUrl,
                                                const std::string& login) {
  using Result = AuthResult<core::StoredSession>;
  const Json& envelope = member(body, "data");
  const bool accepted = status == 200 && envelope.is_object() && member(envelope, "status") == "success";
  if (!accepted) {
    std::optional<std::string> message = envelope.is_object() ? textAt(envelope, "message") : std::nullopt;
    if (!message) message = textAt(body, "message");
    if (message && !core::trimmedText(*message).empty()) return Result::refused(*message);
    return Result::refused(loginErrorText(status));
  }

  Json user = member(envelope, "data");
  if (user.is_string()) {
    try {
      user = Json::parse(user.get<std::string>());
    } catch (const Json::parse_error& e) {
      // Not a refusal: the server broke its own answer, so the parser's text goes on as it is.
      return Result::failed(e.what());
    }
  }
  const std::optional<std::string> id = textAt(user, "id");
  if (!user.is_object() || !id || id->empty()) {
    return Result::refused(translateText("Máy chủ trả về dữ liệu người dùng không hợp lệ."));
  }

  core::StoredSession session;
  session.baseUrl = baseUrl;
  session.userId = *id;
  session.name = textAt(user, "name").value_or("");
  session.email = textAt(user, "email").value_or(login);
  session.avatar = textAt(user, "image");
  if (!session.avatar) session.avatar = textAt(user, "avatar");
  session.legacyToken = core::cleanLegacyToken(member(user, "tokenLoginApp"));
  if (const Json& auth = member(envelope, "auth"); auth.is_object()) session = session.withTokens(auth);
  // Without a token set the older single token must be a real one; with one, both tokens.
  if (!session.isUsable()) {
    return Result::refused(translateText("Máy chủ không cấp phiên đăng nhập. Vui lòng thử lại."));
  }
  return Result::of(std::move(session));
}

AuthResult<QrTicket> readQrTicketAnswer(int status, const Json& body, const std::string& serverBase,
                                        std::int64_t answeredAt) {
  using Result = AuthResult<QrTicket>;
  if (status == 404) return Result::refused(translateText("Máy chủ chưa hỗ trợ đăng nhập bằng QR. Hãy dùng mật khẩu."));
  const std::optional<std::string> qrToken = textAt(body, "qr_token");
  if (status == 200 && body.is_object() && qrToken) {
    double seconds = kDefaultTicketSeconds;
    if (const Json& expiresIn = member(body, "expires_in"); expiresIn.is_number()) seconds = expiresIn.get<double>();
    // A far-off expiry saturates instead of overflowing.
    constexpr double kMaxSeconds = 1e12;
    seconds = std::clamp(seconds, -kMaxSeconds, kMaxSeconds);
    QrTicket ticket;
    ticket.qrText = serverBase + "app-qr-login?t=" + *qrToken;
    ticket.pollToken = textAt(body, "poll_token").value_or("");
    ticket.expiresAt = answeredAt + static_cast<std::int64_t>(std::floor(seconds * 1000));
    return Result::of(std::move(ticket));
  }
  const std::optional<std::string> message = textAt(body, "message");
  if (message && !message->empty()) return Result::refused(*message);
  return Result::refused(translateText("Không tạo được mã QR."));
}

QrPollResult readQrPollAnswer(int status, const Json& body, const std::string& serverBase) {
  QrPollResult result;
  if (!body.is_object()) return result;
  const std::optional<std::string> code = textAt(body, "code");
  if (status == 410 || code == "qr_expired" || code == "qr_used") {
    result.phase = QrPhase::expired;
    return result;
  }
  const std::optional<std::string> state = textAt(body, "state");
  if (state == "scanned") {
    const Json& user = member(body, "user");
    result.phase = QrPhase::scanned;
    result.name = textAt(user, "name");
    result.image = textAt(user, "image");
    return result;
  }
  if (state == "rejected") {
    result.phase = QrPhase::rejected;
    return result;
  }
  if (state != "approved") return result;

  const Json& auth = member(body, "auth");
  const Json& profile = member(body, "profile");
  const std::string id = textAt(profile, "id").value_or("");
  // An approval without a token set or a user cannot be opened: the code is spent.
  if (!auth.is_object() || id.empty()) {
    result.phase = QrPhase::expired;
    return result;
  }
  core::StoredSession session;
  session.baseUrl = serverBase;
  session.userId = id;
  session.name = textAt(profile, "name").value_or("");
  std::optional<std::string> email = textAt(profile, "email");
  if (!email) email = textAt(profile, "phone");
  session.email = email.value_or("");
  session.avatar = textAt(profile, "image");
  result.phase = QrPhase::approved;
  result.session = session.withTokens(auth);
  return result;
}

AuthResult<std::optional<int>> readRevokeAnswer(const Json& body) {
  using Result = AuthResult<std::optional<int>>;
  if (body.is_object() && member(body, "status") == "error") {
    const std::optional<std::string> message = textAt(body, "message");
    return Result::refused(message ? *message : translateText("Không thu hồi được"));
  }
  if (const Json& revoked = member(body, "revoked"); revoked.is_number()) {
    const double count = revoked.get<double>();
    constexpr double kMax = std::numeric_limits<int>::max();
    return Result::of(static_cast<int>(std::clamp(std::trunc(count), -kMax, kMax)));
  }
  return Result::of(std::nullopt);
}

}  // namespace qv::auth
