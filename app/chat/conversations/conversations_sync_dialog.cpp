#include "app/chat/conversations/conversations_sync_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <algorithm>
#include <cctype>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_sync_progress.h"
#include "app/chat/sync/chat_state_watch.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {

using ui::translateText;

const Holder<std::optional<std::int64_t>> lastFullSyncProvider{"lastFullSyncProvider", [](Ref& ref) {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<std::optional<std::int64_t>>();
  keepWhileComputed(ref, database->settingsDao().watchValue("sync.last_full", [emit](db::DbOutcome<store::OptText> v) {
    if (!v.ok()) return;
    std::optional<std::int64_t> parsed;
    if (const store::OptText& text = v.value(); text && !text->empty() &&
                                                std::all_of(text->begin(), text->end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      try {
        parsed = std::stoll(*text);
      } catch (const std::exception&) {
      }
    }
    emit(parsed);
  }));
  return ref.previous<std::optional<std::int64_t>>().value_or(std::nullopt);
}};

const Holder<std::optional<std::int64_t>> conversationCountProvider{"conversationCountProvider", [](Ref& ref) {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<std::optional<std::int64_t>>();
  database->conversationsDao().allIds([emit](db::DbOutcome<std::vector<std::string>> ids) {
    if (ids.ok()) emit(static_cast<std::int64_t>(ids.value().size()));
  });
  return std::optional<std::int64_t>();
}};

std::string relativeSyncTime(std::int64_t epochMs, std::int64_t nowMs) {
  const std::string age = ui::relativeTimeText(epochMs, nowMs);
  if (age.find('/') != std::string::npos) return translateText("ngày {r}", {{"r", age}});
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
  label->set_max_width_chars(50);
  return label;
}

// A card that works like a radio button.
Gtk::Widget* optionTile(bool selected, const std::string& title, const std::string& subtitle, std::function<void()> tap) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(selected ? Gtk::RELIEF_NORMAL : Gtk::RELIEF_NONE);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* mark = ui::makeIcon(ui::glyph::check, 16, selected ? "qv-fg-accent" : "qv-fg-muted");
  mark->set_opacity(selected ? 1 : 0.25);
  row->pack_start(*mark, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* name = ui::makeText(title, 13.5, 500, selected ? "qv-fg-accent" : "qv-fg-text");
  name->set_xalign(0);
  auto* line = ui::makeText(subtitle, 12, 400, "qv-fg-muted");
  line->set_xalign(0);
  texts->pack_start(*name, false, false);
  texts->pack_start(*line, false, false);
  row->pack_start(*texts, true, true);
  button->add(*row);
  setAccessible(*button, title, AccessibleRole::radioButton);
  button->signal_clicked().connect(std::move(tap));
  return button;
}

Gtk::Box* buttonRow() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_halign(Gtk::ALIGN_END);
  row->set_margin_top(8);
  return row;
}

}  // namespace

MessageSyncBody::MessageSyncBody(std::function<void()> close) : close_(std::move(close)), started_(false) {}

Gtk::Widget* MessageSyncBody::build() {
  std::shared_ptr<SyncProgressNotifier> notifier = scope().read(syncProgressProvider);
  const std::optional<SyncProgress> progress = watch(notifier->state());
  // Reopened during a run: the run's progress.
  if (progress && progress->running()) started_ = true;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->set_size_request(420, -1);
  column->set_margin_start(22);
  column->set_margin_top(22);
  column->set_margin_end(22);
  column->set_margin_bottom(16);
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
  box->pack_start(*optionTile(!all_, translateText("Hội thoại gần đây"),
                              translateText("{fullSyncRecent} hội thoại mới nhất · nhanh, dùng hằng ngày",
                                            {{"fullSyncRecent", std::to_string(kFullSyncRecent)}}),
                              [this] {
                                all_ = false;
                                markDirty();
                              }),
                  false, false);
  const std::string total = count ? groupDigits(*count) : translateText("Toàn bộ");
  box->pack_start(*optionTile(all_, translateText("Tất cả hội thoại"),
                              translateText("{p} hội thoại · lâu hơn, dùng khi thấy thiếu dữ liệu", {{"p", total}}),
                              [this] {
                                all_ = true;
                                markDirty();
                              }),
                  false, false);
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
                                                      scope().read(syncProgressProvider)->start(all_);
                                                      started_ = true;
                                                      markDirty();
                                                    },
                                                    true),
                      false, false);
  box->pack_start(*buttons, false, false);
  return box;
}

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
    auto* stop = ui::buildCompactActionButton(translateText("Dừng"), [notifier] { notifier->cancel(); }, false);
    ui::setColourClass(*stop, "qv-fg-danger");
    buttons->pack_start(*stop, false, false);
    buttons->pack_start(*ui::buildCompactActionButton(translateText("Chạy nền"), close_, true), false, false);
  } else {
    if (progress.stage == SyncStage::cancelled || progress.stage == SyncStage::failed) {
      buttons->pack_start(*ui::buildCompactActionButton(translateText("Đồng bộ lại"),
                                                        [this] {
                                                          started_ = false;
                                                          markDirty();
                                                        },
                                                        false),
                          false, false);
    }
    // "Xong" reads the same in every language.
    buttons->pack_start(*ui::buildCompactActionButton("Xong",
                                                      [this, notifier] {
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
  auto* body = Gtk::make_managed<MessageSyncBody>([this] { dismiss(); });
  body->setScope(&scope);
  add(*body);
  show_all();
}

void MessageSyncDialog::dismiss() {
  finishWith([] {});
}

void showMessageSyncDialog(Gtk::Widget& context) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return;
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  new MessageSyncDialog(parent, *scope);
}

}  // namespace qv::chat
