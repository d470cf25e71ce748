/*
 * Turns result records into display texts and checks what the user enters before it is sent.
 * Summaries combine an item's own figures with its recorded results, while single results get one
 * line each. The two check functions return either the JSON entry or a message, never both, and
 * stop at the first rule that fails. Numbers typed by hand pass through parseResultValue, which
 * distinguishes empty, invalid and valid input.
 */
#include "app/tasks/tasks_results_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

#include "app/core/core_text_join.h"
#include "app/core/core_translate.h"
#include "app/tasks/tasks_detail_values.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using core::translateText;

namespace {

constexpr std::uint32_t kDoneArgb = 0xFF16A34A;
constexpr std::uint32_t kOpenArgb = 0xFFF59E0B;
constexpr std::uint32_t kFailedArgb = 0xFFE5484D;

const Json& dataOf(const Json& result) {
  return memberOf(result, "data");
}

std::string verdictOf(const Json& result) {
  return jsonTextForm(memberOf(dataOf(result), "verdict"));
}

}  // namespace

ResultSummary summarizeResults(const Json& item, bool completed, const std::optional<Json>& catalogEntry,
                               const std::vector<Json>& results) {
  ResultSummary s;
  s.kind = jsonTextForm(memberOf(item, "kind"));
  const bool action = s.kind == "action";
  const bool volume = s.kind == "volume";
  const bool inspection = s.kind == "inspect";
  // The catalogue counts only for actions. For other kinds the entry is an empty object, so the
  // lookups below fall through to the item's own fields.
  const Json entry = action && catalogEntry ? *catalogEntry : Json::object();
  s.unit = jsonTextForm(memberOf(entry, "unit"));
  if (s.unit.empty()) s.unit = jsonTextForm(memberOf(item, "unit"));
  if (action) {
    s.label = jsonTextForm(memberOf(entry, "label"));
    if (s.label.empty()) s.label = jsonTextForm(memberOf(item, "action_label"));
    if (s.label.empty()) s.label = "Hành động";
  } else if (volume) {
    s.label = translateText("Khối lượng");
  } else if (inspection) {
    s.label = translateText("Nghiệm thu");
  } else {
    s.label = translateText("Kết quả");
  }
  // An item without a target needs one result, and a missing count is 0, so such an item starts
  // open.
  s.target = numberOf(memberOf(item, "target")).value_or(1);
  s.count = numberOf(memberOf(item, "result_count")).value_or(0);
  // Either the completed flag or a reached target is enough. A target of 0 is therefore done at
  // once.
  s.done = completed || s.count >= s.target;
  for (const Json& result : results) s.failCount += verdictOf(result) == "fail" ? 1 : 0;
  s.statusArgb = s.done ? kDoneArgb : kOpenArgb;
  // Failed inspections colour only the text; statusArgb stays at the open colour. Once the
  // inspection is done, earlier failures no longer show in either.
  s.textArgb = inspection && !s.done && s.failCount > 0 ? kFailedArgb : s.statusArgb;
  // The target test avoids dividing by zero, and the clamp stops 5 of 4 at a full bar.
  s.progress = s.target <= 0 ? 0 : std::clamp(s.count / s.target, 0.0, 1.0);
  if (inspection) {
    std::string state = s.done ? translateText("đạt")
                        : s.failCount == 0
                            ? translateText("chưa nghiệm thu")
                            : translateText("chưa đạt · {n} lần không đạt", {{"n", std::to_string(s.failCount)}});
    s.text = s.label + " · " + state;
  } else {
    s.text = s.label + " · " + formatQuantity(s.count) + "/" + formatQuantity(s.target);
    if (!s.unit.empty()) s.text += " " + s.unit;
    if (volume) {
      // Unlike progress, this is not capped: 5 of 4 reads 125%, so work beyond the plan is
      // visible.
      const double percent = s.target > 0 ? s.count / s.target * 100 : 0;
      s.text += " · " + std::to_string(static_cast<long long>(std::llround(percent))) + "%";
    }
  }
  return s;
}

std::optional<std::string> plannedVolumeLine(const Json& item) {
  const std::string param = jsonTextForm(memberOf(item, "param"));
  if (jsonTextForm(memberOf(item, "kind")) != "volume" || param.empty()) return std::nullopt;
  const std::optional<double> factor = numberOf(memberOf(item, "factor"));
  // A factor of 1, or none, changes nothing in the quantity, so it is left out of the line.
  if (!factor || *factor == 1) return translateText("Khối lượng kế hoạch theo thông số «{p}»", {{"p", param}});
  return translateText("Khối lượng kế hoạch theo thông số «{p}» × {f}", {{"p", param}, {"f", formatQuantity(*factor)}});
}

std::string describeResult(const Json& result) {
  const std::string note = jsonTextForm(memberOf(result, "note"));
  const Json& value = memberOf(result, "value");
  const std::string verdict = verdictOf(result);
  // A verdict marks an inspection and is tested first, so such a result is never described by its
  // value or label. Any verdict other than "pass" reads as not passed.
  if (!verdict.empty()) {
    const Json& photos = memberOf(dataOf(result), "photos");
    const std::size_t n = photos.is_array() ? photos.size() : 0;
    return core::joinNonEmpty({translateText(verdict == "pass" ? "Đạt" : "Không đạt"), note,
                   n >= 1 ? translateText("{n} ảnh", {{"n", std::to_string(n)}}) : std::string()},
                  " · ");
  }
  if (jsonTextForm(memberOf(result, "action")) == "volume" && value.is_number()) {
    return core::joinNonEmpty({trimmedText(formatQuantity(value) + " " + jsonTextForm(memberOf(dataOf(result), "unit"))), note},
                  " · ");
  }
  const std::string label = jsonTextForm(memberOf(result, "label"));
  const std::string line =
      core::joinNonEmpty({label, value.is_number() ? "Số lượng: " + formatQuantity(value) : std::string(),
              jsonTextForm(memberOf(result, "link")), label.empty() ? note : std::string()},
             " · ");
  return line.empty() ? translateText("Kết quả") : line;
}

std::string resultTimeText(const Json& value) {
  const auto at = parseServerDate(value);
  if (!at) return std::string();
  // The text takes 11 characters and a terminator; snprintf cuts anything longer instead of
  // overrunning the array.
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d %02d/%02d", at->time.hour, at->time.minute, at->date.day,
                at->date.month);
  return text;
}

ParsedResultValue parseResultValue(const std::string& typed) {
  std::string text;
  // Blanks inside the number go too, so "1 234" reads as 1234.
  for (char c : trimmedText(typed)) {
    if (c != ' ' && c != '\t') text += c;
  }
  ParsedResultValue parsed;
  if (text.empty()) return parsed;
  parsed.empty = false;
  // Dots count as thousands marks only when each is followed by exactly three digits. "1.234,5"
  // loses its dot and becomes 1234.5, and "1.234" becomes 1234, but "1.23" does not match and
  // stays a decimal. This must run before commas turn into points, or the two could no longer be
  // told apart.
  static const std::regex grouped(R"(^-?\d{1,3}(\.\d{3})+(,\d+)?$)");
  if (std::regex_match(text, grouped)) text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
  std::replace(text.begin(), text.end(), ',', '.');
  static const std::regex whole(R"(^-?\d+$)");
  static const std::regex fraction(R"(^-?(\d+\.?\d*|\.\d+)$)");
  try {
    if (std::regex_match(text, whole)) {
      // Tried before the fraction so that a whole number is stored as a JSON integer and not as a
      // floating value.
      parsed.value = std::stoll(text);
      return parsed;
    }
    if (std::regex_match(text, fraction)) {
      parsed.value = std::stod(text);
      return parsed;
    }
  } catch (const std::exception&) {
  }
  // Reached by text that matches neither pattern and by numbers out of range, such as twenty
  // nines, where stoll throws and the handler above lets the flow continue.
  parsed.valid = false;
  return parsed;
}

std::string cutToCharacters(const std::string& text, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In UTF-8 every byte after a character's first has the form 10xxxxxx, so only first bytes are
    // counted. With limit 1, "đt" is cut at index 2, which keeps both bytes of "đ".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (characters == limit) return text.substr(0, i);
      ++characters;
    }
  }
  return text;
}

ManualResultCheck checkManualResult(const std::string& value, const std::string& link, const std::string& note,
                                    bool volume) {
  const ParsedResultValue parsed = parseResultValue(value);
  if (!parsed.valid) return {std::nullopt, translateText("Giá trị phải là số")};
  // The null test has to come first, because an empty field parses as valid but holds no number to
  // convert.
  if (volume && (parsed.value.is_null() || parsed.value.get<double>() <= 0)) {
    return {std::nullopt, translateText("Nhập khối lượng làm được (số lớn hơn 0)")};
  }
  const std::string cleanLink = trimmedText(link);
  // The scheme matches in any letter case, and a path starting with "/" is accepted as well.
  static const std::regex linkStart(R"(^(https?://|/))", std::regex::icase);
  if (!cleanLink.empty() && !std::regex_search(cleanLink, linkStart)) {
    return {std::nullopt, translateText("Đường link phải bắt đầu bằng http:// hoặc https://")};
  }
  const std::string cleanNote = trimmedText(note);
  // A typed 0 is a value, not null, so outside volumes it is enough by itself.
  if (parsed.value.is_null() && cleanLink.empty() && cleanNote.empty()) {
    return {std::nullopt, translateText("Nhập ít nhất một trong: giá trị, đường link, ghi chú")};
  }
  // The value may still be null here, when only a link or a note was given.
  return {Json{{"value", parsed.value}, {"link", cleanLink}, {"note", cutToCharacters(cleanNote, kResultNoteLimit)}},
          std::string()};
}

ManualResultCheck checkInspection(const std::string& verdict, const std::vector<std::string>& files,
                                  const std::string& note) {
  if (verdict != "pass" && verdict != "fail") {
    return {std::nullopt, translateText("Chọn kết quả nghiệm thu: đạt hoặc không đạt")};
  }
  if (files.empty()) return {std::nullopt, translateText("Nghiệm thu cần ít nhất một ảnh hiện trường")};
  const std::string cleanNote = trimmedText(note);
  // Only a failed inspection needs a note; a blank one counts as missing because it was trimmed
  // first.
  if (verdict == "fail" && cleanNote.empty()) {
    return {std::nullopt, translateText("Ghi rõ nội dung không đạt để tổ đội khắc phục")};
  }
  return {Json{{"verdict", verdict}, {"note", cutToCharacters(cleanNote, kResultNoteLimit)}, {"files", files}},
          std::string()};
}

std::vector<std::string> withPickedPhotos(std::vector<std::string> chosen, const std::vector<std::string>& picked) {
  for (const std::string& path : picked) {
    // With 10 chosen and 5 picked, the first 2 picked are added. Photos already chosen are never
    // dropped, and a path picked twice appears twice.
    if (chosen.size() >= kInspectionPhotoLimit) break;
    chosen.push_back(path);
  }
  return chosen;
}

std::string fileNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // A path ending in "/" gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string candidateLabel(const Json& candidate, const std::string& taskId) {
  const std::string item = jsonTextForm(memberOf(candidate, "item_title"));
  // Within the current task its title would add nothing, so the item's title stands alone.
  // Candidates from elsewhere carry their task's title in front.
  if (idText(memberOf(candidate, "task_id")) == taskId) return item.empty() ? "Mục này" : item;
  return jsonTextForm(memberOf(candidate, "task_title")) + " › " + item;
}

}  // namespace qv::tasks
