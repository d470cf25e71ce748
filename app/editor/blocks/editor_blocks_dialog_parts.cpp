/*
 * Builds the row of choices and the labelled segment groups in it, each group writing straight
 * into a string that the caller owns.
 */
#include "app/editor/blocks/editor_blocks_dialog_parts.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_text.h"

namespace qv::editor {

ui::WrapRow* choiceRow() {
  auto* row = Gtk::make_managed<ui::WrapRow>(24, 10);
  row->set_margin_top(14);
  return row;
}

ui::RichSegmented* addBoundChoice(ui::WrapRow& row, const std::string& label, std::vector<ui::RichSegment> segments,
                                  std::string& field, std::function<void()> changed, const ui::AppColor& accent) {
  auto* group = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  Gtk::Label* name = ui::makeText(label, 12, 600, "qv-fg-muted");
  name->set_xalign(0);
  group->pack_start(*name, Gtk::PACK_SHRINK);
  auto* choice = Gtk::make_managed<ui::RichSegmented>(
      std::move(segments), field,
      [&field, changed = std::move(changed)](std::string value) {
        // The field is held by reference, so the string must outlive the control. It is written
        // before changed runs, so a refresh made there already reads the new choice.
        field = std::move(value);
        if (changed) changed();
      },
      accent);
  group->pack_start(*choice, Gtk::PACK_SHRINK);
  row.add(*group);
  return choice;
}

}  // namespace qv::editor
