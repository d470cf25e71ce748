/*
 * Shows the state of the manual sync in three places, all fed by the one SyncProgressNotifier. The
 * button follows a yes-or-no holder derived from it, while the strip and the status line watch its
 * full reports. None of them starts a run: the button and the strip open the sync dialog, and the
 * strip's close button speaks to the notifier.
 */
#include "app/chat/conversations/conversations_sync_controls.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/revealer.h>
#include <gtkmm/spinner.h>

#include "app/chat/conversations/conversations_header_row.h"
#include "app/chat/conversations/conversations_sync_dialog.h"
#include "app/chat/conversations/conversations_sync_progress.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_holder_keep.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_revealer_content.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {

using ui::translateText;

namespace {
constexpr int kStripResizeMs = 200;
}  // namespace

// The returned value answers for the moment of computing, and the listener turns each later report
// into a plain bool. No report at all counts as not running.
const Holder<bool> syncRunningProvider{"syncRunningProvider", [](Ref& ref) {
  std::shared_ptr<SyncProgressNotifier> notifier = ref.watch(syncProgressProvider);
  auto emit = ref.emitter<bool>();
  keepWhileComputed(ref, notifier->state().listen([emit](const std::optional<SyncProgress>& progress) {
    emit(progress && progress->running());
  }));
  return notifier->isRunning();
}};

// The button is made anew in each build, as an icon or a spinner. A click opens the dialog in both
// states, since the dialog shows the progress of a run already under way.
Gtk::Widget* MessageSyncButton::build() {
  const bool running = watch(syncRunningProvider);
  const std::string tip = translateText(running ? "Đang đồng bộ tin nhắn…" : "Đồng bộ tin nhắn");
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_valign(Gtk::ALIGN_CENTER);
  fitHeaderButton(*button);
  if (running) {
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->set_size_request(16, 16);
    ring->override_color(ui::AppPalette::of(*this).accent.rgba());
    ring->start();
    button->add(*ring);
  } else {
    button->add(*ui::makeIcon(ui::glyph::syncMarker, 18, "qv-fg-muted"));
  }
  button->set_tooltip_text(tip);
  setAccessible(*button, tip, AccessibleRole::pushButton);
  button->signal_clicked().connect([this] { showMessageSyncDialog(*this); });
  return button;
}

// Reads the state the revealer is heading for, so it is true from the start of the opening slide
// and false from the start of the closing one. Before the first build there is no revealer and the
// strip counts as closed.
bool MessageSyncProgressStrip::open() const { return revealer_ && revealer_->get_reveal_child(); }

Gtk::Widget* MessageSyncProgressStrip::build() {
  std::shared_ptr<SyncProgressNotifier> notifier = scope().read(syncProgressProvider);
  const std::optional<SyncProgress> progress = watch(notifier->state());
  const bool failed = progress && progress->stage == SyncStage::failed;
  // A failure keeps the strip open until it is dismissed; a run that is done or cancelled, or no
  // progress at all, closes it.
  const bool shown = progress && (progress->running() || failed);
  // The revealer is kept from build to build, because the slide needs the same widget to go from
  // one state to the other.
  revealer_ = &keyed<Gtk::Revealer>("reveal", [] {
    auto* made = makeContentRevealer();
    made->set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_DOWN);
    made->set_transition_duration(kStripResizeMs);
    return made;
  });
  Gtk::Box* holder = &revealerContent(*revealer_);
  // The last box stays inside while the strip closes.
  if (shown) {
    // Each report replaces the whole content. Without this the new box would be packed beside the
    // one of the previous report.
    destroyChildren(*holder);
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const ui::AppColor ink = failed ? ui::notice::amberText : palette.accent;
    auto* region = Gtk::make_managed<ui::HoverRegion>(progress->statusText(), AccessibleRole::progressBar,
                                                      [this] { showMessageSyncDialog(*this); });
    region->set_margin_start(10);
    region->set_margin_end(10);
    region->set_margin_bottom(6);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    ui::applyCss(*box, "* { background-color: " +
                           (failed ? ui::notice::amberFill : palette.accent.withOpacity(0.08)).css() +
                           "; border-radius: 10px; padding: 8px 10px; }");
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto* text = ui::makeText(progress->statusText(), 12, 500);
    text->set_xalign(0);
    text->set_line_wrap(true);
    text->set_lines(2);
    text->set_ellipsize(Pango::ELLIPSIZE_END);
    text->override_color(ink.rgba());
    line->pack_start(*text, true, true);
    if (failed) {
      auto* close = ui::makeIconButton(ui::glyph::close, 14, translateText("Đóng"));
      close->set_relief(Gtk::RELIEF_NONE);
      close->override_color(ink.rgba());
      // Goes through the notifier and leaves the revealer alone, so that what is open depends on
      // the progress state only and the next build closes the strip.
      close->signal_clicked().connect([notifier] { notifier->clearIfIdle(); });
      line->pack_end(*close, false, false);
    }
    box->pack_start(*line, false, false);
    if (progress->running()) {
      box->pack_start(*syncProgressBar(*progress, 3), false, false);
    }
    region->add(*box);
    holder->pack_start(*region, false, false);
    holder->show_all();
  }
  // Comes after the filling, so that an opening strip slides over content that is already there.
  revealer_->set_reveal_child(shown);
  return revealer_;
}

// A running sync takes over the whole line, whatever the last stamp is. Otherwise the fixed note
// is followed by one of two endings. The current time is a parameter, so the same arguments give
// the same age.
std::string messageSyncStatusText(const std::optional<SyncProgress>& progress, std::optional<std::int64_t> lastFullSync,
                                  std::int64_t nowMs) {
  if (progress && progress->running()) return progress->statusText();
  // Shown as written in every language; the age is translated already.
  const std::string note = "Tin mới về tức thì qua kết nối realtime; dùng khi thấy thiếu tin. ";
  if (!lastFullSync) return note + "Chưa đồng bộ thủ công.";
  return note + "Lần gần nhất: " + relativeSyncTime(*lastFullSync, nowMs) + ".";
}

Gtk::Widget* MessageSyncStatusLine::build() {
  std::shared_ptr<SyncProgressNotifier> notifier = scope().read(syncProgressProvider);
  const std::optional<SyncProgress> progress = watch(notifier->state());
  const std::optional<std::int64_t> last = watch(lastFullSyncProvider);
  const bool running = progress && progress->running();
  // The age is counted at the moment of this build; a new report or a new stamp of the last sync
  // builds the line again.
  auto* line = ui::makeText(messageSyncStatusText(progress, last, nowMillis()), 12, 400,
                            running ? "qv-fg-accent" : "qv-fg-muted");
  line->set_xalign(0);
  line->set_line_wrap(true);
  return line;
}

}  // namespace qv::chat
