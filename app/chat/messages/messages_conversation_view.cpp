#include "app/chat/messages/messages_conversation_view.h"

#include <algorithm>

#include <gtkmm/box.h>
#include <gtkmm/overlay.h>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/sync/chat_state_list.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/chat/messages/messages_composer.h"
#include "app/chat/messages/messages_drop_zone.h"
#include "app/chat/messages/messages_file_handoff.h"
#include "app/chat/messages/messages_header.h"
#include "app/chat/messages/messages_list_view.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::chat {

using ui::translateText;

ConversationView::ConversationView(std::string conversationId, std::function<void()> back)
    : id_(std::move(conversationId)), back_(std::move(back)) {
  set_hexpand(true);
  set_vexpand(true);
  setAccessible(*this, translateText("Hội thoại {id}", {{"id", id_}}), AccessibleRole::panel);
}

ConversationView::~ConversationView() = default;

bool ConversationView::dragging() const { return drop_ && drop_->dragging().value(); }

Gtk::Widget* ConversationView::build() {
  // The pane hosts the message bars of the list (a jump that found nothing). The header floats
  // over the list's top edge; the composer sits under the list.
  auto& host = keyed<ui::MessageBarHost>("host");
  auto& layers = keyed<Gtk::Overlay>("layers");
  if (!list_) {
    host.get_style_context()->add_class("qv-bg-page");
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    layers.set_vexpand(true);
    column->pack_start(layers, true, true);
    composer_ = Gtk::make_managed<MessageComposer>(id_);
    column->pack_start(*composer_, false, false);
    host.add(*column);
    list_ = Gtk::make_managed<MessageListView>(id_, kHeaderHeight);
    layers.add(*list_);
    layers.add_overlay(*Gtk::make_managed<ConversationHeader>(id_, back_));
    drop_ = std::make_unique<PaneDropTarget>(host, [this](std::vector<std::string> paths) {
      // A conversation that is neither stored nor listed takes no files.
      Scope* own = findScope();
      if (!own) return;
      bool known = own->read(conversationByIdProvider(id_)).has_value();
      if (!known) {
        const auto listed = own->read(conversationListProvider);
        known = listed && std::any_of(listed->begin(), listed->end(),
                                      [this](const store::ConversationRow& row) { return row.id == id_; });
      }
      if (known) sendFilesToConversation(*own, id_, std::move(paths));
    });
    auto* hint = Gtk::make_managed<PaneDropHint>(id_, drop_->dragging());
    host.add_overlay(*hint);
    host.set_overlay_pass_through(*hint, true);
  }
  return &host;
}

}  // namespace qv::chat
