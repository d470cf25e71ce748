#include "app/ui_kit/ui_kit_controls.h"

#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {

CompactSwitch::CompactSwitch(bool value, std::function<void(bool)> onChanged, std::optional<AppColor> activeColour,
                             const std::string& accessibleName)
    : value_(value), onChanged_(std::move(onChanged)), activeColour_(activeColour), position_(*this, [this] { queue_draw(); }) {
  set_size_request(34, 20);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  position_.set(value ? 1 : 0);
  set_sensitive(static_cast<bool>(onChanged_));
  auto activate = [this] {
    if (onChanged_) onChanged_(!value_);
  };
  makeActivatable(*this, accessibleName, AccessibleRole::toggleButton, activate);
  if (onChanged_) {
    add_events(Gdk::ENTER_NOTIFY_MASK);
    useHandCursor(*this);
  }
  if (auto* atk = gtk_widget_get_accessible(GTK_WIDGET(gobj()))) {
    atk_object_notify_state_change(atk, ATK_STATE_CHECKED, value);
  }
}

void CompactSwitch::setValue(bool value) {
  if (value == value_) return;
  value_ = value;
  position_.animateTo(value ? 1 : 0, 160, Curve::easeOut());
  if (auto* atk = gtk_widget_get_accessible(GTK_WIDGET(gobj()))) {
    atk_object_notify_state_change(atk, ATK_STATE_CHECKED, value);
  }
}

void CompactSwitch::on_style_updated() {
  Gtk::DrawingArea::on_style_updated();
  queue_draw();
}

bool CompactSwitch::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const auto& palette = AppPalette::of(*this);
  const double c = position_.value();
  const AppColor on = activeColour_.value_or(palette.accent);
  const AppColor off = palette.isDark ? status::white.withOpacity(56 / 255.0) : fixed::switchOffLight;
  const double x = (get_allocated_width() - 34) / 2.0;
  const double y = (get_allocated_height() - 20) / 2.0;
  cr->push_group();
  setSource(cr, off.mix(on, c));
  roundedRect(cr, x, y, 34, 20, 10);
  cr->fill();
  const double thumbX = x + 2 + c * (34 - 4 - 16);
  drawShadow(cr, thumbX, y + 2, 16, 16, 8, 1, 2, 0, status::black.withOpacity(0.18));
  setSource(cr, status::white);
  cr->arc(thumbX + 8, y + 10, 8, 0, 2 * M_PI);
  cr->fill();
  cr->pop_group_to_source();
  cr->paint_with_alpha(onChanged_ ? 1.0 : 0.45);
  return true;
}

Gtk::Widget* buildOptionChip(bool value, std::function<void(bool)> onChanged, Gtk::Widget* title, Gtk::Widget* subtitle,
                             const std::string& accessibleName) {
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(onChanged));
  auto* region = Gtk::make_managed<HoverRegion>(accessibleName, AccessibleRole::unchanged, [shared, value] {
    if (*shared) (*shared)(!value);
  });
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->get_style_context()->add_class("qv-row-button");
  row->set_margin_top(8);
  row->set_margin_bottom(8);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->set_valign(Gtk::ALIGN_CENTER);
  column->set_hexpand(true);
  if (title) column->pack_start(*title, false, false);
  if (subtitle) column->pack_start(*subtitle, false, false);
  row->pack_start(*column, true, true);
  row->pack_end(*Gtk::make_managed<CompactSwitch>(value, [shared](bool v) {
    if (*shared) (*shared)(v);
  }, std::nullopt, accessibleName), false, false);
  region->add(*row);
  return region;
}

Gtk::Widget* buildSegmentedTabs(const std::vector<TabSpec>& tabs, int selected, std::function<void(int)> onChanged,
                                const std::map<int, std::string>& badges) {
  auto shared = std::make_shared<std::function<void(int)>>(std::move(onChanged));
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  scroller->get_style_context()->add_class("qv-tabs");
  scroller->set_propagate_natural_height(true);
  auto* strip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  setAccessible(*strip, {}, AccessibleRole::pageTabList);
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const bool on = static_cast<int>(i) == selected;
    auto* tab = Gtk::make_managed<HoverRegion>(tabs[i].label, AccessibleRole::pageTab, [shared, i] {
      if (*shared) (*shared)(static_cast<int>(i));
    });
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row->get_style_context()->add_class("qv-tab");
    setClass(*row, "qv-selected", on);
    row->pack_start(*makeIcon(tabs[i].glyph, 15, on ? "qv-fg-accent" : "qv-fg-muted"), false, false);
    row->pack_start(*makeText(tabs[i].label, 13, on ? 600 : 500, on ? "qv-fg-accent" : "qv-fg-muted", true), false, false);
    if (auto it = badges.find(static_cast<int>(i)); it != badges.end()) {
      auto* pill = makeText(it->second, 11, 600, "qv-fg-accent", true);
      pill->get_style_context()->add_class("qv-tab-badge");
      pill->set_valign(Gtk::ALIGN_CENTER);
      row->pack_start(*pill, false, false);
    }
    tab->add(*row);
    strip->pack_start(*tab, false, false);
  }
  scroller->add(*strip);
  return scroller;
}

// The frosted panel's default edge: a 0.6 px line.
constexpr double kGlassBorderWidth = 0.6;

GlassPanel::GlassPanel(Gtk::Widget* child, double blur, std::optional<double> opacity, double radius, int padding,
                       bool shadow)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), radius_(radius), opacity_(opacity), shadow_(shadow) {
  (void)blur;
  set_app_paintable(true);
  if (child) {
    // The padding sits on the child, so the panel's allocation is exactly the painted box.
    child->set_margin_start(padding);
    child->set_margin_end(padding);
    child->set_margin_top(padding);
    child->set_margin_bottom(padding);
    pack_start(*child, true, true);
  }
}

void GlassPanel::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  if (!shadow_) return;
  // The shadow falls outside the box (8 px down, 12 px blur): leave it room to paint.
  Gtk::Allocation clip(allocation.get_x() - 14, allocation.get_y() - 8, allocation.get_width() + 28,
                       allocation.get_height() + 30);
  set_clip(clip);
}

bool GlassPanel::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const auto& palette = AppPalette::of(*this);
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  const double radius = std::min(radius_, std::min(w, h) / 2);
  if (shadow_) {
    drawShadow(cr, 0, 0, w, h, radius, 8, 12, 0, status::black.withOpacity(palette.isDark ? 0.35 : 0.10));
  }
  setSource(cr, palette.surface.withOpacity(opacity_.value_or(palette.isDark ? 0.72 : 0.78)));
  const double inset = kGlassBorderWidth / 2;
  roundedRect(cr, inset, inset, w - kGlassBorderWidth, h - kGlassBorderWidth, radius);
  cr->fill_preserve();
  // A thin light edge, drawn inside the box.
  setSource(cr, status::white.withOpacity(palette.isDark ? 0.06 : 0.60));
  cr->set_line_width(kGlassBorderWidth);
  cr->stroke();
  return Gtk::Box::on_draw(cr);
}

Gtk::Widget* buildBrandIcon(const std::string& assetsDir, int size) {
  auto* image = Gtk::make_managed<Gtk::Image>();
  try {
    image->set(Gdk::Pixbuf::create_from_file(assetsDir + "/branding/quorvel-icon.png", size, size, true));
  } catch (const Glib::Error&) {
    image->set_size_request(size, size);
  }
  setAccessible(*image, "Quorvel", AccessibleRole::image);
  return image;
}

Gtk::Widget* buildBrandMark(const std::string& assetsDir) {
  const double icon = 40;
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->set_halign(Gtk::ALIGN_START);
  row->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*buildBrandIcon(assetsDir, static_cast<int>(icon)), false, false);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_valign(Gtk::ALIGN_CENTER);
  column->set_margin_start(static_cast<int>(std::lround(0.24 * icon)));
  auto* name = Gtk::make_managed<Gtk::Label>();
  name->set_xalign(0);
  // The first letter in ink, the rest in the brand blue; both lighter in the dark theme.
  auto paint = [name, icon] {
    const bool dark = isDarkAt(*name);
    name->set_markup("<span foreground=\"" + (dark ? status::white : brand::navy).hex() + "\">Q</span><span foreground=\"" +
                     (dark ? brand::blueOnDark : brand::blue).hex() + "\">uorvel</span>");
    setFont(*name, 0.56 * icon, 500, nullptr, -0.4);
  };
  name->signal_style_updated().connect(paint);
  paint();
  column->pack_start(*name, false, false);
  // One line, never cut: the tagline is wider than the name at this size.
  auto* tagline = makeText(translateText("BY Velmora · MARAVANE"), std::clamp(0.22 * icon, 8.5, 12.0), 500, "qv-fg-amber");
  tagline->set_line_wrap(false);
  setFont(*tagline, std::clamp(0.22 * icon, 8.5, 12.0), 500, nullptr, 1.2);
  tagline->set_margin_top(static_cast<int>(std::lround(0.08 * icon)));
  column->pack_start(*tagline, false, false);
  row->pack_start(*column, false, false);
  return row;
}

SeoLevel seoLevel(int score) {
  if (score >= 80) return SeoLevel::good;
  if (score >= 60) return SeoLevel::warning;
  return SeoLevel::bad;
}

namespace {
class SeoBadge : public Gtk::DrawingArea {
 public:
  explicit SeoBadge(int score) : score_(score), text_(std::to_string(score)) {
    int w = static_cast<int>(std::ceil(textWidth(*this, text_, 11, 700))) + 12;
    set_size_request(w, 17);
    set_halign(Gtk::ALIGN_START);
    set_valign(Gtk::ALIGN_CENTER);
    setAccessible(*this, text_, AccessibleRole::label);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    switch (seoLevel(score_)) {
      case SeoLevel::good:
        setSource(cr, status::success);
        break;
      case SeoLevel::warning:
        setSource(cr, status::warning);
        break;
      case SeoLevel::bad:
        setSource(cr, status::loss);
        break;
    }
    double w = get_allocated_width(), h = get_allocated_height();
    roundedRect(cr, 0, 0, w, h, 9);
    cr->fill();
    drawCentredText(*this, cr, text_, w / 2, h / 2, 11, 700, status::white);
    return true;
  }

 private:
  int score_;
  std::string text_;
};
}  // namespace

Gtk::Widget* buildSeoScoreBadge(int score) { return Gtk::make_managed<SeoBadge>(score); }

}  // namespace qv::ui
