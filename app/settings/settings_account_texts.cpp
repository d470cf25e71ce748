/*
 * Formats session details as short display strings.
 */
#include "app/settings/settings_account_texts.h"

#include <glib.h>

#include <cstdio>

#include "app/core/core_calendar.h"
#include "app/core/core_translate.h"

namespace qv::settings {

namespace {
constexpr glong kShownSessionChars = 10;
}

// Counts characters, not bytes, so the cut falls between UTF-8 characters: the 12-character id
// abcdefghijkl becomes …cdefghijkl.
std::string deviceSessionText(const std::string& sessionId) {
  const glong length = g_utf8_strlen(sessionId.c_str(), -1);
  if (length <= kShownSessionChars) return sessionId;
  const char* tail = g_utf8_offset_to_pointer(sessionId.c_str(), length - kShownSessionChars);
  return "…" + std::string(tail);
}

// The year is left out: 09:05 on 3 July reads "hết hạn 09:05 3/7".
std::string accessExpiryText(std::int64_t expiresAtMillis) {
  if (expiresAtMillis == 0) return core::translateText("không hết hạn");
  const core::CalendarDateTime at = core::TimeZone::local().localDateTimeOf(expiresAtMillis);
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d %d/%d", at.time.hour, at.time.minute, at.date.day, at.date.month);
  return "hết hạn " + std::string(text);
}

}  // namespace qv::settings
