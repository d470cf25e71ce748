#include "app/settings/settings_notification_prefs_zone.h"

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::settings {
namespace {

// Zone files are a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxZoneFileBytes = 1 << 20;
// No real zone is further from UTC than a day.
constexpr std::int64_t kMaxOffsetSeconds = 26 * 3600;

// What a zone file says: its transitions, the offset of each local time type, and the rule for
// the times after its last transition (a POSIX TZ text, from version 2 on).
struct ZoneRules {
  std::vector<std::int64_t> transitions;
  std::vector<std::uint8_t> typeAfter;  // the type in force from each transition on
  std::vector<std::int32_t> offsets;    // per type
  std::string futureRule;
};

std::uint64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct Counts {
  std::uint64_t isUt, isStd, leaps, times, types, chars;
  std::uint64_t blockSize(std::uint64_t timeSize) const {
    return times * timeSize + times + types * 6 + chars + leaps * (timeSize + 4) + isStd + isUt;
  }
};

constexpr std::size_t kHeaderSize = 44;

std::optional<Counts> headerAt(std::string_view bytes, std::size_t at) {
  if (bytes.size() < at + kHeaderSize || bytes.substr(at, 4) != "TZif") return std::nullopt;
  auto count = [&](int i) { return bigEndian(bytes, at + 20 + 4 * i, 4); };
  // 32-bit counts: the block sizes made from them cannot overflow.
  Counts counts{count(0), count(1), count(2), count(3), count(4), count(5)};
  if (counts.types == 0) return std::nullopt;
  return counts;
}

// The TZif form (RFC 8536): a version 1 block with 32-bit times, and from version 2 on a second
// header and block with 64-bit times, then the rule between line feeds.
std::optional<ZoneRules> readZoneRules(std::string_view bytes) {
  std::optional<Counts> counts = headerAt(bytes, 0);
  if (!counts) return std::nullopt;
  const bool wide = bytes[4] >= '2';
  std::size_t at = kHeaderSize;
  std::uint64_t timeSize = 4;
  if (wide) {
    at += counts->blockSize(4);
    counts = headerAt(bytes, at);
    if (!counts) return std::nullopt;
    at += kHeaderSize;
    timeSize = 8;
  }
  if (counts->blockSize(timeSize) > bytes.size() - at) return std::nullopt;
  ZoneRules rules;
  for (std::uint64_t i = 0; i < counts->times; ++i) {
    const std::uint64_t raw = bigEndian(bytes, at + i * timeSize, timeSize);
    rules.transitions.push_back(timeSize == 8 ? static_cast<std::int64_t>(raw)
                                              : static_cast<std::int32_t>(static_cast<std::uint32_t>(raw)));
  }
  at += counts->times * timeSize;
  for (std::uint64_t i = 0; i < counts->times; ++i) {
    const auto type = static_cast<std::uint8_t>(bytes[at + i]);
    if (type >= counts->types) return std::nullopt;
    rules.typeAfter.push_back(type);
  }
  at += counts->times;
  for (std::uint64_t i = 0; i < counts->types; ++i) {
    const auto offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(bigEndian(bytes, at + i * 6, 4)));
    if (offset > kMaxOffsetSeconds || offset < -kMaxOffsetSeconds) return std::nullopt;
    rules.offsets.push_back(offset);
  }
  if (!std::is_sorted(rules.transitions.begin(), rules.transitions.end())) return std::nullopt;
  at += counts->blockSize(timeSize) - counts->times * (timeSize + 1);
  if (wide && at < bytes.size() && bytes[at] == '\n') {
    const std::size_t end = bytes.find('\n', at + 1);
    if (end != std::string_view::npos) rules.futureRule = std::string(bytes.substr(at + 1, end - at - 1));
  }
  return rules;
}

std::int32_t glibOffset(GTimeZone* zone, std::int64_t unixSeconds) {
  const int interval = g_time_zone_find_interval(zone, G_TIME_TYPE_UNIVERSAL, unixSeconds);
  return interval < 0 ? 0 : g_time_zone_get_offset(zone, interval);
}

// A zone made from a name or a POSIX rule. GLib keeps such zones by that text, which fixes what
// they hold, so its copy is never stale.
std::int32_t namedZoneOffset(const std::string& identifier, std::int64_t unixSeconds) {
  GTimeZone* zone = g_time_zone_new_identifier(identifier.c_str());
  if (zone == nullptr) zone = g_time_zone_new_utc();
  const std::int32_t offset = glibOffset(zone, unixSeconds);
  g_time_zone_unref(zone);
  return offset;
}

std::int32_t rulesOffset(const ZoneRules& rules, std::int64_t unixSeconds) {
  const auto after = std::upper_bound(rules.transitions.begin(), rules.transitions.end(), unixSeconds);
  if (after == rules.transitions.end() && !rules.futureRule.empty()) {
    return namedZoneOffset(rules.futureRule, unixSeconds);
  }
  // Before the first transition the first type holds.
  if (after == rules.transitions.begin()) return rules.offsets[0];
  return rules.offsets[rules.typeAfter[static_cast<std::size_t>(after - rules.transitions.begin() - 1)]];
}

// Where the local zone comes from now: a file, or else a name or rule for GLib.
struct ZoneSource {
  std::string file;
  std::string identifier;
};

ZoneSource zoneSource() {
  const char* tz = g_getenv("TZ");
  if (tz == nullptr) return {"/etc/localtime", "UTC"};
  std::string name = tz;
  if (name.starts_with(':')) name.erase(0, 1);
  if (name.empty()) return {"", "UTC"};
  if (name.front() == '/') return {name, "UTC"};
  const char* dir = g_getenv("TZDIR");
  // A name that climbs out of the zone folder is no zone name.
  if (name.find("..") != std::string::npos) return {"", name};
  return {std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + name, name};
}

// What tells one version of a file from another.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

std::optional<FileStamp> stampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::optional<ZoneRules> readZoneFile(const std::string& path, const FileStamp& stamp) {
  if (static_cast<std::uintmax_t>(stamp.size) > kMaxZoneFileBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) return std::nullopt;
  return readZoneRules(bytes);
}

// The last zone file read, kept while its file stays the same.
struct LoadedZone {
  std::string path;
  FileStamp stamp;
  std::optional<ZoneRules> rules;  // none: the file could not be read as a zone
};

std::mutex& loadedMutex() {
  static std::mutex mutex;
  return mutex;
}

LoadedZone& loaded() {
  static LoadedZone zone;
  return zone;
}

}  // namespace

std::int32_t localUtcOffset(std::int64_t unixSeconds) {
  const ZoneSource source = zoneSource();
  const std::optional<FileStamp> stamp = source.file.empty() ? std::nullopt : stampOf(source.file);
  // No such file: a name GLib may still know as a rule ("UTC0", "<+07>-7").
  if (!stamp) return namedZoneOffset(source.identifier, unixSeconds);
  std::lock_guard lock(loadedMutex());
  LoadedZone& zone = loaded();
  if (zone.path != source.file || !(zone.stamp == *stamp)) {
    zone = {source.file, *stamp, readZoneFile(source.file, *stamp)};
    if (!zone.rules) g_warning("[notifications] the time zone file %s cannot be read; quiet hours use UTC", source.file.c_str());
  }
  return zone.rules ? rulesOffset(*zone.rules, unixSeconds) : 0;
}

int localMinuteOfDay(std::int64_t unixSeconds) {
  const std::int64_t local = unixSeconds + localUtcOffset(unixSeconds);
  constexpr std::int64_t kDay = 24 * 3600;
  return static_cast<int>(((local % kDay) + kDay) % kDay / 60);
}

}  // namespace qv::settings
