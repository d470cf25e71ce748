// The one percent-encoding of text put into an address: an id from a server or a payload becomes
// one path segment (a "/" or ".." in it never reaches another route), a value one query part.
#pragma once

#include <string>

namespace qv::core {

// Every byte but the unreserved characters (letters, digits, "-", ".", "_", "~") as %XX.
std::string uriPathSegment(const std::string& text);

// As uriPathSegment, with a space written "+" as forms send it.
std::string uriQueryComponent(const std::string& text);

}  // namespace qv::core
