/*
 * Lays out the minutes and the transcript for the width at hand. show() only stores the values and
 * marks the view dirty; build() then makes the widgets from them and picks the layout.
 */
#include "app/calls/recordings/recordings_ui_body.h"

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include "app/calls/recordings/recordings_ui_minutes.h"
#include "app/calls/recordings/recordings_ui_pieces.h"
#include "app/ui_kit/ui_kit_flex_row.h"

namespace qv::calls {
namespace {

Gtk::ScrolledWindow* verticalScroller(Gtk::Widget& content) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // Without horizontal scrolling the content has to fit the width, and only its height can
  // overflow.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(content);
  return scroller;
}

}  // namespace

void RecordingBody::show(const Json& recording, bool busy) {
  recording_ = recording;
  busy_ = busy;
  markDirty();
}

Gtk::Widget* RecordingBody::build() {
  // Fetched by key, so a rebuild or a change of layout gets the same panel back.
  transcript_ = &keyed<TranscriptPanel>("transcript");
  transcript_->show(recording_);
  Gtk::Widget* minutes = buildMinutesPanel(recording_, busy_, watchVideo_);
  sideBySide_ = widthAtLeast(kRecordingSideBySideWidth);
  if (sideBySide_) {
    auto* row = Gtk::make_managed<ui::FlexRow>();
    // Only the minutes are wrapped in a scroller here; the narrow layout scrolls everything as one
    // column.
    row->append(*verticalScroller(*minutes), 5);
    row->appendFixed(*recordingDivider(Gtk::ORIENTATION_VERTICAL), 1);
    row->append(*transcript_, 4);
    return row;
  }
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*minutes, false, false);
  column->pack_start(*recordingDivider(Gtk::ORIENTATION_HORIZONTAL), false, false);
  // Packed without expanding, the panel needs this height; -1 leaves its width free.
  transcript_->set_size_request(-1, kNarrowTranscriptHeight);
  column->pack_start(*transcript_, false, false);
  return verticalScroller(*column);
}

RecordingBody* recordingBody(const Json& recording, bool busy, std::function<void()> watchVideo) {
  auto* body = Gtk::make_managed<RecordingBody>(std::move(watchVideo));
  body->show(recording, busy);
  return body;
}

}  // namespace qv::calls
