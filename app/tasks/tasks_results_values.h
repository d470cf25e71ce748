// What the results of a checklist item (or of the task itself) read as: the summary figures
// drawn from the item map, one line per recorded result, and the checks of what a user types
// into the result dialogs. Texts come back translated.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::tasks {

inline constexpr const char* kTaskResultsKey = "__task__";
inline constexpr std::size_t kResultNoteLimit = 2000;
inline constexpr std::size_t kInspectionPhotoLimit = 12;

struct ResultSummary {
  std::string kind;
  std::string label;
  std::string unit;
  double target = 1;
  double count = 0;
  bool done = false;
  std::size_t failCount = 0;
  double progress = 0;  // 0 .. 1
  std::uint32_t statusArgb = 0;
  std::uint32_t textArgb = 0;
  std::string text;
};

// item: the checklist item or the task's "work" map; catalogEntry: the action's catalogue entry,
// when there is one; results: this item's recorded results.
ResultSummary summarizeResults(const Json& item, bool completed, const std::optional<Json>& catalogEntry,
                               const std::vector<Json>& results);
// The line under a volume's summary about its planned quantity; none without a parameter.
std::optional<std::string> plannedVolumeLine(const Json& item);
// One line for a recorded or pending result.
std::string describeResult(const Json& result);
// "HH:mm dd/MM" of an ISO date-time; "" when it does not read.
std::string resultTimeText(const Json& value);

// The value as typed: blanks dropped, "1.234,5" read as 1234.5, "," as the decimal point. None
// for empty text; a whole number without a point stays an integer.
struct ParsedResultValue {
  bool empty = true;
  bool valid = true;
  Json value;  // null when empty or invalid
};
ParsedResultValue parseResultValue(const std::string& typed);

// The manual result {"value", "link", "note"}, or the message that refuses it.
struct ManualResultCheck {
  std::optional<Json> result;
  std::string error;
};
ManualResultCheck checkManualResult(const std::string& value, const std::string& link, const std::string& note,
                                    bool volume);
// The inspection entry {"verdict", "note", "files"}, or the message that refuses it.
ManualResultCheck checkInspection(const std::string& verdict, const std::vector<std::string>& files,
                                  const std::string& note);
// chosen with as many of picked appended as keep it at the photo limit.
std::vector<std::string> withPickedPhotos(std::vector<std::string> chosen, const std::vector<std::string>& picked);
// The last part of a path after "/".
std::string fileNameOf(const std::string& path);
// text cut to its first limit characters (not bytes).
std::string cutToCharacters(const std::string& text, std::size_t limit);

// A pending result's candidate as its button reads: the item's title (or "Mục này") within this
// task, else the task's title, " › " and the item's title. Ids compare as text.
std::string candidateLabel(const Json& candidate, const std::string& taskId);

}  // namespace qv::tasks
