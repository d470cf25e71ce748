// The card of the record a notification is about, as the server describes it generically: a
// caption, the title, a status pill, "Mở công việc" for a task (or the note that it is gone),
// label/value fields (two to a line from 520 px of card width), tables, approval or progress
// steps and long texts. Every text but the two fixed ones is shown as the server sent it.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/grid.h>

#include <vector>

#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_idle.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
}

namespace qv::settings {

// From this card width two fields share a line.
inline constexpr int kRelatedTwoFieldsFrom = 520;

// A left-aligned label that wraps at word or character bounds.
Gtk::Label* wrappedText(const std::string& text, double px, int weight, const char* colourClass, bool selectable);

// The colour of a status tone ("success", "warning", "danger", "info", else grey-blue).
ui::AppColor relatedToneColour(const std::string& tone);

Gtk::Widget* buildRelatedStatusBadge(const Json& status);
Gtk::Widget* buildRelatedTableSection(const Json& section);
Gtk::Widget* buildRelatedStepsSection(const Json& section);

// The fields, one or two to a line by the width of the card around them.
class RelatedFieldsGrid : public Gtk::Grid {
 public:
  RelatedFieldsGrid(std::vector<Gtk::Widget*> fields, int cardPadding);
  int columns() const { return columns_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void place(int columns);
  std::vector<Gtk::Widget*> fields_;
  int cardPadding_;
  int columns_ = 0;
  IdleCall relayout_;
};

class RelatedRecordCard : public Gtk::Box {
 public:
  RelatedRecordCard(const Json& related, ui::AppColor tone);
};

}  // namespace qv::settings
