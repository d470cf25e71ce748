// The settings window's sections and its fixed index of searchable options: the sections' labels
// and descriptions, the search over the index (every folded word a substring, scored by where it
// matched) and the cutting of a text into matched and unmatched runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/core_enums.h"

namespace qv::settings {

using core::SettingsSection;

inline constexpr SettingsSection kSettingsSections[] = {
    SettingsSection::general, SettingsSection::account,  SettingsSection::notifications, SettingsSection::privacy,
    SettingsSection::data,    SettingsSection::database, SettingsSection::logs};

// Translated.
std::string settingsSectionLabel(SettingsSection section);
std::string settingsSectionDescription(SettingsSection section);
// The menu's first group ("Tuỳ chọn"); the others are this machine's.
bool isOptionsSection(SettingsSection section);

struct SettingsIndexEntry {
  SettingsSection section;
  std::string group;
  std::string title;
  std::string subtitle;
  std::string keywords;
  std::optional<std::string> revealLabel;
};

// The 37 options in their fixed order, in the language in force.
const std::vector<SettingsIndexEntry>& settingsIndex();

// The folded query cut at white space, without empty pieces.
std::vector<std::string> settingsSearchWords(const std::string& query);
// The entries holding every word of query, best first; empty when the query has no word.
std::vector<SettingsIndexEntry> searchSettings(const std::string& query);

struct MatchRun {
  std::string text;
  bool matched;
};
// text cut into maximal runs of matched and unmatched characters; one unmatched run when folding
// changes its length or there are no words.
std::vector<MatchRun> highlightMatches(const std::string& text, const std::vector<std::string>& words);

}  // namespace qv::settings
