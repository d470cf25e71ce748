// The band above the composer's field in customer conversations: the AI's progress note, then the
// knowledge facts, the proposed replies, the knowledge passages used and the customer profile it
// read. The user fills an option into the composer, sends it, inserts a fact or a passage, asks
// again with added instructions, closes it, or drags it taller or shorter (kept on this machine).
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <optional>
#include <string>

#include "app/ai/assist/suggest/suggest_state.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ai {

class SuggestionPanelFrame;
class SuggestionGrabBar;

class ReplySuggestionPanel : public View {
 public:
  using TextAction = std::function<void(const std::string&)>;
  ReplySuggestionPanel(std::string conversationId, TextAction onUse, TextAction onSendNow, TextAction onAppend);
  ~ReplySuggestionPanel() override;

  // Asks again, forced, for the message the suggestion answers, with the added instructions.
  void resuggest(const std::string& extra);
  void saveHeight(std::optional<double> height);

  // The height the user drags to, none otherwise.
  std::optional<double> draggedHeight() const { return dragged_; }
  // The fixed height the panel takes now, none while it follows its content.
  std::optional<int> fixedHeight() const;
  // Its limit while it follows its content.
  int autoMaxHeight() const;
  // The resize bar, shown only with an answer.
  Gtk::Widget* grabBar() const;
  Gtk::Entry* extraField() const { return extra_; }

  // What the grab bar does.
  void startDrag();
  void dragBy(double dy);
  void endDrag();
  void fitContent();

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildHeader(const ReplySuggestionState& state);
  Gtk::Widget* buildBody(const ReplySuggestionState& state);
  int windowHeight() const;
  void relayout();

  std::string id_;
  TextAction onUse_, onSendNow_, onAppend_;
  bool extraShown_ = false;
  bool focusExtra_ = false;
  // What the extra-instructions field held when it closed: it comes back when the field opens again.
  std::string extraText_;
  bool sourcesExpanded_ = false;
  bool content_ = false;
  std::optional<int> stored_;
  std::optional<double> dragged_;
  Timer handOver_;
  SuggestionPanelFrame* frame_ = nullptr;
  SuggestionGrabBar* grab_ = nullptr;
  Gtk::Entry* extra_ = nullptr;
  sigc::connection windowResized_;
};

}  // namespace qv::ai
