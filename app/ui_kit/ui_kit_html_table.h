// The cells of an HTML table laid on a grid (row and column spans honoured), and a cell's content
// as Pango markup with its inline formats and links.
#pragma once

#include <string>
#include <vector>

#include "platform/html/platform_html.h"

namespace qv::ui {

// The inline format an element stands for, by the name the view's text tags carry: "b", "i",
// "u", "s", "code", "sup" or "sub"; nullptr for any other element.
const char* inlineFormatOf(const std::string& tag);

struct PlacedCell {
  const html::HtmlNode* node = nullptr;
  int row = 0, column = 0, rows = 1, columns = 1;
  bool header = false;
};

// The cells of the table's rows (inside its head, body and foot) in document order; each takes
// the first column its row leaves free of the spans above.
std::vector<PlacedCell> placeTableCells(const html::HtmlNode& table);

// The cell's content: text with spaces collapsed, bold, italics, underline, strike-through, code,
// raised and lowered text, kept colours and weights, links as label links, line breaks; a picture
// by its alt text. textLeft bytes of text at most are written, and lowered by what was.
std::string cellMarkup(const html::HtmlNode& cell, std::size_t& textLeft);

}  // namespace qv::ui
