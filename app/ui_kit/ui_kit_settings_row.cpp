#include "app/ui_kit/ui_kit_settings_row.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_folding.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::ui {
namespace {

constexpr std::int64_t kHighlightFadeMs = 400;
constexpr std::int64_t kScrollMs = 280;
constexpr std::int64_t kHighlightMs = 1600;
// Where a revealed row stands in each visible area, from its top.
constexpr double kRevealAt = 0.3;
// The widest the control gets at the end of a wide row.
constexpr int kTrailingMaxWidth = 360;
// The row's content is inset 14 px on the left and 12 px on the right.
constexpr int kInsetStart = 14;
constexpr int kInsetEnd = 12;

SettingsRevealScope* scopeAbove(Gtk::Widget& widget) {
  for (Gtk::Widget* w = widget.get_parent(); w; w = w->get_parent()) {
    if (auto* scope = dynamic_cast<SettingsRevealScope*>(w)) return scope;
  }
  return nullptr;
}

Gtk::Widget* textsOf(const SettingsTileFields& f) {
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  texts->set_halign(Gtk::ALIGN_FILL);
  texts->pack_start(*makeText(f.title, 14), false, false);
  if (f.subtitle) {
    auto* sub = makeText(*f.subtitle, 12.5, 400, "qv-fg-muted");
    sub->set_margin_top(2);
    setLineHeight(*sub, 1.35);
    texts->pack_start(*sub, false, false);
  }
  if (f.extra) {
    f.extra->set_margin_top(6);
    texts->pack_start(*f.extra, false, false);
  }
  return texts;
}

// The scroll value that puts the row at 30 % of the scroller's visible height, measured against
// the scrolled content, not a viewport, whose coordinates move with the scroll.
std::optional<double> revealScroll(Gtk::Widget& row, Gtk::ScrolledWindow& scroller) {
  Gtk::Widget* content = scroller.get_child();
  if (!content) return std::nullopt;
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(content); viewport && viewport->get_child()) {
    content = viewport->get_child();
  }
  int x = 0, y = 0;
  if (!row.translate_coordinates(*content, 0, 0, x, y)) return std::nullopt;
  auto adjustment = scroller.get_vadjustment();
  const double target = y - kRevealAt * adjustment->get_page_size();
  return std::clamp(target, adjustment->get_lower(),
                    std::max(adjustment->get_lower(), adjustment->get_upper() - adjustment->get_page_size()));
}

}  // namespace

SettingsRevealScope::SettingsRevealScope(std::optional<std::string> revealLabel, Gtk::Widget& child)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), label_(std::move(revealLabel)) {
  pack_start(child, true, true);
}

void SettingsRevealScope::setRevealLabel(std::optional<std::string> label) { label_.set(std::move(label)); }

SettingsTile::SettingsTile(SettingsTileFields fields)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      fields_(std::move(fields)),
      switchControl_(dynamic_cast<CompactSwitch*>(fields_.trailing) != nullptr),
      lightsOut_(*this),
      scroll_(*this, [this] { glideStep(); }) {
  afterFrame_ = Timer(*this);
  fill_ = Gtk::make_managed<FillBox>(Gtk::ORIENTATION_VERTICAL, 0, kHighlightFadeMs, [this](const AppPalette& p) {
    return p.accent.withOpacity(highlighted_ ? 0.10 : 0);
  });
  pack_start(*fill_, true, true);
  auto keepGlyph = [this](WidthSwitch& s) -> Gtk::Widget* {
    if (fields_.leading) {
      return &s.keep<Gtk::Widget>("glyph", [this] {
        fields_.leading->set_margin_end(12);
        return fields_.leading;
      });
    }
    if (!fields_.icon) return nullptr;
    return &s.keep<Gtk::Label>("glyph", [this] {
      auto* glyph = makeIcon(*fields_.icon, 17, "qv-fg-muted");
      glyph->set_margin_end(12);
      return glyph;
    });
  };
  auto keepTexts = [this](WidthSwitch& s) -> Gtk::Widget& {
    return s.keep<Gtk::Widget>("texts", [this] { return textsOf(fields_); });
  };
  auto keepTrailing = [this](WidthSwitch& s) -> Gtk::Widget* {
    if (!fields_.trailing) return nullptr;
    return &s.keep<Gtk::Widget>("trailing", [this] {
      auto* limit = Gtk::make_managed<WidthLimit>();
      limit->add(*fields_.trailing);
      return limit;
    });
  };
  auto wide = [=, this](WidthSwitch& s) -> Gtk::Widget* {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    if (auto* glyph = keepGlyph(s)) {
      glyph->set_valign(Gtk::ALIGN_CENTER);
      row->pack_start(*glyph, false, false);
    }
    Gtk::Widget& texts = keepTexts(s);
    texts.set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(texts, true, true);
    if (auto* trailing = keepTrailing(s)) {
      static_cast<WidthLimit*>(trailing)->setMaxWidth(kTrailingMaxWidth);
      trailing->set_margin_start(16);
      trailing->set_margin_top(0);
      trailing->set_valign(Gtk::ALIGN_CENTER);
      trailing->set_halign(Gtk::ALIGN_END);
      row->pack_start(*trailing, false, false);
    }
    return row;
  };
  auto narrow = [=, this](WidthSwitch& s) -> Gtk::Widget* {
    if (!fields_.trailing || switchControl_) return wide(s);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    if (auto* glyph = keepGlyph(s)) {
      glyph->set_valign(Gtk::ALIGN_START);
      row->pack_start(*glyph, false, false);
    }
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    Gtk::Widget& texts = keepTexts(s);
    texts.set_valign(Gtk::ALIGN_START);
    column->pack_start(texts, false, false);
    Gtk::Widget* trailing = keepTrailing(s);
    static_cast<WidthLimit*>(trailing)->setMaxWidth(std::nullopt);
    trailing->set_margin_start(0);
    trailing->set_margin_top(10);
    trailing->set_halign(Gtk::ALIGN_START);
    column->pack_start(*trailing, false, false);
    row->pack_start(*column, true, true);
    return row;
  };
  auto* layout = Gtk::make_managed<WidthSwitch>(narrow);
  layout->from(kWideMinWidth, wide);
  layout->set_margin_start(kInsetStart);
  layout->set_margin_end(kInsetEnd);
  layout->set_margin_top(11);
  layout->set_margin_bottom(11);
  layout_ = layout;
  fill_->pack_start(*layout, true, true);
  setAccessible(*this, fields_.title, AccessibleRole::listItem);
}

bool SettingsTile::wideLayout() const {
  return !fields_.trailing || switchControl_ || static_cast<WidthSwitch*>(layout_)->shownCase() == 1;
}

void SettingsTile::on_map() {
  Gtk::Box::on_map();
  if (listening_) return;
  auto* scope = scopeAbove(*this);
  if (!scope) return;
  listening_ = true;
  labelChanges_ = scope->label().listen([this](const std::optional<std::string>& label) { compare(label); });
  compare(scope->revealLabel());
}

void SettingsTile::compare(const std::optional<std::string>& label) {
  if (revealed_ || !label) return;
  if (*label != fields_.searchKey.value_or(fields_.title)) return;
  revealed_ = true;
  // After the current frame, when the row has its place.
  afterFrame_.start(0, [this] {
    if (get_mapped()) reveal();
  });
}

void SettingsTile::reveal() {
  glides_.clear();
  for (Gtk::Widget* w = get_parent(); w; w = w->get_parent()) {
    if (auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(w); scroller && revealScroll(*this, *scroller)) {
      glides_.push_back({scroller, scroller->get_vadjustment()->get_value()});
    }
  }
  if (!glides_.empty()) {
    scroll_.set(0);
    scroll_.animateTo(1, kScrollMs, Curve::easeOut());
  }
  highlighted_ = true;
  fill_->refresh();
  lightsOut_.start(kHighlightMs, [this] {
    if (!get_mapped()) return;
    highlighted_ = false;
    fill_->refresh();
  });
}

// The end point is measured again at every step: rows above may still change height while the
// view glides (fonts, a width switch), and the row must still land where it was meant to.
void SettingsTile::glideStep() {
  for (const Glide& glide : glides_) {
    if (const std::optional<double> to = revealScroll(*this, *glide.scroller)) {
      glide.scroller->get_vadjustment()->set_value(glide.from + (*to - glide.from) * scroll_.value());
    }
  }
}

}  // namespace qv::ui
