/*
 * Decodes the JSON texts of the filter catalogues and label columns into plain values, and
 * supplies built-in entries where a catalogue gives none. Parsing does not throw: readArray
 * reports a text that is no array as none, and each decoder then picks its own fallback. Labels
 * are matched through labelColorKey in both the colour map and the merged list, so the two agree
 * on which spellings are the same. Label usage is counted from the columns first and then merged
 * with the tag names.
 */
#include "app/chat/conversations/conversations_filter_catalog.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

namespace {

// The JSON text of an array, or none when the text is not one (none reads as an empty array).
std::optional<Json> readArray(const std::optional<std::string>& text) {
  if (!text) return Json::array();
  // With exceptions off, broken JSON gives a discarded value, which is not an array and so ends as
  // none below.
  Json parsed = Json::parse(*text, nullptr, false);
  if (!parsed.is_array()) return std::nullopt;
  return parsed;
}

// A value in its text form: a text as it is, anything else as JSON.
std::string textForm(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// A missing field and a null one both read as empty text; a number such as 12 reads as "12".
std::string fieldText(const Json& object, const char* key) {
  auto found = object.find(key);
  return found == object.end() || found->is_null() ? std::string() : textForm(*found);
}

// Every "#" is removed before the check for exactly six hex digits: "#1A2b3C" passes, "#fff"
// leaves three digits and gives none. The cast to unsigned char is needed because isxdigit is
// undefined for negative values.
std::optional<ui::AppColor> colourOf(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '#'), text.end());
  if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
    return std::nullopt;
  }
  return ui::AppColor::fromHex("#" + text);
}

}  // namespace

const std::vector<FilterOption>& defaultInboxKinds() {
  // Shown as written in every language.
  static const std::vector<FilterOption> kinds = {{"personal", "Cá nhân"},
                                                  {"group", "Nhóm cộng đồng"},
                                                  {"internal_group", "Nhóm công việc nội bộ"},
                                                  {"employee", "Nhân viên"},
                                                  {"pinned", "Ghim"}};
  return kinds;
}

const std::vector<FilterOption>& defaultThreadTypes() {
  static const std::vector<FilterOption> types = {{"individual", ui::translateText("Cá nhân")},
                                                  {"group", ui::translateText("Nhóm")}};
  return types;
}

CatalogChannel internalChannel() { return {"__internal__", ui::translateText("Kênh nội bộ"), "internal"}; }

// An entry {"id":5} becomes id "5" with label "5". A label that is present but empty is kept, as
// only a missing or null one is replaced by the id. Text that is absent, unreadable or without a
// usable entry gives the whole fallback, never a mix of both.
std::vector<FilterOption> decodeFilterOptions(const std::optional<std::string>& text,
                                              const std::vector<FilterOption>& fallback) {
  const std::optional<Json> list = readArray(text);
  if (!list) return fallback;
  std::vector<FilterOption> options;
  for (const Json& entry : *list) {
    // The contains test must come first: reading an absent key from a const JSON object is not
    // allowed.
    if (!entry.is_object() || !entry.contains("id") || entry["id"].is_null()) continue;
    const std::string id = textForm(entry["id"]);
    const std::string label = fieldText(entry, "label");
    options.push_back({id, entry.contains("label") && !entry["label"].is_null() ? label : id});
  }
  return options.empty() ? fallback : options;
}

// Fields an entry lacks become empty texts rather than dropping the entry. Unreadable text leaves
// the list empty, so the result is the internal channel alone.
std::vector<CatalogChannel> decodeChannelCatalog(const std::optional<std::string>& text) {
  std::vector<CatalogChannel> channels;
  if (const std::optional<Json> list = readArray(text)) {
    for (const Json& entry : *list) {
      if (!entry.is_object()) continue;
      channels.push_back({fieldText(entry, "id"), fieldText(entry, "name"), fieldText(entry, "type")});
    }
  }
  const bool hasInternal = std::any_of(channels.begin(), channels.end(),
                                       [](const CatalogChannel& c) { return c.id == internalChannel().id; });
  // A catalogue that already has the internal id keeps it at its own place and with its own name.
  if (!hasInternal) channels.insert(channels.begin(), internalChannel());
  return channels;
}

// GLib allocates the lowered copy, so it is copied into the string and then released with g_free,
// which accepts null.
std::string labelColorKey(const std::string& label) {
  gchar* lowered = g_utf8_strdown(label.c_str(), static_cast<gssize>(label.size()));
  std::string key = lowered ? lowered : label;
  g_free(lowered);
  return key;
}

LabelColors decodeLabelColors(const std::optional<std::string>& text) {
  LabelColors colors;
  if (!text) return colors;
  const Json list = Json::parse(*text, nullptr, false);
  if (!list.is_array()) return colors;
  for (const Json& tag : list) {
    if (!tag.is_object()) break;
    if (!tag.contains("name") || !tag["name"].is_string()) continue;
    const std::optional<ui::AppColor> colour = colourOf(fieldText(tag, "color"));
    // Names that differ only in case share a key, so the later entry wins. An unreadable colour is
    // stored as grey and so also replaces an earlier colour.
    colors[labelColorKey(tag["name"].get<std::string>())] = colour.value_or(ui::fixed::labelGrey);
  }
  return colors;
}

ui::AppColor labelDotColor(const LabelColors& colors, const std::string& label) {
  auto found = colors.find(labelColorKey(label));
  return found == colors.end() ? ui::fixed::labelGrey : found->second;
}

std::vector<std::string> decodeStringList(const std::optional<std::string>& text) {
  std::vector<std::string> values;
  if (!text || text->empty()) return values;
  const Json list = Json::parse(*text, nullptr, false);
  if (!list.is_array()) return values;
  // Values that are not texts are kept too: [1,"a",null] gives "1", "a" and "null".
  for (const Json& value : list) values.push_back(textForm(value));
  return values;
}

// The map orders labels by spelling and the stable sort keeps that order among equal counts: b
// twice, a twice and c three times gives c, a, b. A label repeated within one column is counted
// each time.
LabelUsage countLabelUsage(const std::vector<std::optional<std::string>>& labelColumns) {
  std::map<std::string, int> counts;
  for (const auto& column : labelColumns) {
    for (const std::string& label : decodeStringList(column)) ++counts[label];
  }
  LabelUsage usage(counts.begin(), counts.end());
  std::stable_sort(usage.begin(), usage.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return usage;
}

// Catalogue names are added before the labels in use, which is what lets their spelling win. With
// the tag "VIP" and the used label " vip ", the second is trimmed, its key "vip" is already taken,
// and only "VIP" stays.
std::vector<std::string> mergeFilterLabels(const std::optional<std::string>& tagsText, const LabelUsage& usage) {
  std::vector<std::string> names;
  std::set<std::string> taken;
  const auto add = [&](const std::string& name) {
    const std::string clean = core::trimmedText(name);
    if (clean.empty() || !taken.insert(labelColorKey(clean)).second) return;
    names.push_back(clean);
  };
  if (const std::optional<Json> tags = readArray(tagsText)) {
    for (const Json& tag : *tags) {
      if (tag.is_object()) add(fieldText(tag, "name"));
    }
  }
  for (const auto& [label, count] : usage) add(label);
  // Keys are compared byte by byte, not by language rules, so a name starting with "đ" comes after
  // one starting with "z".
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return labelColorKey(a) < labelColorKey(b); });
  return names;
}

// Works on a copy, so the caller's set is unchanged. erase returns 0 when the value was absent,
// and only then is it inserted.
std::set<std::string> toggleInSet(const std::set<std::string>& set, const std::string& value) {
  std::set<std::string> changed = set;
  if (!changed.erase(value)) changed.insert(value);
  return changed;
}

// Ids outside the built-in kinds can come from a stored catalogue; they get the general filter
// glyph.
char32_t filterKindGlyph(const std::string& id) {
  if (id == "personal") return ui::glyph::members;
  if (id == "group") return ui::glyph::groups;
  if (id == "internal_group") return ui::glyph::chats;
  if (id == "employee") return ui::glyph::person;
  if (id == "pinned") return ui::glyph::toolkitPinOutlined;
  return ui::glyph::filter;
}

}  // namespace qv::chat
