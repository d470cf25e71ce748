// The pictures and videos a conversation shared: the square tiles, their grid, the section
// preview (8 of the 9 newest, then "Xem tất cả") and the full view grouped by day.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/store/store_records.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

// Where the info panel opens a picture or video: the media viewer at that attachment.
void openSharedMedia(Gtk::Widget& context, const store::AttachmentRow& attachment);

// One square tile: the thumbnail (else the original, else fetched), a play mark over a video; a
// tap opens it.
class ConversationMediaTile : public ui::HoverRegion {
 public:
  ConversationMediaTile(store::AttachmentRow attachment, int side);
  const store::AttachmentRow& attachment() const { return attachment_; }

 private:
  store::AttachmentRow attachment_;
};

// Tiles in columns with 4 px between them, as tall as its rows.
Gtk::Widget* buildConversationMediaGrid(const std::vector<store::AttachmentRow>& items, int columns);

class ConversationMediaTab : public View {
 public:
  ConversationMediaTab(std::string conversationId, std::function<void()> openAll);

 protected:
  Gtk::Widget* build() override;

 private:
  std::string conversationId_;
  std::function<void()> openAll_;
};

class ConversationMediaView : public View {
 public:
  explicit ConversationMediaView(std::string conversationId);

 protected:
  Gtk::Widget* build() override;

 private:
  std::string conversationId_;
};

}  // namespace qv::chat
