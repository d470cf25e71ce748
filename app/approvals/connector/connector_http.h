// One request on a client of its own, closed as soon as the request ends: the connector's
// endpoints, the release feed and the archive download never share a connection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/http/platform_http.h"

namespace qv::connector {

// Sends request (or downloads it into targetPath when that is not empty) on a fresh client with
// the given connection time-out; done runs once on the calling thread.
void sendOnOwnClient(HttpRequest request, std::int64_t connectMs, const std::string& targetPath, HttpCallback done);

// True for an https address, or an http one whose host is this machine (a local test feed).
bool isSafeFeedAddress(const std::string& url);

}  // namespace qv::connector
