// Failures of server calls as plain values, their display texts and whether they are worth
// another attempt. The worker keeps HTTP client and socket errors as they are; the interface sees
// ApiFailure (the server answered and refused), NetworkFailure (no exchange took place) or a
// plain failure carrying a text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/http/platform_http.h"

namespace qv::server {

// The server answered and refused; status is the HTTP status or the server's numeric code.
struct ApiFailure {
  std::string message;
  std::optional<int> status;
  bool operator==(const ApiFailure&) const = default;
};

// No exchange with the server took place (time-outs, connection and socket errors).
struct NetworkFailure {
  std::string message;
  bool operator==(const NetworkFailure&) const = default;
};

// A socket-layer failure raised outside the HTTP client (for example the connection gate's
// refusal). Its display text carries the kind name that errorText removes.
struct SocketFailure {
  std::string message;
};

// A failure that is only a text (a worker reply that is neither of the typed failures).
struct StateFailure {
  std::string message;
  // The HTTP status of a refused answer (a download's), kept when it crossed the worker as text.
  std::optional<int> status = std::nullopt;
};

// An HTTP client error (qv::HttpError) keeps its kind, cause and response. A request rejected
// because the session ended is an HttpError of kind Unknown without a cause.
using Failure = std::variant<ApiFailure, NetworkFailure, SocketFailure, StateFailure, HttpError>;

// Kind name in front of a socket failure's display text.
inline constexpr std::string_view kSocketFailureName = "SocketException";

// The failure's own text form: a socket failure reads "SocketException: <message>", a state
// failure "Bad state: <message>", an HTTP error its description; the typed failures their message.
std::string failureDisplayText(const Failure& failure);

// The text screens show: the display text without a leading "<letters>Exception" name (with
// its colon and blanks) and without the first "Bad state: ".
std::string errorText(std::string_view displayText);
std::string errorText(const Failure& failure);

// True for failures worth another attempt later: time-outs, connection and socket errors,
// answers with HTTP 408, 429 or 5xx. Never for ApiFailure, bad certificates or cancellations.
bool isRetryableError(const Failure& failure);

// A network failure as the connection gate counts it: socket errors, connection errors and
// connection time-outs, and unknown HTTP errors caused by the socket. Send and receive time-outs
// and every answered request are not: the server was reached.
bool isGateNetworkFailure(const Failure& failure);
// A network failure as the worker's log counts it: the gate's list, send and receive time-outs,
// and unknown HTTP errors caused by a broken answer.
bool isLogNetworkFailure(const Failure& failure);

}  // namespace qv::server
