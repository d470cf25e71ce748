/*
 * Draws a block of buttons as GTK widgets. CtaPreview picks the buttons to show and the container
 * that places them, then makes one CtaButtonView for each; that view lays out the icon and label
 * as children and paints the fill and border behind them itself. Size, shape and style arrive as
 * strings, and a value that is not recognised falls back to a default look.
 */
#include "app/editor/blocks/editor_blocks_cta_preview.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <algorithm>

#include "app/core/core_translate.h"
#include "app/editor/html/editor_html_style.h"
#include "app/ui_kit/ui_kit_flex_row.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"

namespace qv::editor {
namespace {

struct ButtonMetrics {
  int across, down;
  double text;
};

ButtonMetrics metricsOf(const std::string& size) {
  if (size == "lg") return {22, 12, 15};
  if (size == "sm") return {13, 6, 12};
  return {18, 9, 13.5};
}

double radiusOf(const std::string& shape) {
  // 999 is only a ceiling: on_draw caps the radius at half the height, so a pill 40 px high is
  // drawn with a radius of 20, while the default stays at 10.
  if (shape == "pill") return 999;
  if (shape == "square") return 4;
  return 10;
}

void colourLabel(Gtk::Label& label, const ui::AppColor& colour) {
  auto css = Gtk::CssProvider::create();
  css->load_from_data("label { color: " + colour.css() + "; }");
  label.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

std::string upperLabel(const std::string& label) {
  const std::string trimmed = trimText(label);
  if (trimmed.empty()) return "…";
  // Glib::ustring works on characters and not on bytes, so accented letters are raised too.
  return Glib::ustring(trimmed).uppercase();
}

class CtaButtonView : public Gtk::EventBox {
 public:
  CtaButtonView(const CtaButton& button, const CtaBlock& block) : block_(block) {
    set_visible_window(false);
    colour_ = parseCtaColour(ctaButtonColour(button));
    const ButtonMetrics metrics = metricsOf(block.size);
    // A solid button is filled with its own colour, so its content is white; the other styles have
    // a light fill and carry the colour in the content.
    const ui::AppColor content = block.style == "solid" ? ui::status::white : colour_;
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 7);
    line->set_margin_start(metrics.across);
    line->set_margin_end(metrics.across);
    line->set_margin_top(metrics.down);
    line->set_margin_bottom(metrics.down);
    // A stretched button can be wider than its content, so icon and label are centred together as
    // one line.
    if (block.align == "stretch") line->set_halign(Gtk::ALIGN_CENTER);
    Gtk::Label* glyph = ui::makeIcon(richIconGlyph(ctaKindGlyph(button.kind)), metrics.text + 3);
    colourLabel(*glyph, content);
    line->pack_start(*glyph, Gtk::PACK_SHRINK);
    Gtk::Label* text = ui::makeText(upperLabel(button.label), metrics.text, 700);
    ui::setFont(*text, metrics.text, 700, nullptr, 0.3);
    text->set_line_wrap(false);
    text->set_single_line_mode(true);
    ui::setLineHeight(*text, 1.2);
    colourLabel(*text, content);
    line->pack_start(*text, Gtk::PACK_SHRINK);
    add(*line);
    const std::vector<CtaButton> valid = block.validButtons();
    // The button is looked up by value, so two equal buttons share one verdict. Dimming shows only
    // with showAll, as the other mode passes in valid buttons alone.
    if (std::find(valid.begin(), valid.end(), button) == valid.end()) set_opacity(0.45);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height();
    const double radius = std::min(radiusOf(block_.shape), h / 2);
    // The path lies 1 px inside the allocation, half the 2 px stroke, so the outer half of the
    // border is not cut off.
    ui::roundedRect(cr, 1, 1, w - 2, h - 2, radius);
    if (block_.style == "outline") {
      ui::setSource(cr, ui::status::white);
    } else if (block_.style == "soft") {
      ui::setSource(cr, colour_.withOpacity(0.1));
    } else {
      ui::setSource(cr, colour_);
    }
    // Keeps the path for the stroke; a plain fill would clear it and leave no border.
    cr->fill_preserve();
    ui::setSource(cr, colour_);
    cr->set_line_width(2);
    cr->stroke();
    // The base class draws the children, so it comes last to put icon and label over the fill.
    return Gtk::EventBox::on_draw(cr);
  }

 private:
  // A copy, because on_draw runs long after the constructor's reference may have ended.
  CtaBlock block_;
  ui::AppColor colour_;
};

}  // namespace

RichIcon ctaKindGlyph(const std::string& kind) {
  if (kind == "call") return RichIcon::phone;
  if (kind == "zalo" || kind == "messenger") return RichIcon::chat;
  if (kind == "register") return RichIcon::check;
  if (kind == "email") return RichIcon::mail;
  return RichIcon::external;
}

CtaPreview::CtaPreview(const CtaBlock& block, bool showAll) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("cta-block");
  // With showAll the list is empty only when the block has no buttons; without it, also when none
  // of them is valid.
  const std::vector<CtaButton> buttons = showAll ? block.buttons : block.validButtons();
  if (buttons.empty()) {
    Gtk::Label* none = ui::makeText(core::translateText("Chưa có nút"), 12.5);
    colourLabel(*none, ui::richBlock::noButtons);
    pack_start(*none, Gtk::PACK_SHRINK);
    return;
  }
  if (block.align == "stretch") {
    auto* row = Gtk::make_managed<ui::FlexRow>(10);
    for (const CtaButton& button : buttons) row->append(*Gtk::make_managed<CtaButtonView>(button, block), 1);
    pack_start(*row, Gtk::PACK_SHRINK);
    show_all_children();
    return;
  }
  auto* row = Gtk::make_managed<ui::WrapRow>(10, 8);
  for (const CtaButton& button : buttons) row->add(*Gtk::make_managed<CtaButtonView>(button, block));
  row->set_halign(block.align == "left"    ? Gtk::ALIGN_START
                  : block.align == "right" ? Gtk::ALIGN_END
                                           : Gtk::ALIGN_CENTER);
  pack_start(*row, Gtk::PACK_SHRINK);
  show_all_children();
}

}  // namespace qv::editor
