/*
 * Builds the rows of criteria and replaces all of them whenever the open row or the report
 * changes. A tap goes through toggle, which sets openKey_, to rebuild, which calls buildRow once
 * for each criterion. While the rows are built, shownOpenKey_ still names the row that was open
 * before, so each new SeoCriterionBox knows the look it starts from; it may be brought up to date
 * only afterwards. The frame's animation also turns the chevron, which reads its angle from the
 * frame.
 */
#include "app/editor/blocks/editor_blocks_seo_criteria.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <algorithm>

#include "app/editor/tools/editor_rich_icons.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_seo_widgets.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::editor {
namespace {

// A full score of zero gives a share of 0 instead of a division by zero. The cast comes before the
// division, so 3 of 10 gives 0.3, not the 0 of whole numbers.
double shareOf(const SeoCriterion& criterion) {
  return criterion.max > 0 ? static_cast<double>(criterion.score) / criterion.max : 0.0;
}

Gtk::Widget* scoreBar(double share, ui::AppColor colour, ui::AppColor track) {
  auto* bar = Gtk::make_managed<Gtk::EventBox>();
  bar->set_visible_window(false);
  bar->set_size_request(54, 4);
  bar->signal_draw().connect([bar, share, colour, track](const Cairo::RefPtr<Cairo::Context>& cr) {
    const double w = bar->get_allocated_width();
    ui::roundedRect(cr, 0, 0, w, 4, 3);
    ui::setSource(cr, track);
    cr->fill();
    // A share of 0 draws the track alone. The clamp keeps a score above its maximum inside the
    // track: 12 of 10 fills the full width, while 5 of 10 on 54 px fills 27.
    if (share > 0) {
      ui::roundedRect(cr, 0, 0, w * std::clamp(share, 0.0, 1.0), 4, 3);
      ui::setSource(cr, colour);
      cr->fill();
    }
    return true;
  });
  return bar;
}

}  // namespace

std::optional<std::string> initialOpenCriterion(const std::vector<SeoCriterion>& criteria) {
  const SeoCriterion* lowest = nullptr;
  for (const SeoCriterion& criterion : criteria) {
    // A full score leaves the criterion out, and so does 0 of 0. With 10/10, 6/10, 3/5 and 9/10,
    // the first is skipped, 6/10 is taken at 0.6, 3/5 only equals it, and 9/10 is higher, so the
    // second stays open.
    if (criterion.score >= criterion.max) continue;
    // Strictly lower only: an equal share keeps the earlier criterion.
    if (lowest == nullptr || shareOf(criterion) < shareOf(*lowest)) lowest = &criterion;
  }
  // With no criterion below its full score, or none at all, every row starts closed.
  if (lowest == nullptr) return std::nullopt;
  return lowest->key;
}

SeoCriterionBox::SeoCriterionBox(ui::AppColor closedBorder, ui::AppColor openBorder, ui::AppColor openFill, bool open,
                                 bool wasOpen)
    : closedBorder_(closedBorder), openBorder_(openBorder), openFill_(openFill), ease_(*this, [this] { queue_draw(); }) {
  set_visible_window(false);
  // The animation is first set to the old state and only then run to the new one. A row that was
  // open and is now closed starts at 1 and eases to 0; a row whose state did not change stands
  // still.
  ease_.set(wasOpen ? 1 : 0);
  if (open != wasOpen) ease_.animateTo(open ? 1 : 0, kSeoRowEaseMs, ui::Curve::easeOut());
}

// At both ends the exact colour is returned; the two are mixed only while the frame moves.
ui::AppColor SeoCriterionBox::shownBorder() const {
  const double t = ease_.value();
  if (t <= 0) return closedBorder_;
  if (t >= 1) return openBorder_;
  return closedBorder_.mix(openBorder_, t);
}

ui::AppColor SeoCriterionBox::shownFill() const { return openFill_.withOpacity(ease_.value()); }

bool SeoCriterionBox::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width(), h = get_allocated_height();
  // The half pixel inset puts the 1 px stroke on whole pixels and keeps it inside the allocation.
  ui::roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 10);
  if (ease_.value() > 0) {
    ui::setSource(cr, shownFill());
    // Keeps the path, which the stroke below uses again.
    cr->fill_preserve();
  }
  ui::setSource(cr, shownBorder());
  cr->set_line_width(1);
  cr->stroke();
  // The children are drawn last, so the fill lies under the row's content.
  return Gtk::EventBox::on_draw(cr);
}

ui::AppColor seoStatusColour(ui::SeoLevel status) {
  switch (status) {
    case ui::SeoLevel::good: return ui::status::success;
    case ui::SeoLevel::warning: return ui::status::warning;
    case ui::SeoLevel::bad: break;
  }
  // The bad level leaves the switch and ends here, as would a value outside the enum.
  return ui::status::loss;
}

SeoCriteriaList::SeoCriteriaList(std::vector<SeoCriterion> criteria, ui::RichEditorTheme theme, ExtraBuilder extra)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      criteria_(std::move(criteria)),
      theme_(theme),
      extra_(std::move(extra)),
      openKey_(initialOpenCriterion(criteria_)),
      shownOpenKey_(openKey_) {
  set_name("seo-criteria");
  rebuild();
}

// The open key is kept but not chosen again. If the new report has no criterion with that key, no
// row is open until the next tap.
void SeoCriteriaList::setCriteria(std::vector<SeoCriterion> criteria) {
  criteria_ = std::move(criteria);
  rebuild();
}

void SeoCriteriaList::toggle(const std::string& key) {
  // The key of the open row closes it; another key replaces it, which is how two rows can never be
  // open together.
  openKey_ = openKey_ == key ? std::nullopt : std::optional<std::string>(key);
  rebuild();
}

SeoCriterionBox* SeoCriteriaList::rowFrame(const std::string& key) {
  for (const auto& [rowKey, frame] : frames_) {
    if (rowKey == key) return frame;
  }
  return nullptr;
}

void SeoCriteriaList::rebuild() {
  for (Gtk::Widget* child : get_children()) remove(*child);
  frames_.clear();
  for (const SeoCriterion& criterion : criteria_) pack_start(*buildRow(criterion), Gtk::PACK_SHRINK);
  // Must follow the loop: buildRow compares each key with the old value. Set earlier, the old and
  // new states would agree for each row and nothing would be animated.
  shownOpenKey_ = openKey_;
  show_all();
}

Gtk::Widget* SeoCriteriaList::buildRow(const SeoCriterion& criterion) {
  const bool open = openKey_ == criterion.key;
  const ui::AppColor status = seoStatusColour(criterion.status);
  auto* box = Gtk::make_managed<SeoCriterionBox>(theme_.border, status.withOpacity(0.45), theme_.codeBackground, open,
                                                 shownOpenKey_ == criterion.key);
  frames_.emplace_back(criterion.key, box);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  box->add(*column);

  // A copy for the handlers, which run long after the reference to the criterion was passed in.
  const std::string key = criterion.key;
  auto* header = Gtk::make_managed<ui::HoverRegion>(criterion.title, AccessibleRole::pushButton, [this, key] {
    // The tap rebuilds the rows, this one among them.
    Glib::signal_idle().connect_once([this, key] { toggle(key); });
  });
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  line->set_margin_start(10);
  line->set_margin_end(10);
  line->set_margin_top(9);
  line->set_margin_bottom(9);
  auto* mark = Gtk::make_managed<ui::SeoStatusMark>(criterion.status, 18);
  mark->set_valign(Gtk::ALIGN_START);
  line->pack_start(*mark, Gtk::PACK_SHRINK);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  texts->set_margin_start(10);
  Gtk::Label* title = ui::makeColouredText(criterion.title, 13, 600, theme_.text);
  title->set_xalign(0);
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  texts->pack_start(*title, Gtk::PACK_SHRINK);
  Gtk::Label* detail = ui::makeText(criterion.detail, 12, 400, "qv-fg-muted");
  detail->set_xalign(0);
  ui::setLineHeight(*detail, 1.35);
  // A closed row shows its detail on one line, cut with an ellipsis. The open row wraps it and
  // cuts it only after three lines; the limit of lines works only together with wrapping and
  // ellipsizing.
  detail->set_ellipsize(Pango::ELLIPSIZE_END);
  if (open) {
    detail->set_line_wrap(true);
    detail->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    detail->set_lines(3);
  }
  texts->pack_start(*detail, Gtk::PACK_SHRINK);
  line->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);

  auto* score = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  score->set_margin_start(10);
  score->set_size_request(54, -1);
  score->set_valign(Gtk::ALIGN_CENTER);
  Gtk::Label* fraction = ui::makeText(std::to_string(criterion.score) + "/" + std::to_string(criterion.max), 11.5, 600);
  fraction->set_xalign(1);
  auto css = Gtk::CssProvider::create();
  css->load_from_data("label { color: " + status.css() + "; }");
  fraction->get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  score->pack_start(*fraction, Gtk::PACK_SHRINK);
  score->pack_start(*scoreBar(criterion.max > 0 ? shareOf(criterion) : 0.0, status, theme_.text.withOpacity(0.08)),
                    Gtk::PACK_SHRINK);
  line->pack_start(*score, Gtk::PACK_SHRINK);

  auto* chevron = Gtk::make_managed<Gtk::EventBox>();
  chevron->set_visible_window(false);
  chevron->set_size_request(18, 18);
  chevron->set_margin_start(4);
  chevron->set_valign(Gtk::ALIGN_CENTER);
  const ui::AppColor muted = theme_.muted;
  chevron->signal_draw().connect([chevron, box, muted](const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->translate(9, 9);
    // Openness 0 points right and 1 points down, a quarter turn on. The chevron has no timer: the
    // frame's redraw covers it as well. Its handler may keep the plain pointer to the frame
    // because the chevron sits inside it.
    cr->rotate(M_PI / 2 * box->openness());
    ui::drawCentredIcon(*chevron, cr, richIconGlyph(RichIcon::chevronRight), 0, 0, 18, muted);
    return true;
  });
  line->pack_start(*chevron, Gtk::PACK_SHRINK);
  header->add(*line);
  column->pack_start(*header, Gtk::PACK_SHRINK);

  // The builder is asked only for the open row, and again at each rebuild. A widget it returns is
  // always packed, since it alone is enough to make the block below.
  Gtk::Widget* extra = open && extra_ ? extra_(criterion) : nullptr;
  if (open && (!criterion.tips.empty() || extra != nullptr)) {
    auto* tips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    // Lines the tips up with the texts above: the header's 10 px margin, 18 for the mark and the
    // 10 px gap.
    tips->set_margin_start(38);
    tips->set_margin_end(12);
    tips->set_margin_bottom(12);
    for (const std::string& tip : criterion.tips) {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      row->set_margin_bottom(4);
      auto* dot = Gtk::make_managed<Gtk::EventBox>();
      dot->set_visible_window(false);
      dot->set_size_request(5, 5);
      dot->set_valign(Gtk::ALIGN_START);
      dot->set_margin_top(6);
      dot->signal_draw().connect([status](const Cairo::RefPtr<Cairo::Context>& cr) {
        ui::setSource(cr, status);
        cr->arc(2.5, 2.5, 2.5, 0, 2 * M_PI);
        cr->fill();
        return true;
      });
      row->pack_start(*dot, Gtk::PACK_SHRINK);
      Gtk::Label* text = ui::makeColouredText(tip, 12.5, 400, theme_.text.withOpacity(0.88), false);
      text->set_xalign(0);
      text->set_line_wrap(true);
      text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
      ui::setLineHeight(*text, 1.4);
      row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
      tips->pack_start(*row, Gtk::PACK_SHRINK);
    }
    if (extra != nullptr) {
      extra->set_margin_top(6);
      tips->pack_start(*extra, Gtk::PACK_SHRINK);
    }
    column->pack_start(*tips, Gtk::PACK_SHRINK);
  }
  return box;
}

}  // namespace qv::editor
