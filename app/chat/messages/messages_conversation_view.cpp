#include "app/chat/messages/messages_conversation_view.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/messages/messages_composer.h"
#include "app/chat/messages/messages_list_view.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::chat {

using ui::translateText;

namespace {

Gtk::Button* headerAction(char32_t glyph, const std::string& hint, std::function<void()> action) {
  auto* button = ui::makeIconButton(glyph, 18, translateText(hint));
  button->set_relief(Gtk::RELIEF_NONE);
  button->signal_clicked().connect([action = std::move(action)] { action(); });
  return button;
}

// The title row over the list, until the conversation header comes.
class PaneTitleRow : public View {
 public:
  PaneTitleRow(std::string id, std::function<void()> back) : id_(std::move(id)), back_(std::move(back)) {
    set_valign(Gtk::ALIGN_START);
  }

 protected:
  Gtk::Widget* build() override {
    const auto conversation = watch(conversationByIdProvider(id_));
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row->set_size_request(-1, ConversationView::kHeaderHeight);
    row->set_margin_start(back_ ? 6 : 14);
    row->set_margin_end(8);
    if (back_) row->pack_start(*headerAction(ui::glyph::chevronLeft, "Quay lại", back_), false, false);
    auto* title = ui::makeText(conversation && conversation->title ? *conversation->title
                                                                   : translateText("(Không tên)"),
                               16, 600, "qv-fg-text", true);
    title->set_xalign(0);
    setAccessibleRole(*title, AccessibleRole::heading);
    row->pack_start(*title, true, true);
    row->pack_end(*headerAction(ui::glyph::info, "Thông tin hội thoại",
                                [this] {
                                  Scope* scope = findScope();
                                  if (!scope || scope->disposed()) return;
                                  scope->update(infoPanelOpenProvider, [](bool open) { return !open; });
                                }),
                  false, false);
    return Gtk::make_managed<ui::GlassPanel>(row, 26, std::nullopt, 0, 0);
  }

 private:
  std::string id_;
  std::function<void()> back_;
};

}  // namespace

ConversationView::ConversationView(std::string conversationId, std::function<void()> back)
    : id_(std::move(conversationId)), back_(std::move(back)) {
  set_hexpand(true);
  set_vexpand(true);
  setAccessible(*this, translateText("Hội thoại {id}", {{"id", id_}}), AccessibleRole::panel);
}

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
    layers.add_overlay(*Gtk::make_managed<PaneTitleRow>(id_, back_));
  }
  return &host;
}

}  // namespace qv::chat
