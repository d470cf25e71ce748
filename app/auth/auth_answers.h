// Reading the answers of the authentication calls and writing the login form. No I/O: the
// service hands each answer here once it has arrived.
#pragma once

#include <optional>
#include <string>

#include "app/auth/auth_service.h"

namespace qv::auth {

// The body as the client hands it over: decoded when the server marks it as JSON (and it
// parses), else its text.
Json receivedBody(const HttpResponse& response);

// The value's text form: strings as they are, numbers and booleans written out; none for null.
std::optional<std::string> textOf(const Json& value);

// application/x-www-form-urlencoded, fields in their order.
std::string formEncode(const FormFields& fields);

// baseUrl: the URL the call went to; login: the login name as sent.
AuthResult<core::StoredSession> readLoginAnswer(int status, const Json& body, const std::string& baseUrl,
                                                const std::string& login);
// answeredAt: epoch ms when the answer arrived.
AuthResult<QrTicket> readQrTicketAnswer(int status, const Json& body, const std::string& serverBase,
                                        std::int64_t answeredAt);
QrPollResult readQrPollAnswer(int status, const Json& body, const std::string& serverBase);
AuthResult<std::optional<int>> readRevokeAnswer(const Json& body);

}  // namespace qv::auth
