// The quick-reply views of the chat: the popup and picker row, the manager's list row, the
// 380 x 340 picker panel and the popover behind the composer's quick-reply button.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/popover.h>
#include <gtkmm/searchentry.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/chat/messages/messages_quick_replies.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_attached_popover.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

// A button showing glyph and label in one colour class, in the style class ("flat",
// "suggested-action"); assistive technology reads the label.
Gtk::Button* buildGlyphTextButton(char32_t glyph, const std::string& label, const std::string& colourClass,
                                  const std::string& styleClass);

// "/" + shortcut chip (when there is one), then the title over the muted content.
Gtk::Widget* buildQuickReplySuggestionRow(const QuickReply& reply, std::function<void()> onTap, bool highlighted);

// The manager's row: title (or "Không tiêu đề") and chip, content, and a footer with the
// category's dot and name, "Công khai" and the use count.
Gtk::Widget* buildQuickReplyPickerRow(const QuickReply& reply, const std::optional<std::string>& categoryName,
                                      bool selected, std::function<void()> onTap);

// Header, search field and the matching templates; onPick gets the chosen one.
class QuickReplyPickerPanel : public View {
 public:
  QuickReplyPickerPanel(std::function<void(const QuickReply&)> onPick, std::function<void()> onManage);
  Gtk::SearchEntry& search() { return *search_; }

 protected:
  Gtk::Widget* build() override;

 private:
  std::function<void(const QuickReply&)> onPick_;
  std::function<void()> onManage_;
  Gtk::SearchEntry* search_ = nullptr;
};

// The menu of the composer's quick-reply button, opened above it; a pick closes it first.
class QuickReplyPopover {
 public:
  // onOpenChanged hears when the menu opens and closes.
  QuickReplyPopover(Gtk::Widget& anchor, std::function<void(const QuickReply&)> onPick,
                    std::function<void(bool open)> onOpenChanged = {});
  ~QuickReplyPopover();
  void toggle();
  void close();
  bool open() const;
  Gtk::Popover& menu() { return *menu_.get(); }
  QuickReplyPickerPanel* panel() const { return panel_; }

 private:
  Gtk::Widget* anchor_;
  std::function<void(const QuickReply&)> onPick_;
  std::function<void(bool)> onOpenChanged_;
  AttachedPopover menu_;
  QuickReplyPickerPanel* panel_ = nullptr;
};

}  // namespace qv::chat
