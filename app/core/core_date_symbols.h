// Date-formatting data (names and patterns) of the locales the date formatter supports.
#pragma once

#include <array>
#include <string>

namespace qv::core {

struct DateSymbols {
  std::string locale;
  std::array<std::string, 12> months;
  std::array<std::string, 12> shortMonths;
  std::array<std::string, 7> weekdays;       // Monday first
  std::array<std::string, 7> shortWeekdays;  // Monday first
  std::string shortDatePattern;              // e.g. "dd/MM"
  std::string datePattern;
  std::string timePattern;
};

// Loads the data of every supported locale; later calls do nothing.
void initializeDateFormatting();
// The data of a locale ("vi", "en", or a regional variant of them); "vi" for any other.
const DateSymbols& dateSymbolsFor(const std::string& locale);

}  // namespace qv::core
