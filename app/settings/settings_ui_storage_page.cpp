/*
 * Lays out the storage page: the usage card, sync, automatic download, limits, and the two lists
 * of what takes space. Settings are watched as text by key and turned into switches and choice
 * buttons; a change is written back under the same key, and the watched value then rebuilds the
 * page. Some writes are followed by a request to fetch what the new setting allows, but just after
 * the write has succeeded. Embedded, the page is a bare column for its host to frame; standalone,
 * it adds a heading, a width limit and a scroller.
 */
#include "app/settings/settings_ui_storage_page.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/chat/conversations/conversations_offline_banner.h"
#include "app/chat/conversations/conversations_sync_controls.h"
#include "app/chat/conversations/conversations_sync_dialog.h"
#include "app/chat/media/media_file_tile.h"
#include "app/core/core_desktop_pick.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/settings/settings_ui_storage_holders.h"
#include "app/settings/settings_ui_storage_lists.h"
#include "app/settings/settings_ui_storage_row.h"
#include "app/settings/settings_ui_storage_settings.h"
#include "app/settings/settings_ui_storage_usage.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_folding.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::settings {

using ui::AppColor;
using ui::translateText;

namespace {

constexpr AppColor kSyncAccent = ui::settingsTint::sync;
constexpr AppColor kLogAccent = ui::settingsTint::log;
constexpr AppColor kDownloadAccent = ui::settingsTint::download;
constexpr AppColor kLimitAccent = ui::settingsTint::limit;
constexpr AppColor kPendingAmber = ui::notice::amberText;

// Pairs the value to store with its label, both computed from the same list value. With gibibytes
// and gbLabel, a list value of 5 becomes the choice 5 * kGibibyte labelled "5 GB".
std::vector<StorageChoiceButton::Choice> choicesOf(const std::vector<std::int64_t>& values,
                                                   std::int64_t (*valueOf)(std::int64_t),
                                                   std::string (*labelOf)(std::int64_t)) {
  std::vector<StorageChoiceButton::Choice> out;
  for (std::int64_t v : values) out.push_back({valueOf(v), labelOf(v)});
  return out;
}

// For lists whose values are stored in the unit they are listed in.
std::int64_t same(std::int64_t v) { return v; }
std::int64_t gibibytes(std::int64_t v) { return v * kGibibyte; }
std::string gbLabel(std::int64_t v) { return std::to_string(v) + " GB"; }

// The counts of waiting work under "Nhật ký & kết nối".
class PendingWorkLine : public View {
 protected:
  // The counts are watched in this small view and not in StoragePage, so a message entering or
  // leaving the queue rebuilds one line and not the page.
  Gtk::Widget* build() override {
    const store::OutboxCounts outbox = watch(chat::outboxCountsProvider);
    const store::Count intents = watch(pendingIntentCountProvider);
    auto* label = pendingWorkWaiting(outbox, intents)
                      ? ui::makeColouredText(pendingWorkText(outbox, intents), 12.5, 400, kPendingAmber, false)
                      : ui::makeText(pendingWorkText(outbox, intents), 12, 400, "qv-fg-muted");
    label->set_xalign(0);
    label->set_line_wrap(true);
    return label;
  }
};

}  // namespace

bool pendingWorkWaiting(const store::OutboxCounts& outbox, store::Count intents) {
  return outbox.queued > 0 || outbox.failed > 0 || intents > 0;
}

// Lists the counts above zero. Queued 2, failed 0 and intents 1 give "2 tin đang chờ gửi · 1 thao
// tác chờ báo máy chủ. Tự gửi khi có mạng."
std::string pendingWorkText(const store::OutboxCounts& outbox, store::Count intents) {
  // Returning here means at least one piece is added below, so the closing sentence always follows
  // some text.
  if (!pendingWorkWaiting(outbox, intents)) {
    return translateText("Không có gì đang chờ. Xem lỗi nền, tình trạng kết nối tức thời, lần bắt kịp gần nhất.");
  }
  // Joined from numbers and fixed pieces; shown as written in every language.
  std::string joined;
  auto add = [&joined](store::Count n, const char* words) {
    if (n <= 0) return;
    if (!joined.empty()) joined += " · ";
    joined += std::to_string(n) + words;
  };
  add(outbox.queued, " tin đang chờ gửi");
  add(outbox.failed, " tin gửi lỗi");
  add(intents, " thao tác chờ báo máy chủ");
  return joined + ". Tự gửi khi có mạng.";
}

StoragePage::StoragePage(bool embedded) : embedded_(embedded) {
  set_hexpand(true);
  set_vexpand(true);
  setAccessible(*this, translateText("Dữ liệu trên máy"), AccessibleRole::panel);
}

void StoragePage::toggleAutoDownload(const std::string& key, bool on) {
  Scope& s = scope();
  // The setting is stored as "1" or "0". The backfill waits for the write to succeed and is
  // requested for switching on alone. The callback holds the scope and not the page, so it does
  // not depend on this page still being shown.
  writeStorageSetting(s, key, on ? "1" : "0", [&s, on](bool written) {
    if (written && on) requestAutoDownloadBackfill(s);
  });
}

void StoragePage::changeFolder() {
  Scope& s = scope();
  // Two lifetimes are guarded while the folder chooser is open: whileAlive covers this page, and
  // the flag covers the account's scope, which has to be checked before s is used.
  std::shared_ptr<const bool> alive = s.read(session::accountScopeAliveProvider);
  core::chooseDirectory(whileAlive(*this, [this, &s, alive](std::optional<std::string> folder) {
    // No folder means the chooser was left without a choice, and the setting stays as it was.
    if (!folder || !*alive) return;
    // Not a storage write of the worker's: no clean-up follows; the session reads it when it opens.
    s.read(session::chatDatabaseProvider)
        ->settingsDao()
        .write(kMediaRootKey, *folder, whileAlive(*this, [this](db::DbOutcome<store::Count> outcome) {
                 // The notice needs this page as its anchor, hence the second whileAlive around
                 // the answer to the write. A failed write shows nothing.
                 if (outcome.ok()) ui::showNotice(*this, translateText("Áp dụng sau khi khởi động lại ứng dụng."), 4000);
               }));
  }));
}

Gtk::Widget* StoragePage::syncSection() {
  auto* syncLine = Gtk::make_managed<chat::MessageSyncStatusLine>();
  std::vector<Gtk::Widget*> rows = {
      Gtk::make_managed<StorageOptionRow>(StorageOptionFields{
          ui::glyph::reconnecting, kSyncAccent, translateText("Đồng bộ tin nhắn từ máy chủ"), std::nullopt, syncLine,
          buildStorageActionButton(translateText("Đồng bộ"), [this] { chat::showMessageSyncDialog(*this); })}),
      Gtk::make_managed<StorageOptionRow>(StorageOptionFields{
          ui::glyph::documents, kLogAccent, translateText("Nhật ký & kết nối"), std::nullopt,
          Gtk::make_managed<PendingWorkLine>(),
          buildStorageActionButton(translateText("Mở"), [this] { chat::openActivityLog(*this); })}),
  };
  return Gtk::make_managed<ui::FoldingSectionCard>(translateText("Đồng bộ"), rows, std::nullopt, std::nullopt, "");
}

Gtk::Widget* StoragePage::autoDownloadSection() {
  std::vector<Gtk::Widget*> rows;
  for (const AutoDownloadKind& kind : autoDownloadKinds()) {
    // Just the text "1" counts as on. A setting that is missing, still loading or stored as "0"
    // shows the switch as off.
    const bool on = watch(storageSettingProvider(kind.key)) == std::optional<std::string>("1");
    const std::string title = translateText(kind.title);
    // The key is copied into a string of its own, so the callback does not refer back to the
    // loop's entry.
    auto* toggle = Gtk::make_managed<ui::CompactSwitch>(
        on, [this, key = std::string(kind.key)](bool value) { toggleAutoDownload(key, value); }, std::nullopt, title);
    rows.push_back(Gtk::make_managed<StorageOptionRow>(StorageOptionFields{
        kind.glyph, kDownloadAccent, title, translateText(kind.subtitle), nullptr, toggle, true}));
  }
  const std::int64_t maxMb = wholeNumberSetting(watch(storageSettingProvider(kAutoDownloadMaxMbKey)),
                                                kDefaultAutoDownloadMaxMb);
  // The limit is stored as decimal text in the listed unit. Each successful write asks for a
  // backfill, whether the new limit is higher or lower than the old one.
  auto* sizes = Gtk::make_managed<StorageChoiceButton>(
      maxMb, choicesOf(autoDownloadChoicesMb(), same, sizeChoiceLabel), [this](std::int64_t mb) {
        Scope& s = scope();
        writeStorageSetting(s, kAutoDownloadMaxMbKey, std::to_string(mb), [&s](bool written) {
          if (written) requestAutoDownloadBackfill(s);
        });
      });
  rows.push_back(Gtk::make_managed<StorageOptionRow>(StorageOptionFields{
      ui::glyph::filter, kDownloadAccent, translateText("Chỉ tự tải tệp nhỏ hơn"),
      translateText("Tệp lớn hơn vẫn tải được khi bấm vào. File đã có trên máy sẽ mở ngay, không tải lại."), nullptr,
      sizes}));
  return Gtk::make_managed<ui::FoldingSectionCard>(translateText("Tự động tải về máy"), rows, std::nullopt,
                                                   std::nullopt, "");
}

Gtk::Widget* StoragePage::folderRow() {
  const std::optional<std::string> root = watch(storageSettingProvider(kMediaRootKey));
  std::string shown = root.value_or("");
  // Without a stored folder, the row shows the directory that contains the session's media root.
  // If no session is open either, the path stays empty.
  if (shown.empty()) {
    session::AccountSession* session = scope().read(session::sessionProvider);
    if (session) shown = session->folders().mediaRoot().parent_path().string();
  }
  // The label is shortened once here and the toolkit's own ellipsis is turned off; the tooltip and
  // the open button use the full path. A newly chosen folder appears in this row as soon as it is
  // stored, although the session takes it up after a restart.
  auto* path = ui::makeText(shortenPathMiddle(shown), 12, 400, "qv-fg-muted");
  path->set_xalign(0);
  path->set_ellipsize(Pango::ELLIPSIZE_NONE);
  path->set_tooltip_text(shown);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  buttons->pack_start(*buildStorageActionButton(translateText("Mở"), [shown] { chat::openInDesktop(shown); }), false,
                      false);
  buttons->pack_start(*buildStorageActionButton(translateText("Đổi…"), [this] { changeFolder(); }), false, false);
  return Gtk::make_managed<StorageOptionRow>(StorageOptionFields{
      ui::glyph::folderOpen, kLimitAccent, translateText("Thư mục lưu trữ"), std::nullopt, path, buttons});
}

Gtk::Widget* StoragePage::limitsSection() {
  // Kept in bytes, the unit of the stored setting and of the choices scaled by gibibytes, so the
  // button can match the current value to a choice. buildContent reads the same key with the same
  // default for the usage card, and the two have to agree.
  const std::int64_t cap = wholeNumberSetting(watch(storageSettingProvider(kMediaCapKey)), kDefaultMediaCapBytes);
  const std::int64_t days =
      wholeNumberSetting(watch(storageSettingProvider(kAutoDeleteDaysKey)), kDefaultAutoDeleteDays);
  auto* capButton = Gtk::make_managed<StorageChoiceButton>(
      cap, choicesOf(mediaCapChoicesGb(), gibibytes, gbLabel),
      [this](std::int64_t bytes) { writeStorageSetting(scope(), kMediaCapKey, std::to_string(bytes)); });
  // Days are stored as listed, so same leaves the values unscaled. Unlike the download settings,
  // neither limit asks for anything after its write.
  auto* daysButton = Gtk::make_managed<StorageChoiceButton>(
      days, choicesOf(autoDeleteChoicesDays(), same, autoDeleteChoiceLabel),
      [this](std::int64_t n) { writeStorageSetting(scope(), kAutoDeleteDaysKey, std::to_string(n)); });
  std::vector<Gtk::Widget*> rows = {
      Gtk::make_managed<StorageOptionRow>(StorageOptionFields{
          ui::glyph::storage, kLimitAccent, translateText("Giới hạn dung lượng media"),
          translateText("Vượt mức này, tệp ít mở nhất sẽ được dọn trước."), nullptr, capButton}),
      Gtk::make_managed<StorageOptionRow>(StorageOptionFields{
          ui::glyph::clock, kLimitAccent, translateText("Tự xoá media không mở lại sau"),
          translateText("Tệp đã ghim \"lưu vĩnh viễn\" không bao giờ bị xoá."), nullptr, daysButton}),
      folderRow(),
  };
  return Gtk::make_managed<ui::FoldingSectionCard>(translateText("Giới hạn & tự dọn"), rows, std::nullopt,
                                                   std::nullopt, "");
}

Gtk::Widget* StoragePage::buildContent() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 18);
  const std::int64_t cap = wholeNumberSetting(watch(storageSettingProvider(kMediaCapKey)), kDefaultMediaCapBytes);
  // Watching the usage and the cap here makes the whole page rebuild when either changes, and the
  // card is then made anew with the current figures.
  column->pack_start(*Gtk::make_managed<MediaUsageCard>(watch(mediaUsageByKindProvider), cap,
                                                        [this] { requestMediaCleanup(scope()); }),
                     false, false);
  column->pack_start(*syncSection(), false, false);
  column->pack_start(*autoDownloadSection(), false, false);
  column->pack_start(*limitsSection(), false, false);
  // The two lists are keyed, so the same views are reused across rebuilds of the page and keep
  // what they hold; the sections above are created again each time.
  column->pack_start(keyed<ConversationStorageSection>("by-conversation"), false, false);
  column->pack_start(keyed<LargestFilesSection>("largest"), false, false);
  // In the settings window the column is as wide as the window's other pages.
  if (embedded_) return column;
  auto* limited = Gtk::make_managed<ui::WidthLimit>();
  limited->setMaxWidth(kColumnWidth);
  limited->add(*column);
  return limited;
}

Gtk::Widget* StoragePage::build() {
  Gtk::Widget* content = buildContent();
  // The host supplies the margins and the scroller in this case, as scrolled() does in the
  // settings window, so adding them here would double them.
  if (embedded_) return content;
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  page->get_style_context()->add_class("qv-bg-page");
  auto* heading = ui::makeText(translateText("Dữ liệu trên máy"), 22, 500, "qv-fg-text");
  heading->set_xalign(0);
  setAccessibleRole(*heading, AccessibleRole::heading);
  heading->set_margin_start(28);
  heading->set_margin_top(24);
  page->pack_start(*heading, false, false);
  auto* note = ui::makeText(
      translateText("Tin nhắn lưu trên máy để mở tức thì. Ảnh, video, tệp chiếm phần lớn dung lượng."), 13, 400,
      "qv-fg-muted");
  note->set_xalign(0);
  note->set_margin_start(28);
  note->set_margin_bottom(8);
  page->pack_start(*note, false, false);
  // Keyed so that one scroller serves all builds; a new one would start at the top whenever a
  // setting changes.
  auto& scroller = keyed<Gtk::ScrolledWindow>("scroll");
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // A scrolled window holds one child, so the column of the previous build has to go before the
  // new one is added.
  destroyChildren(scroller);
  // These margins stand in for the ones an embedding host would give, and line the column up with
  // the heading and the note at 28 px.
  content->set_margin_start(28);
  content->set_margin_end(28);
  content->set_margin_bottom(28);
  scroller.add(*content);
  page->pack_start(scroller, true, true);
  return page;
}

}  // namespace qv::settings
