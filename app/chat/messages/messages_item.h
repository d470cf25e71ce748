// One message of the list and its pieces: the row that places the bubble, avatar, sender name,
// reactions and status line (MessageItem), the bubble's quote, meta line and reaction chips, and
// the day separator and unread divider that stand above a message.
#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/messages/messages_bubble.h"
#include "app/chat/messages/messages_rules.h"
#include "app/store/store_records.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

// The centred day label ("Hôm nay", "Hôm qua", "dd/MM/yyyy") in a small frosted pill.
Gtk::Widget* buildDaySeparator(std::int64_t messageAt, std::int64_t now);
// A line, "Tin chưa đọc", a line.
Gtk::Widget* buildUnreadDivider();

// The sender's stored name in the avatar colour of the sender's id, on a pill of the page colour
// so it reads over any wallpaper; empty while not stored.
class SenderNameLabel : public View {
 public:
  explicit SenderNameLabel(std::string senderId);

 protected:
  Gtk::Widget* build() override;
  void on_style_updated() override;

 private:
  std::string senderId_;
  bool builtDark_ = false;
};

// "đã sửa · " when edited, the time "HH:mm", and for own messages the status mark.
Gtk::Widget* buildMessageMetaLine(const store::MessageRow& message, bool own, const ui::AppColor& colour);
// The same pieces packed into row (a horizontal box with 3 px spacing).
void fillMessageMetaLine(Gtk::Box& row, const store::MessageRow& message, bool own, const ui::AppColor& colour);
// Shows message in a row that fillMessageMetaLine filled, in place.
void refillMessageMetaLine(Gtk::Box& row, const store::MessageRow& message, bool own, const ui::AppColor& colour);

// The three emojis chosen most, and the total when more than one person reacted.
Gtk::Widget* buildReactionChips(const Reactions& reactions, const std::string& userId,
                                std::function<void(const std::string& emoji)> onToggle);

// The replied-to message above a bubble's content; a tap asks the list to jump to it.
class ReplyQuote : public View {
 public:
  ReplyQuote(SharedMessageRow message, bool own);

 protected:
  Gtk::Widget* build() override;

 private:
  SharedMessageRow message_;
  bool own_;
};

// Under an own message: "Gửi lỗi" with "Gửi lại" when it failed, "Đã xem" when seen.
class MessageStatusLine : public View {
 public:
  explicit MessageStatusLine(SharedMessageRow message);

 protected:
  Gtk::Widget* build() override;

 private:
  SharedMessageRow message_;
};

class MessageActionsRegion;

// The whole row of one message, made again by set() when the list binds it to another message;
// a plain text row bound to another plain text message on the same side is filled in place.
class MessageItem : public Gtk::Box {
 public:
  MessageItem();
  // Taken by value: the item keeps it, and a message's text may be long.
  void set(MessageItemInput input);
  const MessageItemInput& input() const { return input_; }

 private:
  // The pieces of a plain text row that refill() changes.
  struct TextRow {
    MessageActionsRegion* region = nullptr;
    Gtk::Box* column = nullptr;
    Gtk::Box* avatarColumn = nullptr;  // none for own messages
    Gtk::Widget* bubble = nullptr;
    Gtk::Widget* name = nullptr;
    std::string nameOf;
    Gtk::Widget* avatar = nullptr;
    std::string avatarOf;
    Gtk::Widget* status = nullptr;
  };
  bool refill(const MessageItemInput& input);
  MessageItemInput input_;
  std::optional<TextRow> textRow_;
};

}  // namespace qv::chat
