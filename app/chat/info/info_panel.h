// The conversation info panel beside an open conversation: a header (back in every view but the
// main one, the title by view and conversation type, close) over the current view, which changes
// with a short cross-fade: the main view, the members, or the full lists of pictures, files and
// links.
#pragma once

#include <string>

#include "app/chat/info/info_rules.h"
#include "engine/toolkit/toolkit_crossfade.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

class ConversationInfoPanel : public View {
 public:
  explicit ConversationInfoPanel(std::string conversationId);
  const std::string& conversationId() const { return id_; }
  InfoPanelView currentView() const { return view_; }
  void showView(InfoPanelView view);

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* makeBody(InfoPanelView view);

  std::string id_;
  InfoPanelView view_ = InfoPanelView::main;
};

}  // namespace qv::chat
