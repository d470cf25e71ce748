// The filter catalogues as the filter sheet reads them: the built-in inbox kinds and thread
// types, the channels with the internal one, the label colours and the label list that merges the
// tag catalogue with the labels in use. Pure functions of the stored JSON texts.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::chat {

// One inbox kind or thread type: the id kept in the filter set and the label of its chip.
struct FilterOption {
  std::string id;
  std::string label;
  bool operator==(const FilterOption&) const = default;
};

// One channel of the channel catalogue; type is its kind key ("zalo_oa", "person_zalo", ...).
struct CatalogChannel {
  std::string id;
  std::string name;
  std::string type;
  bool operator==(const CatalogChannel&) const = default;
};

using LabelUsage = std::vector<std::pair<std::string, int>>;
using LabelColors = std::map<std::string, ui::AppColor>;

// "personal", "group", "internal_group", "employee", "pinned" with labels shown as written.
const std::vector<FilterOption>& defaultInboxKinds();
// "individual" and "group", labelled in the language of their first use.
const std::vector<FilterOption>& defaultThreadTypes();
// "__internal__", "Kênh nội bộ", type "internal".
CatalogChannel internalChannel();

// The objects of a JSON list that have an "id", with "label" (else the id); fallback when none
// is read or the text is not such a list.
std::vector<FilterOption> decodeFilterOptions(const std::optional<std::string>& text,
                                              const std::vector<FilterOption>& fallback);
// The objects of a JSON list as channels (an unreadable rest is dropped), with the internal
// channel put first when the catalogue has none.
std::vector<CatalogChannel> decodeChannelCatalog(const std::optional<std::string>& text);

// The key of a label in the colour map (Unicode lower case).
std::string labelColorKey(const std::string& label);
// Lower-cased name -> colour of "#RRGGBB" (the "#" may be missing), else grey. Reading stops at
// the first entry that is not an object; entries without a text name are skipped.
LabelColors decodeLabelColors(const std::optional<std::string>& text);
// The dot colour of a label: its catalogue colour, else grey.
ui::AppColor labelDotColor(const LabelColors& colors, const std::string& label);

// The JSON list of a labels column as texts (other values in their JSON form); empty for none,
// unreadable JSON or a value that is not a list.
std::vector<std::string> decodeStringList(const std::optional<std::string>& text);
// Every label of the labels columns counted, exact spelling, most used first.
LabelUsage countLabelUsage(const std::vector<std::optional<std::string>>& labelColumns);
// The names of the tag catalogue, then the labels in use, trimmed, each once regardless of case
// (the first spelling wins), sorted by their lower-case form.
std::vector<std::string> mergeFilterLabels(const std::optional<std::string>& tagsText, const LabelUsage& usage);

// set with value added when absent, removed when present.
std::set<std::string> toggleInSet(const std::set<std::string>& set, const std::string& value);

// The glyph of an inbox kind's chip.
char32_t filterKindGlyph(const std::string& id);

}  // namespace qv::chat
