// The small pieces of the recording dialog: its compact action buttons and its coloured notices.
#pragma once

#include <gtkmm/button.h>

#include <functional>
#include <string>

#include "app/ui_kit/ui_kit_painted_box.h"

namespace Gtk {
class Label;
}

namespace qv::calls {

// A compact flat button: the glyph, then the label; without an action it is disabled.
class RecordingActionButton : public Gtk::Button {
 public:
  RecordingActionButton(char32_t glyph, const std::string& label, std::function<void()> action);
};

// A rounded box on background: a small ring in the text colour while working, then the text,
// selectable, in textColour.
class RecordingNotice : public ui::PaintedBox {
 public:
  RecordingNotice(ui::AppColor textColour, ui::AppColor background, const std::string& text, bool spinner);
};

// A flat button showing only glyph in colour, named and hinted by name.
Gtk::Button* recordingGlyphButton(char32_t glyph, const ui::AppColor& colour, const std::string& name,
                                  std::function<void()> action);

// Shows markup at sizePx in the text font; weights and colours come from the markup alone (a
// weight or colour of the whole label would win over its spans).
void setRecordingMarkup(Gtk::Label& label, const std::string& markup, double sizePx);

// A thin rule in the palette's divider colour, across (horizontal) or down.
Gtk::Widget* recordingDivider(Gtk::Orientation orientation);

}  // namespace qv::calls
