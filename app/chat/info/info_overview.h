// The info panel's main view: the conversation's picture, title (with the rename button where
// renaming is allowed) and subtitle, the three round actions, and the sections by conversation
// type (customer, members, labels, pictures, files, links, local data, leaving the group).
#pragma once

#include <functional>
#include <string>

#include "app/chat/info/info_rules.h"
#include "app/chat/info/info_section.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

class ConversationInfoOverview : public View {
 public:
  // panel: what the flows report to and check is still there.
  ConversationInfoOverview(std::string conversationId, std::function<void(InfoPanelView)> switchTo, Gtk::Widget& panel);

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* headerBlock(const std::optional<store::ConversationRow>& row, const Json& detail,
                           const MemberList& members);
  Gtk::Widget* actionRow(const store::ConversationRow& row, const MemberList& members, const std::string& me);
  // The section kept under its title (so it stays open or closed as the user left it).
  ConversationInfoSection& section(const std::string& title, bool expanded,
                                   std::optional<SectionAction> trailing = std::nullopt);

  std::string conversationId_;
  std::function<void(InfoPanelView)> switchTo_;
  Gtk::Widget& panel_;
};

}  // namespace qv::chat
