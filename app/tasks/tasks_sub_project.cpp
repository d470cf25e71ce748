/*
 * Turns the server's project and item maps into the texts and tones of the items dialog, and a
 * typed draft into request parameters. The functions share no state and can be called in any
 * order; itemDaysText relies on itemTone, so the days text and the colour agree on what counts as
 * done. Missing members fall back to zero, an empty text or no value.
 */
#include "app/tasks/tasks_sub_project.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_project_money.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using core::translateText;

namespace {

std::string countText(const Json& value) { return std::to_string(wholeNumberOf(value, 0)); }

}  // namespace

ProjectFigures projectFigures(const Json& project) {
  const Json& rollup = memberOf(project, "rollup");
  const Json& totals = memberOf(project, "totals");
  // Progress is taken from the roll-up first, then from the project itself, and reads as 0 when
  // neither has it.
  Json progress = memberOf(rollup, "progress");
  if (progress.is_null()) progress = memberOf(project, "progress");
  ProjectFigures figures;
  figures.progress = percentLabel(progress.is_null() ? Json(0) : progress);
  const Json& children = memberOf(totals, "children");
  // The server's count wins; without one the listed children are counted. A count of 0 is not
  // null, so it is shown as 0.
  figures.items = children.is_null() ? std::to_string(toMapList(memberOf(project, "children")).size()) : countText(children);
  const std::int64_t late = wholeNumberOf(memberOf(totals, "late_children"), 0);
  figures.lateItems = std::to_string(late);
  figures.anyLate = late > 0;
  figures.tasksDone = countText(memberOf(totals, "tasks_done")) + "/" + countText(memberOf(totals, "tasks"));
  return figures;
}

std::optional<std::string> rollupNote(const Json& project) {
  const Json& rollup = memberOf(project, "rollup");
  if (!rollup.is_object()) return std::nullopt;
  if (jsonTextForm(memberOf(rollup, "mode")) == "value") {
    return translateText("Tiến độ cả dự án = bình quân tiến độ các hạng mục theo giá trị hạng mục.");
  }
  // Reached by each mode other than "value", a missing one included.
  return translateText(
      "Tiến độ cả dự án đang tính theo số việc. Nhập giá trị cho mọi hạng mục để tính theo giá trị.");
}

ItemTone itemTone(const Json& item) {
  // Done is tested first, so a finished item flagged late still reads as done.
  if (flagOf(item, "is_done") || flagOf(item, "all_done")) return ItemTone::done;
  return flagOf(item, "late") ? ItemTone::late : ItemTone::open;
}

std::string itemMetaLine(const Json& item) {
  std::vector<std::string> parts;
  parts.push_back(jsonTextForm(memberOf(item, "status_name")));
  parts.push_back(countText(memberOf(item, "done")) + "/" + countText(memberOf(item, "total")) + " " +
                  translateText("việc"));
  const std::int64_t overdue = wholeNumberOf(memberOf(item, "overdue"), 0);
  if (overdue > 0) parts.push_back(translateText("{n} việc trễ hạn", {{"n", std::to_string(overdue)}}));
  std::string leads;
  int named = 0;
  for (const Json& lead : memberOf(item, "leads").is_array() ? memberOf(item, "leads") : Json::array()) {
    const std::string name = jsonTextForm(lead);
    // Names at most two leads, and a blank name does not use up a place: "An", "", "Bình", "Chi"
    // gives "An, Bình".
    if (name.empty() || named == 2) continue;
    leads += (named++ ? ", " : "") + name;
  }
  parts.push_back(leads);
  if (numberOf(memberOf(item, "value")).value_or(0) > 0) parts.push_back(formatProjectMoney(memberOf(item, "value")));
  std::string line;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    line += (line.empty() ? "" : " · ") + part;
  }
  return line;
}

std::string itemDaysText(const Json& item) {
  if (itemTone(item) == ItemTone::done) return translateText("Xong hết việc");
  const Json& delta = memberOf(item, "delta");
  // Without a number there is no text, while a delta of 0 is a real value and reads "Còn 0 ngày".
  // A delta of -3 reads "Trễ 3 ngày".
  if (!numberOf(delta)) return {};
  const std::int64_t days = wholeNumberOf(delta, 0);
  if (days < 0) return translateText("Trễ {n} ngày", {{"n", std::to_string(-days)}});
  return translateText("Còn {n} ngày", {{"n", std::to_string(days)}});
}

std::string isoDateText(core::CalendarDate date) {
  char text[16];
  // The remainders cap the width of each field, so the text and its terminator fit the 16 bytes
  // whatever the date holds.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month % 100, date.day % 100);
  return text;
}

std::variant<std::string, Json> subProjectCreateParams(const std::string& projectId, const SubProjectDraft& draft) {
  const std::string name = core::trimmedText(draft.name);
  if (name.empty()) return translateText("Chưa nhập tên hạng mục");
  // Checked only when both dates are given; an item may start and end on the same day.
  if (draft.start && draft.end && *draft.end < *draft.start) {
    return translateText("Ngày kết thúc phải sau ngày bắt đầu");
  }
  std::string digits;
  for (char c : draft.value) {
    // "1.500.000 đ" becomes "1500000". The cast matters because the typed text may hold UTF-8
    // bytes, which can be negative as char and are then outside what isdigit accepts.
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  }
  Json params{{"project_id", projectId}, {"name", name}, {"sub_value", digits}};
  if (draft.start) params["start_date"] = isoDateText(*draft.start);
  if (draft.end) params["end_date"] = isoDateText(*draft.end);
  return params;
}

}  // namespace qv::tasks
