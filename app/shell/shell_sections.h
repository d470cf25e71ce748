// The screens the shell places that come with later sections, and the chat panes: small stand-ins
// that show their title and offer their actions as named buttons, so the shell can be laid out,
// driven and checked before the real screens exist; the chat panes are the real ones.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>

#include "app/chat/conversations/conversations_list_panel.h"
#include "app/chat/info/info_panel.h"
#include "app/chat/messages/messages_conversation_view.h"
#include "app/core/core_enums.h"
#include "app/settings/settings_ui_storage_page.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {

// The title a section's screen shows ("Công việc", "Cài đặt thông báo" ...), untranslated.
std::string sectionTitle(core::NavSection section);

// The screen of a section other than chats and storage (a new managed widget).
Gtk::Widget* buildSectionScreen(core::NavSection section);

// A page with its own background and the section's title; its accessible name is the title.
class SectionPlaceholder : public Gtk::Box {
 public:
  explicit SectionPlaceholder(const std::string& title);
  const std::string& title() const { return title_; }

 private:
  std::string title_;
};

// The storage section's page (the storage page of the settings area); embedded false gives the
// stand-alone form.
using LocalDataPage = settings::StoragePage;

// The full conversation list and the pane shown while no conversation is open.
using chat::ConversationListPanel;
using chat::EmptyConversationPane;

// The open conversation's pane.
using chat::ConversationView;

// The info panel of one conversation.
using chat::ConversationInfoPanel;

}  // namespace qv::shell
