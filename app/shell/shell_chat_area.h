// The chats section laid out by the width it is given: the inbox column from 560 px, then the
// conversation list (310 px), its 64 px strip or one pane at a time, and the info panel docked
// beside the conversation or sliding over it. The storage section keeps the same column and
// shows the local data page in place of the conversations.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/shell_holders.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {

namespace chat_area {
inline constexpr int kColumnFrom = 560;        // the inbox column needs this much room
inline constexpr int kColumnExpandFrom = 820;  // its wide form needs this much
inline constexpr int kColumnNarrow = 60;
inline constexpr int kColumnWide = 228;
inline constexpr int kDivider = 1;  // paneDivider()'s width
inline constexpr int kListFrom = 731;  // remaining width for the full list beside a conversation
inline constexpr int kListWidth = 310;
inline constexpr int kStripFrom = 420;  // remaining width for the strip beside a conversation
inline constexpr int kStripWidth = 64;
inline constexpr int kWideFrom = 1060;             // remaining width that docks the info panel
inline constexpr int kWideBesideStrip = 750;       // the same, beside the strip (R - 64)
inline constexpr int kInfoPanelWidth = 340;
inline constexpr int kSheetHiddenRight = -348;     // right edge of the hidden sheet (off screen)
inline constexpr int kSheetSlideMs = 180;
inline constexpr int kNarrowFadeMs = 150;
}  // namespace chat_area

// What the chats section shows at one width.
struct ChatAreaPlan {
  enum class Content { localData, listPanel, listStrip, narrow };

  bool showColumn = false;
  bool canExpand = false;       // the column may take its wide form
  bool columnCollapsed = true;  // the column shows its narrow form
  int columnWidth = 0;          // 60 or 228 while shown, else 0
  int columnUses = 0;           // the column and its divider: 61, 229 or 0
  int remaining = 0;            // R: the width left for the content
  Content content = Content::narrow;
  int listWidth = 0;        // 310 (panel), 64 (strip) or 0
  bool listAction = false;  // the panel's collapse action or the strip's expand action
  bool wide = false;        // the info panel docks beside the conversation

  bool operator==(const ChatAreaPlan&) const = default;
};

// The plan for a section width, the collapse flags and whether the storage section is shown.
ChatAreaPlan planChatArea(int width, const ChatPaneLayout& flags, bool storage);
// The widths at which the plan changes for these flags (ascending, each the first width of a new
// plan); below the first one the plan of width 0 holds.
std::vector<int> chatAreaBreakpoints(const ChatPaneLayout& flags, bool storage);

// True while the storage section is shown (a narrow projection of currentSectionProvider).
extern const Holder<bool> storageSectionShownProvider;

// The section's layout; starts loading the stored collapse flags the first time it builds.
class ChatAreaLayout : public View {
 public:
  ChatAreaLayout();

 protected:
  Gtk::Widget* build() override;
};

// The list pane, a divider and the conversation, with the info panel docked (wide) or in a sheet
// that slides in from the right over the conversation.
class ConversationSplitView : public View {
 public:
  enum class ListPane { panel, strip };
  ConversationSplitView(ListPane pane, int listWidth, bool wide, std::function<void()> listAction);

 protected:
  Gtk::Widget* build() override;

 private:
  ListPane pane_;
  int listWidth_;
  bool wide_;
  std::function<void()> listAction_;
  std::optional<std::string> panelFor_;  // the conversation whose info panel was handed over last
};

// One pane at a time: the list, the info panel or the conversation with a back action; they
// cross-fade over 150 ms, keyed "list", "panel" and "chat-" + id.
class NarrowChatPane : public View {
 public:
  NarrowChatPane();
  // The key shown ("list", "panel", "chat-<id>").
  const std::string& shownKey() const { return shown_; }

 protected:
  Gtk::Widget* build() override;

 private:
  std::string shown_;
};

}  // namespace qv::shell
