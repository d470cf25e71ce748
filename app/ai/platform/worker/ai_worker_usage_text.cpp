/*
 * Turns the text of '/usage' into a snapshot, line by line, with regular expressions.
 * parseClaudeUsage sorts each line into a window, a section heading, a tip or the plan, and passes
 * the pieces to the reset-time, title and tip readers. Those three also work alone and keep no
 * state between calls beyond their compiled patterns. Titles and tips that are not recognised stay
 * as printed, while a reset time that cannot be read becomes none.
 */
#include "app/ai/platform/worker/ai_worker_usage_text.h"

#include <glib.h>

#include <array>
#include <cstdlib>
#include <sstream>

#include "app/core/core_calendar.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::ai {

namespace {

using Groups = std::vector<std::optional<std::string>>;  // group 0 is the whole match

// One compiled pattern; GRegex's PCRE with UTF-8 text.
class Pattern {
 public:
  // A pattern that does not compile leaves regex_ null, and search then finds nothing.
  Pattern(const char* pattern, bool caseless)
      : regex_(g_regex_new(pattern, GRegexCompileFlags(caseless ? G_REGEX_CASELESS : 0), GRegexMatchFlags(0),
                           nullptr)) {}
  ~Pattern() {
    if (regex_) g_regex_unref(regex_);
  }
  // Each object gives back one reference when destroyed, so a copied pointer would be released
  // twice.
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  // The first match's groups, a group that took no part as none.
  std::optional<Groups> search(const std::string& text) const {
    if (!regex_) return std::nullopt;
    GMatchInfo* info = nullptr;
    std::optional<Groups> groups;
    if (g_regex_match(regex_, text.c_str(), GRegexMatchFlags(0), &info)) {
      groups.emplace();
      // The count ends at the last group that took part, so the vector can be shorter than the
      // pattern's number of groups. "Current session: 12% used" gives four entries, 0 to 3, and no
      // entry 4 for the reset; group and has check the index for this reason.
      const int count = g_match_info_get_match_count(info);
      for (int i = 0; i < count; ++i) {
        int start = -1;
        int end = -1;
        // A skipped group in the middle comes back with start -1. Positions are byte offsets,
        // which is what substr needs.
        if (g_match_info_fetch_pos(info, i, &start, &end) && start >= 0) {
          groups->emplace_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
        } else {
          groups->emplace_back(std::nullopt);
        }
      }
    }
    // The match info is created even when nothing matched, so it is freed on both paths.
    g_match_info_free(info);
    return groups;
  }

 private:
  GRegex* regex_;
};

// Gives an empty string for a group that is absent; use has where absent and empty must be told
// apart.
std::string group(const Groups& groups, std::size_t index) {
  return index < groups.size() && groups[index] ? *groups[index] : std::string();
}
bool has(const Groups& groups, std::size_t index) { return index < groups.size() && groups[index].has_value(); }

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters stay intact.
std::string usageLowerAscii(std::string text) {
  for (char& c : text) c = g_ascii_tolower(c);
  return text;
}

// Cuts the end only and keeps the indentation; a carriage return left by getline goes too.
std::string rightTrimmed(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && g_ascii_isspace(text[end - 1])) --end;
  return text.substr(0, end);
}

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

std::string replaceAll(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

// A local time of the given parts, or none when the date does not exist.
std::optional<std::int64_t> localMillis(int year, int month, int day, int hour, int minute) {
  if (month < 1 || month > 12 || day < 1 || day > core::daysInMonth(year, month)) return std::nullopt;
  GTimeZone* zone = g_time_zone_new_local();
  GDateTime* moment = g_date_time_new(zone, year, month, day, hour, minute, 0);
  g_time_zone_unref(zone);
  // GLib refuses an impossible time: "5:75pm" passes the pattern with minute 75 and ends here as
  // none.
  if (!moment) return std::nullopt;
  const std::int64_t millis = g_date_time_to_unix(moment) * 1000;
  g_date_time_unref(moment);
  return millis;
}

struct LocalParts {
  int year = 1970;
  int month = 1;
  int day = 1;
};
// Supplies the date parts a reset text leaves out. The defaults stand if GLib cannot represent the
// moment.
LocalParts localParts(std::int64_t millis) {
  GDateTime* moment = g_date_time_new_from_unix_local(millis / 1000);
  LocalParts parts;
  if (moment) {
    parts = {g_date_time_get_year(moment), g_date_time_get_month(moment), g_date_time_get_day_of_month(moment)};
    g_date_time_unref(moment);
  }
  return parts;
}

// The position gives the month number, index plus one, so the order matters.
constexpr std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                 "jul", "aug", "sep", "oct", "nov", "dec"};

}  // namespace

std::int64_t CliUsageWindow::lengthMs() const {
  return kind == "session" ? 5LL * 60 * 60 * 1000 : 7LL * 24 * 60 * 60 * 1000;
}

// Groups 1 to 3 are month, day and year, which may be missing; 4 to 6 are hour, minute and am or
// pm. Missing date parts come from nowMillis in local time, and then the result is moved forward
// if it lies too far in the past.
std::optional<std::int64_t> parseUsageResetTime(const std::string& text, std::int64_t nowMillis) {
  // A comma may follow the day ("Mar 3, 4:59pm"), as '/usage' prints it.
  static const Pattern pattern(
      R"((?:([A-Za-z]{3})[a-z]*\.? (\d{1,2})(?:, (\d{4}))?,?(?: at)? )?(\d{1,2})(?::(\d{2}))?\s*(am|pm))", true);
  const auto groups = pattern.search(text);
  if (!groups) return std::nullopt;
  // The remainder turns 12 into 0 before pm adds 12, so 12am is hour 0, 12pm is hour 12 and 5pm is
  // hour 17.
  int hour = std::atoi(group(*groups, 4).c_str()) % 12;
  if (usageLowerAscii(group(*groups, 6)) == "pm") hour += 12;
  const int minute = has(*groups, 5) ? std::atoi(group(*groups, 5).c_str()) : 0;
  const LocalParts now = localParts(nowMillis);
  int month = now.month;
  const bool monthGiven = has(*groups, 1);
  if (monthGiven) {
    const std::string name = usageLowerAscii(group(*groups, 1));
    // Zero marks a name not found in the table; three letters that are no month make the whole
    // text unreadable.
    month = 0;
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
      if (name == kMonths[i]) month = static_cast<int>(i) + 1;
    }
    if (month == 0) return std::nullopt;
  }
  const int day = has(*groups, 2) ? std::atoi(group(*groups, 2).c_str()) : now.day;
  const bool yearGiven = has(*groups, 3);
  const int year = yearGiven ? std::atoi(group(*groups, 3).c_str()) : now.year;
  auto result = localMillis(year, month, day, hour, minute);
  if (!result) return std::nullopt;
  // A date without a year may belong to the next one. Read on 30 December, "Jan 2, 5pm" first
  // lands almost a year back and so moves on a year. A date up to two days past is kept as just
  // gone by.
  if (monthGiven && !yearGiven && *result < nowMillis - 2LL * 24 * 60 * 60 * 1000) {
    result = localMillis(year + 1, month, day, hour, minute);
    if (!result) return std::nullopt;
  }
  // A bare time that has already passed means tomorrow: "5pm" read at 18:00 becomes 17:00 the next
  // day. addDays carries over the end of a month or year.
  if (!monthGiven && *result < nowMillis) {
    const core::CalendarDate next = core::addDays(core::CalendarDate{year, month, day}, 1);
    result = localMillis(next.year, next.month, next.day, hour, minute);
    if (!result) return std::nullopt;
  }
  // A minute of 59 is rounded up to the full hour, so 4:59pm is reported as 5:00pm.
  if (minute == 59) *result += 60'000;
  return result;
}

// "Last 24h · 1,234 requests · 5 sessions" becomes "24 giờ qua · 1.234 lượt gọi · 5 phiên".
// Another span keeps its printed form, as in "30d qua", and a title of another shape is only
// trimmed.
std::string usageSectionTitle(const std::string& title) {
  static const Pattern pattern(R"(^Last (24h|7d|\d+\w*)\s*·\s*([\d,.]+) requests?\s*·\s*([\d,.]+) sessions?)", true);
  const std::string trimmed = core::trimmedText(title);
  const auto groups = pattern.search(trimmed);
  if (!groups) return trimmed;
  const std::string span = group(*groups, 1);
  std::string when;
  if (span == "24h") {
    when = core::translateText("24 giờ qua");
  } else if (span == "7d") {
    when = core::translateText("7 ngày qua");
  } else {
    when = span + " qua";
  }
  return core::translateText("{when} · {replaceAll} lượt gọi · {p} phiên",
                             {{"when", when}, {"replaceAll", replaceAll(group(*groups, 2), ',', '.')},
                              {"p", group(*groups, 3)}});
}

// Recognises tips by their opening words and rewrites them in Vietnamese. The names and numbers
// inside a tip are carried over.
std::string usageItemText(const std::string& text) {
  static const Pattern cheaperModel(R"re(^Give "?([^"]*?)"? ?subagents a cheaper model)re", false);
  static const Pattern hours(R"((\d+) hours)", false);
  static const Pattern top(R"(^Top ([A-Za-z ]+?):\s*(.*)$)", false);
  const std::string trimmed = core::trimmedText(text);
  if (startsWith(trimmed, "Start fresh when you switch tasks")) {
    return core::translateText("Mở phiên mới khi chuyển sang việc khác (gõ /clear)");
  }
  if (const auto groups = cheaperModel.search(trimmed)) {
    // The name may be quoted, bare or missing. 'Give "explore" subagents a cheaper model' names
    // explore, while "simple" or no name gives the general wording.
    const std::string who = core::trimmedText(group(*groups, 1));
    if (!who.empty() && who != "simple") return "Cho subagent «" + who + "» dùng model rẻ hơn";
    return core::translateText("Cho subagent việc đơn giản dùng model rẻ hơn");
  }
  if (startsWith(trimmed, "Stop sessions you no longer need")) {
    // The hour count is optional; without it the detail is empty and the sentence ends after the
    // main advice.
    const auto found = hours.search(trimmed);
    const std::string detail = found ? " · có phiên chạy " + group(*found, 1) + " giờ trở lên" : "";
    return core::translateText("Tắt các phiên không còn dùng{p}", {{"p", detail}});
  }
  if (const auto groups = top.search(trimmed)) {
    // Lower case makes the comparison independent of how the heading is written: "Top MCP servers:
    // a, b" becomes "MCP dùng nhiều: a, b".
    const std::string kind = usageLowerAscii(group(*groups, 1));
    std::string name;
    if (kind == "subagents") {
      name = core::translateText("Subagent dùng nhiều");
    } else if (kind == "mcp servers") {
      name = core::translateText("MCP dùng nhiều");
    } else if (kind == "skills") {
      name = core::translateText("Skill dùng nhiều");
    } else if (kind == "tools") {
      name = core::translateText("Công cụ dùng nhiều");
    } else if (kind == "models") {
      name = core::translateText("Model dùng nhiều");
    } else {
      name = "Top " + kind;
    }
    return name + ": " + group(*groups, 2);
  }
  return trimmed;
}

// The order of the tests matters: a window line is tried first, then a heading, then an indented
// line under an open section, and the plan last. Lines that fit none are dropped.
std::optional<CliUsageSnapshot> parseClaudeUsage(const std::string& text, std::int64_t nowMillis) {
  static const Pattern window(
      R"(^Current (session|week)(?: \(([^)]*)\))?:\s*(\d+)% used(?:\s*·\s*resets (.+))?$)", true);
  static const Pattern item(R"(^\s*(\d+)%\s+(.+)$)", false);
  CliUsageSnapshot snapshot;
  std::optional<CliUsageSection> open;
  // Moves the open section into the snapshot and translates its title. It does nothing when no
  // section is open, so it can be called before the first heading.
  auto closeSection = [&] {
    if (!open) return;
    open->title = usageSectionTitle(open->title);
    snapshot.sections.push_back(std::move(*open));
    open.reset();
  };
  std::istringstream lines(text);
  for (std::string raw; std::getline(lines, raw);) {
    const std::string endTrimmed = rightTrimmed(raw);
    const std::string line = core::trimmedText(endTrimmed);
    // A blank line does not end a section; the next heading or the end of the text does.
    if (line.empty()) continue;
    if (const auto groups = window.search(line)) {
      CliUsageWindow found;
      found.kind = usageLowerAscii(group(*groups, 1));
      found.label = core::trimmedText(group(*groups, 2));
      // An empty label stands for all models, so "Current week (all models): 42% used" gives kind
      // week, no label and percent 42.
      if (usageLowerAscii(found.label) == "all models") found.label.clear();
      found.percent = std::atoi(group(*groups, 3).c_str());
      if (has(*groups, 4)) {
        found.resetText = core::trimmedText(group(*groups, 4));
        // The printed text is kept even when no moment can be read from it.
        found.resetsAt = parseUsageResetTime(group(*groups, 4), nowMillis);
      }
      snapshot.windows.push_back(std::move(found));
    } else if (startsWith(line, "Last ")) {
      closeSection();
      open = CliUsageSection{line, {}};
    } else if (open && !raw.empty() && raw[0] == ' ') {
      // "  35% Some tip" splits into the share 35 and the tip; an indented line without a share
      // becomes an item with no percent.
      if (const auto groups = item.search(endTrimmed)) {
        open->items.push_back({std::atoi(group(*groups, 1).c_str()), usageItemText(group(*groups, 2))});
      } else {
        open->items.push_back({std::nullopt, usageItemText(endTrimmed)});
      }
    } else if (snapshot.plan.empty() && usageLowerAscii(line).find("subscription") != std::string::npos) {
      snapshot.plan = core::translateText("Đang dùng gói thuê bao Claude");
    }
  }
  // No heading follows the last section, so it would be lost without this call.
  closeSection();
  if (snapshot.windows.empty()) return std::nullopt;
  return snapshot;
}

}  // namespace qv::ai
