// Which sections and commands of the command-line AI handbook show for a search and a chosen
// tool, what a tap on a command copies and how a tag is coloured. No widgets.
#pragma once

#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::ai {

// The search as it is matched: trimmed and in lower case.
std::string normalisedGuideQuery(const std::string& query);
// True for an empty query, else when "cmd desc title" in lower case contains it.
bool guideItemMatches(const Json& item, const Json& section, const std::string& normalisedQuery);
std::vector<Json> visibleGuideItems(const Json& section, const std::string& normalisedQuery);

struct GuideSectionView {
  Json section;
  std::vector<Json> items;
};
// The sections to show, each with its matching items: while searching (or when the guide has no
// tools) every section, else those of the chosen tool; a section with no item is left out.
std::vector<GuideSectionView> shownGuideSections(const Json& guide, const std::string& normalisedQuery,
                                                 const std::string& selectedTool);
// Whether the tool chips show: the guide has tools and nobody is searching.
bool showsGuideToolChips(const Json& guide, const std::string& normalisedQuery);

// What a tap copies: the command before the first " · ", trimmed.
std::string guideCommandToCopy(const std::string& cmd);

enum class GuideTagTone { costly, saving, plain };
GuideTagTone guideTagTone(const std::string& tag);

}  // namespace qv::ai
