#include "app/store/store_label_queries.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/store/store_database.h"

namespace qv::store {

LabelCounts countLabels(const std::vector<std::string>& labelColumns) {
  std::map<std::string, int> counts;
  for (const std::string& column : labelColumns) {
    const Json list = Json::parse(column, nullptr, false);
    if (!list.is_array()) continue;
    std::set<std::string> seen;
    for (const Json& label : list) {
      if (!label.is_string()) continue;
      const std::string& text = label.get_ref<const std::string&>();
      if (!text.empty() && seen.insert(text).second) ++counts[text];
    }
  }
  LabelCounts sorted(counts.begin(), counts.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return sorted;
}

db::DbWatch watchLabelCounts(ChatDatabase& database, Done<LabelCounts> onCounts) {
  return database.client().watch<LabelCounts>(
      [](db::DbConnection& db) {
        std::vector<std::string> columns;
        for (const auto& row : db.query("SELECT labels FROM conversations WHERE labels IS NOT NULL", {})) {
          if (auto text = row.text("labels")) columns.push_back(*text);
        }
        return countLabels(columns);
      },
      std::move(onCounts), {"conversations"});
}

}  // namespace qv::store
