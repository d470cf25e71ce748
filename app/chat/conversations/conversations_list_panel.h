// The conversation list column of the chats section: the header (title of the tab or label,
// "Xem tất cả", the collapse button) over the list of tiles on the toolkit's virtual list, fed by
// the watched conversation list; rows whose conversation did not change keep their widgets.
// The panel hosts the message bars of its rows' actions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/store/store_records.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv {
class VirtualList;
}

namespace qv::chat {

class ConversationListHeader : public View {
 public:
  explicit ConversationListHeader(std::function<void()> collapse);

 protected:
  Gtk::Widget* build() override;

 private:
  std::function<void()> collapse_;
};

class ConversationListBody : public View {
 public:
  ConversationListBody();
  // The list, once the first rows arrived; none before.
  VirtualList* list() const { return list_; }

 protected:
  Gtk::Widget* build() override;

 private:
  std::vector<store::ConversationRow> rows_;
  VirtualList* list_ = nullptr;
};

class ConversationListPanel : public ui::MessageBarHost {
 public:
  explicit ConversationListPanel(std::function<void()> collapse = {});
  bool hasCollapseAction() const { return static_cast<bool>(collapse_); }
  ConversationListBody& body() const { return *body_; }

 private:
  std::function<void()> collapse_;
  ConversationListBody* body_;
};

// The text of an empty list under a tab.
std::string emptyListText(core::ConversationFilter tab);
// The header title of a tab.
std::string conversationFilterTitle(core::ConversationFilter tab);

// The pane shown while no conversation is open: the chat wallpaper under a card with the logo,
// the title, the hint and the shortcut hints.
class EmptyConversationPane : public View {
 public:
  EmptyConversationPane();

 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::chat
