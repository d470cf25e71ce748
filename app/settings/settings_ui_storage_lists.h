// The storage page's last two sections: the conversations whose downloaded media take the most
// space, each cleared after a question through the worker, and the largest files, each shown in
// its folder or deleted through the worker. Files the media cache's keep rule holds (kept
// permanently, or their message has not reached the server yet) offer no delete.
#pragma once

#include <gtkmm/box.h>

#include <string>
#include <vector>

#include "app/store/store_storage_queries.h"
#include "app/ui_kit/ui_kit_downloaded_file_row.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::settings {

// The rows keyed by local path: each path once, at its first (largest) row's place, carried by
// its last row in the list (a file shared by several rows), pinned or kept when any row is.
std::vector<store::StoredFile> filesByLocalPath(const std::vector<store::StoredFile>& rows);

// What a largest-files row shows of an attachment (the conversation title given apart).
ui::DownloadedFileEntry downloadedFileEntry(const store::StoredFile& file, const std::string& conversationTitle);
// The attachment's trimmed name, else its kind word and " .ext".
std::string attachmentDisplayName(const store::AttachmentRow& attachment);

// The question's sentence: "Xoá {size} ảnh, video, tệp đã tải của "{title}". Tin nhắn …".
std::string clearConversationQuestion(const store::ConversationUsage& usage);
// Asks, then (only on confirmation) has the worker clear the conversation's media and waits.
void confirmClearConversationMedia(Gtk::Widget& context, const store::ConversationUsage& usage);

// One conversation: avatar, title, the bar of its share of the largest one, size and "Dọn".
class ConversationStorageRow : public View {
 public:
  ConversationStorageRow(store::ConversationUsage usage, std::int64_t maxBytes);
  const store::ConversationUsage& usage() const { return usage_; }
  std::string shownTitle() const { return shownTitle_; }

 protected:
  Gtk::Widget* build() override;

 private:
  store::ConversationUsage usage_;
  std::int64_t maxBytes_;
  std::string shownTitle_;
};

// "Theo hội thoại" and "Tệp lớn nhất".
class ConversationStorageSection : public View {
 protected:
  Gtk::Widget* build() override;
};
class LargestFilesSection : public View {
 public:
  // The files listed now, in order (after keying by local path).
  const std::vector<store::StoredFile>& files() const { return files_; }

 protected:
  Gtk::Widget* build() override;

 private:
  std::vector<store::StoredFile> files_;
};

}  // namespace qv::settings
