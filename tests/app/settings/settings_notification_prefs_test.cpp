// The notification preferences as a value: lenient reading, the fixed JSON form, quiet hours and
// what they allow.
#include <gtest/gtest.h>
#include <glib.h>

#include <string>

#include "app/settings/settings_notification_prefs.h"
#include "platform/clock/platform_clock.h"

namespace qv::settings {
namespace {

NotificationPrefs quiet(const char* start, const char* end) {
  NotificationPrefs prefs;
  prefs.quietStart = start;
  prefs.quietEnd = end;
  return prefs;
}

int minute(int hour, int minutes) { return hour * 60 + minutes; }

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
    GDateTime* local = g_date_time_new_local(2024, 5, 14, c.hour, c.minutes, 0);
    ManualClock manual(g_date_time_to_unix(local) * 1000);
    g_date_time_unref(local);
    ScopedClock scoped(manual);
    const NotificationPrefs prefs = quiet("22:00", "07:00");
    EXPECT_EQ(prefs.isQuietNow(), c.quiet) << c.hour << ":" << c.minutes;
    EXPECT_EQ(prefs.allowsChat(), !c.quiet);
    EXPECT_EQ(prefs.allowsType("task_assigned"), !c.quiet);
  }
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
  for (const Case& c : cases) EXPECT_EQ(NotificationPrefs::fromJson(Json::parse(c.json)), c.read) << c.json;
}

TEST(NotificationPrefsTest, TheJsonFormHasTheSevenKeysInTheirOrderAndReadsBack) {
  NotificationPrefs prefs;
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
  EXPECT_TRUE(chatOff.allowsType("task_assigned"));
  EXPECT_FALSE(chatOff.allowsType("leave"));
}

}  // namespace
}  // namespace qv::settings
