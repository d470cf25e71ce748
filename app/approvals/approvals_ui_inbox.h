// "Phê duyệt": every request that waits for the user in one list, counted by type, narrowed by a
// type chip and by words typed with or without diacritics, and with the decided ones on demand.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_choice_card.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv {
class VirtualList;
}

namespace qv::approvals {

class ApprovalItemCard;

// A pill with an optional glyph, the label and the count; eases between its looks over 120 ms.
// The whole pill is the tap target.
class CountFilterChip : public ui::HoverRegion {
 public:
  CountFilterChip(const std::string& label, int count, bool selected, bool shownBefore, std::function<void()> onTap,
                  std::optional<char32_t> glyph = std::nullopt);
  bool selected() const { return card_->chosen(); }

 private:
  ui::ChoiceCard* card_ = nullptr;
};

// The list of cards below the filter bar; it keeps every card of the list it shows, so a card
// scrolled out of sight keeps a decision it runs.
class ApprovalsInboxBody : public View {
 public:
  ApprovalsInboxBody() = default;
  // A body that shows this answer rather than the loader's (what a benchmark times from).
  explicit ApprovalsInboxBody(Json answer) : fixedAnswer_(std::move(answer)) {}
  ~ApprovalsInboxBody() override;
  const std::map<std::string, ApprovalItemCard*>& cards() const { return cards_; }
  VirtualList* list() const { return list_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildList(const std::vector<Json>& shown, bool truncated);
  ApprovalItemCard* cardFor(const Json& item);
  void dropCards();

  std::optional<Json> fixedAnswer_;
  std::map<std::string, ApprovalItemCard*> cards_;
  std::vector<Json> shown_;
  bool truncated_ = false;
  VirtualList* list_ = nullptr;
};

// The screen: the header and the filter bar, whose search field is never rebuilt while typing,
// over the body. The parts watch what they show; the screen itself watches nothing.
class ApprovalsInboxScreen : public View {
 public:
  ApprovalsInboxScreen();
  ApprovalsInboxBody* body() const { return body_; }

 protected:
  Gtk::Widget* build() override;

 private:
  ApprovalsInboxBody* body_ = nullptr;
};

}  // namespace qv::approvals
