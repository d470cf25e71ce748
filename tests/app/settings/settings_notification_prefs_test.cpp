// The notification preferences as a value: lenient reading, the fixed JSON form, quiet hours and
// what they allow.
#include <gtest/gtest.h>
#include <glib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/settings/settings_notification_prefs.h"
#include "app/settings/settings_notification_prefs_zone.h"
#include "platform/clock/platform_clock.h"

namespace qv::settings {
namespace {

// Only the bounds are set, so every other field keeps its default and a test using this value
// depends on the quiet hours alone.
NotificationPrefs quiet(const char* start, const char* end) {
  NotificationPrefs prefs;
  prefs.quietStart = start;
  prefs.quietEnd = end;
  return prefs;
}

// Minutes since midnight, the unit isQuietAt takes: 6:59 is 419 and 23:30 is 1410.
int minute(int hour, int minutes) { return hour * 60 + minutes; }

// The start is inclusive and the end exclusive: for 22:00-07:00, minute 1320 is quiet and minute
// 420 is not. A start later than the end wraps past midnight, and equal bounds make an empty
// range, not a whole day. One bound of the wrong length or with letters for digits switches the
// range off, even when the other is well formed.
TEST(NotificationPrefsTest, QuietHoursWrapPastMidnightAndOddBoundsAreNeverQuiet) {
  struct Case {
    const char* start;
    const char* end;
    int at;
    bool quiet;
  } cases[] = {
      {"22:00", "07:00", minute(23, 30), true},  {"22:00", "07:00", minute(6, 59), true},
      {"22:00", "07:00", minute(7, 0), false},   {"22:00", "07:00", minute(21, 59), false},
      {"22:00", "07:00", minute(22, 0), true},   {"08:00", "17:00", minute(8, 0), true},
      {"08:00", "17:00", minute(16, 59), true},  {"08:00", "17:00", minute(17, 0), false},
      {"08:00", "17:00", minute(7, 59), false},  {"09:00", "09:00", minute(9, 0), false},
      {"", "07:00", minute(3, 0), false},        {"7:00", "22:00", minute(12, 0), false},
      {"22:00", "7:00", minute(23, 0), false},   {"22:00:00", "07:00", minute(23, 0), false},
      {"ab:00", "07:00", minute(23, 0), false},  {"22:cd", "07:00", minute(23, 0), false},
      {"22h00", "07.00", minute(23, 0), true},   // the middle character may be anything
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quiet(c.start, c.end).isQuietAt(c.at), c.quiet) << c.start << "-" << c.end << " at " << c.at;
  }
}

TEST(NotificationPrefsTest, TheQuietHoursFollowTheProcessClockInLocalTime) {
  struct Case {
    int hour, minutes;
    bool quiet;
  } cases[] = {{23, 30, true}, {6, 59, true}, {7, 0, false}, {21, 59, false}};
  for (const Case& c : cases) {
    // Built from local wall-clock time, so the expected values hold in whatever zone the test
    // machine uses.
    GDateTime* local = g_date_time_new_local(2024, 5, 14, c.hour, c.minutes, 0);
    // GLib gives whole seconds while the clock counts milliseconds.
    ManualClock manual(g_date_time_to_unix(local) * 1000);
    g_date_time_unref(local);
    // Declared after manual, so the scope ends before the clock it was given is destroyed.
    ScopedClock scoped(manual);
    const NotificationPrefs prefs = quiet("22:00", "07:00");
    EXPECT_EQ(prefs.isQuietNow(), c.quiet) << c.hour << ":" << c.minutes;
    // Chat and types are on by default, so here the quiet hours alone decide both answers.
    EXPECT_EQ(prefs.allowsChat(), !c.quiet);
    EXPECT_EQ(prefs.allowsType("task_assigned"), !c.quiet);
  }
}

// Sets an environment variable for a scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before the set, since the pointer from g_getenv may not survive a
    // change of the environment. An unset variable leaves old_ empty, and the destructor then
    // unsets the name instead of leaving an empty text behind.
    if (const char* old = g_getenv(name)) old_ = old;
    g_setenv(name, value.c_str(), TRUE);
  }
  ~ScopedEnv() {
    if (old_) {
      g_setenv(name_, old_->c_str(), TRUE);
    } else {
      g_unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

// A zone file (TZif, version 2) of one fixed offset from UTC.
std::string fixedZoneFile(std::int32_t offsetSeconds) {
  // TZif numbers are big-endian: 25200 (+07:00) is 0x6270 and becomes the bytes 00 00 62 70.
  auto be32 = [](std::uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
  };
  // One type, one designation "Z\0"; no transitions, leaps or indicators.
  auto block = [&] {
    // Magic, version and 15 reserved bytes make 20; the six counts below bring the header to 44.
    std::string header = std::string("TZif2") + std::string(15, '\0');
    // The last two counts are the types and the designation characters, and must match the one
    // record and two characters that follow.
    header += be32(0) + be32(0) + be32(0) + be32(0) + be32(1) + be32(2);
    // The record is the offset, a daylight flag and an index into the designations, 6 bytes in
    // all. The explicit length 2 keeps the NUL of "Z\0", which a plain literal would lose. A block
    // is thus 44 + 6 + 2 = 52 bytes.
    return header + be32(static_cast<std::uint32_t>(offsetSeconds)) + std::string{'\0', '\0'} + std::string("Z\0", 2);
  };
  // Version 2 holds a block with 32-bit times and one with 64-bit times; without transitions both
  // have the same bytes. The two newlines enclose an empty rule for later times, giving 106 bytes
  // in total.
  return block() + block() + "\n\n";
}

struct ZoneFolder {
  std::filesystem::path dir;
  ZoneFolder() {
    g_autofree gchar* made = g_dir_make_tmp("zone-XXXXXX", nullptr);
    dir = made;
  }
  ~ZoneFolder() { std::filesystem::remove_all(dir); }
  void write(const std::string& name, const std::string& bytes) const {
    // Names may contain a folder, as in "Test/NamedR", which has to exist before the stream opens.
    std::filesystem::create_directories((dir / name).parent_path());
    // The unnamed stream closes at the end of the statement, so the bytes are in the file when
    // write returns.
    std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  // A new file renamed over the old one, as the system's tools do it.
  void replace(const std::string& name, const std::string& bytes) const {
    // The new bytes are complete before the rename, so a reader finds either the old file or the
    // new one, never a part.
    write(name + ".new", bytes);
    std::filesystem::rename(dir / (name + ".new"), dir / name);
  }
};

// 2024-05-14 16:30 UTC: 23:30 at +07:00, 17:30 at +01:00.
constexpr std::int64_t kMay14At1630Utc = 1715704200;

// The clock stands still throughout, so a changed answer can only come from the zone file.
TEST(NotificationPrefsTest, TheQuietHoursFollowAZoneChangedWhileTheClientRuns) {
  const NotificationPrefs prefs = quiet("22:00", "07:00");
  ManualClock manual(kMay14At1630Utc * 1000);
  ScopedClock scoped(manual);
  ZoneFolder folder;
  const struct {
    const char* how;
    bool byName;  // TZ names a zone under TZDIR, else TZ is the file's path
    bool inPlace;
  } changes[] = {{"path, renamed over", false, false}, {"path, rewritten", false, true},
                 {"name, renamed over", true, false}};
  for (const auto& change : changes) {
    SCOPED_TRACE(change.how);
    // Gives Test/PathR, Test/PathW and Test/NamedR, so no round meets a file left by an earlier
    // one.
    const std::string name = std::string("Test/") + (change.byName ? "Named" : "Path") + (change.inPlace ? "W" : "R");
    folder.write(name, fixedZoneFile(7 * 3600));
    ScopedEnv tzdir("TZDIR", folder.dir.string());
    ScopedEnv tz("TZ", change.byName ? name : (folder.dir / name).string());
    EXPECT_TRUE(prefs.isQuietNow());
    if (change.inPlace) {
      // The extra byte makes 107 instead of 106, a difference that shows even if both writes get
      // the same modification time.
      folder.write(name, fixedZoneFile(3600) + std::string(1, '\0'));  // another size, the same file
    } else {
      folder.replace(name, fixedZoneFile(3600));
    }
    EXPECT_FALSE(prefs.isQuietNow());
    EXPECT_TRUE(prefs.allowsChat());
    // Changing back shows that the zone is followed more than once.
    folder.replace(name, fixedZoneFile(7 * 3600));
    EXPECT_TRUE(prefs.isQuietNow());
  }
}

TEST(NotificationPrefsTest, TheLocalOffsetMatchesTheSystemsZonesAcrossTheYears) {
  const char* zones[] = {"Europe/Berlin", "America/New_York", "Asia/Ho_Chi_Minh", "Australia/Lord_Howe"};
  // 1900, 1970, a summer and a winter day of 2024, a summer day of 2100 (past the files' transitions).
  const std::int64_t moments[] = {-2208988800, 0, 1718452800, 1735732800, 4117132800};
  for (const char* zone : zones) {
    // The skip returns from the whole test, so one absent zone also ends the check of those after
    // it.
    if (!std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / zone)) GTEST_SKIP() << "no tzdata";
    ScopedEnv tzdir("TZDIR", "/usr/share/zoneinfo");
    ScopedEnv tz("TZ", zone);
    GTimeZone* reference = g_time_zone_new_identifier(zone);
    ASSERT_NE(reference, nullptr) << zone;
    for (std::int64_t at : moments) {
      // GLib keeps offsets per interval, so the interval holding the UTC instant is looked up
      // first.
      const int interval = g_time_zone_find_interval(reference, G_TIME_TYPE_UNIVERSAL, at);
      EXPECT_EQ(localUtcOffset(at), g_time_zone_get_offset(reference, interval)) << zone << " at " << at;
    }
    g_time_zone_unref(reference);
  }
}

TEST(NotificationPrefsTest, AnUnreadableZoneCountsAsUtc) {
  ZoneFolder folder;
  // The 50 bytes of the last file keep the 44-byte header and the 6-byte type record but lose the
  // two designation characters.
  const std::pair<const char*, std::string> files[] = {
      {"empty", ""},
      {"text", "Asia/Ho_Chi_Minh\n"},
      {"cut short", fixedZoneFile(7 * 3600).substr(0, 50)},
  };
  for (const auto& [what, bytes] : files) {
    folder.write(what, bytes);
    ScopedEnv tz("TZ", (folder.dir / what).string());
    EXPECT_EQ(localUtcOffset(kMay14At1630Utc), 0) << what;
  }
  ScopedEnv missing("TZ", (folder.dir / "missing").string());
  EXPECT_EQ(localUtcOffset(kMay14At1630Utc), 0);
  // POSIX rules count hours west of Greenwich as positive, so -7 lies seven hours east, or 25200
  // seconds. The angle brackets allow a sign and digits in the name.
  ScopedEnv rule("TZ", "<+07>-7");
  EXPECT_EQ(localUtcOffset(kMay14At1630Utc), 7 * 3600);
  EXPECT_EQ(localMinuteOfDay(kMay14At1630Utc), 23 * 60 + 30);
}

TEST(NotificationPrefsTest, ReadingIsLenientKeyByKey) {
  struct Case {
    const char* json;
    std::optional<NotificationPrefs> read;
  };
  NotificationPrefs textTrueMute;  // "mute_all" the text true: not muted
  NotificationPrefs offSwitches;
  offSwitches.chatEnabled = offSwitches.callEnabled = offSwitches.soundEnabled = false;
  NotificationPrefs numbers;
  // The number 5 is read as text, and the repeated "task" is kept once.
  numbers.disabledTypes = {"5", "task"};
  numbers.quietStart = "2200";
  numbers.quietEnd = "";
  const Case cases[] = {
      {R"({"mute_all": "true", "sound_enabled": null})", textTrueMute},
      {R"({"mute_all": 1, "chat_enabled": 0, "call_enabled": "false"})", NotificationPrefs{}},
      {R"({"chat_enabled": false, "call_enabled": false, "sound_enabled": false})", offSwitches},
      {R"({"disabled_types": [5, "task", "task"], "quiet_start": 2200, "quiet_end": null})", numbers},
      {R"({"disabled_types": "task"})", std::nullopt},
      {R"([])", std::nullopt},
      {R"({})", NotificationPrefs{}},
  };
  // A switch of the wrong type falls back to its default, so "mute_all": 1 does not mute. A
  // disabled_types that is no list, or a document that is no object, gives no value at all.
  for (const Case& c : cases) EXPECT_EQ(NotificationPrefs::fromJson(Json::parse(c.json)), c.read) << c.json;
}

TEST(NotificationPrefsTest, TheJsonFormHasTheSevenKeysInTheirOrderAndReadsBack) {
  NotificationPrefs prefs;
  // Deliberately not alphabetical: the text below shows that the list keeps its order.
  prefs.disabledTypes = {"zeta", "alpha"};
  prefs.muteAll = true;
  prefs.quietStart = "22:00";
  prefs.quietEnd = "07:00";
  prefs.soundEnabled = false;
  EXPECT_EQ(prefs.toJsonText(),
            R"({"disabled_types":["zeta","alpha"],"mute_all":true,"quiet_start":"22:00","quiet_end":"07:00",)"
            R"("chat_enabled":true,"call_enabled":true,"sound_enabled":false})");
  EXPECT_EQ(NotificationPrefs::fromJson(prefs.toJson()), prefs);
}

TEST(NotificationPrefsTest, MuteAllSilencesEverythingButCallsStillRing) {
  NotificationPrefs prefs;
  prefs.muteAll = true;
  EXPECT_FALSE(prefs.allowsType("task_assigned"));
  EXPECT_FALSE(prefs.allowsChat());
  EXPECT_TRUE(prefs.ringsForCalls());
  NotificationPrefs chatOff;
  chatOff.chatEnabled = false;
  chatOff.disabledTypes = {"leave"};
  EXPECT_FALSE(chatOff.allowsChat());
  // The chat switch leaves the types alone, and a disabled type silences only itself.
  EXPECT_TRUE(chatOff.allowsType("task_assigned"));
  EXPECT_FALSE(chatOff.allowsType("leave"));
}

}  // namespace
}  // namespace qv::settings
