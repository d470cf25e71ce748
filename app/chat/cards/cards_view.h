// The views of a message card: one labelled row (CardRowView), the Markdown report
// (CardMarkdownBody) and the whole card of a message (MessageCardView), decoded and parsed again
// at every build so an edited card shows at once.
#pragma once

#include <gtkmm/box.h>

#include <string>

#include "app/chat/cards/cards_model.h"
#include "app/store/store_records.h"
#include "app/ui_kit/ui_kit_long_text.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::cards {

// The accent of a card tone.
ui::AppColor cardToneColour(CardTone tone);

// The glyph, then "label: " in the muted colour (without a label, the value alone) and the value.
class CardRowView : public Gtk::Box {
 public:
  explicit CardRowView(CardRow row);
  const CardRow& row() const { return row_; }

 private:
  CardRow row_;
};

// The report rendered from Markdown, at most 280 px high and fading out, with "Xem đầy đủ".
class CardMarkdownBody : public ui::LongTextPreview {
 public:
  CardMarkdownBody(const std::string& markdown, const std::string& title, const ui::AppColor& colour);
};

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
