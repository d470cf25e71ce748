/*
 * Builds one chip of the appointments' due filter, with its count from the statistics in a badge;
 * a tap stores the filter's key in appointmentsFilterProvider.
 */
#include "app/calls/center/calls_center_ui_due_filter_chip.h"

#include <gtkmm/label.h>

#include <cmath>

#include "app/core/core_desktop_numbers.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::calls {
namespace {

// The overdue filter's badge is in the alert colour, others in muted tones. A selected chip gets a
// slightly stronger fill, 0.20 against 0.14.
Gtk::Widget* countBadge(std::int64_t count, bool overdue, bool selected) {
  const double opacity = selected ? 0.20 : 0.14;
  auto* badge = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [overdue, opacity](const ui::AppPalette& palette) {
        const ui::AppColor base = overdue ? ui::status::alert : palette.muted;
        return ui::BoxDecoration{base.withOpacity(opacity), ui::status::clear, 0, 8};
      },
      ui::Padding{6, 0, 6, 0});
  badge->set_name("due-filter-badge");
  badge->set_valign(Gtk::ALIGN_CENTER);
  Gtk::Label* text = overdue ? ui::makeColouredText(std::to_string(count), 11, 600, ui::status::alert)
                             : ui::makeText(std::to_string(count), 11, 600, "qv-fg-text");
  text->set_name("due-filter-count");
  badge->content().pack_start(*text, false, false);
  return badge;
}

}  // namespace

Gtk::Widget* buildDueFilterChip(Scope& scope, const DueFilter& filter, const Json& stats, const std::string& chosen) {
  const Json count = stats.is_object() ? stats.value(filter.countKey, Json()) : Json();
  // Fractions are cut off, so 3.7 shows as 3, while 0.9 becomes 0 and, like a negative count, gets
  // no badge.
  const auto n = static_cast<std::int64_t>(std::trunc(core::toNumber(count).real()));
  const bool selected = chosen == filter.key;
  // "Quá hạn" is the same in every language.
  const std::string label = filter.key == "overdue" ? filter.label : ui::translateText(filter.label);
  // The tap handler keeps a plain pointer, so the scope has to outlive the chip.
  Scope* at = &scope;
  const std::string key = filter.key;
  auto* chip = Gtk::make_managed<ui::FilterToggleChip>(
      label, selected, [at, key] { at->set(appointmentsFilterProvider, key); }, std::nullopt, std::nullopt,
      n > 0 ? countBadge(n, filter.key == "overdue", selected) : nullptr);
  chip->set_name("due-filter-" + filter.key);
  // The row of chips scrolls sideways: a chip keeps its whole label rather than shrinking to "…".
  chip->show_all();
  // Measured after show_all, since GTK reports no width for hidden widgets; the natural width then
  // becomes the minimum.
  int minimum = 0, natural = 0;
  chip->get_preferred_width(minimum, natural);
  chip->set_size_request(natural, -1);
  return chip;
}

}  // namespace qv::calls
