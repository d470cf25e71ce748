/*
 * Formats project amounts and shared parameters as short Vietnamese texts. Both functions read
 * loosely typed JSON, count an unreadable number as 0 and leave the digit pattern to
 * formatViNumber.
 */
#include "app/tasks/tasks_project_money.h"

#include <cmath>

#include "app/core/core_desktop_numbers.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using core::translateText;

std::string formatProjectMoney(const Json& value) {
  const double amount = numberOf(value).value_or(0);
  // The largest unit is tested first: 2500000000 is divided to 2.5 and reads "2,5 tỷ", never as
  // millions.
  if (amount >= 1e9) return core::formatViNumber(amount / 1e9, 2) + " " + translateText("tỷ");
  if (amount >= 1e6) return core::formatViNumber(amount / 1e6, 1) + " " + translateText("triệu");
  return core::formatViNumber(std::round(amount), 0) + " đ";
}

std::string projectParamText(const Json& param) {
  std::string name = jsonTextForm(memberOf(param, "name"));
  if (name.empty()) name = jsonTextForm(memberOf(param, "key"));
  const double value = numberOf(memberOf(param, "value")).value_or(0);
  // Trimming removes the space left at the end when there is no unit.
  return core::trimmedText(name + ": " + core::formatViNumber(value, 3) + " " + jsonTextForm(memberOf(param, "unit")));
}

}  // namespace qv::tasks
