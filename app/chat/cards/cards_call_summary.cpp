/*
 * Draws the card of a finished or failed call from a summary read once out of the message. The
 * constructor reads the summary, stacks header, optional preview and footer in a frame, then wraps
 * the frame in a press region if the card can be opened. That same condition decides whether the
 * footer offers a replay. A press hands the recording's id to the opener given at construction.
 */
#include "app/chat/cards/cards_call_summary.h"

#include <glibmm/markup.h>
#include <gtkmm/label.h>

#include "app/chat/cards/cards_frame.h"
#include "app/core/core_clock_text.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/clock/platform_clock.h"

namespace qv::cards {

using ui::AppColor;
using ui::translateText;
using ui::AppPalette;
namespace fixed = ui::fixed;

// Null until an opener is supplied.
const StateHolder<std::shared_ptr<const CallRecordingOpener>> callRecordingOpenerProvider{"callRecordingOpenerProvider",
                                                                                         nullptr};

namespace {

// The minimum is requested by the frame and the maximum is set by the outer width limit, so the
// card's width is meant to stay between 260 and 360.
constexpr int kMinWidth = 260;
constexpr int kMaxWidth = 360;
constexpr double kRadius = 12;
constexpr int kInset = 12;

// How strong a coloured fill is behind its own colour's text or glyph.
constexpr double kTintOpacity = 0.14;

struct ChipLook {
  AppColor text, fill;
};

// Coloured badges use one colour twice, full for the text and weakened by kTintOpacity for the
// fill.
ChipLook chipLook(CallSummaryBadge badge, const AppPalette& p) {
  auto tinted = [](const AppColor& colour) { return ChipLook{colour, colour.withOpacity(kTintOpacity)}; };
  switch (badge) {
    case CallSummaryBadge::failed: return tinted(fixed::callChipFailed);
    case CallSummaryBadge::restricted: return tinted(fixed::callChipRestricted);
    case CallSummaryBadge::todos: return tinted(fixed::callChipTodos);
    // A plain badge leaves the switch for the muted, unfilled look below. With no default case, a
    // compiler can warn when a new badge is not handled.
    case CallSummaryBadge::plain: break;
  }
  return {p.muted, ui::status::clear};
}

Gtk::Widget* buildHeader(const CallSummary& s, const AppPalette& p) {
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  header->set_margin_start(kInset);
  header->set_margin_end(kInset);
  header->set_margin_top(kInset);
  header->set_margin_bottom(10);
  // Failure turns both the tile's tint and its glyph from indigo to red; the two conditions must
  // stay in step.
  const AppColor tint = (s.failed ? fixed::callCardRed : fixed::callCardIndigo).withOpacity(kTintOpacity);
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [tint](const AppPalette&) { return ui::BoxDecoration{tint, ui::status::clear, 0, 10}; });
  tile->set_size_request(36, 36);
  tile->set_valign(Gtk::ALIGN_START);
  auto* glyph = ui::makeColouredIcon(ui::glyph::videoCall, 18, s.failed ? fixed::callCardRed : fixed::callCardIndigo);
  // The 18 px glyph gets the tile's full 36 px box, so it sits in the middle without margins of
  // its own.
  glyph->set_size_request(36, 36);
  tile->content().pack_start(*glyph, false, false);
  header->pack_start(*tile, false, false);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_valign(Gtk::ALIGN_CENTER);
  // The colours go into the markup: a colour of the whole label would win over them.
  auto* title = wrappingLabel(Gtk::make_managed<Gtk::Label>(), 2);
  ui::setFont(*title, 13.5, 600);
  // Each text is escaped before it joins the markup; an unescaped "&" or "<" would make the markup
  // invalid and lose the title.
  std::string markup =
      "<span foreground=\"" + p.text.hex() + "\">" + Glib::Markup::escape_text(translateText("Biên bản cuộc gọi")) + "</span>";
  // With a start text of "09:30" the untranslated title reads "Biên bản cuộc gọi  ·  09:30". Only
  // the start is indigo, and the separator lies outside both spans, so it keeps the label's own
  // colour.
  if (!s.start.empty()) {
    markup += Glib::Markup::escape_text("  ·  ") + "<span foreground=\"" + fixed::callCardIndigo.hex() + "\">" +
              Glib::Markup::escape_text(s.start) + "</span>";
  }
  title->set_markup(markup);
  texts->pack_start(*title, false, false);
  if (!s.meta.empty()) {
    auto* meta = ui::makeColouredText(s.meta, 12, 400, p.muted, true);
    meta->set_xalign(0);
    texts->pack_start(*meta, false, false);
  }
  header->pack_start(*texts, true, true);
  return header;
}

// The dividing rule is part of the preview, so a card without preview text has neither.
Gtk::Widget* buildPreview(const std::string& preview, const AppPalette& p) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* rule = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [](const AppPalette& palette) {
    return ui::BoxDecoration{palette.border.withOpacity(0.6), ui::status::clear, 0, 0};
  });
  // A width of -1 leaves the natural width in force; only the 1 px height is requested.
  rule->set_size_request(-1, 1);
  box->pack_start(*rule, false, false);
  auto* text = wrappingLabel(ui::makeColouredText(preview, 12.5, 400, p.text, false), 8);
  text->set_margin_start(kInset);
  text->set_margin_end(kInset);
  text->set_margin_top(9);
  text->set_margin_bottom(10);
  box->pack_start(*text, false, false);
  return box;
}

// opens must match whether the card reacts to a press, since it alone adds the replay text and its
// chevron.
Gtk::Widget* buildFooter(const CallSummary& s, std::int64_t messageAt, bool opens, const AppPalette& p) {
  auto* footer = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 6,
      [](const AppPalette& palette) { return ui::BoxDecoration{palette.panel, ui::status::clear, 0, 0}; },
      ui::Padding{kInset, 8, kInset, 8});
  const ChipLook look = chipLook(s.badge, p);
  // A plain badge has no visible fill, so it also drops the chip's padding and the heavier weight;
  // its text then lines up with the footer's inset.
  const bool filled = s.badge != CallSummaryBadge::plain;
  auto* chip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [fill = look.fill](const AppPalette&) { return ui::BoxDecoration{fill, ui::status::clear, 0, 8}; },
      filled ? ui::Padding{8, 2, 8, 2} : ui::Padding{});
  chip->set_valign(Gtk::ALIGN_CENTER);
  chip->content().pack_start(*ui::makeColouredText(s.badgeText, 11, filled ? 600 : 400, look.text, true), false, false);
  footer->content().pack_start(*chip, false, false);
  // An empty expanding box takes the spare width and pushes the time and the replay text to the
  // far end.
  footer->content().pack_start(*Gtk::make_managed<Gtk::Box>(), true, true);
  // This is the time of the message, while the header shows the start text from the summary; the
  // two can differ.
  footer->content().pack_start(*ui::makeColouredText(core::clockText(messageAt), 11, 400, p.muted, false), false,
                               false);
  if (opens) {
    auto* review = ui::makeColouredText(translateText("Xem lại"), 12.5, 700, fixed::callCardIndigo, false);
    review->set_margin_start(6);
    footer->content().pack_start(*review, false, false);
    footer->content().pack_start(*ui::makeColouredIcon(ui::glyph::chevronRight, 16, fixed::callCardIndigo), false,
                                 false);
  }
  return footer;
}

}  // namespace

CallSummaryCard::CallSummaryCard(const store::MessageRow& message, const CardMap& card,
                                 std::shared_ptr<const CallRecordingOpener> opener)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      summary_(readCallSummary(card, message.body.value_or(""), message.createdAt, qv::nowMillis())),
      opener_(std::move(opener)) {
  // Text colours taken from p are fixed when the card is made, whereas the painted boxes receive a
  // palette each time their decoration is asked for.
  const AppPalette& p = AppPalette::of(*this);
  auto* frame = Gtk::make_managed<CardFrame>([](const AppPalette& palette) {
    return ui::BoxDecoration{palette.surface, palette.border, 1, kRadius};
  });
  frame->set_size_request(kMinWidth, -1);
  frame->pack_start(*buildHeader(summary_, p), false, false);
  if (!summary_.preview.empty()) frame->pack_start(*buildPreview(summary_.preview, p), false, false);
  frame->pack_start(*buildFooter(summary_, message.createdAt, tappable(), p), false, false);

  Gtk::Widget* shown = frame;
  // A card that can't be opened is shown as the bare frame, without a button role or hover region.
  if (tappable()) {
    // The region's callback keeps its own copy of the id but reaches the opener through this, so
    // it relies on the card outliving the region it contains.
    const std::string recording = summary_.recordingId;
    auto* region = Gtk::make_managed<ui::HoverRegion>(translateText("Xem lại"), AccessibleRole::pushButton,
                                                      [this, recording] { (*opener_)(*this, recording); });
    region->add(*frame);
    shown = region;
  }
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  limit->setMaxWidth(kMaxWidth);
  limit->add(*shown);
  pack_start(*limit, false, false);
  // GTK 3 widgets start hidden, so the finished tree is shown in one call after everything is
  // packed.
  show_all();
}

}  // namespace qv::cards
