// The whole card of a message (MessageCardView), decoded and parsed again at every build so an
// edited card shows at once; its facts and long body are the AI platform's pieces.
#pragma once

#include <gtkmm/box.h>

#include <string>

#include "app/chat/cards/cards_model.h"
#include "app/store/store_records.h"
#include "app/ai/platform/pieces/pieces_message.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::cards {

// The accent of a card tone.
ui::AppColor cardToneColour(CardTone tone);

// A card row as the fact line shows it.
ai::CardFact cardFactOf(const CardRow& row);

class MessageCardView : public View {
 public:
  MessageCardView(store::MessageRow message, bool own);
  // The card of the last build (none for the kinds drawn by a view of their own).
  const std::optional<MessageCard>& shownCard() const { return shown_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildCard(const MessageCard& card);

  store::MessageRow message_;
  bool own_;
  std::optional<MessageCard> shown_;
};

}  // namespace qv::cards
