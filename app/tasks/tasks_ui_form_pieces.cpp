/*
 * Supplies the building blocks of the task forms: segmented switches, a line of people, a clear
 * mark, a framed picker field and a drop-down built on that field. The pieces show the state they
 * are constructed with and report taps through callbacks; they do not change the shown choice
 * themselves, so the owner rebuilds or updates them after a change. Presses go through hover
 * regions that carry the accessible name and role. The drop-down combines most of this: its field
 * opens a menu, and the chosen index is handed to the owner once the menu is done.
 */
#include "app/tasks/tasks_ui_form_pieces.h"

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/menuitem.h>

#include "app/tasks/tasks_ui_avatars.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::AppColor;
using ui::AppPalette;
using ui::translateText;

namespace {

constexpr std::int64_t kSourceToggleMs = 120;
constexpr std::int64_t kSegmentedMs = 150;
constexpr double kTintOpacity = 0.1;  // the accent tint the switches and disabled fields sit on
constexpr int kShownAvatars = 4;

// A filled circle in a colour of its own (an option's colour).
class ColourDot : public Gtk::DrawingArea {
 public:
  ColourDot(AppColor colour, int size) : colour_(colour), size_(size) {
    set_size_request(size, size);
    set_valign(Gtk::ALIGN_CENTER);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    cr->set_source_rgba(colour_.r, colour_.g, colour_.b, colour_.a);
    // The circle is centred in whatever space is allocated but keeps its own diameter: a size of 9
    // gives a radius of 4.5 even in a taller row.
    cr->arc(get_allocated_width() / 2.0, get_allocated_height() / 2.0, size_ / 2.0, 0, 2 * G_PI);
    cr->fill();
    return true;
  }

 private:
  AppColor colour_;
  int size_;
};

// Yields an empty string for a person that is not an object, so callers can join names or build
// avatars without checking first.
std::string nameOf(const Json& person) { return person.is_object() ? jsonTextForm(person.value("name", Json())) : ""; }

}  // namespace

// Lays out one pressable segment per label on a tinted bar. A tap reports the index, also for the
// segment already selected, and leaves the look unchanged. An index that matches no label leaves
// all segments unselected.
TintedSegments::TintedSegments(const std::vector<std::string>& labels, int selected, Look look,
                               std::function<void(int)> onTap)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), selected_(selected) {
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_CENTER);
  auto* bar = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(kTintOpacity), ui::status::clear, 0, 9}; },
      ui::Padding{3, 3, 3, 3});
  pack_start(*bar, false, false);
  // The segments share one callable through this pointer instead of each holding its own copy of
  // the function.
  auto tap = std::make_shared<std::function<void(int)>>(std::move(onTap));
  const bool toggle = look == Look::sourceToggle;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int index = static_cast<int>(i);
    const bool on = index == selected;
    auto* region = Gtk::make_managed<ui::HoverRegion>(labels[i], AccessibleRole::radioButton, [tap, index] {
      if (*tap) (*tap)(index);
    });
    auto* fill = Gtk::make_managed<ui::FillBox>(
        Gtk::ORIENTATION_HORIZONTAL, 7, toggle ? kSourceToggleMs : kSegmentedMs, [on, toggle](const AppPalette& p) {
          // The selected fill is the palette's surface for the source toggle and in dark mode, and
          // plain white for the other look in light mode. An unselected segment uses the same
          // colour at zero opacity, so a fade between the two changes only the opacity.
          const AppColor raised = toggle || p.isDark ? p.surface : ui::status::white;
          return on ? raised : raised.withOpacity(0);
        });
    fill->setRaised(true);
    auto* label = ui::makeText(labels[i], 12.5, on ? 500 : 400,
                               on ? (toggle ? "qv-fg-accent" : "qv-fg-text") : "qv-fg-muted", true);
    label->set_margin_start(12);
    label->set_margin_end(12);
    label->set_margin_top(5);
    label->set_margin_bottom(5);
    fill->pack_start(*label, true, true);
    region->add(*fill);
    // Segments of the source toggle share the full width; in the other look each stays as wide as
    // its label.
    if (toggle) {
      bar->content().pack_start(*region, true, true);
    } else {
      bar->content().pack_start(*region, false, false);
    }
    parts_.push_back({region, fill, label});
  }
}

// Maps the two segments to a bool: index 0 is the empty project, index 1 the template.
ProjectSourceToggle::ProjectSourceToggle(bool fromTemplate, std::function<void(bool)> onChanged)
    : TintedSegments({translateText("Dự án trống"), translateText("Từ mẫu")}, fromTemplate ? 1 : 0,
                     Look::sourceToggle, [onChanged = std::move(onChanged)](int index) {
                       if (onChanged) onChanged(index == 1);
                     }) {
  // Overrides the start alignment set by the base constructor; without it the expanding segments
  // would have no spare width to share.
  set_halign(Gtk::ALIGN_FILL);
}

PeopleNamesText::PeopleNamesText(const std::vector<Json>& people, const std::string& emptyText)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 2) {
  if (people.empty()) {
    text_ = emptyText;
    auto* empty = ui::makeText(emptyText, 13, 400, "qv-fg-muted", true);
    empty->set_xalign(0);
    pack_start(*empty, true, true);
    return;
  }
  for (const Json& person : people) {
    // The separator depends on the text so far, not on the position: "An" and "Bình" give "An,
    // Bình", and an empty first name leaves no leading comma.
    if (!text_.empty()) text_ += ", ";
    text_ += nameOf(person);
  }
  for (std::size_t i = 0; i < people.size() && avatars_ < kShownAvatars; ++i) {
    const std::string name = nameOf(people[i]);
    auto* avatar = Gtk::make_managed<ui::UserAvatar>(name, std::nullopt, httpAvatarUrl(people[i]), 22);
    avatar->set_valign(Gtk::ALIGN_CENTER);
    // The last avatar shown gets the extra gap before the names. With six people that is the
    // fourth, where the limit is reached; with two it is the second, where the list ends.
    if (++avatars_ == kShownAvatars || i + 1 == people.size()) avatar->set_margin_end(6);
    pack_start(*avatar, false, false);
  }
  auto* names = ui::makeText(text_, 13, 400, "qv-fg-text");
  names->set_xalign(0);
  names->set_line_wrap(true);
  names->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  // Names beyond two lines end in an ellipsis; the line limit takes effect only together with
  // wrapping and ellipsizing.
  names->set_lines(2);
  names->set_ellipsize(Pango::ELLIPSIZE_END);
  names->set_valign(Gtk::ALIGN_CENTER);
  pack_start(*names, true, true);
}

Gtk::Widget* buildClearMark(double glyphPx, std::function<void()> onClear) {
  auto* mark = Gtk::make_managed<ui::HoverRegion>(translateText("Xoá"), AccessibleRole::pushButton, std::move(onClear));
  mark->set_tooltip_text(translateText("Xoá"));
  mark->set_valign(Gtk::ALIGN_CENTER);
  auto* glyph = ui::makeIcon(ui::glyph::close, glyphPx, "qv-fg-muted");
  // The margins lie inside the pressable region, so they enlarge the target: a 13 px glyph gives
  // about 21 px to hit.
  glyph->set_margin_start(4);
  glyph->set_margin_end(4);
  glyph->set_margin_top(4);
  glyph->set_margin_bottom(4);
  mark->add(*glyph);
  return mark;
}

// The press handler reads enabled_ at the time of the tap, so a disabled field ignores presses.
// The background uses a copy taken at construction and does not follow a later change of enabled_.
FormPickerField::FormPickerField(Gtk::Widget* child, std::function<void()> onTap, FormPickerFieldOptions options)
    : ui::HoverRegion(options.accessibleName, AccessibleRole::pushButton,
                      [this, onTap = std::move(onTap)] {
                        if (enabled_ && onTap) onTap();
                      }),
      enabled_(options.enabled) {
  const bool enabled = enabled_;
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [enabled](const AppPalette& p) {
        return ui::BoxDecoration{enabled ? p.surface : p.accent.withOpacity(kTintOpacity), p.border, 1, 9};
      },
      ui::Padding{10, 6, 6, 6});
  box->set_size_request(-1, 40);
  Gtk::Box& row = box->content();
  if (options.leadingIcon) {
    auto* icon = ui::makeIcon(*options.leadingIcon, 15, "qv-fg-muted");
    icon->set_margin_end(8);
    row.pack_start(*icon, false, false);
  }
  if (child) {
    child->set_valign(Gtk::ALIGN_CENTER);
    row.pack_start(*child, true, true);
  }
  // The clear mark and the chevron share the right end: a field that can be cleared shows the mark
  // instead of the arrow.
  if (options.onClear) {
    clear_ = buildClearMark(13, std::move(options.onClear));
    row.pack_end(*clear_, false, false);
  } else {
    auto* chevron = ui::makeIcon(ui::glyph::chevronDown, 15, "qv-fg-muted");
    chevron->set_valign(Gtk::ALIGN_CENTER);
    chevron->set_margin_end(4);
    row.pack_end(*chevron, false, false);
  }
  add(*box);
}

FormOptionDropdownBox::FormOptionDropdownBox(std::vector<FormDropdownOption> options, int current,
                                             const std::string& hint, std::function<void(int)> onChosen)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      options_(std::move(options)),
      current_(current),
      onChosen_(std::move(onChosen)) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  std::string shown = hint;
  // An index outside the list, such as -1 for no choice, shows the muted hint; the hint then also
  // serves as the accessible name.
  if (current_ >= 0 && current_ < static_cast<int>(options_.size())) {
    const FormDropdownOption& option = options_[static_cast<std::size_t>(current_)];
    shown = option.label;
    if (option.colour) content->pack_start(*Gtk::make_managed<ColourDot>(*option.colour, 9), false, false);
    content->pack_start(*ui::makeText(option.label, 13, 400, "qv-fg-text", true), true, true);
  } else {
    content->pack_start(*ui::makeText(hint, 13, 400, "qv-fg-muted", true), true, true);
  }
  // Left-aligns whichever label was added above; the colour dot is not a label and is passed over
  // by the cast.
  for (Gtk::Widget* child : content->get_children()) {
    if (auto* label = dynamic_cast<Gtk::Label*>(child)) label->set_xalign(0);
  }
  FormPickerFieldOptions fieldOptions;
  fieldOptions.accessibleName = shown;
  field_ = Gtk::make_managed<FormPickerField>(content, [this] { toggleMenu(); }, fieldOptions);
  pack_start(*field_, false, false);
}

FormOptionDropdownBox::~FormOptionDropdownBox() = default;

// A second press while the menu is open closes it. Otherwise a new menu replaces the previous one,
// which is destroyed by the assignment to menu_.
void FormOptionDropdownBox::toggleMenu() {
  if (menu_ && menu_->get_visible()) {
    menu_->popdown();
    return;
  }
  menu_ = std::make_unique<Gtk::Menu>();
  menu_->attach_to_widget(*field_);
  for (std::size_t i = 0; i < options_.size(); ++i) {
    const FormDropdownOption& option = options_[i];
    auto* item = Gtk::make_managed<Gtk::MenuItem>();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    // Rows follow the field's width less 16 px but never go below 160: a field of 300 gives 284,
    // one of 120 gives 160.
    row->set_size_request(std::max(160, field_->get_allocated_width() - 16), -1);
    if (option.colour) row->pack_start(*Gtk::make_managed<ColourDot>(*option.colour, 9), false, false);
    auto* label = ui::makeText(option.label, 13, 400, "qv-fg-text", true);
    label->set_xalign(0);
    row->pack_start(*label, true, true);
    if (static_cast<int>(i) == current_) row->pack_end(*ui::makeIcon(ui::glyph::check, 14, "qv-fg-accent"), false, false);
    item->add(*row);
    setAccessible(*item, option.label, AccessibleRole::menuItem);
    const int index = static_cast<int>(i);
    // Reported after the menu has closed: the owner usually rebuilds this drop-down.
    item->signal_activate().connect([this, index] {
      // The idle callback holds its own copy of onChosen_ and the index, not this, so it can still
      // report if the drop-down has been destroyed in the meantime.
      Glib::signal_idle().connect_once([chosen = onChosen_, index] {
        if (chosen) chosen(index);
      });
    });
    menu_->append(*item);
  }
  menu_->show_all();
  menu_->popup_at_widget(field_, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

}  // namespace qv::tasks
