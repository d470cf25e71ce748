/*
 * Runs the manual sync dialog: the user picks a range, starts the sync, and follows it to its
 * result in the same window. MessageSyncBody switches between an options view and a progress view
 * by two things, its own started_ flag and the progress watched from the shared notifier. Taps and
 * buttons only change fields and call markDirty(), or call the notifier; the next build draws the
 * outcome. The run belongs to the notifier and not to the dialog, which may be closed meanwhile
 * and opened again. The two holders supply the stamp and the count shown among the options.
 */
#include "app/chat/conversations/conversations_sync_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_sync_progress.h"
#include "app/chat/sync/chat_state_watch.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_animated_height.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {

using ui::translateText;

// Follows the stored stamp of the last full sync, kept as text in the settings. Text that is not a
// plain number counts as no sync.
const Holder<std::optional<std::int64_t>> lastFullSyncProvider{"lastFullSyncProvider", [](Ref& ref) {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<std::optional<std::int64_t>>();
  keepWhileComputed(ref, database->settingsDao().watchValue("sync.last_full", [emit](db::DbOutcome<store::OptText> v) {
    // A failed read emits nothing, so the value known so far stays.
    if (!v.ok()) return;
    std::optional<std::int64_t> parsed;
    // The digit test is stricter than stoll, which would read "12abc" as 12 and accept a sign or
    // leading blanks. The empty check is needed because all_of is true for an empty text. The cast
    // keeps isdigit defined for bytes above 127.
    if (const store::OptText& text = v.value(); text && !text->empty() &&
                                                std::all_of(text->begin(), text->end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      try {
        // Digits alone may still overflow: twenty nines do not fit in 64 bits, stoll throws, and
        // parsed stays none.
        parsed = std::stoll(*text);
      } catch (const std::exception&) {
      }
    }
    emit(parsed);
  }));
  // Until the database answers, a recomputation keeps showing the previous stamp; the very first
  // one starts with none.
  return ref.previous<std::optional<std::int64_t>>().value_or(std::nullopt);
}};

// Asks for the ids once per computation and counts them; it does not follow later changes of the
// table. Until the answer comes, or if it fails, the value is none and the options view writes
// "Toàn bộ" in place of a number.
const Holder<std::optional<std::int64_t>> conversationCountProvider{"conversationCountProvider", [](Ref& ref) {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<std::optional<std::int64_t>>();
  database->conversationsDao().allIds([emit](db::DbOutcome<std::vector<std::string>> ids) {
    if (ids.ok()) emit(static_cast<std::int64_t>(ids.value().size()));
  });
  return std::optional<std::int64_t>();
}};

// Wraps the short age text into a phrase that fits inside a sentence. A slash marks a date, which
// gets "ngày" before it; this is tested first, as a date must not get "trước".
std::string relativeSyncTime(std::int64_t epochMs, std::int64_t nowMs) {
  const std::string age = ui::relativeTimeText(epochMs, nowMs);
  if (age.find('/') != std::string::npos) return translateText("ngày {r}", {{"r", age}});
  // Below one minute the text stands alone, in lower case because it follows other words: 59,999
  // ms takes this way, 60,000 ms gets "trước". A stamp ahead of the clock gives a negative
  // difference and lands here too.
  if (nowMs - epochMs < 60'000) return Glib::ustring(age).lowercase();
  return translateText("{r} trước", {{"r", age}});
}

namespace {

Gtk::Widget* header(char32_t glyph, const std::string& colourClass, const std::string& title) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* tile = ui::makeIcon(glyph, 20, colourClass);
  tile->set_size_request(36, 36);
  tile->get_style_context()->add_class("qv-bg-soft-fill");
  row->pack_start(*tile, false, false);
  auto* text = ui::makeText(title, 16.5, 500, "qv-fg-text");
  setAccessibleRole(*text, AccessibleRole::heading);
  row->pack_start(*text, false, false);
  return row;
}

Gtk::Widget* mutedLine(const std::string& text, const std::string& colourClass = "qv-fg-muted") {
  auto* label = ui::makeText(text, 13, 400, colourClass);
  label->set_xalign(0);
  label->set_line_wrap(true);
  // Limits the natural width, so that a long sentence wraps and does not widen the dialog.
  label->set_max_width_chars(46);
  return label;
}

Gtk::Box* buttonRow() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_halign(Gtk::ALIGN_END);
  row->set_margin_top(8);
  return row;
}

}  // namespace

// The callback of look_ repaints the marker too, so look_ must not change before marker_ is set
// further down. The subtitle and the selected state are left for the first update().
SyncOptionTile::SyncOptionTile(const std::string& title, std::function<void()> tap)
    : tap_(std::move(tap)), look_(*this, [this] {
        queue_draw();
        marker_->queue_draw();
      }) {
  set_relief(Gtk::RELIEF_NONE);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->property_margin() = 6;
  auto* marker = Gtk::make_managed<Gtk::DrawingArea>();
  marker->set_size_request(kMarker, kMarker);
  marker->set_valign(Gtk::ALIGN_CENTER);
  // Connected ahead of the default drawing, which drawMarker then stops by returning true.
  marker->signal_draw().connect(sigc::mem_fun(*this, &SyncOptionTile::drawMarker), false);
  marker_ = marker;
  row->pack_start(*marker, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* name = ui::makeText(title, 13.5, 500, "qv-fg-text");
  name->set_xalign(0);
  subtitle_ = ui::makeText("", 12, 400, "qv-fg-muted");
  subtitle_->set_xalign(0);
  subtitle_->set_line_wrap(true);
  texts->pack_start(*name, false, false);
  texts->pack_start(*subtitle_, false, false);
  row->pack_start(*texts, true, true);
  add(*row);
  setAccessible(*this, title, AccessibleRole::radioButton);
}

// Brings the tile to the owner's state. The first call sets the look at once, later ones animate
// it, so a freshly opened dialog shows its choice without movement.
void SyncOptionTile::update(bool selected, const std::string& subtitle) {
  if (subtitle_->get_text() != subtitle) subtitle_->set_text(subtitle);
  // A new toggle button is inactive already, so without known_ a first update(false) would return
  // here, and the tile's first selection would jump and not animate.
  if (known_ && selected == get_active()) return;
  // Setting the state clicks the button inside GTK; that click must not tap.
  setting_ = true;
  set_active(selected);
  setting_ = false;
  if (known_) {
    look_.animateTo(selected ? 1 : 0, kLookMs, ui::Curve::easeOut());
  } else {
    look_.set(selected ? 1 : 0);
  }
  known_ = true;
}

// A user's click does not toggle the button; it only reports the tap, and the owner answers
// through update(). So a click on the selected tile cannot switch it off. The base handler, which
// does the toggling, runs just for the click that set_active() causes.
void SyncOptionTile::on_clicked() {
  if (setting_) {
    Gtk::ToggleButton::on_clicked();
  } else if (tap_) {
    tap_();
  }
}

// Replaces the button's own drawing entirely, with t running from 0 for unselected to 1 for
// selected. The fill fades in from nothing while the border moves to the accent colour.
bool SyncOptionTile::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  const double t = look_.value();
  const double w = get_allocated_width(), h = get_allocated_height();
  // Half a pixel of inset puts the 1 px line on whole pixels: at a width of 400 the outline runs
  // from 0.5 to 399.5.
  ui::roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 12);
  ui::setSource(cr, palette.accent.withOpacity((palette.isDark ? 0.14 : 0.07) * t));
  cr->fill_preserve();
  ui::setSource(cr, (has_visible_focus() ? palette.accent.withOpacity(0.6) : palette.border).mix(palette.accent, t));
  cr->set_line_width(1);
  cr->stroke();
  // The base class is not called, so the row of marker and texts has to be drawn from here or it
  // would not appear.
  if (Gtk::Widget* child = get_child()) propagate_draw(*child, cr);
  return true;
}

bool SyncOptionTile::drawMarker(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  const double t = look_.value();
  // A thin ring grows into a thick one that leaves a small hole: a filled-looking radio.
  const double ring = 1.5 + (5 - 1.5) * t;
  // A stroke spreads to both sides of its path, so the radius shrinks as the ring thickens. The
  // outer edge stays at kMarker / 2 for any t, and the hole's radius falls from kMarker / 2 - 1.5
  // to kMarker / 2 - 5.
  cr->arc(marker_->get_allocated_width() / 2.0, marker_->get_allocated_height() / 2.0, (kMarker - ring) / 2, 0,
          2 * M_PI);
  ui::setSource(cr, palette.muted.withOpacity(0.7).mix(palette.accent, t));
  cr->set_line_width(ring);
  cr->stroke();
  return true;
}

MessageSyncBody::MessageSyncBody(std::function<void()> close) : close_(std::move(close)), started_(false) {}

Gtk::Widget* MessageSyncBody::build() {
  std::shared_ptr<SyncProgressNotifier> notifier = scope().read(syncProgressProvider);
  const std::optional<SyncProgress> progress = watch(notifier->state());
  // Reopened during a run: the run's progress.
  if (progress && progress->running()) started_ = true;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->set_size_request(416, -1);  // 460 with the margins
  column->set_margin_start(22);
  column->set_margin_top(22);
  column->set_margin_end(22);
  column->set_margin_bottom(16);
  // Both conditions count. started_ alone is not enough while the notifier has no progress to
  // show, and a result left from an earlier run does not hide the options of a newly opened
  // dialog. Once set, started_ keeps the result in view after the run ends.
  column->pack_start(*(started_ && progress ? progressView(*progress) : optionsView()), false, false);
  return column;
}

Gtk::Widget* MessageSyncBody::optionsView() {
  const std::optional<std::int64_t> count = watch(conversationCountProvider);
  const std::optional<std::int64_t> last = watch(lastFullSyncProvider);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  box->pack_start(*header(ui::glyph::syncMarker, "qv-fg-accent", translateText("Đồng bộ tin nhắn")), false, false);
  // Shown as written in every language.
  box->pack_start(*mutedLine("Tải lại hội thoại và tin nhắn mới nhất từ máy chủ về máy: bổ sung tin bị thiếu, cập nhật "
                             "tin đã sửa, thu hồi hoặc cảm xúc khi mất mạng. Tin đang gửi và tệp đã tải vẫn giữ nguyên."),
                  false, false);
  // The tiles are kept across builds while everything around them is made anew; this is what lets
  // update() animate from the old choice to the new one.
  SyncOptionTile& recent = optionTile("recent", translateText("Hội thoại gần đây"), false);
  recent.update(!all_, translateText("{fullSyncRecent} hội thoại mới nhất · nhanh, dùng hằng ngày",
                                     {{"fullSyncRecent", std::to_string(kFullSyncRecent)}}));
  box->pack_start(recent, false, false);
  const std::string total = count ? groupDigits(*count) : translateText("Toàn bộ");
  SyncOptionTile& everything = optionTile("all", translateText("Tất cả hội thoại"), true);
  everything.update(all_, translateText("{p} hội thoại · lâu hơn, dùng khi thấy thiếu dữ liệu", {{"p", total}}));
  box->pack_start(everything, false, false);
  const std::string lastText = last ? "Lần đồng bộ gần nhất: " + relativeSyncTime(*last, nowMillis())
                                    : translateText("Chưa đồng bộ thủ công lần nào");
  auto* lastLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  lastLine->pack_start(*ui::makeIcon(ui::glyph::clock, 14, "qv-fg-muted"), false, false);
  lastLine->pack_start(*mutedLine(lastText), false, false);
  box->pack_start(*lastLine, false, false);
  Gtk::Box* buttons = buttonRow();
  buttons->pack_start(*ui::buildCompactActionButton(translateText("Huỷ"), close_, false), false, false);
  buttons->pack_start(*ui::buildCompactActionButton(translateText("Đồng bộ"),
                                                    [this] {
                                                      // Takes the range as it stands at the click, since
                                                      // the tiles do no more than write all_.
                                                      scope().read(syncProgressProvider)->start(all_);
                                                      started_ = true;
                                                      markDirty();
                                                    },
                                                    true),
                      false, false);
  box->pack_start(*buttons, false, false);
  return box;
}

// A tap stores this tile's own value and asks for a build, where both tiles are updated from all_;
// so one of the two is selected at any time. The making function serves the first use of a key,
// and the title is set there.
SyncOptionTile& MessageSyncBody::optionTile(const std::string& key, const std::string& title, bool all) {
  return keyed<SyncOptionTile>(key, [this, title, all] {
    return Gtk::make_managed<SyncOptionTile>(title, [this, all] {
      all_ = all;
      markDirty();
    });
  });
}

// Shows one report, running or final. The stage chooses the heading, the counts add their notes
// when above zero, and the buttons depend on whether the run still goes on.
Gtk::Widget* MessageSyncBody::progressView(const SyncProgress& progress) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  switch (progress.stage) {
    case SyncStage::conversations:
    case SyncStage::messages:
      box->pack_start(*header(ui::glyph::syncMarker, "qv-fg-accent", translateText("Đang đồng bộ tin nhắn")), false, false);
      break;
    case SyncStage::done:
      box->pack_start(*header(ui::glyph::check, "qv-fg-success", translateText("Đồng bộ xong")), false, false);
      break;
    case SyncStage::cancelled:
      box->pack_start(*header(ui::glyph::info, "qv-fg-muted", translateText("Đã dừng đồng bộ")), false, false);
      break;
    case SyncStage::failed:
      box->pack_start(*header(ui::glyph::warning, "qv-fg-danger", translateText("Đồng bộ chưa xong")), false, false);
      break;
  }
  if (progress.running()) {
    box->pack_start(*syncProgressBar(progress), false, false);
  }
  box->pack_start(*mutedLine(progress.statusText(), progress.stage == SyncStage::failed ? "qv-fg-danger" : "qv-fg-text"),
                  false, false);
  // The two notes read the same in every language.
  if (progress.removed > 0) {
    box->pack_start(*mutedLine("Đã bỏ " + groupDigits(progress.removed) + " hội thoại không còn trên máy chủ."), false,
                    false);
  }
  if (progress.failed > 0) {
    box->pack_start(*mutedLine(groupDigits(progress.failed) + " hội thoại chưa tải được — sẽ tự tải lại khi mở."), false,
                    false);
  }
  Gtk::Box* buttons = buttonRow();
  std::shared_ptr<SyncProgressNotifier> notifier = scope().read(syncProgressProvider);
  if (progress.running()) {
    box->pack_start(*mutedLine(translateText("Vẫn nhắn tin bình thường trong lúc đồng bộ.")), false, false);
    // Only asks the notifier to cancel; the view changes when a later report says so.
    auto* stop = ui::buildCompactActionButton(translateText("Dừng"), [notifier] { notifier->cancel(); }, false);
    ui::setColourClass(*stop, "qv-fg-danger");
    buttons->pack_start(*stop, false, false);
    // Closes the window and leaves the run to the notifier.
    buttons->pack_start(*ui::buildCompactActionButton(translateText("Chạy nền"), close_, true), false, false);
  } else {
    if (progress.stage == SyncStage::cancelled || progress.stage == SyncStage::failed) {
      buttons->pack_start(*ui::buildCompactActionButton(translateText("Đồng bộ lại"),
                                                        [this] {
                                                          // Goes back to the options and starts nothing by
                                                          // itself. The progress is no longer running, so
                                                          // build() does not set the flag again, and all_
                                                          // still holds the earlier choice.
                                                          started_ = false;
                                                          markDirty();
                                                        },
                                                        false),
                          false, false);
    }
    // "Xong" reads the same in every language.
    buttons->pack_start(*ui::buildCompactActionButton("Xong",
                                                      [this, notifier] {
                                                        // Tells the notifier first and closes after: the
                                                        // strip under the list header shows the same
                                                        // progress, and a failure would otherwise stay open
                                                        // there.
                                                        notifier->clearIfIdle();
                                                        if (close_) close_();
                                                      },
                                                      true),
                        false, false);
  }
  box->pack_start(*buttons, false, false);
  return box;
}

MessageSyncDialog::MessageSyncDialog(Gtk::Window* parent, Scope& scope) {
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, translateText("Đồng bộ tin nhắn"), AccessibleRole::dialog);
  // The window takes the frame's height, shrinking too.
  set_resizable(false);
  auto* body = Gtk::make_managed<MessageSyncBody>([this] { dismiss(); });
  // The body reads its holders through this scope when it builds, so it is set before the body
  // goes into the window.
  body->setScope(&scope);
  // The options and the progress differ in height; the frame moves between the two heights over
  // kResizeMs.
  auto* frame = Gtk::make_managed<ui::AnimatedHeight>(kResizeMs, ui::Curve::easeOut());
  frame->add(*body);
  add(*frame);
  show_all();
}

// The dialog has no answer to hand over, so the closing step gets an empty function.
void MessageSyncDialog::dismiss() {
  finishWith([] {});
}

// Does nothing when no live scope surrounds the widget, since the body could not read its holders.
// The parent is null when the widget's top level is not a window.
void showMessageSyncDialog(Gtk::Widget& context) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return;
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  new MessageSyncDialog(parent, *scope);
}

}  // namespace qv::chat
