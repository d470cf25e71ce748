/*
 * Opens a modal window over the one holding the opener and shows one recording's minutes in it,
 * refitting its size when that parent changes. The inner view makes a RecordingDetail on its first
 * build and starts the load; from then on the detail reports changes through a callback that marks
 * the view dirty, and build() draws the header and body again from the detail's state. The close
 * button, the detail's own close request and a dismissal all meet in end(), which closes the
 * detail before the window and may leave a short farewell over the opener.
 */
#include "app/calls/recordings/recordings_ui_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <algorithm>

#include "app/calls/recordings/recordings_rules.h"
#include "app/calls/recordings/recordings_ui_body.h"
#include "app/calls/recordings/recordings_ui_pieces.h"
#include "app/calls/room/screens/calls_confirm_dialog.h"
#include "app/chat/cards/cards_call_summary_rules.h"
#include "app/core/core_desktop_clipboard.h"
#include "app/core/core_desktop_open.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_window_fit.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_opened_windows.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::calls {
namespace {

using ui::AppPalette;
using ui::translateText;

constexpr int kMinSide = 360;
constexpr int kMaxWidth = 1040;
constexpr int kMaxHeight = 760;
constexpr double kRadius = 16;

// A missing key, a value of another type and an empty array all answer false, so callers need no
// check of their own.
bool nonEmptyList(const Json& recording, const char* key) {
  const auto found = recording.find(key);
  return found != recording.end() && found->is_array() && !found->empty();
}

// A missing key falls back to null, which does not equal true, so a flag the recording leaves out
// counts as off.
bool isTrue(const Json& recording, const char* key) { return recording.value(key, Json()) == true; }

// The modal window around the dialog: it keeps to its window's size while that one changes.
class RecordingDialogWindow : public ui::SelfClosingWindow {
 public:
  // The opener is borrowed, not owned. It may be gone by the time this window ends, so a guard is
  // taken along with the pointer.
  RecordingDialogWindow(Gtk::Window* parent, Scope& scope, const std::string& recordingId, Gtk::Widget& opener)
      : opener_(&opener), openerGuard_(opener) {
    ui::prepareModalWindow(*this, parent);
    setAccessible(*this, translateText("Biên bản cuộc gọi"), AccessibleRole::dialog);
    // This is a top-level window outside the opener's widget tree, so the opener's brightness has
    // to be handed over.
    ui::setThemeScope(*this, ui::brightnessOf(opener));
    trackOpenedWindow(*this, [this] { dismiss(); });
    frame_ = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [](const AppPalette& p) {
      return ui::BoxDecoration{p.surface, ui::status::clear, 0, kRadius};
    });
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    dialog_ = Gtk::make_managed<CallRecordingDialog>(recordingId, opener,
                                                     [this](const std::string& farewell) { end(farewell); });
    // build() reads its services from the scope, so the scope is set before the view is added and
    // shown.
    dialog_->setScope(&scope);
    host->add(*dialog_);
    frame_->content().pack_start(*host, true, true);
    add(*frame_);
    // Needs frame_, and reads the parent back through get_transient_for(), so it comes after both
    // are in place.
    fit();
    show_all();
    if (parent) parentResized_ = ui::refitWithParent(*this, *parent, [this] { fit(); });
  }
  // The refit callback captures this, so it must not stay connected to a parent that outlives the
  // dialog.
  ~RecordingDialogWindow() override { parentResized_.disconnect(); }

 protected:
  void dismiss() override { end(""); }

 private:
  // The one way out for every kind of ending. The detail is null if the view was never built. The
  // view's destructor calls close() on the same detail again, so close() has to bear a second
  // call.
  void end(const std::string& farewell) {
    if (RecordingDetail* detail = dialog_->detail()) detail->close();
    // farewell is captured by value because the caller's string may be gone when this runs. An
    // empty one, as from the close button or a dismissal, shows nothing.
    finishWith([this, farewell] {
      if (!farewell.empty() && openerGuard_.alive()) ui::showSnack(*opener_, farewell);
    });
  }
  void fit() {
    Gtk::Window* parent = get_transient_for();
    // Without a parent, 1320 by 900 stands in for its size. Less the margins that is 1272 by 852,
    // which the limits cut to the largest dialog, 1040 by 760.
    const int parentWidth = parent ? parent->get_allocated_width() : 1320;
    const int parentHeight = parent ? parent->get_allocated_height() : 900;
    const RecordingDialogSize size = recordingDialogSize(parentWidth, parentHeight);
    // The size request acts as the window's minimum, so it has to change together with resize(); a
    // larger request left from before would keep the window from shrinking.
    frame_->set_size_request(size.width, size.height);
    resize(size.width, size.height);
    // Before the window is realized only its size is set; later refits also move it back over the
    // parent's centre.
    if (parent && get_realized()) ui::centreOnParent(*this, size.width, size.height);
  }

  Gtk::Widget* opener_;
  WidgetGuard openerGuard_;
  ui::PaintedBox* frame_ = nullptr;
  CallRecordingDialog* dialog_ = nullptr;
  sigc::connection parentResized_;
};

}  // namespace

// For example, 1000 by 700 gives 952 by 652. A 300 px wide window would leave 252, which is raised
// to 360, so over a very small parent the dialog is larger than the parent itself.
RecordingDialogSize recordingDialogSize(int windowWidth, int windowHeight) {
  return {std::clamp(windowWidth - 2 * kRecordingDialogMargin, kMinSide, kMaxWidth),
          std::clamp(windowHeight - 2 * kRecordingDialogMargin, kMinSide, kMaxHeight)};
}

// Only stores its arguments. Loading waits for the first build(), where the scope can be read.
CallRecordingDialog::CallRecordingDialog(std::string recordingId, Gtk::Widget& opener,
                                         std::function<void(const std::string&)> close)
    : recordingId_(std::move(recordingId)), opener_(&opener), openerGuard_(opener), close_(std::move(close)) {}

// The detail's callbacks hold a plain pointer to this view, so the detail is closed here too, for
// a view that goes away without passing through end().
CallRecordingDialog::~CallRecordingDialog() {
  if (detail_) detail_->close();
}

Gtk::Widget* CallRecordingDialog::build() {
  // build() runs again after each change, but the detail is made once and kept, so what it has
  // loaded survives the rebuilds and the load is not started anew.
  if (!detail_) {
    RecordingDetailServices services;
    services.client = scope().read(session::apiClientProvider);
    services.worker = scope().read(session::workerProvider);
    // Only marks the view for another build(); the new state is read there, not passed along here.
    services.changed = [this] { markDirty(); };
    services.tell = [this](const std::string& text) { ui::showSnack(*this, text); };
    // The answer comes later through done, which is moved into the confirm dialog; nothing is
    // returned here.
    services.confirmDelete = [this](std::function<void(bool)> done) {
      CallConfirmOptions options;
      options.destructive = true;
      showCallConfirmDialog(*this, ui::glyph::trash,
                            translateText("Video, âm thanh, lời thoại và biên bản của bản ghi này sẽ bị xoá vĩnh "
                                          "viễn, không khôi phục được."),
                            translateText("Xoá bản ghi"), translateText("Xoá bản ghi?"), std::move(done), options);
    };
    // Ends the dialog with a farewell. The text is shown over the opener, since this view is
    // closing and could not carry it.
    services.close = [this] {
      if (close_) close_(translateText("Đã xoá bản ghi"));
    };
    services.open = [](const std::string& path, std::function<void(const std::string&)> done) {
      core::openFileExternally(path, std::move(done));
    };
    detail_ = std::make_shared<RecordingDetail>(recordingId_, std::move(services));
    detail_->loadRecordingDetail();
  }
  const RecordingDetailState& state = detail_->state();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  const bool narrow = !widthAtLeast(kRecordingSideBySideWidth);
  column->pack_start(*buildHeader(state.recording ? &*state.recording : nullptr, state.busy, narrow), false, false);
  column->pack_start(*recordingDivider(Gtk::ORIENTATION_HORIZONTAL), false, false);
  // The recording wins over an error: the error text fills the dialog only while there is no
  // recording to show. With neither, the load is still under way and the ring is shown.
  if (!state.recording) {
    // This pass puts no body in the column, so body() must not go on handing out the one from an
    // earlier pass.
    body_ = nullptr;
    if (!state.error) {
      column->pack_start(*ui::buildCentredSpinner(), true, true);
    } else {
      auto* text = ui::makeText(*state.error, 13, 400, "qv-fg-muted");
      text->set_line_wrap(true);
      text->set_justify(Gtk::JUSTIFY_CENTER);
      text->set_halign(Gtk::ALIGN_CENTER);
      text->set_valign(Gtk::ALIGN_CENTER);
      text->set_selectable(true);
      column->pack_start(*text, true, true);
    }
    return column;
  }
  // The body's callback holds the detail weakly, so a widget cannot keep it alive after the view
  // lets go; a click after that does nothing.
  std::weak_ptr<RecordingDetail> weak = detail_;
  // The body is asked for under a fixed key with a factory, not made outright, and show() then
  // gives it the current recording and busy state on each pass.
  body_ = &keyed<RecordingBody>("body", [weak] {
    return Gtk::make_managed<RecordingBody>([weak] {
      if (auto detail = weak.lock()) detail->openRecordingVideo(false);
    });
  });
  body_->show(*state.recording, state.busy);
  column->pack_start(*body_, true, true);
  return column;
}

// recording is null until it has loaded; the header then has just the title, an empty subtitle and
// the close button, so the dialog can be closed while loading or after an error.
Gtk::Widget* CallRecordingDialog::buildHeader(const Json* recording, bool busy, bool narrow) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto* title = ui::makeText(translateText("Biên bản cuộc gọi"), 16, 700, "qv-fg-text");
  title->set_line_wrap(false);
  title->set_valign(Gtk::ALIGN_CENTER);
  title->set_margin_end(6);
  row->pack_start(*title, false, false);
  std::string subtitle;
  if (recording) {
    // started_at is read only once contains() has found it; otherwise a null pointer says that
    // there is no start time.
    subtitle = cards::callTimeText(recording->contains("started_at") ? &(*recording)["started_at"] : nullptr,
                                   std::nullopt, nowMillis());
    const Json& duration = recording->value("duration_sec", Json());
    // A missing, non-numeric, zero or negative length is left out. The dot is added only after a
    // start time, so a length alone does not begin with a separator.
    if (duration.is_number() && duration.get<double>() > 0) {
      subtitle += (subtitle.empty() ? "" : " · ") + cards::callMinutesText(duration.get<double>());
    }
  }
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* sub = ui::makeWrappedText(subtitle, 12.5, 400, "qv-fg-muted", 2);
  sub->set_valign(Gtk::ALIGN_CENTER);
  sub->set_xalign(0);
  // The subtitle does not expand, so the busy ring sits right after the text instead of at the far
  // end of the row.
  texts->pack_start(*sub, false, true);
  if (busy) {
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->set_size_request(14, 14);
    ring->start();
    texts->pack_start(*ring, false, false);
  }
  row->pack_start(*texts, true, true);

  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  if (recording) fillActions(*actions, *recording, busy);
  auto* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  close->set_valign(Gtk::ALIGN_CENTER);
  close->signal_clicked().connect([this] {
    if (close_) close_("");
  });
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  header->set_margin_start(18);
  header->set_margin_end(8);
  header->set_margin_top(10);
  header->set_margin_bottom(10);
  if (narrow) {
    // Too narrow for one row: the actions go under the title.
    row->pack_start(*close, false, false);
    header->pack_start(*row, false, false);
    header->pack_start(*actions, false, false);
  } else {
    row->pack_start(*actions, false, false);
    row->pack_start(*close, false, false);
    header->pack_start(*row, false, false);
  }
  return header;
}

// Adds only the actions this recording allows. Copying is there in any state and ignores busy.
// Download and resummarise stay visible while busy but get an empty action, which makes
// RecordingActionButton disable itself. Delete does not depend on busy.
void CallRecordingDialog::fillActions(Gtk::Box& actions, const Json& recording, bool busy) {
  std::weak_ptr<RecordingDetail> weak = detail_;
  // Wraps an operation on the detail as a click handler. The detail is locked only for the length
  // of the call, which also keeps it alive until the operation returns.
  auto run = [weak](auto operation) {
    return [weak, operation] {
      if (auto detail = weak.lock()) operation(*detail);
    };
  };
  actions.pack_start(*Gtk::make_managed<RecordingActionButton>(ui::glyph::copy, translateText("Sao chép"),
                                                               [this] { copyMinutes(); }),
                     false, false);
  const std::string status = recordingStatus(recording);
  if (isTrue(recording, "has_video") && isTrue(recording, "can_download")) {
    actions.pack_start(*Gtk::make_managed<RecordingActionButton>(
                           ui::glyph::download, translateText("Tải video"),
                           busy ? std::function<void()>() : run([](RecordingDetail& d) { d.openRecordingVideo(true); })),
                       false, false);
  }
  const bool manage = isTrue(recording, "can_manage");
  // Resummarising needs a finished status and something to work from. A "failed" recording with
  // one speaker and no transcript still gets the button; one with neither list does not.
  if (manage && (status == "done" || status == "failed") &&
      (nonEmptyList(recording, "transcript") || nonEmptyList(recording, "speakers"))) {
    actions.pack_start(*Gtk::make_managed<RecordingActionButton>(
                           ui::glyph::syncMarker, translateText("Tạo lại"),
                           busy ? std::function<void()>() : run([](RecordingDetail& d) { d.resummarizeRecording(); })),
                       false, false);
  }
  // Delete is held back only while the call is still being recorded; it is offered during later
  // processing and after a failure.
  if (manage && status != "recording") {
    actions.pack_start(*recordingGlyphButton(ui::glyph::trash, ui::fixed::callCardRed, translateText("Xoá bản ghi"),
                                             run([](RecordingDetail& d) { d.deleteRecording(); })),
                       false, false);
  }
}

// Reads the detail's state at the time of the click, not the recording the button was built with,
// so a later change is included in the copy.
void CallRecordingDialog::copyMinutes() {
  if (!detail_ || !detail_->state().recording) return;
  core::writeClipboardText(callMinutesCopyText(*detail_->state().recording));
  ui::showSnack(*this, translateText("Đã sao chép biên bản"));
}

// Gives nullptr when context has no scope or one already disposed, because the view could not read
// its services. No owning pointer is kept here; the window ends through its own finishWith().
Gtk::Window* showCallRecordingDialog(Gtk::Widget& context, const std::string& recordingId) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return nullptr;
  // Null when context is not inside a window; the dialog then uses the fixed fallback size and
  // follows no parent.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  return new RecordingDialogWindow(parent, *scope, recordingId, context);
}

}  // namespace qv::calls
