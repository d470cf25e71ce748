// The small views of the message list's pictures and structured cards: the mark of a picture kept
// on this machine, the stand-in for a sticker that cannot be shown, one labelled fact of a card
// and the long body of a card (an AI report) cut to a preview.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_long_text.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ai {

// The green check circle, 16 px, with "Đã lưu trên máy" after the pointer rests 400 ms. Its box
// is a little larger than the circle, for the shadow: place it with kSavedBadgeInset.
class SavedOnDeviceBadge : public Gtk::EventBox {
 public:
  SavedOnDeviceBadge();
  static constexpr int kCircle = 16;
  static constexpr int kShadow = 3;  // room for the shadow on every side
};
// The badge's margins from a picture's right and bottom edges, so its circle is 6 px from them.
inline constexpr int kSavedBadgeInset = 6 - SavedOnDeviceBadge::kShadow;
// The badge is shown only on pictures drawn at least this wide.
inline constexpr int kSavedBadgeLeastWidth = 48;

// "😊 Sticker" in the muted colour, centred in its room.
class StickerFallback : public Gtk::Label {
 public:
  StickerFallback();
};

// One fact of a card as the card builder hands it over.
struct CardFact {
  char32_t glyph = 0;
  std::string label;  // may be empty: then the value stands alone
  std::string value;
  bool emphasised = false;
  std::optional<ui::AppColor> valueColour;  // none: the text colour
  bool operator==(const CardFact&) const = default;
};

// The glyph, then "label: " muted and the value, wrapping.
class CardFactLine : public Gtk::Box {
 public:
  explicit CardFactLine(CardFact fact);
  const CardFact& fact() const { return fact_; }
  // The text as shown, without its colours.
  std::string shownText() const;

 private:
  CardFact fact_;
  Gtk::Label* text_ = nullptr;
};

// The body as AI text (aiMarkdownToHtml) cut to 280 px and fading, with "Xem đầy đủ" always under
// it; the dialog's "Chép" copies the raw body.
class CardBodyPreview : public ui::LongTextPreview {
 public:
  CardBodyPreview(const std::string& body, const std::string& title, const ui::AppColor& colour);
};

}  // namespace qv::ai
