/*
 * Builds the cards of the suggestion panel's body. A reply card passes its own click and its
 * buttons on to the callbacks it was given, and its hover runs one animation whose value sets both
 * the buttons' opacity and the border colour. A snippet row uses its click to switch its passage
 * between cut and whole. The constructors make the widgets once; afterwards just the opacity, the
 * border and the passage's line limit change.
 */
#include "app/ai/assist/suggest/suggest_cards.h"

#include <algorithm>

#include "app/ai/platform/pieces/pieces_suggestion.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"

namespace qv::ai {

namespace {

constexpr ui::AppColor kViolet = ui::quickReply::aiViolet;
constexpr int kChipMaxWidth = 130;
constexpr std::int64_t kRaiseMs = 100;
// The option's buttons lift to full strength under the pointer.
constexpr double kRestingOpacity = 0.55;

// {1, 3} gives "1, 3"; an empty list gives an empty string.
std::string joined(const std::vector<int>& numbers) {
  std::string out;
  for (int n : numbers) out += (out.empty() ? "" : ", ") + std::to_string(n);
  return out;
}

}  // namespace

Gtk::Label* suggestionText(const std::string& text, double px, int weight, const std::string& colourClass, int lines) {
  auto* label = ui::makeText(text, px, weight, colourClass);
  label->set_line_wrap(true);
  // A word too long for the line, such as a link, is broken inside instead of widening the label.
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_xalign(0);
  // GTK heeds the line count just for a label that wraps and ellipsizes, so the two calls belong
  // together.
  if (lines > 0) {
    label->set_lines(lines);
    label->set_ellipsize(Pango::ELLIPSIZE_END);
  }
  return label;
}

std::string suggestionSourcesText(const std::vector<int>& sources, const std::vector<KnowledgeSnippet>& knowledge) {
  std::string out;
  // Keeps the order of citing: sources 2 and 5 with only snippet 2 known give its title after "2.
  // " and the fallback after "5. ". A number cited twice gets two lines.
  for (int n : sources) {
    const auto found = std::find_if(knowledge.begin(), knowledge.end(), [n](const auto& s) { return s.no == n; });
    if (!out.empty()) out += "\n";
    out += std::to_string(n) + ". " + (found != knowledge.end() ? found->title : "Tài liệu");
  }
  return out;
}

// The card's click and the edit button share onUse, so it is copied for both; onSendNow has one
// user and is moved.
ReplyOptionCard::ReplyOptionCard(int number, const ReplyOption& option, const std::string& sourcesText,
                                 std::function<void()> onUse, std::function<void()> onSendNow)
    : ui::HoverRegion(option.text, AccessibleRole::pushButton, onUse), raise_(*this, [this] { paintRaise(); }) {
  set_app_paintable(true);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  column->set_margin_start(10);
  column->set_margin_end(6);
  column->set_margin_top(8);
  column->set_margin_bottom(8);

  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* chip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette&) { return ui::BoxDecoration{kViolet.withOpacity(0.12), ui::status::clear, 0, 6}; },
      ui::Padding{7, 2, 7, 2});
  // The chip's text is the server's own label, shown as it came.
  chip->content().pack_start(*ui::makeColouredText(std::to_string(number) + " · " + option.label, 11.5, 600, kViolet, true),
                             true, true);
  // The label can be of any length; the limit keeps a long one from taking the buttons' room.
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  limit->setMaxWidth(kChipMaxWidth);
  limit->add(*chip);
  limit->set_valign(Gtk::ALIGN_CENTER);
  top->pack_start(*limit, false, false);
  // The empty box takes the spare width and so pushes the buttons to the right edge.
  top->pack_start(*Gtk::make_managed<Gtk::Box>(), true, true);
  actions_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
  actions_->pack_start(*Gtk::make_managed<SuggestionIconButton>(
                           ui::glyph::edit, core::translateText("Điền vào ô soạn để sửa"), onUse),
                       false, false);
  actions_->pack_start(*Gtk::make_managed<SuggestionIconButton>(ui::glyph::send, core::translateText("Gửi ngay"),
                                                                std::move(onSendNow), false, kViolet),
                       false, false);
  actions_->set_opacity(kRestingOpacity);
  top->pack_start(*actions_, false, false);
  column->pack_start(*top, false, false);

  // 0 lines leave the reply uncut, so it can be read whole before a button is used.
  auto* text = suggestionText(option.text, 13, 400, "qv-fg-text", 0);
  ui::setLineHeight(*text, 1.4);
  text->set_margin_end(4);
  column->pack_start(*text, false, false);

  if (!option.sources.empty() || !option.why.empty()) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    if (!option.sources.empty()) {
      auto* cited = Gtk::make_managed<Gtk::EventBox>();
      // Without a visible window the event box carries the tooltip but paints no background over
      // the card.
      cited->set_visible_window(false);
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
      row->pack_start(*ui::makeColouredIcon(ui::glyph::knowledge, 12, kViolet), false, false);
      row->pack_start(*ui::makeColouredText(core::translateText("Nguồn {join}", {{"join", joined(option.sources)}}),
                                            11.5, 500, kViolet, false),
                      false, false);
      cited->add(*row);
      cited->set_tooltip_text("Dựa trên kho tri thức:\n" + sourcesText);
      cited->set_valign(Gtk::ALIGN_START);
      line->pack_start(*cited, false, false);
    }
    if (!option.why.empty()) {
      line->pack_start(*suggestionText(option.why, 11.5, 400, "qv-fg-muted", 2), true, true);
    }
    column->pack_start(*line, false, false);
  }
  add(*column);
  setOnHoverChanged([this](bool on) { raise_.animateTo(on ? 1 : 0, kRaiseMs, ui::Curve::easeOut()); });
}

void ReplyOptionCard::paintRaise() {
  // Halfway through the run the opacity is 0.55 + 0.45 × 0.5 = 0.775, and at the end 1.
  if (actions_) actions_->set_opacity(kRestingOpacity + (1 - kRestingOpacity) * raise_.value());
  // The border takes its colour from raise_ in on_draw, so each step needs a repaint too.
  queue_draw();
}

bool ReplyOptionCard::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& p = ui::AppPalette::of(*this);
  const double w = get_allocated_width(), h = get_allocated_height();
  // The half pixel puts the middle of the 1 px border on pixel centres: it stays sharp and inside
  // the allocation.
  ui::roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 10);
  ui::setSource(cr, p.surface);
  cr->fill_preserve();
  ui::setSource(cr, p.border.mix(kViolet.withOpacity(0.6), raise_.value()));
  cr->set_line_width(1);
  cr->stroke();
  // Comes last, so that the children are drawn over the surface and not under it.
  return ui::HoverRegion::on_draw(cr);
}

KnowledgeSnippetRow::KnowledgeSnippetRow(const KnowledgeSnippet& snippet,
                                         std::function<void(const std::string&)> onInsert)
    : ui::HoverRegion(snippet.title, AccessibleRole::pushButton, [this] { toggle(); }) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_margin_top(5);
  row->set_margin_bottom(5);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  Gtk::Label* title = suggestionText(snippet.title, 12.5, 500, "qv-fg-text", 2);
  row->pack_start(*besideFirstLine(*Gtk::make_managed<SourceNumberBadge>(snippet.no), *title), false, false);
  texts->pack_start(*title, false, false);
  if (!snippet.snippet.empty()) {
    passage_ = suggestionText(snippet.snippet, 11.5, 400, "qv-fg-muted", 4);
    texts->pack_start(*passage_, false, false);
  }
  row->pack_start(*texts, true, true);
  if (!snippet.snippet.empty()) {
    // Inserts the full passage even while the row shows four lines of it. The text is copied into
    // the callback, which therefore does not depend on the snippet's lifetime.
    auto* insert = Gtk::make_managed<SuggestionIconButton>(
        ui::glyph::add, core::translateText("Chèn đoạn này vào ô soạn"),
        [onInsert = std::move(onInsert), text = snippet.snippet] { onInsert(text); });
    insert->set_valign(Gtk::ALIGN_START);
    row->pack_start(*insert, false, false);
  }
  add(*row);
}

void KnowledgeSnippetRow::toggle() {
  expanded_ = !expanded_;
  // A row without a passage still flips expanded_, though nothing on screen changes.
  if (!passage_) return;
  // Both settings change together: -1 lifts the line limit, and without ellipsizing the label asks
  // for the height of its whole text.
  passage_->set_lines(expanded_ ? -1 : 4);
  passage_->set_ellipsize(expanded_ ? Pango::ELLIPSIZE_NONE : Pango::ELLIPSIZE_END);
}

}  // namespace qv::ai
