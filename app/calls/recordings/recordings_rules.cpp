/*
 * Turns the loosely typed "recording" map into the texts, segments, colours and file names that
 * the minutes show. Fields are read through recordingEntry, which gives null for anything missing,
 * so a partly filled map leaves parts out instead of failing. transcriptSegments makes the list
 * that matchingSegments filters into indices, and speakerColourIndices takes both. The video
 * functions at the end are the ones that look at the machine, for its folders and the names
 * already taken.
 */
#include "app/calls/recordings/recordings_rules.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "app/chat/cards/cards_call_summary_rules.h"
#include "app/core/core_calendar.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::calls {
namespace {

// 99:59:59, the longest time with two-digit hours: 99 * 3600 + 59 * 60 + 59.
constexpr std::int64_t kLongestClockSeconds = 359999;
constexpr std::size_t kSpeakerColours = 8;
constexpr std::size_t kSavedIdLength = 6;

std::string textOf(const Json& map, const char* key) { return jsonTextForm(recordingEntry(map, key)); }

std::string lowerCase(const std::string& text) {
  // Lowers letters beyond ASCII too, so "Đ" and "đ" match in a search. GLib allocates the result,
  // which is why it is copied and freed.
  gchar* folded = g_utf8_strdown(text.c_str(), static_cast<gssize>(text.size()));
  std::string out(folded);
  g_free(folded);
  return out;
}

std::string twoDigits(std::int64_t n) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(n));
  return buffer;
}

// A titled list block: written only for a non-empty list.
void appendListSection(std::string& out, const std::string& title, const Json& list) {
  if (!list.is_array() || list.empty()) return;
  out += "\n" + title + ":\n";
  for (const Json& item : list) out += "- " + jsonTextForm(item) + "\n";
}

}  // namespace

const Json& recordingEntry(const Json& map, const char* key) {
  // One shared null for all misses, so a reference can be returned. Otherwise the result points
  // into map, which must outlive it: do not pass a temporary and keep the reference.
  static const Json nothing;
  if (!map.is_object()) return nothing;
  const auto found = map.find(key);
  return found == map.end() ? nothing : *found;
}

bool isProcessingStatus(const std::string& status) {
  return status == "finalizing" || status == "transcribing" || status == "summarizing" || status == "recording";
}

std::string recordingStatus(const Json& recording) { return textOf(recording, "status"); }

std::string recordingClockText(const Json& seconds) {
  double value = seconds.is_number() ? seconds.get<double>() : 0;
  // Infinity and NaN become 0 before the cast, as converting NaN to an integer is undefined and
  // clamp would let it through.
  if (!std::isfinite(value)) value = 0;
  // 3725.9 is cut to 3725, giving h = 1, m = 125 / 60 = 2 and r = 5, shown as "1:02:05". Negative
  // values become "00:00".
  const auto s = static_cast<std::int64_t>(std::clamp<double>(std::trunc(value), 0, kLongestClockSeconds));
  const std::int64_t h = s / 3600;
  const std::int64_t m = (s % 3600) / 60;
  const std::int64_t r = s % 60;
  if (h == 0) return twoDigits(m) + ":" + twoDigits(r);
  return std::to_string(h) + ":" + twoDigits(m) + ":" + twoDigits(r);
}

std::vector<TranscriptSegment> transcriptSegments(const Json& recording) {
  std::vector<TranscriptSegment> out;
  const Json& list = recordingEntry(recording, "transcript");
  if (!list.is_array()) return out;
  const std::string someone = core::translateText("Người tham gia");
  for (const Json& item : list) {
    // Skipped elements leave no gap, so an index into the result may differ from the position in
    // "transcript".
    if (!item.is_object()) continue;
    TranscriptSegment s;
    s.name = textOf(item, "name");
    s.shownName = s.name.empty() ? someone : s.name;
    const Json& user = recordingEntry(item, "user_id");
    // Keyed by user first, so two people with the same name keep separate colours. Segments with
    // neither user nor name all share the "Người tham gia" key, and so one colour.
    s.speakerKey = user.is_null() ? s.shownName : jsonTextForm(user);
    s.clock = recordingClockText(recordingEntry(item, "start"));
    s.text = textOf(item, "text");
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<std::size_t> matchingSegments(const std::vector<TranscriptSegment>& segments, const std::string& query) {
  const std::string wanted = lowerCase(core::trimmedText(query));
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    // Looks in the name as sent, not in shownName, so typing the placeholder "Người tham gia" does
    // not find the unnamed speakers.
    if (wanted.empty() || lowerCase(segments[i].text).find(wanted) != std::string::npos ||
        lowerCase(segments[i].name).find(wanted) != std::string::npos) {
      shown.push_back(i);
    }
  }
  return shown;
}

std::vector<int> speakerColourIndices(const std::vector<TranscriptSegment>& segments,
                                      const std::vector<std::size_t>& shown) {
  std::map<std::string, int> colours;
  std::vector<int> out;
  out.reserve(shown.size());
  for (std::size_t index : shown) {
    // The indices must come from this same segments list, as matchingSegments returns them; they
    // are not checked here.
    const std::string& key = segments[index].speakerKey;
    auto found = colours.find(key);
    if (found == colours.end()) {
      // The map's size before the insertion is the next number: speakers A, B, A get 0, 1, 0, and
      // a ninth speaker gets 8 % 8 = 0. Counting follows the shown segments, so a search can
      // change a speaker's colour.
      found = colours.emplace(key, static_cast<int>(colours.size() % kSpeakerColours)).first;
    }
    out.push_back(found->second);
  }
  return out;
}

std::string callMinutesCopyText(const Json& recording) {
  const Json& summary = recordingEntry(recording, "summary");
  std::string out = core::translateText("BIÊN BẢN CUỘC GỌI") + "\n";
  const std::string overview = textOf(summary, "tom_tat");
  if (!overview.empty()) out += "\n" + core::translateText("Tóm tắt") + ":\n" + overview + "\n";
  appendListSection(out, core::translateText("Quyết định"), recordingEntry(summary, "quyet_dinh"));
  const Json& todos = recordingEntry(summary, "viec_can_lam");
  if (todos.is_array() && !todos.empty()) {
    out += "\n" + core::translateText("Việc cần làm") + ":\n";
    for (const Json& todo : todos) {
      if (!todo.is_object()) continue;
      // The same person and due date as the screen shows: an empty one is left out.
      const std::string person = textOf(todo, "nguoi");
      const std::string due = textOf(todo, "han");
      // Person "A", task "B" and due date "C" give "- A: B (hạn C)"; without the first and last it
      // is just "- B".
      out += "- " + (person.empty() ? "" : person + ": ") + textOf(todo, "viec");
      if (!due.empty()) out += " (" + core::translateText("hạn") + " " + due + ")";
      out += "\n";
    }
  }
  appendListSection(out, core::translateText("Còn bỏ ngỏ"), recordingEntry(summary, "van_de_mo"));
  const std::vector<TranscriptSegment> segments = transcriptSegments(recording);
  if (!segments.empty()) {
    out += "\n" + core::translateText("Lời thoại") + ":\n";
    for (const TranscriptSegment& s : segments) out += "[" + s.clock + "] " + s.shownName + ": " + s.text + "\n";
  }
  return out;
}

std::optional<std::string> videoBoxText(const Json& recording) {
  const bool hasVideo = recordingEntry(recording, "has_video") == true;
  // Compared with false, so a missing entry counts as permission, while a missing has_video counts
  // as no video.
  const bool mayView = recordingEntry(recording, "can_view_media") != false;
  if (hasVideo && mayView) return std::nullopt;
  // The order matters: purged files will not come back, so this is said even if the status is
  // still a processing one. A video the user may not view also ends up in these texts.
  if (recordingEntry(recording, "files_purged") == true) return core::translateText("Video đã hết hạn lưu trữ");
  if (isProcessingStatus(recordingStatus(recording))) return core::translateText("Video sẽ có khi xử lý xong");
  return core::translateText("Không có video");
}

std::string recordingInfoLine(const Json& recording) {
  std::vector<std::string> parts;
  const std::string stt = textOf(recording, "stt_provider");
  if (!stt.empty()) {
    // Only these two codes have a display name; another provider is shown as the server wrote it.
    const std::string engine = stt == "gpu" ? "Whisper GPU" : stt == "openai" ? "OpenAI Whisper" : stt;
    parts.push_back(core::translateText("Chuyển chữ: {engine}", {{"engine", engine}}));
  }
  const std::string summarizer = textOf(recording, "summary_provider");
  if (!summarizer.empty()) parts.push_back(core::translateText("Tóm tắt: {engine}", {{"engine", summarizer}}));
  const Json& expires = recordingEntry(recording, "expires_at");
  if (!expires.is_null() && recordingEntry(recording, "files_purged") != true) {
    // A time that cannot be read leaves the part out. The date is that of this machine's time
    // zone, so it can differ by a day from the server's.
    if (const std::optional<std::int64_t> at = cards::callServerTime(&expires)) {
      const std::string date = core::dateText(core::TimeZone::local().dateOf(*at));
      parts.push_back(core::translateText("File lưu tới {date}", {{"date", date}}));
    }
  }
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : " · ") + part;
  return line;
}

std::string savedVideoName(const std::string& recordingId, int n) {
  // The last six characters, not bytes: an id is ASCII in practice, but a cut letter would be no name.
  const glong length = g_utf8_strlen(recordingId.c_str(), static_cast<gssize>(recordingId.size()));
  // Ten characters start at 4, and six or fewer at 0, which keeps the whole id.
  const glong from = length > static_cast<glong>(kSavedIdLength) ? length - static_cast<glong>(kSavedIdLength) : 0;
  std::string tail = g_utf8_offset_to_pointer(recordingId.c_str(), from);
  std::string safe;
  // Moves by whole characters, so an accented letter becomes one "_" and not one for each byte.
  // "rec/ab 12" has the tail "/ab 12" and becomes "_ab_12".
  for (const char* c = tail.c_str(); *c;) {
    const gunichar ch = g_utf8_get_char(c);
    // The range test comes before the cast, which would cut a large code point down to a byte that
    // could pass for a letter.
    const bool kept = (ch < 128 && g_ascii_isalnum(static_cast<gchar>(ch))) || ch == '-' || ch == '_';
    safe += kept ? static_cast<char>(ch) : '_';
    c = g_utf8_next_char(c);
  }
  return "Bien-ban-cuoc-goi-" + safe + (n > 0 ? " (" + std::to_string(n) + ")" : "") + ".mp4";
}

std::filesystem::path freeVideoPath(const std::filesystem::path& folder, const std::string& recordingId) {
  std::error_code error;
  for (int n = 0;; ++n) {
    std::filesystem::path candidate = folder / savedVideoName(recordingId, n);
    // symlink_status does not follow links, so a dangling link counts as a taken name. A status
    // that cannot be read counts as free, which ends the loop and leaves the error to the copy.
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) return candidate;
  }
}

std::filesystem::path videoDownloadFolder() {
  const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // HOME wins, then USERPROFILE, then GLib's own answer; an empty variable counts as unset.
  const char* home = g_getenv("HOME");
  if (!home || !*home) home = g_getenv("USERPROFILE");
  if (!home || !*home) home = g_get_home_dir();
  // Without a configured download folder GLib may name the home folder itself.
  if (desktop && *desktop && (!home || std::filesystem::path(desktop) != std::filesystem::path(home))) return desktop;
  return std::filesystem::path(home ? home : "") / "Downloads";
}

}  // namespace qv::calls
