#include "app/ui_kit/ui_kit_settings_blocks.h"

#include <gtkmm/clipboard.h>
#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {
namespace {

constexpr std::int64_t kSegmentFillMs = 150;
constexpr std::int64_t kPillFillMs = 120;
// "Menlo" first; machines without it draw their own monospace face.
constexpr const char* kPathFamily = "Menlo, DejaVu Sans Mono, monospace";

}  // namespace

Gtk::Label* buildSettingsSectionHeading(const std::string& title) {
  auto* heading = makeText(title, 14.5, 500);
  heading->set_xalign(0);
  heading->set_line_wrap(true);
  heading->set_margin_bottom(8);
  setAccessibleRole(*heading, AccessibleRole::heading);
  return heading;
}

SettingsSectionCard::SettingsSectionCard(const std::string& title, std::vector<Gtk::Widget*> rows)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  pack_start(*buildSettingsSectionHeading(title), false, false);
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  card->get_style_context()->add_class("qv-card");
  bool first = true;
  for (Gtk::Widget* row : rows) {
    if (!row) continue;
    if (!first) {
      card->pack_start(*buildDivider(), false, false);
      ++dividers_;
    }
    first = false;
    card->pack_start(*row, false, false);
  }
  pack_start(*card, false, false);
  set_margin_bottom(22);
  setAccessible(*this, title, AccessibleRole::section);
}

SettingsButton::SettingsButton(const std::string& label, std::function<void()> onPressed, bool destructive,
                               std::optional<char32_t> glyph) {
  auto style = get_style_context();
  style->add_class("qv-settings-button");
  if (destructive) style->add_class("qv-destructive");
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  content->set_halign(Gtk::ALIGN_CENTER);
  if (glyph) content->pack_start(*makeIcon(*glyph, 15), false, false);
  content->pack_start(*makeText(label, 13), false, false);
  add(*content);
  // Named by its label: with a glyph GTK would read the glyph's text first.
  setAccessible(*this, label, AccessibleRole::pushButton);
  set_sensitive(static_cast<bool>(onPressed));
  signal_clicked().connect([onPressed = std::move(onPressed)] {
    if (onPressed) onPressed();
  });
}

SettingsPathText::SettingsPathText(std::string path, bool copyable, bool wraps) : path_(std::move(path)) {
  auto* label = makeText(path_, 12.5, 400, "qv-fg-muted", !wraps);
  setFont(*label, 12.5, 400, kPathFamily);
  label->set_xalign(0);
  if (!copyable) {
    add(*label);
    return;
  }
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->get_style_context()->add_class("flat");
  // No end padding, border or least width: the text ends where a plain value's would, so the
  // values of a card line up whether they copy or not.
  applyCss(*button, "* { border-radius: 6px; border-width: 0; padding: 2px 0 2px 6px; min-height: 0; min-width: 0; }");
  button->add(*label);
  setAccessible(*button, path_, AccessibleRole::pushButton);
  button->signal_clicked().connect([this] { copy(); });
  add(*button);
}

void SettingsPathText::copy() {
  Gtk::Clipboard::get()->set_text(path_);
  if (get_mapped()) showSnack(*this, translateText("Đã sao chép."));
}

SegmentedChoiceBox::SegmentedChoiceBox(const std::vector<Segment>& segments, int selected,
                                       std::function<void(int)> onChosen)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), selected_(selected) {
  get_style_context()->add_class("qv-segmented-choice");
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_CENTER);
  auto chosen = std::make_shared<std::function<void(int)>>(std::move(onChosen));
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const int index = static_cast<int>(i);
    auto* region = Gtk::make_managed<HoverRegion>(segments[i].label, AccessibleRole::radioButton, [chosen, index] {
      if (*chosen) (*chosen)(index);
    });
    region->set_tooltip_text(segments[i].label);
    auto* fill = Gtk::make_managed<FillBox>(Gtk::ORIENTATION_HORIZONTAL, 6, kSegmentFillMs, [this, index](const AppPalette& p) {
      return index == selected_ ? p.surface : p.surface.withOpacity(0);
    });
    fill->setRaised(true);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    content->set_margin_start(11);
    content->set_margin_end(11);
    content->set_margin_top(5);
    content->set_margin_bottom(5);
    auto* glyph = makeIcon(segments[i].glyph, 14);
    auto* label = makeText(segments[i].label, 13);
    content->pack_start(*glyph, false, false);
    content->pack_start(*label, false, false);
    fill->pack_start(*content, true, true);
    region->add(*fill);
    pack_start(*region, false, false);
    parts_.push_back({region, fill, glyph, label});
  }
  select(selected);
}

void SegmentedChoiceBox::select(int index) {
  selected_ = index;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    const char* colour = static_cast<int>(i) == selected_ ? "qv-fg-accent" : "qv-fg-muted";
    setColourClass(*parts_[i].glyph, colour);
    setColourClass(*parts_[i].label, colour);
    parts_[i].fill->refresh();
  }
}

FilterPill::FilterPill(const std::string& label, bool selected, std::function<void()> onTap)
    : HoverRegion(label, AccessibleRole::toggleButton, std::move(onTap)), selected_(selected) {
  fill_ = Gtk::make_managed<FillBox>(Gtk::ORIENTATION_HORIZONTAL, 16, kPillFillMs, [this](const AppPalette& p) {
    return selected_ ? p.accent : p.accent.withOpacity(0.12);
  });
  auto* text = makeText(label, 12.5, 400, selected ? "qv-fg-white" : "qv-fg-muted");
  text->set_margin_start(12);
  text->set_margin_end(12);
  text->set_margin_top(6);
  text->set_margin_bottom(6);
  fill_->pack_start(*text, true, true);
  add(*fill_);
  set_margin_end(6);
  set_valign(Gtk::ALIGN_CENTER);
}

}  // namespace qv::ui
