#include "app/ui_kit/ui_kit_blocks.h"

#include <gtkmm/label.h>
#include <gtkmm/separatormenuitem.h>

#include <stdexcept>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {

ThemeModePicker::ThemeModePicker(ThemeMode mode, std::function<void(ThemeMode)> onChoose)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), mode_(mode), onChoose_(std::move(onChoose)) {
  get_style_context()->add_class("qv-segments");
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_CENTER);
  struct Spec {
    ThemeMode mode;
    char32_t glyph;
    std::string hint;
  };
  const std::vector<Spec> specs{{ThemeMode::light, glyph::themeLight, translateText("Sáng")},
                                {ThemeMode::dark, glyph::themeDark, translateText("Tối")},
                                {ThemeMode::system, glyph::themeSystem, translateText("Tự động theo hệ thống")}};
  segments_.reserve(specs.size());
  for (const Spec& spec : specs) {
    const ThemeMode segmentMode = spec.mode;
    auto* region = Gtk::make_managed<HoverRegion>(spec.hint, AccessibleRole::radioButton, [this, segmentMode] {
      if (segmentMode == mode_) return;
      if (onChoose_) onChoose_(segmentMode);
    });
    auto* fill = Gtk::make_managed<FillBox>(Gtk::ORIENTATION_HORIZONTAL, 7, 140, [this, segmentMode](const AppPalette& p) {
      return segmentMode == mode_ ? p.surface : p.surface.withOpacity(0);
    });
    fill->setRaised(true);
    fill->set_size_request(32, 26);
    auto* glyphLabel = makeIcon(spec.glyph, 16, segmentMode == mode_ ? "qv-fg-accent" : "qv-fg-muted");
    fill->pack_start(*glyphLabel, true, true);
    region->add(*fill);
    region->set_tooltip_text(spec.hint);
    pack_start(*region, false, false);
    segments_.push_back({segmentMode, region, fill, glyphLabel});
  }
}

ThemeModePicker::Segment& ThemeModePicker::find(ThemeMode mode) {
  for (auto& s : segments_) {
    if (s.mode == mode) return s;
  }
  throw std::logic_error("ThemeModePicker: no segment for the mode");
}

HoverRegion& ThemeModePicker::segment(ThemeMode mode) { return *find(mode).region; }
FillBox& ThemeModePicker::segmentFill(ThemeMode mode) { return *find(mode).fill; }

void ThemeModePicker::setMode(ThemeMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  for (auto& s : segments_) {
    setColourClass(*s.glyph, s.mode == mode_ ? "qv-fg-accent" : "qv-fg-muted");
    s.fill->refresh();
  }
}

Gtk::Widget* buildSectionLabel(const std::string& text) {
  auto* label = makeText(translateText(text), 12, 500, "qv-fg-muted", true);
  label->set_margin_start(10);
  label->set_margin_end(10);
  label->set_margin_top(6);
  label->set_margin_bottom(4);
  setAccessibleRole(*label, AccessibleRole::heading);
  return label;
}

Gtk::Widget* buildShortcutHint(const std::string& keys, const std::string& label) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->set_halign(Gtk::ALIGN_START);
  row->set_valign(Gtk::ALIGN_CENTER);
  auto* cap = makeText(keys, 11, 500, {}, true);
  cap->get_style_context()->add_class("qv-key-cap");
  cap->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*cap, false, false);
  auto* description = makeText(translateText(label), 12, 400, "qv-fg-muted", true);
  description->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*description, false, true);
  setAccessible(*row, keys + " " + translateText(label), AccessibleRole::label);
  return row;
}

BoxDecoration panelDecoration(const Gtk::Widget& context, double radius) {
  return BoxDecoration{panelSurfaceColor(context), hairlineColor(context), 1, radius};
}

void paintDecoration(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                     const BoxDecoration& d) {
  if (d.shadow.colour.a > 0) drawShadow(cr, x, y, w, h, d.radius, d.shadow.offsetY, d.shadow.blur, 0, d.shadow.colour);
  const double inset = d.borderWidth / 2;
  roundedRect(cr, x + inset, y + inset, w - d.borderWidth, h - d.borderWidth, d.radius);
  setSource(cr, d.fill);
  cr->fill_preserve();
  setSource(cr, d.border);
  cr->set_line_width(d.borderWidth);
  cr->stroke();
}

Gtk::MenuItem* buildMenuEntryItem(char32_t icon, const std::string& label, bool danger) {
  auto* item = Gtk::make_managed<Gtk::MenuItem>();
  item->get_style_context()->add_class("qv-menu-entry");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_size_request(150, 34);
  auto* glyphLabel = makeIcon(icon, 15, danger ? "qv-fg-alert" : "qv-fg-menu-icon");
  glyphLabel->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*glyphLabel, false, false);
  auto* text = makeText(label, 13, 300, danger ? "qv-fg-alert" : "qv-fg-menu-text", true);
  text->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*text, true, true);
  // A submenu is marked by the icon set's thin chevron; the theme's filled arrow is hidden.
  auto* chevron = makeIcon(glyph::chevronRight, 15, "qv-fg-muted");
  chevron->set_valign(Gtk::ALIGN_CENTER);
  chevron->set_no_show_all(true);
  row->pack_end(*chevron, false, false);
  item->property_submenu().signal_changed().connect(
      [item, chevron] { chevron->set_visible(item->get_submenu() != nullptr); });
  item->add(*row);
  setAccessible(*item, label, AccessibleRole::menuItem);
  return item;
}

Gtk::MenuItem* menuDivider() {
  auto* item = Gtk::make_managed<Gtk::SeparatorMenuItem>();
  item->get_style_context()->add_class("qv-menu-divider");
  setAccessibleRole(*item, AccessibleRole::separator);
  return item;
}

Gtk::Widget* buildDivider() {
  auto* divider = Gtk::make_managed<Gtk::Box>();
  divider->set_size_request(-1, 1);
  divider->get_style_context()->add_class("qv-divider");
  return divider;
}

Gtk::Widget* buildSettingRow(Gtk::Widget* leading, const std::string& title, const std::string& subtitle,
                             std::vector<Gtk::Widget*> controls, Gtk::Widget* below) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->set_margin_start(16);
  row->set_margin_end(14);
  row->set_margin_top(12);
  row->set_margin_bottom(12);
  if (leading) {
    leading->set_valign(Gtk::ALIGN_START);
    leading->set_margin_top(2);
    row->pack_start(*leading, false, false);
  }
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  auto* titleLabel = makeText(title, 13.5, 600, "qv-fg-text");
  titleLabel->set_xalign(0);
  texts->pack_start(*titleLabel, false, false);
  if (!subtitle.empty()) {
    auto* sub = makeText(subtitle, 12, 400, "qv-fg-muted");
    sub->set_xalign(0);
    sub->set_line_wrap(true);
    sub->set_max_width_chars(60);
    texts->pack_start(*sub, false, false);
  }
  if (below) texts->pack_start(*below, false, false);
  row->pack_start(*texts, true, true);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_valign(Gtk::ALIGN_CENTER);
  for (Gtk::Widget* control : controls) buttons->pack_start(*control, false, false);
  row->pack_end(*buttons, false, false);
  setAccessible(*row, title, AccessibleRole::panel);
  return row;
}

NoticeBox::NoticeBox(char32_t glyph, const std::string& text, AppColor textColour, AppColor background)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8), text_(text) {
  // The box paints its own rounded fill through its style (a plain box draws no background).
  applyCss(*this, "* { background-color: " + background.css() + "; border-radius: 10px; padding: 10px 12px; }");
  auto* mark = makeIcon(glyph, 16);
  mark->set_valign(Gtk::ALIGN_START);
  auto* label = makeText(text, 12.5, 500);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_xalign(0);
  label->set_max_width_chars(40);
  for (Gtk::Widget* w : {static_cast<Gtk::Widget*>(mark), static_cast<Gtk::Widget*>(label)}) {
    w->override_color(textColour.rgba());
  }
  pack_start(*mark, false, false);
  pack_start(*label, true, true);
}

NoticeBox* buildMessageNotice(const std::string& text) {
  return Gtk::make_managed<NoticeBox>(glyph::info, text, notice::amberText, notice::amberFill);
}

NoticeBox* buildErrorNotice(const std::string& text) {
  return Gtk::make_managed<NoticeBox>(glyph::warning, text, notice::redText, notice::redFill);
}

Gtk::Button* buildCompactActionButton(const std::string& label, std::function<void()> action, bool filled,
                                      std::optional<char32_t> leadingGlyph) {
  auto* button = Gtk::make_managed<Gtk::Button>(label);
  if (leadingGlyph) {
    button->set_image(*makeIcon(*leadingGlyph, 15, "qv-fg-accent"));
    button->set_always_show_image(true);
  }
  // Named by its label: with a glyph GTK would read the glyph's text first.
  setAccessible(*button, label, AccessibleRole::pushButton);
  auto style = button->get_style_context();
  style->add_class("qv-compact-action");
  style->add_class(filled ? "qv-filled" : "qv-outlined");
  if (filled) style->add_class("suggested-action");
  button->signal_clicked().connect([action = std::move(action)] {
    if (action) action();
  });
  return button;
}

}  // namespace qv::ui
