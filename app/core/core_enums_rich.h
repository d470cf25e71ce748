// Enumerations of the rich editor. See core_enum_traits.h.
#pragma once

#include "app/core/core_enum_traits.h"

namespace qv::core {

// Pairs each enum with a QV_ENUM_TRAITS line that carries its type name, its last enumerator and
// one string per enumerator in declaration order. The two lists are written by hand, so adding,
// removing or moving a value means editing both the enum and the line below it.
enum class RichEditorFeature { image, table, video, cta, hr, source, search, fullscreen };
// The fourth argument names the last enumerator, here fullscreen; a value appended after it has to
// take its place here as well as add its string.
QV_ENUM_TRAITS(RichEditorFeature, "RichEditorFeature", false, RichEditorFeature::fullscreen, "image",
               "table", "video", "cta", "hr", "source", "search", "fullscreen");

// One value per editor glyph. "delete" is a C++ keyword, so its enumerator is delete_.
enum class RichIcon {
  // Kept in alphabetical order, so a new glyph usually lands in the middle and shifts the number
  // of those after it.
  add, ai, aiWrite, alignCenter, alignJustify, alignLeft, alignRight, arrowUp, bold, borders,
  bullets, cellColor, chat, check, checklist, chevronDown, chevronRight, clearFormat, close,
  codeBlock, colLeft, colRight, cta, delete_, deleteCol, deleteRow, deleteTable, exitFullscreen,
  external, findReplace, fullscreen, globe, heading, highlight, hr, image, imageBroken,
  imageLibrary, imageSize, indent, inlineCode, insertBelow, italic, link, lockRatio, mail,
  mergeCells, numbers, outdent, phone, play, quote, redo, replace, retry, rowAbove, rowBelow,
  search, send, seo, shortcuts, source, splitCell, star, strike, subscript, superscript, table,
  textColor, underline, undo, unlockRatio, variable, video,
};
// Strings match the enumerators by position: delete_ is the 24th in both lists, and its string is
// "delete" without the underscore.
QV_ENUM_TRAITS(RichIcon, "RichIcon", false, RichIcon::video, "add", "ai", "aiWrite", "alignCenter",
               "alignJustify", "alignLeft", "alignRight", "arrowUp", "bold", "borders", "bullets",
               "cellColor", "chat", "check", "checklist", "chevronDown", "chevronRight",
               "clearFormat", "close", "codeBlock", "colLeft", "colRight", "cta", "delete",
               "deleteCol", "deleteRow", "deleteTable", "exitFullscreen", "external", "findReplace",
               "fullscreen", "globe", "heading", "highlight", "hr", "image", "imageBroken",
               "imageLibrary", "imageSize", "indent", "inlineCode", "insertBelow", "italic", "link",
               "lockRatio", "mail", "mergeCells", "numbers", "outdent", "phone", "play", "quote",
               "redo", "replace", "retry", "rowAbove", "rowBelow", "search", "send", "seo",
               "shortcuts", "source", "splitCell", "star", "strike", "subscript", "superscript",
               "table", "textColor", "underline", "undo", "unlockRatio", "variable", "video");

// video and wcVideo are separate values, as are wcCta and html, and each has its own string.
enum class RichRawKind { imageSlot, figure, wcVideo, wcCta, video, code, script, html };
QV_ENUM_TRAITS(RichRawKind, "RichRawKind", false, RichRawKind::html, "imageSlot", "figure", "wcVideo",
               "wcCta", "video", "code", "script", "html");

// Runs from best to worst, so a greater value is a worse status.
enum class RichSeoStatus { good, warning, bad };
QV_ENUM_TRAITS(RichSeoStatus, "RichSeoStatus", false, RichSeoStatus::bad, "good", "warning", "bad");

enum class RichBtnKind { primary, outline, text, danger };
QV_ENUM_TRAITS(RichBtnKind, "RichBtnKind", false, RichBtnKind::danger, "primary", "outline", "text",
               "danger");

}  // namespace qv::core
