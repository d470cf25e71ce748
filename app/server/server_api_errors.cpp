/*
 * Builds the display text of a Failure and sorts failures by whether to retry them, count them for
 * the gate or log them as network trouble. failureDisplayText gives the full text, and errorText
 * strips its technical prefixes again. isLogNetworkFailure starts from isGateNetworkFailure, so a
 * kind added to the gate's list joins the log's list too, while isRetryableError decides on its
 * own. Nothing here keeps state between calls.
 */
#include "app/server/server_api_errors.h"

namespace qv::server {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Length of the leading "<letters>Exception:?<blanks>" of text, 0 when there is none. The
// letters run greedily, so the name ends at the last "Exception" inside the leading letters.
std::size_t exceptionPrefixLength(std::string_view text) {
  constexpr std::string_view kWord = "Exception";
  std::size_t letters = 0;
  while (letters < text.size() && isAsciiLetter(text[letters])) ++letters;
  // Also guards the unsigned subtraction below, which could wrap for a shorter run of letters.
  if (letters < kWord.size()) return 0;
  std::size_t end = std::string_view::npos;
  // Tries start positions from the right; the test comes before the decrement, so position 0 is
  // tried and the loop still ends. For "SocketException: refused" there are 15 letters, the first
  // position tried is 6 and it matches, end becomes 15, and the colon and blank move it to 17.
  for (std::size_t start = letters - kWord.size() + 1; start-- > 0;) {
    if (text.substr(start, kWord.size()) == kWord) {
      end = start + kWord.size();
      break;
    }
  }
  if (end == std::string_view::npos) return 0;
  if (end < text.size() && text[end] == ':') ++end;
  while (end < text.size() && isBlank(text[end])) ++end;
  return end;
}

bool retryableHttpError(const HttpError& error) {
  switch (error.kind) {
    case HttpErrorKind::BadCertificate:
    case HttpErrorKind::Cancelled:
      return false;
    case HttpErrorKind::BadResponse: {
      const int status = error.status();
      return status >= 500 || status == 408 || status == 429;
    }
    case HttpErrorKind::Unknown:
      // A session-ended rejection has no cause and is never retried.
      return error.cause == HttpErrorCause::Socket || error.cause == HttpErrorCause::Protocol;
    case HttpErrorKind::ConnectionTimeout:
    case HttpErrorKind::SendTimeout:
    case HttpErrorKind::ReceiveTimeout:
    case HttpErrorKind::Connection:
      return true;
  }
  return false;
}

}  // namespace

std::string failureDisplayText(const Failure& failure) {
  struct Visitor {
    std::string operator()(const ApiFailure& f) const { return f.message; }
    std::string operator()(const NetworkFailure& f) const { return f.message; }
    std::string operator()(const SocketFailure& f) const {
      return std::string(kSocketFailureName) + ": " + f.message;
    }
    std::string operator()(const StateFailure& f) const { return "Bad state: " + f.message; }
    std::string operator()(const HttpError& e) const { return describeHttpError(e); }
  };
  // Visitor has no catch-all overload, so a new alternative in Failure does not compile until it
  // gets a text here.
  return std::visit(Visitor{}, failure);
}

std::string errorText(std::string_view displayText) {
  std::string text(displayText.substr(exceptionPrefixLength(displayText)));
  constexpr std::string_view kBadState = "Bad state: ";
  // The search covers the whole text, not just its start, and runs after the name is cut:
  // "StateException: Bad state: closed" becomes "closed".
  if (const auto at = text.find(kBadState); at != std::string::npos) text.erase(at, kBadState.size());
  return text;
}

std::string errorText(const Failure& failure) { return errorText(failureDisplayText(failure)); }

bool isRetryableError(const Failure& failure) {
  struct Visitor {
    bool operator()(const ApiFailure&) const { return false; }
    // Already decided by the worker: no exchange took place, so another attempt may reach it.
    bool operator()(const NetworkFailure&) const { return true; }
    bool operator()(const SocketFailure&) const { return true; }
    bool operator()(const StateFailure&) const { return false; }
    bool operator()(const HttpError& e) const { return retryableHttpError(e); }
  };
  return std::visit(Visitor{}, failure);
}

bool isGateNetworkFailure(const Failure& failure) {
  if (std::holds_alternative<SocketFailure>(failure) || std::holds_alternative<NetworkFailure>(failure)) return true;
  const auto* http = std::get_if<HttpError>(&failure);
  if (http == nullptr) return false;
  switch (http->kind) {
    case HttpErrorKind::ConnectionTimeout:
    case HttpErrorKind::Connection:
      return true;
    case HttpErrorKind::Unknown:
      // An unknown error caused by a broken answer gives false here and is picked up by
      // isLogNetworkFailure.
      return http->cause == HttpErrorCause::Socket;
    default:
      return false;
  }
}

bool isLogNetworkFailure(const Failure& failure) {
  if (isGateNetworkFailure(failure)) return true;
  const auto* http = std::get_if<HttpError>(&failure);
  if (http == nullptr) return false;
  // A BadResponse stays out even with status 503, which isRetryableError accepts, because an
  // answer did arrive.
  return http->kind == HttpErrorKind::SendTimeout || http->kind == HttpErrorKind::ReceiveTimeout ||
         (http->kind == HttpErrorKind::Unknown && http->cause == HttpErrorCause::Protocol);
}

}  // namespace qv::server
