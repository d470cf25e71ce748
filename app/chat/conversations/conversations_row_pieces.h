// Three pieces of a conversation row: the preview line (draft marker, sender prefix, last
// message), the time label that ages on the minute clock, and the "more" button that opens the
// row's menu just under itself.
#pragma once

#include <gtkmm/button.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/store/store_records.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Label;
}

namespace qv::ui {
class FillingLine;
}

namespace qv::chat {

// The name a row shows: its title, or "Không rõ" when the server sent none (or only spaces).
std::string conversationDisplayTitle(const std::optional<std::string>& title);
// A time a row may show: none for a missing or non-positive stamp, which would read as 1970.
std::optional<std::int64_t> shownTime(std::optional<std::int64_t> epochMs);

// A tile's fill: the selected fill, a neutral tint while hovered or while its menu is open
// (marked), else none.
ui::AppColor conversationTileFill(const ui::AppPalette& palette, bool selected, bool marked);

// The sender prefix of a row's preview, or none: "Bạn" for the user's own last message; the last
// word of the stored sender's name in group and business conversations; none in direct ones.
std::optional<std::string> previewSenderPrefix(const store::ConversationRow& row, const std::string& currentUserId,
                                               const std::optional<store::UserRow>& sender);

// Both keep their labels and change only their texts and looks, for the rows of a list that show
// one conversation after another.
class ConversationPreviewLine : public View {
 public:
  ConversationPreviewLine(store::ConversationRow row, bool unread);
  void set(const store::ConversationRow& row, bool unread);

 protected:
  Gtk::Widget* build() override;

 private:
  std::optional<std::string> senderToWatch() const;
  void fill();

  store::ConversationRow row_;
  bool unread_;
  // What the last build watched.
  std::string self_;
  std::optional<std::string> watchedSender_;
  std::optional<store::UserRow> sender_;
  Gtk::Label* draftMark_ = nullptr;
  ui::FillingLine* text_ = nullptr;
  std::optional<bool> textUnread_;  // the look the text has
};

class ConversationTimeLabel : public View {
 public:
  ConversationTimeLabel(std::optional<std::int64_t> at, bool highlighted);
  void set(std::optional<std::int64_t> at, bool highlighted);

 protected:
  Gtk::Widget* build() override;

 private:
  void fill();

  std::optional<std::int64_t> at_;
  bool highlighted_;
  std::int64_t now_ = 0;  // the minute the last build watched
  Gtk::Label* label_ = nullptr;
  std::optional<bool> labelHighlighted_;  // the look the label has
};

// Calls openAt with the root-window point 2 px below its bottom-left corner.
class ConversationMoreButton : public Gtk::Button {
 public:
  using OpenAt = std::function<void(int rootX, int rootY)>;
  explicit ConversationMoreButton(OpenAt openAt);

 protected:
  void on_clicked() override;

 private:
  OpenAt openAt_;
};

}  // namespace qv::chat
