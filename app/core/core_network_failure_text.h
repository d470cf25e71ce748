// What a person is told when a call to the server got no answer: one sentence by the kind of
// failure the HTTP client reports, never the client's own English description.
#pragma once

#include <string>

#include "platform/http/platform_http.h"

namespace qv::core {

// Time-outs: the server does not answer; a rejected certificate: it is not valid; every other
// kind: no connection to the server.
std::string networkFailureText(const HttpError& failure);

}  // namespace qv::core
