#include "app/ai/platform/pieces/pieces_message.h"

#include <glibmm/markup.h>

#include <cmath>

#include "app/ai/platform/pieces/pieces_ai_text.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_delayed_tooltip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {

namespace {

constexpr std::int64_t kSavedTooltipDelayMs = 400;
constexpr double kFactPx = 12.5;

class SavedMark : public Gtk::DrawingArea {
 public:
  SavedMark() {
    // Leaves room for the shadow on both sides of the circle, so the outermost ring is not cut
    // off.
    const int side = SavedOnDeviceBadge::kCircle + 2 * SavedOnDeviceBadge::kShadow;
    set_size_request(side, side);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double r = SavedOnDeviceBadge::kCircle / 2.0;
    const double c = get_allocated_width() / 2.0;
    // A soft shadow: rings of falling strength, 3 px out.
    for (int i = SavedOnDeviceBadge::kShadow; i >= 1; --i) {
      cr->arc(c, c, r + i, 0, 2 * M_PI);
      ui::setSource(cr, ui::status::black.withOpacity(0.25 / (SavedOnDeviceBadge::kShadow + 1) *
                                                      (SavedOnDeviceBadge::kShadow + 1 - i)));
      cr->fill();
    }
    cr->arc(c, c, r, 0, 2 * M_PI);
    ui::setSource(cr, ui::status::white);
    cr->fill();
    // Drawn over the white disc and 1.5 px smaller, which leaves a white rim around the green.
    cr->arc(c, c, r - 1.5, 0, 2 * M_PI);
    ui::setSource(cr, ui::status::success);
    cr->fill();
    ui::drawCentredIcon(*this, cr, ui::glyph::check, c, c, 0.62 * SavedOnDeviceBadge::kCircle, ui::status::white);
    return true;
  }
};

}  // namespace

SavedOnDeviceBadge::SavedOnDeviceBadge() {
  set_visible_window(false);
  // Puts the event window in front of the mark, so hovering reaches the badge and its tooltip.
  set_above_child(true);
  add(*Gtk::make_managed<SavedMark>());
  set_halign(Gtk::ALIGN_END);
  set_valign(Gtk::ALIGN_END);
  set_margin_end(kSavedBadgeInset);
  set_margin_bottom(kSavedBadgeInset);
  ui::setDelayedTooltip(*this, core::translateText("Đã lưu trên máy"), kSavedTooltipDelayMs);
  setAccessibleName(*this, core::translateText("Đã lưu trên máy"));
}

StickerFallback::StickerFallback() : Gtk::Label("😊 Sticker") {
  ui::setFont(*this, 14, 400);
  get_style_context()->add_class("qv-fg-muted");
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  set_justify(Gtk::JUSTIFY_CENTER);
}

CardFactLine::CardFactLine(CardFact fact) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8), fact_(std::move(fact)) {
  const ui::AppPalette& p = ui::AppPalette::of(*this);
  set_margin_bottom(5);
  // The glyph stands centred on the text's first line, however many lines follow.
  auto* glyph = ui::makeColouredIcon(fact_.glyph, 12, p.muted.withOpacity(0.7));
  auto* slot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  slot->set_valign(Gtk::ALIGN_START);
  slot->set_center_widget(*glyph);
  pack_start(*slot, false, false);
  text_ = ui::makeColouredText("", kFactPx, 400, p.text, false);
  text_->set_line_wrap(true);
  text_->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  text_->set_xalign(0);
  std::string markup;
  if (!fact_.label.empty()) {
    // Label and value are escaped separately because set_markup would reject a bare "&" or "<" in
    // them. The colon is added here, so a fact without a label shows its value alone.
    markup = "<span foreground=\"" + p.muted.hex() + "\">" + Glib::Markup::escape_text(fact_.label + ": ") + "</span>";
  }
  const ui::AppColor valueColour = fact_.valueColour.value_or(p.text);
  markup += "<span foreground=\"" + valueColour.hex() + "\" weight=\"" + (fact_.emphasised ? "500" : "normal") +
            "\">" + Glib::Markup::escape_text(fact_.value) + "</span>";
  text_->set_markup(markup);
  ui::setLineHeight(*text_, 1.4);
  // Must follow the markup and the line height, since both affect the measured first line. The
  // slot takes that height and centres the glyph in it.
  slot->set_size_request(-1, ui::firstLineHeight(*text_));
  pack_start(*text_, true, true);
}

// Returns the text without markup, such as "Label: value".
std::string CardFactLine::shownText() const { return text_->get_text(); }

// The body is copied once into shared, constant storage, so the preview doesn't depend on the
// caller's string.
CardBodyPreview::CardBodyPreview(const std::string& body, const std::string& title, const ui::AppColor& colour)
    : ui::LongTextPreview(ui::LongText{title, colour, std::make_shared<const std::string>(body),
                                       [](const std::string& raw) { return aiMarkdownToHtml(raw); }}) {
  set_margin_top(4);
}

}  // namespace qv::ai
