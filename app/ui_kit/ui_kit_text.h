// Texts and labels of the shared widgets: translation of fixed texts, and labels set in the
// application font at a given pixel size and weight, coloured by the theme's colour classes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/core_translate.h"

typedef struct _PangoAttrList PangoAttrList;

namespace Gtk {
class Label;
class Widget;
}

namespace qv::ui {

using qv::core::TextValues;
using qv::core::translateText;

// The attributes that set a text's font: pixel size, weight (100 .. 900), family (null: the text
// font) and letter spacing (px). A new list; no GTK, so any thread may make one.
PangoAttrList* newFontAttributes(double sizePx, int weight, const char* family, double letterSpacingPx = 0);
// Sets the label's font: pixel size, weight (100 .. 900), optional family and letter spacing (px).
void setFont(Gtk::Label& label, double sizePx, int weight = 400, const char* family = nullptr,
             double letterSpacingPx = 0);
// A new managed label of text at sizePx and weight, coloured by cssColourClass (empty: inherit).
// Ellipsized labels keep to one line and are cut at the end.
Gtk::Label* makeText(const std::string& text, double sizePx, int weight = 400,
                     const std::string& cssColourClass = {}, bool ellipsize = false);

// A managed label of text that wraps at word or character boundaries into at most lines lines, the
// last cut with an ellipsis.
Gtk::Label* makeWrappedText(const std::string& text, double sizePx, int weight, const std::string& cssColourClass,
                            int lines);

// Spaces the label's lines at factor times the font size (keeps its other text attributes).
void setLineHeight(Gtk::Label& label, double factor);
// The height of the label's first line as laid out now (its line height included): a glyph
// beside a text that wraps stands centred on this much.
int firstLineHeight(Gtk::Label& label);

// Replaces the widget's "qv-fg-*" colour class with cssColourClass (empty: none).
void setColourClass(Gtk::Widget& widget, const std::string& cssColourClass);
// Adds or removes a style class.
void setClass(Gtk::Widget& widget, const std::string& cssClass, bool on);

}  // namespace qv::ui
