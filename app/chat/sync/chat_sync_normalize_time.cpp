// Server times: ISO-8601 texts with "T" or a blank between date and time; the server writes local
// times of its own zone (+07:00) without a zone.
#include <chrono>
#include <regex>

#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_normalize_read.h"

namespace qv::chat {
namespace {

constexpr const char* kServerZone = "+07:00";

int numberAt(const std::smatch& match, int group, int fallback = 0) {
  return match[group].matched ? std::stoi(match[group].str()) : fallback;
}

}  // namespace

std::optional<std::int64_t> parseServerTime(const Json& value) {
  auto text = readText(value);
  if (!text) return std::nullopt;
  static const std::regex zoneAtEnd(R"((Z|[+-]\d{2}:?\d{2})$)");
  if (!std::regex_search(*text, zoneAtEnd)) *text += kServerZone;
  static const std::regex dateTime(
      R"(^(\d{4})-?(\d\d)-?(\d\d)[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)$)");
  std::smatch m;
  if (!std::regex_match(*text, m, dateTime)) return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{year(numberAt(m, 1)), month(static_cast<unsigned>(numberAt(m, 2))),
                            day(static_cast<unsigned>(numberAt(m, 3)))};
  const int hour = numberAt(m, 4), minute = numberAt(m, 5), second = numberAt(m, 6);
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // Only microseconds count; further digits are dropped.
  std::string fraction = m[7].str().substr(0, 6);
  fraction.resize(6, '0');
  std::int64_t micros = duration_cast<microseconds>(sys_days(date).time_since_epoch()).count() +
                        ((hour * 60LL + minute) * 60 + second) * 1'000'000 + std::stoll(fraction);
  if (m[9].matched) {
    const std::int64_t offsetMinutes = numberAt(m, 10) * 60LL + numberAt(m, 11);
    if (numberAt(m, 11) > 59) return std::nullopt;
    micros -= (m[9].str() == "-" ? -1 : 1) * offsetMinutes * 60 * 1'000'000;
  }
  // Rounded down, also before the epoch.
  return micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
}

}  // namespace qv::chat
