/*
 * Builds the storage page's lists of conversations and of large files, together with the actions
 * that free their space. Each section watches a query holder, turns the rows into widgets and is
 * rebuilt when the rows or a conversation's title change. Clearing and deleting go to the worker
 * as requests whose outcome is ignored. Nothing is removed from the lists here; they change when
 * the watched queries deliver new rows.
 */
#include "app/settings/settings_ui_storage_lists.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <map>

#include "app/chat/conversations/conversations_avatars.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/core/core_desktop_numbers.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "app/settings/settings_ui_storage_holders.h"
#include "app/settings/settings_ui_storage_row.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_folding.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::settings {

using store::AttachmentKind;
using ui::translateText;

namespace {

ui::DownloadedFileKind fileKindOf(AttachmentKind kind) {
  switch (kind) {
    case AttachmentKind::image: return ui::DownloadedFileKind::image;
    case AttachmentKind::video: return ui::DownloadedFileKind::video;
    case AttachmentKind::audio: return ui::DownloadedFileKind::audio;
    case AttachmentKind::file: return ui::DownloadedFileKind::file;
  }
  // A value outside the enumerators is shown as a plain file.
  return ui::DownloadedFileKind::file;
}

// The share of the largest conversation: accent at 75 % on the border colour.
class ShareBar : public Gtk::DrawingArea {
 public:
  // The width is left to the layout; the height of 5 px equals the line width used in on_draw, so
  // the stroke fills it exactly.
  explicit ShareBar(double share) : share_(share) { set_size_request(-1, 5); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double w = get_allocated_width();
    // Round caps reach 2.5 px past both ends of a line, so the line is drawn that much shorter.
    // With an allocated width of 200 and a share of 0.25, the accent bar is 50 wide: the line runs
    // from 2.5 to 47.5 and the paint covers 0 to 50. A width below 5 becomes a dot of 5 px, and a
    // width of zero draws nothing.
    auto bar = [&](double width, const ui::AppColor& c) {
      if (width <= 0) return;
      cr->set_source_rgba(c.r, c.g, c.b, c.a);
      cr->set_line_width(5);
      cr->set_line_cap(Cairo::LINE_CAP_ROUND);
      cr->move_to(2.5, 2.5);
      cr->line_to(std::max(2.5, width - 2.5), 2.5);
      cr->stroke();
    };
    // The full-width track comes first, as the share is painted over it.
    bar(w, palette.border);
    bar(w * share_, palette.accent.withOpacity(0.75));
    return true;
  }

 private:
  double share_;
};

void deleteDownloadedFile(Gtk::Widget& context, const std::string& path) {
  Scope* scope = scopeAround(context);
  // An entry without a local path carries an empty string, which must not be sent as a delete
  // request.
  if (!scope || scope->disposed() || path.empty()) return;
  // Awaited; a failure shows nothing: the row stays as it was.
  scope->read(session::workerProvider)
      ->call(server::makeRequest(server::request_kind::kDeleteDownloadedFile, {{"path", path}}),
             [](server::Outcome) {});
}

}  // namespace

// Merges in one pass. For the rows A (path p, pinned), B (path q) and C (path p, kept) the result
// is C, B: C takes over A's place and ends up both pinned and kept. Rows without a local path
// share the empty key and fold into one entry.
std::vector<store::StoredFile> filesByLocalPath(const std::vector<store::StoredFile>& rows) {
  std::vector<store::StoredFile> out;
  // Holds positions in out rather than pointers, since push_back may move the elements.
  std::map<std::string, std::size_t> at;
  for (const auto& row : rows) {
    const std::string path = row.attachment.localPath.value_or("");
    auto found = at.find(path);
    if (found == at.end()) {
      at.emplace(path, out.size());
      out.push_back(row);
      continue;
    }
    // One file: pinned or kept when any of its rows says so.
    store::StoredFile& listed = out[found->second];
    // Both flags are worked out before the assignment below overwrites the listed row.
    const bool pinned = listed.pinned || row.pinned;
    const bool kept = listed.kept || row.kept;
    listed = row;
    listed.pinned = pinned;
    listed.kept = kept;
  }
  return out;
}

// Goes through the same entry as the file list, so a name is worked out by one rule in both
// places.
std::string attachmentDisplayName(const store::AttachmentRow& attachment) {
  return ui::downloadedFileTitle(downloadedFileEntry({attachment, attachment.pinned, false}, ""));
}

ui::DownloadedFileEntry downloadedFileEntry(const store::StoredFile& file, const std::string& conversationTitle) {
  const store::AttachmentRow& a = file.attachment;
  ui::DownloadedFileEntry entry;
  entry.name = a.name.value_or("");
  entry.localPath = a.localPath.value_or("");
  entry.thumbPath = a.thumbPath.value_or("");
  entry.kind = fileKindOf(a.kind);
  entry.sizeText = core::formatByteSize(a.localBytes);
  entry.conversationTitle = conversationTitle;
  // A pin on either the merged file or its attachment row counts, and it also rules out deleting.
  // With file.pinned false and a.pinned true the entry is pinned and not deletable.
  entry.pinned = file.pinned || a.pinned;
  entry.deletable = !entry.pinned && !file.kept;
  return entry;
}

std::string clearConversationQuestion(const store::ConversationUsage& usage) {
  // Joined from fixed pieces; shown as written in every language.
  return "Xoá " + core::formatByteSize(usage.bytes) + " ảnh, video, tệp đã tải của \"" + usage.title.value_or("") +
         "\". Tin nhắn vẫn giữ nguyên, mở lại ảnh sẽ tải lại.";
}

void confirmClearConversationMedia(Gtk::Widget& context, const store::ConversationUsage& usage) {
  Scope* scope = scopeAround(context);
  if (!scope) return;
  // Read before the dialog opens, because the account's scope may end while the question is on
  // screen. The flag is shared and outlives the scope, so the callback can test it before it
  // touches the scope pointer.
  std::shared_ptr<const bool> alive = scope->read(session::accountScopeAliveProvider);
  ui::showConfirmDialog(
      context, translateText("Dọn dữ liệu hội thoại?"), clearConversationQuestion(usage),
      [scope, alive, id = usage.conversationId](bool confirmed) {
        if (!confirmed || !*alive) return;
        // Awaited; nothing is shown: the lists shrink when the worker rewrites the rows.
        scope->read(session::workerProvider)
            ->call(server::makeRequest(server::request_kind::kClearConversationMedia, {{"conversationId", id}}),
                   [](server::Outcome) {});
      },
      translateText("Dọn"), true);
}

ConversationStorageRow::ConversationStorageRow(store::ConversationUsage usage, std::int64_t maxBytes)
    : usage_(std::move(usage)), maxBytes_(maxBytes) {}

Gtk::Widget* ConversationStorageRow::build() {
  // Watched, so a renamed conversation rebuilds its row. The title falls back from the live
  // conversation to the one in the usage row, then to a general word; without a live conversation
  // the avatar is made from that title.
  const std::optional<store::ConversationRow> conversation = watch(chat::conversationByIdProvider(usage_.conversationId));
  shownTitle_ = conversation && conversation->title ? *conversation->title
                                                    : usage_.title.value_or(translateText("Hội thoại"));
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->set_margin_start(14);
  row->set_margin_end(14);
  row->set_margin_top(8);
  row->set_margin_bottom(8);
  Gtk::Widget* avatar = conversation ? static_cast<Gtk::Widget*>(Gtk::make_managed<chat::ConversationAvatar>(*conversation, 30))
                                     : Gtk::make_managed<ui::UserAvatar>(shownTitle_, std::nullopt, std::nullopt, 30);
  avatar->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*avatar, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* title = ui::makeText(shownTitle_, 13.5, 400, "qv-fg-text");
  title->set_xalign(0);
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  texts->pack_start(*title, false, false);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // Relative to the largest conversation, not to the total: 30 MB beside a largest of 120 MB gives
  // 0.25. A maximum of zero would divide by zero, so the share is then 0, and the clamp keeps the
  // bar within its track.
  const double share = maxBytes_ > 0 ? static_cast<double>(usage_.bytes) / static_cast<double>(maxBytes_) : 0;
  auto* bar = Gtk::make_managed<ShareBar>(std::clamp(share, 0.0, 1.0));
  bar->set_valign(Gtk::ALIGN_CENTER);
  line->pack_start(*bar, true, true);
  auto* size = ui::makeText(core::formatByteSize(usage_.bytes), 12, 400, "qv-fg-muted");
  size->set_xalign(1);
  size->set_size_request(64, -1);
  line->pack_start(*size, false, false);
  texts->pack_start(*line, false, false);
  row->pack_start(*texts, true, true);
  row->pack_end(*buildStorageActionButton(translateText("Dọn"), [this] { confirmClearConversationMedia(*this, usage_); },
                                          true),
                false, false);
  setAccessible(*row, shownTitle_, AccessibleRole::panel);
  return row;
}

Gtk::Widget* ConversationStorageSection::build() {
  const std::vector<store::ConversationUsage> rows = watch(conversationStorageProvider);
  std::vector<Gtk::Widget*> children;
  // Relies on the query returning the largest conversation first.
  const std::int64_t maxBytes = rows.empty() ? 0 : rows.front().bytes;
  for (const auto& usage : rows) {
    // A row takes its sizes in the constructor and does not update them, so the sizes are part of
    // the key. When one conversation's bytes change, its row is replaced; when the largest
    // changes, so do all keys, and each bar is drawn to the new scale.
    children.push_back(&keyed<ConversationStorageRow>("c:" + usage.conversationId + ":" + std::to_string(usage.bytes) +
                                                          ":" + std::to_string(maxBytes),
                                                      [&] { return Gtk::make_managed<ConversationStorageRow>(usage, maxBytes); }));
  }
  std::optional<std::string> empty;
  if (rows.empty()) empty = translateText("Chưa có ảnh, video hay tệp nào được tải về.");
  return Gtk::make_managed<ui::FoldingSectionCard>(translateText("Theo hội thoại"), children, empty, 5,
                                                   translateText("hội thoại"));
}

Gtk::Widget* LargestFilesSection::build() {
  // Kept in a member so that files() reports the same list and order as the rows on screen.
  files_ = filesByLocalPath(watch(largestFilesProvider));
  std::vector<ui::DownloadedFileEntry> entries;
  for (const auto& file : files_) {
    // Watching inside the loop ties the section to the conversation of each listed file, so a new
    // title reaches its row.
    const std::optional<store::ConversationRow> conversation =
        watch(chat::conversationByIdProvider(file.attachment.conversationId));
    entries.push_back(downloadedFileEntry(file, conversation && conversation->title ? *conversation->title : ""));
  }
  std::vector<Gtk::Widget*> children;
  std::optional<std::string> empty;
  if (entries.empty()) {
    empty = translateText("Chưa có tệp nào trên máy.");
  } else {
    // The path alone identifies the file to delete, which is enough because the merge above left
    // one entry per path.
    children.push_back(Gtk::make_managed<ui::FoldingFileList>(
        entries, [this](const ui::DownloadedFileEntry& entry) { deleteDownloadedFile(*this, entry.localPath); }));
  }
  return Gtk::make_managed<ui::FoldingSectionCard>(translateText("Tệp lớn nhất"), children, empty, std::nullopt,
                                                   translateText("mục"));
}

}  // namespace qv::settings
