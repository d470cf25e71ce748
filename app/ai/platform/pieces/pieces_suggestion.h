// The small views of the reply-suggestion panel and its cards, all in the AI's violet: the
// number of a knowledge source, one knowledge fact to put into the composer, and the square glyph
// buttons of the panel's header and of the cards.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ai {

class SourceNumberBadge : public ui::PaintedBox {
 public:
  explicit SourceNumberBadge(int number);
};

// mark in a column as high as text's first line, centred on it, so it stays by that line however
// many lines the text wraps to.
Gtk::Widget* besideFirstLine(Gtk::Widget& mark, Gtk::Label& text);

// "Nguồn: <n>. <title>" (or "Tài liệu <n>" without a title) and "Bấm để chèn vào ô soạn": the
// tooltip of a fact, never translated.
std::string knowledgeFactTooltip(int source, const std::string& title);

// The badge, the fact's text (wrapping) and the add glyph; a tap runs onTap. The tooltip shows
// after the pointer has rested 500 ms.
class KnowledgeFactChip : public ui::HoverRegion {
 public:
  KnowledgeFactChip(std::string text, int source, const std::string& title, std::function<void()> onTap);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// 26 x 26 with the glyph at 14 px: violet on a violet tint while active, else in colour (the
// muted text colour by default) without a fill.
class SuggestionIconButton : public ui::HoverRegion {
 public:
  SuggestionIconButton(char32_t glyph, const std::string& tooltip, std::function<void()> onTap, bool active = false,
                       std::optional<ui::AppColor> colour = std::nullopt);
  bool active() const { return active_; }

 private:
  bool active_;
};

}  // namespace qv::ai
