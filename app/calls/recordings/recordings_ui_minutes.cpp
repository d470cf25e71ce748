/*
 * Turns one recording's JSON into a column of widgets: the video box first, then a notice that
 * depends on the status, the parts of the summary and a closing info line. Fields are read through
 * recordingEntry() and jsonTextForm(), and a part with nothing to show is left out together with
 * its heading. Nothing is kept between calls, so a changed recording or busy state needs a new
 * panel.
 */
#include "app/calls/recordings/recordings_ui_minutes.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/calls/recordings/recordings_rules.h"
#include "app/calls/recordings/recordings_ui_pieces.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_recordings.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::calls {
namespace {

using ui::AppPalette;
using ui::translateText;
namespace colour = ui::recordingColour;

constexpr int kVideoBoxHeight = 120;

// Breaks between words where possible and inside a word where not, so a long unbroken string
// cannot force the panel wider. Returns the same label so that calls can be nested.
Gtk::Label* wrapped(Gtk::Label* label) {
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_xalign(0);
  return label;
}

// Holds either a line of text or the watch button, never both. videoBoxText() decides: when it
// returns a text that is shown, and only without one is the button built.
Gtk::Widget* videoBox(const Json& recording, bool busy, const std::function<void()>& watchVideo) {
  const bool hasVideo = recordingEntry(recording, "has_video") == true;
  // The background follows has_video alone, so a recording with a video keeps the video colour
  // even while a text stands in place of the button. The flag is captured by value because
  // painting happens after this function has returned.
  auto* box = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [hasVideo](const AppPalette& p) {
    return ui::BoxDecoration{hasVideo ? colour::videoBox : p.panel, ui::status::clear, 0, 12};
  });
  box->set_size_request(-1, kVideoBoxHeight);
  Gtk::Widget* inside = nullptr;
  if (const std::optional<std::string> text = videoBoxText(recording)) {
    inside = wrapped(ui::makeText(*text, 12.5, 400, "qv-fg-muted"));
  } else {
    auto* button = Gtk::make_managed<Gtk::Button>();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->pack_start(*ui::makeColouredIcon(ui::glyph::play, 18, ui::status::white), false, false);
    const std::string label = translateText("Xem video cuộc gọi");
    row->pack_start(*ui::makeColouredText(label, 13, 600, ui::status::white), false, false);
    button->add(*row);
    // A theme may paint buttons with a background image that would cover the colour, so the image
    // is removed as well.
    ui::applyCss(*button, "button { background-image: none; background-color: " + colour::videoBox.css() +
                              "; border-color: " + ui::status::white.withOpacity(0.35).css() + "; }");
    // The button's child is a row of icon and text, so its accessible name is set by hand.
    setAccessible(*button, label, AccessibleRole::pushButton);
    button->set_sensitive(!busy);
    // Connected even when busy, since an insensitive button sends no clicks. The signal keeps its
    // own copy of the function, so the reference need not outlive this call.
    button->signal_clicked().connect(watchVideo);
    inside = button;
  }
  inside->set_halign(Gtk::ALIGN_CENTER);
  inside->set_valign(Gtk::ALIGN_CENTER);
  box->content().pack_start(*inside, true, true);
  return box;
}

// Adds the heading to the panel at once and returns the block for the content below it, so callers
// first make sure that there is content.
Gtk::Box* section(Gtk::Box& panel, const std::string& title) {
  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  auto* heading = ui::makeText(title, 13.5, 700, "qv-fg-text");
  heading->set_xalign(0);
  block->pack_start(*heading, false, false);
  panel.pack_start(*block, false, false);
  return block;
}

// A missing, non-array or empty list adds nothing, not even the heading. Items go through
// jsonTextForm(), so they are not assumed to be strings.
void bulletSection(Gtk::Box& panel, const std::string& title, const Json& list) {
  if (!list.is_array() || list.empty()) return;
  Gtk::Box* block = section(panel, title);
  for (const Json& item : list) {
    block->pack_start(*wrapped(ui::makeText("•  " + jsonTextForm(item), 13, 400, "qv-fg-text")), false, false);
  }
}

// Puts person, task and due date into a single label so that they wrap as one text. With person
// "QA", task "Test" and due "T6" it reads "QA: Test  hạn T6" before translation, with "QA: " bold
// and the last part coloured; an empty person or due date drops out with its punctuation.
Gtk::Widget* todoLine(const Json& todo) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_margin_top(6);
  row->set_margin_bottom(6);
  auto* mark = ui::makeIcon(ui::glyph::checkCircle, 16, "qv-fg-muted");
  mark->set_valign(Gtk::ALIGN_START);
  row->pack_start(*mark, false, false);
  const std::string person = jsonTextForm(recordingEntry(todo, "nguoi"));
  const std::string due = jsonTextForm(recordingEntry(todo, "han"));
  // The text takes the theme's colour from its class; only the due date has a colour of its own.
  std::string markup;
  // Each value is escaped by itself while the tags around it are not. A bare ampersand or angle
  // bracket in a name or task would otherwise make the whole markup invalid.
  if (!person.empty()) markup += "<b>" + Glib::Markup::escape_text(person + ": ") + "</b>";
  markup += Glib::Markup::escape_text(jsonTextForm(recordingEntry(todo, "viec")));
  if (!due.empty()) {
    markup += "  <span foreground=\"" + colour::dueText.hex() + "\">" +
              Glib::Markup::escape_text(translateText("hạn {due}", {{"due", due}})) + "</span>";
  }
  // Made empty because setRecordingMarkup() supplies both the text and the font attributes; only
  // the colour class comes from here.
  auto* text = wrapped(ui::makeText("", 13, 400, "qv-fg-text"));
  setRecordingMarkup(*text, markup, 13);
  row->pack_start(*text, true, true);
  return row;
}

}  // namespace

Gtk::Widget* buildMinutesPanel(const Json& recording, bool busy, std::function<void()> watchVideo) {
  auto* panel = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  panel->set_margin_start(18);
  panel->set_margin_end(18);
  panel->set_margin_top(16);
  panel->set_margin_bottom(16);
  panel->pack_start(*videoBox(recording, busy, watchVideo), false, false);

  const std::string status = recordingStatus(recording);
  // The recording's own label is preferred and the general text is the fallback. The ellipsis is
  // added to both, and the notice runs its ring.
  if (isProcessingStatus(status)) {
    std::string label = jsonTextForm(recordingEntry(recording, "status_label"));
    if (label.empty()) label = translateText("Đang xử lý");
    panel->pack_start(*Gtk::make_managed<RecordingNotice>(colour::processingText, colour::processingFill, label + "…", true),
                      false, false);
  }
  if (status == "failed") {
    std::string error = jsonTextForm(recordingEntry(recording, "error"));
    if (error.empty()) error = translateText("Xử lý lỗi");
    panel->pack_start(*Gtk::make_managed<RecordingNotice>(colour::failedText, colour::failedFill, error, false), false,
                      false);
  }

  // Read whatever the status is, so a summary already present is shown below a processing or
  // failure notice. The lookups that follow rely on a missing summary giving empty texts and no
  // lists.
  const Json& summary = recordingEntry(recording, "summary");
  const std::string overview = jsonTextForm(recordingEntry(summary, "tom_tat"));
  if (!overview.empty()) {
    auto* text = wrapped(ui::makeText(overview, 13, 400, "qv-fg-text"));
    text->set_selectable(true);
    section(*panel, translateText("Tóm tắt"))->pack_start(*text, false, false);
  }
  bulletSection(*panel, translateText("Quyết định"), recordingEntry(summary, "quyet_dinh"));
  const Json& todos = recordingEntry(summary, "viec_can_lam");
  if (todos.is_array() && !todos.empty()) {
    Gtk::Box* block = section(*panel, translateText("Việc cần làm"));
    // Entries that are not objects are skipped, so the divider depends on what has been added, not
    // on the position. A list of null and two objects gives two lines with one divider between
    // them.
    bool first = true;
    for (const Json& todo : todos) {
      if (!todo.is_object()) continue;
      if (!first) block->pack_start(*recordingDivider(Gtk::ORIENTATION_HORIZONTAL), false, false);
      first = false;
      block->pack_start(*todoLine(todo), false, false);
    }
  }
  bulletSection(*panel, translateText("Còn bỏ ngỏ"), recordingEntry(summary, "van_de_mo"));

  const std::string info = recordingInfoLine(recording);
  if (!info.empty()) panel->pack_start(*wrapped(ui::makeText(info, 11.5, 400, "qv-fg-muted")), false, false);
  return panel;
}

}  // namespace qv::calls
