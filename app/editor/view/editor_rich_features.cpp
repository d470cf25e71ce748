/*
 * Gives the ready-made feature sets and turns a feature into its toolbar name; the full set is
 * built on top of the standard one, so an addition there reaches both.
 */
#include "app/editor/view/editor_rich_features.h"

namespace qv::editor {

using enum RichEditorFeature;

RichFeatures richStandardFeatures() {
  return {undo, headings, fontSize, colors, align, lists, indent, quote, code, link, image, clearFormat, table, hr,
          search, fullscreen, source};
}

RichFeatures richFullFeatures() {
  RichFeatures features = richStandardFeatures();
  features.insert({fontFamily, checklist, script, video, cta});
  return features;
}

std::string richFeatureName(RichEditorFeature feature) {
  // Indexed by the enum's numeric value, so the names must stand in the order of
  // RichEditorFeature: a feature added or moved there needs the same change here.
  static const char* const names[] = {"undo",   "headings", "fontSize",    "fontFamily", "colors", "align",
                                      "lists",  "checklist", "indent",     "quote",      "code",   "link",
                                      "image",  "clearFormat", "script",   "table",      "hr",     "video",
                                      "cta",    "search",   "source",      "fullscreen"};
  return names[static_cast<int>(feature)];
}

}  // namespace qv::editor
