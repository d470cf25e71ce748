// Which insert and tool controls and commands an editor has.
#pragma once

#include <set>
#include <string>

namespace qv::editor {

enum class RichEditorFeature {
  undo, headings, fontSize, fontFamily, colors, align, lists, checklist, indent, quote, code, link, image,
  clearFormat, script, table, hr, video, cta, search, source, fullscreen
};
using RichFeatures = std::set<RichEditorFeature>;

RichFeatures richStandardFeatures();
// The standard set with fontFamily, checklist, script, video and cta.
RichFeatures richFullFeatures();
// The name the toolbar knows a feature by ("fontSize", "cta"...).
std::string richFeatureName(RichEditorFeature feature);
// More than six features give the control that opens the shortcuts sheet.
inline bool offersShortcutsControl(const RichFeatures& features) { return features.size() > 6; }

}  // namespace qv::editor
