/*
 * Builds a strip of chips that ties a project to its parent or to its items. A project whose
 * parent is an object shows the path from parent to itself; otherwise its visible items follow a
 * title with their count, and with neither the strip hides. All of this is settled in the
 * constructor, and the tap handlers hold copies of the ids and callbacks. Nothing here updates the
 * strip later, so a changed project needs a new one.
 */
#include "app/tasks/tasks_ui_project_category_strip.h"

#include <gtkmm/label.h>

#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

constexpr std::uint32_t kIndigoArgb = 0xFF4F46E5;
constexpr std::int64_t kChipFadeMs = 200;

// The current project is white on solid indigo, the parent indigo on a faint indigo tint, and an
// item plain text on a tint of the palette's accent.
enum class ChipStyle { current, parent, item };

// A pill with the name (at most 220 px) and an optional muted second text.
Gtk::Widget* chip(const std::string& name, const std::string& second, ChipStyle style) {
  const ui::AppColor indigo = argbColour(kIndigoArgb);
  auto* fill = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 14, kChipFadeMs,
                                              [style, indigo](const ui::AppPalette& p) {
                                                // Only the item case uses the palette; the other two
                                                // keep the same indigo in whatever palette is
                                                // passed. The item case breaks out to the return
                                                // below, so every style yields a colour.
                                                switch (style) {
                                                  case ChipStyle::current: return indigo;
                                                  case ChipStyle::parent: return indigo.withOpacity(0.10);
                                                  case ChipStyle::item: break;
                                                }
                                                return p.accent.withOpacity(0.12);
                                              });
  fill->set_spacing(6);
  auto* label = style == ChipStyle::item ? ui::makeText(name, 12, 500, "qv-fg-text", true)
                                         : ui::makeColouredText(name, 12, 500,
                                                                style == ChipStyle::current ? ui::status::white : indigo);
  // About 220 px of 12 px text; a longer name ends in "…".
  label->set_max_width_chars(30);
  label->set_margin_start(10);
  // Whichever text comes last carries the 10 px end margin. With a second text the name gives its
  // margin up, and the box's spacing of 6 px parts the two.
  label->set_margin_end(second.empty() ? 10 : 0);
  label->set_margin_top(4);
  label->set_margin_bottom(4);
  fill->pack_start(*label, false, false);
  if (!second.empty()) {
    auto* extra = ui::makeText(second, 11, 400, "qv-fg-muted");
    extra->set_margin_end(10);
    fill->pack_start(*extra, false, false);
  }
  // Keeps the pill at its own height instead of letting the line stretch it.
  fill->set_valign(Gtk::ALIGN_CENTER);
  return fill;
}

// The region around the face takes the tap and carries the button's name and role, so a chip or a
// bare label can be made pressable in the same way.
Gtk::Widget* pressable(Gtk::Widget* face, const std::string& name, std::function<void()> onTap) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(name, AccessibleRole::pushButton, std::move(onTap));
  region->add(*face);
  region->set_valign(Gtk::ALIGN_CENTER);
  return region;
}

}  // namespace

// Keeps the order of the children: A, B switched off and C give A and C. The items are moved out
// of the list mapListAt returns, not out of project, which is const.
std::vector<Json> visibleProjectItems(const Json& project) {
  std::vector<Json> shown;
  for (Json& item : mapListAt(project, "children")) {
    if (!flagOf(item, "is_off")) shown.push_back(std::move(item));
  }
  return shown;
}

ProjectCategoryStrip::ProjectCategoryStrip(const Json& project, std::function<void(const std::string& id)> onOpen,
                                           std::function<void()> onItems)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  const Json& parent = memberOf(project, "parent");
  // A parent takes precedence: the project's own items are then not even read, so the two forms of
  // the strip never mix.
  const std::vector<Json> items = parent.is_object() ? std::vector<Json>{} : visibleProjectItems(project);
  shown_ = parent.is_object() || !items.empty();
  set_name("qv-project-category-strip");
  if (!shown_) {
    // Without this a later show_all on the surrounding page would bring the empty strip back. The
    // early return leaves the box without children.
    set_no_show_all(true);
    hide();
    return;
  }
  const ui::AppColor indigo = argbColour(kIndigoArgb);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  line->set_margin_start(16);
  line->set_margin_end(10);
  line->set_margin_top(6);
  line->set_margin_bottom(6);
  auto* glyph = ui::makeColouredIcon(ui::glyph::projectCategory, 14, indigo);
  glyph->set_margin_end(2);
  line->pack_start(*glyph, false, false);
  if (parent.is_object()) {
    line->pack_start(*ui::makeText(translateText("Hạng mục của") + " ", 12, 400, "qv-fg-muted"), false, false);
    const std::string parentName = jsonTextForm(memberOf(parent, "name"));
    Gtk::Widget* face = chip(parentName, {}, ChipStyle::parent);
    // Only a parent marked as one that can be opened becomes a button. Otherwise the same chip is
    // placed bare and gets its accessible name directly, as no region supplies one.
    if (flagOf(parent, "can_open")) {
      // Copied into the handler, which outlives this constructor and the project reference.
      const std::string id = jsonTextForm(memberOf(parent, "id"));
      line->pack_start(*pressable(face, parentName, [onOpen, id] { if (onOpen) onOpen(id); }), false, false);
    } else {
      setAccessible(*face, parentName);
      line->pack_start(*face, false, false);
    }
    line->pack_start(*ui::makeIcon(ui::glyph::chevronRight, 13, "qv-fg-muted"), false, false);
    // Not pressable, as it stands for the project the strip was built for.
    line->pack_start(*chip(jsonTextForm(memberOf(project, "name")), {}, ChipStyle::current), false, false);
  } else {
    // The number counts visible items only: five children with two switched off give 3.
    const std::string title =
        translateText("Hạng mục ({n})", {{"n", std::to_string(items.size())}});
    auto* label = ui::makeColouredText(title, 12, 500, indigo, false);
    line->pack_start(*pressable(label, title, [onItems] { if (onItems) onItems(); }), false, false);
    for (const Json& item : items) {
      const std::string name = jsonTextForm(memberOf(item, "name"));
      const std::string id = jsonTextForm(memberOf(item, "id"));
      // The item's progress, as a percent label, is the chip's muted second text; if that label is
      // empty the chip shows the name alone.
      Gtk::Widget* face = chip(name, percentLabel(memberOf(item, "progress")), ChipStyle::item);
      line->pack_start(*pressable(face, name, [onOpen, id] { if (onOpen) onOpen(id); }), false, false);
    }
  }
  // The line scrolls sideways, so a project with many items does not force the page to be as wide
  // as all its chips.
  pack_start(*ui::buildHorizontalScrollArea(line, 0, ui::HorizontalBar::overContent), false, false);
  pack_start(*ui::buildDivider(), false, false);
}

}  // namespace qv::tasks
