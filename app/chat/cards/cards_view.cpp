/*
 * Builds the GTK widgets of one message card. MessageCardView::build decodes the message's JSON
 * and picks a widget: call summaries and locations have their own, and other kinds are parsed into
 * a MessageCard and go through buildCard. That stacks a gradient header, a body of highlight,
 * rows, stock lines and report, and a footer with action label and time, with one accent from
 * cardToneColour running through them. Widgets are created managed, so the container they are
 * added to owns them.
 */
#include "app/chat/cards/cards_view.h"

#include <gtkmm/label.h>

#include <cmath>

#include "app/chat/cards/cards_actions.h"
#include "app/chat/cards/cards_call_summary.h"
#include "app/chat/cards/cards_frame.h"
#include "app/chat/cards/cards_location.h"
#include "app/core/core_clock_text.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"

namespace qv::cards {

using ui::AppColor;
using ui::AppPalette;

namespace {

// The frame asks for at least the minimum width, and the WidthLimit around it in buildCard is
// given the maximum.
constexpr int kCardMinWidth = 260;
constexpr int kCardMaxWidth = 400;
constexpr double kCardRadius = 12;
constexpr double kRowPx = 12.5;

// The header's gradient: the accent at the left, 18 % toward white at the right.
class HeaderBand : public Gtk::Box {
 public:
  explicit HeaderBand(AppColor colour) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10), colour_(colour) {
    set_app_paintable(true);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // The gradient spans the current width, so it is made anew on each draw and still ends at the
    // right edge after a resize.
    const double w = get_allocated_width();
    const AppColor right = colour_.mix(ui::status::white, 0.18);
    auto gradient = Cairo::LinearGradient::create(0, 0, w, 0);
    gradient->add_color_stop_rgba(0, colour_.r, colour_.g, colour_.b, colour_.a);
    gradient->add_color_stop_rgba(1, right.r, right.g, right.b, right.a);
    cr->set_source(gradient);
    cr->paint();
    // The base class draws the children, so it must run after the paint; in the other order the
    // gradient would cover the icon and texts.
    return Gtk::Box::on_draw(cr);
  }

 private:
  AppColor colour_;
};

// Packs the icon, then the title with an optional subtitle, then an optional badge chip. Only the
// text column expands, which pushes the chip to the right edge.
Gtk::Widget* buildHeader(const MessageCard& card, const AppColor& colour) {
  auto* band = Gtk::make_managed<HeaderBand>(colour);
  band->set_border_width(0);
  auto* glyph = ui::makeColouredIcon(card.glyph, 18, ui::status::white);
  glyph->set_valign(Gtk::ALIGN_CENTER);
  glyph->set_margin_start(12);
  band->pack_start(*glyph, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  texts->set_valign(Gtk::ALIGN_CENTER);
  texts->set_margin_top(10);
  texts->set_margin_bottom(10);
  texts->pack_start(*wrappingLabel(ui::makeColouredText(card.title, 13.5, 500, ui::status::white, false), 2), false, false);
  if (card.subtitle && !card.subtitle->empty()) {
    auto* subtitle = ui::makeColouredText(*card.subtitle, 11.5, 400, ui::status::white.withOpacity(0.88), true);
    subtitle->set_xalign(0);
    texts->pack_start(*subtitle, false, false);
  }
  band->pack_start(*texts, true, true);
  if (card.badge && !card.badge->empty()) {
    auto* chip = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [](const AppPalette&) {
          // The chip is nearly white in any palette and its text takes the card's accent, so it
          // stands out from the coloured band.
          return ui::BoxDecoration{ui::status::white.withOpacity(0.92), ui::status::clear, 0, 9};
        },
        ui::Padding{8, 2, 8, 2});
    chip->content().pack_start(*ui::makeColouredText(*card.badge, 11, 600, colour, true), false, false);
    chip->set_valign(Gtk::ALIGN_CENTER);
    band->pack_start(*chip, false, false);
  }
  band->set_margin_end(0);
  // The right margin goes to whichever child is last: the chip if there is a badge, else the text
  // column. The icon and texts are always packed, so back() has a child to return.
  if (auto* last = band->get_children().back()) last->set_margin_end(12);
  return band;
}

Gtk::Widget* buildItems(const std::vector<CardItem>& items, const AppPalette& p) {
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  list->set_margin_top(4);
  // With 8 items, 5 lines are built and the closing line counts the other 3; with exactly 5 there
  // is no closing line.
  const std::size_t shown = std::min(items.size(), kShownCardItems);
  for (std::size_t i = 0; i < shown; ++i) {
    const CardItem& item = items[i];
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* name = ui::makeColouredText(item.name, kRowPx, 400, p.text, true);
    name->set_xalign(0);
    line->pack_start(*name, true, true);
    // A line without a tone, such as one with a stock delta of 0, uses the normal text colour. The
    // name takes the spare width, so the quantities line up at the right.
    line->pack_start(*ui::makeColouredText(item.text, kRowPx, 500, item.colour ? cardToneColour(*item.colour) : p.text,
                                           false),
                     false, false);
    list->pack_start(*line, false, false);
  }
  if (items.size() > kShownCardItems) {
    auto* more = ui::makeColouredText(
        ui::translateText("… {p} dòng khác", {{"p", std::to_string(items.size() - kShownCardItems)}}), 12, 400, p.muted,
        true);
    more->set_xalign(0);
    list->pack_start(*more, false, false);
  }
  return list;
}

// Shows the action's label but handles no click itself; buildCard makes the whole card the click
// target.
Gtk::Widget* buildFooter(const MessageCard& card, const AppColor& colour, const store::MessageRow& message,
                         const AppPalette& p) {
  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* hairline = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [](const AppPalette& palette) {
    return ui::BoxDecoration{palette.border.withOpacity(0.7), ui::status::clear, 0, 0};
  });
  hairline->set_size_request(-1, 1);
  footer->pack_start(*hairline, false, false);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  row->set_margin_start(12);
  row->set_margin_end(12);
  row->set_margin_top(8);
  row->set_margin_bottom(8);
  if (card.action) {
    auto* label = ui::makeColouredText(card.action->label, 12.5, 500, colour, true);
    label->set_xalign(0);
    row->pack_start(*label, true, true);
    row->pack_start(*ui::makeColouredIcon(ui::glyph::chevronRight, 16, colour), false, false);
  } else {
    // An empty box that expands takes the label's place, so the time stays at the right edge on
    // cards without an action.
    row->pack_start(*Gtk::make_managed<Gtk::Box>(), true, true);
  }
  auto* time = ui::makeColouredText(core::clockText(message.createdAt), 11, 400, p.muted, false);
  time->set_margin_start(8);
  row->pack_start(*time, false, false);
  footer->pack_start(*row, false, false);
  return footer;
}

}  // namespace

// The one place where tones become colours. A new CardTone needs a case here, or it falls through
// to slate.
AppColor cardToneColour(CardTone tone) {
  switch (tone) {
    case CardTone::orange: return ui::fixed::cardOrange;
    case CardTone::blue: return ui::fixed::cardBlue;
    case CardTone::green: return ui::fixed::cardGreen;
    case CardTone::purple: return ui::fixed::cardPurple;
    case CardTone::slate: return ui::fixed::cardSlate;
    case CardTone::red: return ui::fixed::cardRed;
    case CardTone::indigo: return ui::fixed::cardIndigo;
    case CardTone::teal: return ui::fixed::cardTeal;
  }
  return ui::fixed::cardSlate;
}

// A row without a tone passes on no colour, and not slate, so the fact line can tell the two
// apart.
ai::CardFact cardFactOf(const CardRow& row) {
  return ai::CardFact{row.glyph, row.label, row.value, row.emphasised,
                      row.colour ? std::optional(cardToneColour(*row.colour)) : std::nullopt};
}

MessageCardView::MessageCardView(store::MessageRow message, bool own) : message_(std::move(message)), own_(own) {}

Gtk::Widget* MessageCardView::build() {
  // A missing or unreadable extra becomes an empty map, which matches neither special kind and
  // ends as the plain notification card with the message body.
  const CardMap map = decodeCardJson(message_.extra).value_or(CardMap{});
  // The raw value decides, as the server wrote it.
  const auto kind = map.find("card");
  // Compares the JSON value itself, so only this exact string matches; parseMessageCard, by
  // contrast, trims the kind first.
  if (kind != map.end() && kind->second == Json("call_summary")) {
    // shown_ describes the generic card only, so it is cleared before a special widget is
    // returned; otherwise it would keep the card of an earlier build.
    shown_.reset();
    return Gtk::make_managed<CallSummaryCard>(message_, map, watch(callRecordingOpenerProvider));
  }
  if (kind != map.end() && kind->second == Json("location")) {
    shown_.reset();
    return Gtk::make_managed<LocationCard>(message_, map, own_);
  }
  // Stored before building because buildCard takes it by reference. A message without a body is
  // parsed as empty text.
  shown_ = parseMessageCard(map, message_.body.value_or(""));
  return buildCard(*shown_);
}

Gtk::Widget* MessageCardView::buildCard(const MessageCard& card) {
  const AppPalette& p = AppPalette::of(*this);
  const AppColor colour = cardToneColour(card.colour);
  // The frame's colours come from the palette handed to the function, while the text colours below
  // use the palette read at build time.
  auto* frame = Gtk::make_managed<CardFrame>([](const AppPalette& palette) {
    return ui::BoxDecoration{palette.surface, palette.border, 1, kCardRadius};
  });
  frame->set_size_request(kCardMinWidth, -1);
  frame->pack_start(*buildHeader(card, colour), false, false);

  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->set_margin_start(12);
  body->set_margin_end(12);
  body->set_margin_top(10);
  body->set_margin_bottom(6);
  if (card.highlight && !card.highlight->empty()) {
    auto* box = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 0,
        [colour](const AppPalette&) { return ui::BoxDecoration{colour.withOpacity(0.08), ui::status::clear, 0, 8}; },
        ui::Padding{10, 7, 10, 7});
    box->content().pack_start(*wrappingLabel(ui::makeColouredText(*card.highlight, 13, 500, p.text, false), 3), false,
                              false);
    box->set_margin_bottom(8);
    body->pack_start(*box, false, false);
  }
  for (const CardRow& row : card.rows) {
    body->pack_start(*Gtk::make_managed<ai::CardFactLine>(cardFactOf(row)), false, false);
  }
  if (!card.items.empty()) body->pack_start(*buildItems(card.items, p), false, false);
  if (card.markdown) {
    body->pack_start(*Gtk::make_managed<ai::CardBodyPreview>(*card.markdown, card.title, colour), false, false);
  }
  frame->pack_start(*body, false, false);
  frame->pack_start(*buildFooter(card, colour, message_, p), false, false);

  Gtk::Widget* shown = frame;
  if (card.action) {
    // The handler can run long after this call, when shown_ may hold another card, so it captures
    // its own copy of the action and no reference into the card.
    const CardAction action = *card.action;
    // Only cards with an action are wrapped, so the others get no push button role and no click
    // handler. The frame is added to the region, and the region replaces it as the widget to show.
    auto* region = Gtk::make_managed<ui::HoverRegion>(action.label, AccessibleRole::pushButton, [this, action] {
      runCardAction(*this, action);
    });
    region->add(*frame);
    shown = region;
  }
  // The limit goes outermost, so it bounds the card in the same way with or without the click
  // region.
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  limit->setMaxWidth(kCardMaxWidth);
  limit->add(*shown);
  return limit;
}

}  // namespace qv::cards
