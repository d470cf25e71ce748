// How the read-only HTML view draws what the sanitiser keeps of an element's style attribute:
// colours, weight, slant, decoration, size, line height, alignment and indent become properties of
// a text tag. Sizes are held to what a reader can still read and the view can lay out.
#pragma once

#include <gtkmm/texttag.h>

#include <optional>
#include <string_view>

#include "platform/html/platform_html_text.h"

namespace qv::ui {

// A CSS length in pixels: "12px", "9pt", "1.5em" and "150%" (of the base size), a bare number
// when unitless is allowed (times the base size). Nothing for anything else.
std::optional<double> cssLengthPixels(std::string_view value, double basePixels, bool unitless = false);

// Sets on tag what style asks for. A block element's background fills its lines, an inline one's
// only its text; line height, alignment and indent are set for blocks only.
void applyInlineStyle(Gtk::TextTag& tag, const html::InlineStyle& style, double basePixels, bool block);

}  // namespace qv::ui
