// The AI reply-suggestion switch of customer conversations, kept on this machine only: the
// settings "ai.suggest.default" and "ai.suggest.<id>", their holders, the chip of the composer's
// tool row and its settings panel.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtkmm/popover.h>

#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_attached_popover.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ai {
class ReplySuggestionNotifier;
}

namespace qv::chat {

inline constexpr const char* kAiSuggestDefaultKey = "ai.suggest.default";
std::string aiSuggestKey(const std::string& conversationId);

// True exactly when the default is "1"; false until it was read.
extern const Holder<bool> aiSuggestDefaultProvider;
// The conversation's own non-empty value ("1" on), else the default.
extern const HolderFamily<bool> aiSuggestEnabledProvider;

// Writes "1" or "0"; done (when given) runs after the write, whatever its outcome.
void setAiSuggestForConversation(Scope& scope, const std::string& conversationId, bool on,
                                 std::function<void()> done = {});
void setAiSuggestDefault(Scope& scope, bool on);

// The chip: glyph, "AI gợi ý" and a small switch; a click beside the switch opens the panel. Of
// the conversation's suggestion state it follows only the loading flag.
class AiSuggestToggle : public View {
 public:
  AiSuggestToggle(std::string conversationId, std::function<void()> suggestNow);
  ~AiSuggestToggle() override;
  void togglePanel();
  Gtk::Popover* panelMenu() const { return menu_.get(); }

 protected:
  Gtk::Widget* build() override;

 private:
  std::string id_;
  std::function<void()> suggestNow_;
  AttachedPopover menu_;
  std::shared_ptr<ai::ReplySuggestionNotifier> suggestion_;  // kept while its listener is
  Subscription loadingChange_;
};

// The 340 px panel: this conversation's switch, the default switch, "Gợi ý ngay" and the note.
class AiSuggestSettingsPanel : public View {
 public:
  AiSuggestSettingsPanel(std::string conversationId, std::function<void()> suggestNow);

 protected:
  Gtk::Widget* build() override;

 private:
  std::string id_;
  std::function<void()> suggestNow_;
};

}  // namespace qv::chat
