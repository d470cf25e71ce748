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

// One stretch of a cell, in order: text as markup, or a picture the sanitiser kept an address of.
struct CellPiece {
  std::string markup;
  const html::HtmlNode* picture = nullptr;
};

// The cell's content: text with spaces collapsed, bold, italics, underline, strike-through, code,
// raised and lowered text, kept colours and weights, links as label links, line breaks; a picture
// with an address as a piece of its own between the text before and after it (each stretch of
// markup closes and opens again the formats around the picture), one without by its alt text.
// Stretches without text are left out. textLeft bytes of text at most are written, and lowered by
// what was.
std::vector<CellPiece> cellPieces(const html::HtmlNode& cell, std::size_t& textLeft);

}  // namespace qv::ui
