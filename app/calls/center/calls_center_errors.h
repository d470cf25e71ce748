// The texts a failed call-centre request shows. A refusal that carries the server's own message
// and a plain text pass as they are; a failure of the HTTP exchange itself is told by its status.
#pragma once

#include <string>

#include "app/server/server_api_errors.h"

namespace qv::calls {

// 401 or 403: the session; 404: the server lacks the module; 5xx: the server's fault, with its
// code; any other HTTP failure, no answer included: no connection. Other failures: their text
// without "Bad state: ".
std::string callCenterErrorText(const server::Failure& failure);
// A plain failure text (the controller's own refusals): without "Bad state: ".
std::string callCenterErrorText(const std::string& text);

}  // namespace qv::calls
