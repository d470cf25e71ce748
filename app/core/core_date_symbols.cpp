/*
 * Fills a static table once, on the first lookup or an explicit call, and answers each lookup from
 * it by the first two characters of the locale.
 */
#include "app/core/core_date_symbols.h"

#include <map>

namespace qv::core {
namespace {

std::map<std::string, DateSymbols>& table() {
  static std::map<std::string, DateSymbols> symbols;
  return symbols;
}

DateSymbols vietnamese() {
  DateSymbols s;
  s.locale = "vi";
  for (int i = 0; i < 12; ++i) {
    // Index 0 holds "tháng 1", so a month number needs 1 taken off before it is used here.
    s.months[i] = "tháng " + std::to_string(i + 1);
    s.shortMonths[i] = "thg " + std::to_string(i + 1);
  }
  s.weekdays = {"Thứ Hai", "Thứ Ba", "Thứ Tư", "Thứ Năm", "Thứ Sáu", "Thứ Bảy", "Chủ Nhật"};
  s.shortWeekdays = {"T2", "T3", "T4", "T5", "T6", "T7", "CN"};
  s.shortDatePattern = "dd/MM";
  s.datePattern = "dd/MM/yyyy";
  s.timePattern = "HH:mm";
  return s;
}

DateSymbols english() {
  DateSymbols s;
  s.locale = "en";
  s.months = {"January", "February", "March",     "April",   "May",      "June",
              "July",    "August",   "September", "October", "November", "December"};
  s.shortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  s.weekdays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  s.shortWeekdays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  s.shortDatePattern = "dd/MM";
  s.datePattern = "dd/MM/yyyy";
  s.timePattern = "HH:mm";
  return s;
}

}  // namespace

void initializeDateFormatting() {
  if (!table().empty()) return;
  table()["vi"] = vietnamese();
  table()["en"] = english();
}

const DateSymbols& dateSymbolsFor(const std::string& locale) {
  initializeDateFormatting();
  // "en_US" is cut to "en"; a shorter or empty text is kept whole by substr and ends up at
  // Vietnamese. The match is case-sensitive.
  const std::string base = locale.substr(0, 2);
  auto it = table().find(base);
  // The at call finds its entry, since the table was filled above. The reference stays valid for
  // callers, because entries are never erased and a map does not move its nodes.
  return it != table().end() ? it->second : table().at("vi");
}

}  // namespace qv::core
