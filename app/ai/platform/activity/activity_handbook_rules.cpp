/*
 * Filters the handbook's guide for display, working on JSON and strings with no state kept between
 * calls. shownGuideSections picks the sections and gets the commands of each through
 * visibleGuideItems, which tests them one by one with guideItemMatches. Only the guide's text is
 * lowered during matching, so the query handed in must already have gone through
 * normalisedGuideQuery.
 */
#include "app/ai/platform/activity/activity_handbook_rules.h"

#include <glib.h>

#include "app/core/core_desktop_json.h"
#include "app/ai/platform/store/store_job_types.h"
#include "app/core/core_text_trim.h"

namespace qv::ai {

namespace {

// Lowers whole UTF-8 characters, so accented Vietnamese capitals change too. The result is copied
// before g_free releases GLib's buffer.
std::string lowerText(const std::string& text) {
  gchar* lower = g_utf8_strdown(text.c_str(), static_cast<gssize>(text.size()));
  std::string out = lower ? lower : "";
  g_free(lower);
  return out;
}

}  // namespace

std::string normalisedGuideQuery(const std::string& query) { return lowerText(core::trimmedText(query)); }

// The section's title is part of the searched text, so a query found in the title matches every
// command of that section.
bool guideItemMatches(const Json& item, const Json& section, const std::string& normalisedQuery) {
  if (normalisedQuery.empty()) return true;
  const std::string haystack =
      lowerText(mapText(item, "cmd") + " " + mapText(item, "desc") + " " + mapText(section, "title"));
  return haystack.find(normalisedQuery) != std::string::npos;
}

std::vector<Json> visibleGuideItems(const Json& section, const std::string& normalisedQuery) {
  std::vector<Json> items;
  for (const Json& item : core::jsonMapsAt(section, "items")) {
    if (guideItemMatches(item, section, normalisedQuery)) items.push_back(item);
  }
  return items;
}

std::vector<GuideSectionView> shownGuideSections(const Json& guide, const std::string& normalisedQuery,
                                                 const std::string& selectedTool) {
  // A search overrides the chosen tool: with a query, selectedTool is not compared at all.
  const bool everyTool = !normalisedQuery.empty() || core::jsonMapsAt(guide, "tools").empty();
  std::vector<GuideSectionView> shown;
  for (const Json& section : core::jsonMapsAt(guide, "sections")) {
    if (!everyTool && mapText(section, "engine") != selectedTool) continue;
    std::vector<Json> items = visibleGuideItems(section, normalisedQuery);
    if (!items.empty()) shown.push_back({section, std::move(items)});
  }
  return shown;
}

bool showsGuideToolChips(const Json& guide, const std::string& normalisedQuery) {
  return normalisedQuery.empty() && !core::jsonMapsAt(guide, "tools").empty();
}

// With no separator, find gives npos and substr keeps the whole text; "git status · xem" gives
// "git status".
std::string guideCommandToCopy(const std::string& cmd) {
  return core::trimmedText(cmd.substr(0, cmd.find(" · ")));
}

// The costly phrase is tested first, so a tag holding both kinds of phrase counts as costly.
GuideTagTone guideTagTone(const std::string& tag) {
  if (tag.find("Tốn hạn mức") != std::string::npos) return GuideTagTone::costly;
  if (tag.find("Khuyên dùng") != std::string::npos || tag.find("Tiết kiệm") != std::string::npos) {
    return GuideTagTone::saving;
  }
  return GuideTagTone::plain;
}

}  // namespace qv::ai
