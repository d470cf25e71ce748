// What the call benchmarks share: a token the scripted room server accepts, and CPU time used.
#pragma once

#include <glib.h>
#include <sys/resource.h>

#include <string>

#include "platform/json/platform_json.h"

namespace qv::bench {

// CPU seconds (user and system) of RUSAGE_SELF or RUSAGE_CHILDREN.
inline double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// An unsigned token: the room server reads only who joins.
inline std::string roomTokenFor(const std::string& identity) {
  const std::string claims = Json{{"sub", identity}, {"name", identity}}.dump();
  gchar* payload = g_base64_encode(reinterpret_cast<const guchar*>(claims.data()), claims.size());
  std::string text = payload;
  g_free(payload);
  for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
  text.erase(text.find_last_not_of('=') + 1);
  return "eyJhbGciOiJIUzI1NiJ9." + text + ".c2ln";
}

}  // namespace qv::bench
