// The pieces of the client-log upload: the request body, the answer's support code or failure,
// and the scrubbing of secrets from every line before it leaves the machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv {
struct HttpResponse;
}

namespace qv::core {

class DiagnosticLog;

// The path appended to the diagnostics server's address.
inline constexpr const char* kClientLogPath = "api/v1/diag/client-log";
// How many of the newest lines one upload carries.
inline constexpr std::size_t kClientLogMaxLines = 400;
// Longer lines are cut to this many bytes before they are scrubbed and sent ("…" marks the cut):
// support needs the start of a line, and the scrub's work stays bounded.
inline constexpr std::size_t kClientLogMaxLineBytes = 4096;
inline constexpr std::int64_t kClientLogConnectTimeoutMs = 15'000;
inline constexpr std::int64_t kClientLogReceiveTimeoutMs = 20'000;

// The build's diagnostics server, with its scheme and a final "/".
std::string defaultDiagnosticsServerUrl();
// The full address of the upload for a server address (normalised like a typed server address).
std::string clientLogEndpoint(const std::string& server);

// The line, cut to kClientLogMaxLineBytes, with every value named like a token, password, secret,
// key, signature, session, one-time code, cookie or credential, every bearer credential and every
// signed web token replaced by "<redacted>"; the name before a value stays, so the line still
// reads. A value may hold spaces ("password: my pass"); it ends at the line's end, at another
// "name: value" pair, and after "=" (queries, forms) or in JSON also at the usual delimiters
// (core_log_upload_redact.cpp).
std::string redactLogSecrets(std::string_view line);

// The last kClientLogMaxLines lines, oldest first, each redacted.
std::vector<std::string> clientLogLines(const std::vector<std::string>& lines);

// The request body, members in their fixed order, as JSON text.
std::string clientLogBody(const DiagnosticLog& log, const std::vector<std::string>& lines, const std::string& reason);

// The support code of a success answer ("code", else the last 6 characters of "id" in upper
// case, else the shorter id); none when the answer is not a success.
std::optional<std::string> clientLogSupportCode(const HttpResponse& response);
// The failure text of an answer that is not a success: its "message" when that is not null or
// empty, else "HTTP <status>".
std::string clientLogFailure(const HttpResponse& response);

}  // namespace qv::core
