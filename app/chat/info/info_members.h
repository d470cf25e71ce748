// The members view of the info panel: the header with the count and who is online, the search
// field, and one row per member in role, online and name order, each with its actions. While the
// view lives it keeps the presence of the listed members fresh: at once (at most every 10 s) when
// the list changes, and every 45 s on a timer bound to the view.
#pragma once

#include <gtkmm/button.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/store/store_records.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

struct MemberRowAction {
  std::string label;
  char32_t glyph;
  std::function<void()> run;
};

class ConversationMemberRow : public ui::HoverRegion {
 public:
  ConversationMemberRow(const store::UserRow& user, std::optional<std::string> roleLabel,
                        std::optional<std::string> presenceText, bool online, bool owner,
                        std::vector<MemberRowAction> actions);
  const std::string& userId() const { return userId_; }
  const std::vector<MemberRowAction>& actions() const { return actions_; }
  // The second line as shown ("Trưởng nhóm · Bạn", "Khách hàng · Đang hoạt động" ...).
  const std::string& detailLine() const { return detailLine_; }
  // The opacity of the "more" button (none without actions).
  double moreOpacity() const { return more_ ? more_->get_opacity() : 0; }
  static constexpr std::int64_t kMoreFadeMs = 100;

 private:
  void openMenu();

  std::string userId_;
  std::vector<MemberRowAction> actions_;
  std::string detailLine_;
  Gtk::Button* more_ = nullptr;
  ui::Animation moreFade_;  // the "more" button's opacity, shown only under the pointer
};

class ConversationMembersView : public View {
 public:
  static constexpr std::int64_t kRefreshEveryMs = 45'000;
  static constexpr std::int64_t kChangedListMaxAgeMs = 10'000;

  ConversationMembersView(std::string conversationId, std::optional<store::ConversationRow> row,
                          std::function<void()> addMembers);
  // The member ids whose presence is kept fresh, in the shown order.
  const std::vector<std::string>& rememberedIds() const { return remembered_; }

 protected:
  Gtk::Widget* build() override;

 private:
  void refresh(std::int64_t maxAgeMs);

  std::string conversationId_;
  std::optional<store::ConversationRow> row_;
  std::function<void()> addMembers_;
  std::string query_;  // folded
  std::vector<std::string> remembered_;
  Timer refreshTimer_;
};

}  // namespace qv::chat
