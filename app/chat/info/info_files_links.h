// The files and links a conversation shared: the file row (badge, name, size, downloaded mark,
// date; a tap opens the file or asks for it), the section previews (3 of the newest, then
// "Xem tất cả") and the full lists.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/store/store_records.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

class ConversationFileRow : public ui::HoverRegion {
 public:
  ConversationFileRow(store::AttachmentRow attachment, std::int64_t messageAt);
  const store::AttachmentRow& attachment() const { return attachment_; }
  // The full file is here: a local path and the download done.
  bool onThisMachine() const;
  void activate();

 private:
  store::AttachmentRow attachment_;
};

// What a preview or full list shows: the files (kind files) or the links of a conversation.
enum class SharedListKind { files, links };

// The section body: the first 3, "Xem tất cả" when there are more.
class SharedListTab : public View {
 public:
  SharedListTab(std::string conversationId, SharedListKind kind, std::function<void()> openAll);

 protected:
  Gtk::Widget* build() override;

 private:
  std::string conversationId_;
  SharedListKind kind_;
  std::function<void()> openAll_;
};

// The full list, scrolling.
class SharedListView : public View {
 public:
  SharedListView(std::string conversationId, SharedListKind kind);

 protected:
  Gtk::Widget* build() override;

 private:
  std::string conversationId_;
  SharedListKind kind_;
};

}  // namespace qv::chat
