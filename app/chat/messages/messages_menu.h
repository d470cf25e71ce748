// The context menu of a message: the look of every chat menu entry, the entries a message
// offers (reply, forward, its attachment's actions, copy, send again) and the menu itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/messages/messages_shared_row.h"
#include "app/store/store_records.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace Gtk {
class Menu;
class MenuItem;
class Widget;
}  // namespace Gtk

namespace qv::chat {

// The look of one context-menu entry: 34 px high, minWidth to minWidth + 120 px wide, 10 px at
// both sides, corner radius 6, a 17 px glyph and a 13.5 px label. Without a colour the glyph is
// muted and the label is the text colour at 90 %.
struct ContextMenuItemStyle {
  int height = 34;
  int minWidth = 210;
  int maxWidth = 330;
  int sidePadding = 10;
  double radius = 6;
  double labelPx = 13.5;
  double glyphPx = 17;
  std::optional<ui::AppColor> colour;
};
ContextMenuItemStyle contextMenuItemStyle(int width = 210, std::optional<ui::AppColor> colour = std::nullopt);
Gtk::MenuItem* buildContextMenuItem(char32_t glyph, const std::string& label, const ContextMenuItemStyle& style);

// What the entries do. An action that is not given leaves its entry shown but disabled.
enum class AttachmentAction { open, copyImage, showInFolder, saveAs };
struct MessageActionHandlers {
  std::function<void(const store::MessageRow&)> reply;
  std::function<void(const store::MessageRow&)> forward;
  std::function<void(AttachmentAction, const store::AttachmentRow&)> attachment;
  std::function<void(const std::string& text)> copy;
  std::function<void(const std::string& clientId)> resend;
};

// The item a menu is built for: its message, its attachments and the right-clicked one.
struct MessageMenuItem {
  SharedMessageRow message;
  std::vector<store::AttachmentRow> attachments;
  std::optional<store::AttachmentRow> rightClicked;
};

struct MessageMenuEntry {
  char32_t glyph = 0;
  std::string label;  // translated
  bool dividerBefore = false;
  std::function<void()> run;  // empty: shown disabled
};
std::vector<MessageMenuEntry> buildMessageMenuEntries(const MessageMenuItem& item, const MessageActionHandlers& handlers);

// The actions of the open account's conversation around context: reply through the composer's
// reply target, forward through the forward dialog, copy to the clipboard, send again through the
// chat actions, the attachment actions.
MessageActionHandlers conversationMessageActions(Gtk::Widget& context);

// Pops the menu of entries up at the pointer event's place; closed runs when it goes away.
void showMessageMenu(Gtk::Widget& context, const std::vector<MessageMenuEntry>& entries, const GdkEvent* event,
                     std::function<void()> closed);

}  // namespace qv::chat
