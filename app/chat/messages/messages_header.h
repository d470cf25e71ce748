// The 60 px bar over the open conversation: back (single-pane layout), avatar, title and a
// subtitle by conversation type ("Đang kết nối lại…" while the realtime link is down), the
// call buttons, message search and the info panel toggle. Narrower than 600 px it is compact.
#pragma once

#include <functional>
#include <string>

#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Button;
}

namespace qv::chat {

// The subtitle's text for the conversation's type (translated).
std::string conversationSubtitle(const store::ConversationRow& conversation);

// One header button: the glyph at 21 px, accent on a selected fill while active.
Gtk::Button* headerButton(char32_t glyph, const std::string& tooltip, std::function<void()> onTap, bool active,
                          bool compact);

// Starts an in-app call of the conversation; a text it answers shows for 4 s in a snack bar.
void startCallFromHeader(Gtk::Widget& context, const store::ConversationRow& conversation, bool video);

class ConversationHeader : public View {
 public:
  static constexpr int kHeight = 60;
  static constexpr int kCompactBelow = 600;

  ConversationHeader(std::string conversationId, std::function<void()> back);
  bool compact() const { return compact_; }

 protected:
  Gtk::Widget* build() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  std::string id_;
  std::function<void()> back_;
  bool compact_ = false;
};

}  // namespace qv::chat
