// The pieces the quick search palette is built from: the section header, the result row, the
// key caps and the message excerpt with its matches marked.
#pragma once

#include <gtkmm/label.h>

#include <functional>
#include <string>
#include <vector>

#include "app/chat/search/search_match.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_painted_box.h"

namespace qv::chat {

// A section's title: small muted text, slightly spaced, more room above than below.
class SearchSectionHeader : public Gtk::Label {
 public:
  explicit SearchSectionHeader(const std::string& text);
};

// A rounded row: leading view, title over subtitle, trailing text; the selected fill when
// selected. A click anywhere runs onTap.
class SearchResultRow : public ui::HoverRegion {
 public:
  SearchResultRow(bool selected, Gtk::Widget& leading, Gtk::Widget& title, Gtk::Widget& subtitle,
                  const std::string& trailing, const std::string& accessibleName, std::function<void()> onTap);
  bool selected() const { return selected_; }

 private:
  bool selected_;
};

// A small key cap showing glyphs of the icon font side by side.
class KeyGlyphCap : public ui::PaintedBox {
 public:
  explicit KeyGlyphCap(const std::vector<char32_t>& glyphs);
};

// The key cap that reads "esc".
class EscKeyCap : public ui::PaintedBox {
 public:
  EscKeyCap();
};

// One line of a message body, cut at the end, with the query's matches in the highlight colour
// on that colour at 12 %; the excerpt starts as excerptOf says.
class HighlightedExcerpt : public Gtk::Label {
 public:
  using Colour = std::function<ui::AppColor(const ui::AppPalette&)>;
  HighlightedExcerpt(const std::string& text, const std::string& query, Colour highlight);
  const Excerpt& excerpt() const { return excerpt_; }
  // The characters drawn highlighted, in order.
  std::vector<std::string> highlightedTexts() const;

 protected:
  void on_style_updated() override;

 private:
  void applyMarkup();

  Excerpt excerpt_;
  Colour highlight_;
};

}  // namespace qv::chat
