/*
 * Percent-encodes through GLib, then rewrites encoded spaces for query use.
 */
#include "app/core/core_uri_escape.h"

#include <glib.h>

namespace qv::core {

std::string uriPathSegment(const std::string& text) {
  gchar* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
  std::string out = escaped ? escaped : "";
  g_free(escaped);
  return out;
}

std::string uriQueryComponent(const std::string& text) {
  const std::string escaped = uriPathSegment(text);
  std::string out;
  out.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    // A typed "%" is already "%25" and a typed "+" is "%2B", so "%20" here can only be a space.
    if (escaped.compare(i, 3, "%20") == 0) {
      out += '+';
      i += 2;
    } else {
      out += escaped[i];
    }
  }
  return out;
}

}  // namespace qv::core
