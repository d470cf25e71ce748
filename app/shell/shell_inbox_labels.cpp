#include "app/shell/shell_inbox_labels.h"

#include <glib.h>

#include <cctype>

#include "app/session/session_holders.h"
#include "app/shell/shell_support.h"
#include "app/store/store_database.h"
#include "app/store/store_label_queries.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::shell {

namespace {

bool isColourText(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace

std::string labelColorKey(const std::string& label) {
  gchar* lowered = g_utf8_strdown(label.c_str(), static_cast<gssize>(label.size()));
  std::string key = lowered ? lowered : label;
  g_free(lowered);
  return key;
}

std::map<std::string, ui::AppColor> parseTagCatalog(const std::optional<std::string>& catalog) {
  std::map<std::string, ui::AppColor> colors;
  if (!catalog) return colors;
  const Json list = Json::parse(*catalog, nullptr, false);
  if (!list.is_array()) return colors;
  for (const Json& tag : list) {
    if (!tag.is_object() || !tag.contains("name") || !tag["name"].is_string()) continue;
    const Json& colour = tag.contains("color") ? tag["color"] : Json();
    const bool valid = colour.is_string() && isColourText(colour.get_ref<const std::string&>());
    colors[labelColorKey(tag["name"].get<std::string>())] =
        valid ? ui::AppColor::fromHex(colour.get_ref<const std::string&>()) : kLabelGrey;
  }
  return colors;
}

ui::AppColor labelDotColor(const std::map<std::string, ui::AppColor>& colors, const std::string& label) {
  auto found = colors.find(labelColorKey(label));
  return found == colors.end() ? kLabelGrey : found->second;
}

using LabelList = std::vector<std::pair<std::string, int>>;
using ColorMap = std::map<std::string, ui::AppColor>;

const Holder<LabelList> labelCountsProvider{"labelCountsProvider", [](Ref& ref) -> LabelList {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<LabelList>();
  keepWatch(ref, store::watchLabelCounts(*database, [emit](db::DbOutcome<store::LabelCounts> outcome) {
              if (outcome.ok()) emit(outcome.value());
            }));
  return ref.previous<LabelList>().value_or(LabelList{});
}};

const Holder<ColorMap> labelColorsProvider{"labelColorsProvider", [](Ref& ref) -> ColorMap {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<ColorMap>();
  keepWatch(ref, database->settingsDao().watchValue(kTagCatalogKey, [emit](db::DbOutcome<store::OptText> outcome) {
    emit(parseTagCatalog(outcome.ok() ? outcome.value() : std::nullopt));
  }));
  return ref.previous<ColorMap>().value_or(ColorMap{});
}};

}  // namespace qv::shell
