/*
 * Shows the members of a conversation with their role, presence and row menu, and keeps that
 * presence fresh. Each build of the view sorts the members with the current online states,
 * remembers their ids and makes the rows anew; the periodic timer and the refresh after a changed
 * list both ask for the remembered ids. Changes in the watched members, presence or connection
 * lead back to the build, as does typing in the search box through markDirty. Rows hold no member
 * logic: they get finished texts and actions, and the actions call the flows with the view as
 * their panel.
 */
#include "app/chat/info/info_members.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/menu.h>
#include <gtkmm/overlay.h>

#include "app/chat/conversations/conversations_avatars.h"
#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_info_pieces.h"
#include "app/chat/info/info_flows.h"
#include "app/chat/info/info_presence.h"
#include "app/chat/info/info_rules.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/core/core_desktop_words.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {

using ui::translateText;

namespace {


// The owner's badge: the crown on a circle of the panel colour.
Gtk::Widget* ownerBadge() {
  auto* circle = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.panel, ui::status::clear, 0, 8}; });
  circle->set_size_request(16, 16);
  circle->content().set_center_widget(*ui::makeColouredIcon(ui::glyph::ownerBadge, 11, ui::brand::amber));
  // The upper end corner of the avatar; the presence dot takes the lower one, so an owner who is
  // online shows both.
  circle->set_halign(Gtk::ALIGN_END);
  circle->set_valign(Gtk::ALIGN_START);
  return circle;
}

}  // namespace

ConversationMemberRow::ConversationMemberRow(const store::UserRow& user, std::optional<std::string> roleLabel,
                                             std::optional<std::string> presenceText, bool online, bool owner,
                                             std::vector<MemberRowAction> actions)
    : ui::HoverRegion(user.name.value_or(""), AccessibleRole::listItem, [] {}),
      userId_(user.id),
      actions_(std::move(actions)),
      moreFade_(*this, [this] {
        // A row without actions has no button, hence the test.
        if (more_) more_->set_opacity(moreFade_.value());
      }) {
  // The colour is worked out from hovered() when the box is painted, so a hover change needs the
  // refresh() below to show.
  auto* fill = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 10, 100, [this](const ui::AppPalette& p) {
    return hovered() ? p.softFill : ui::status::clear;
  });
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_margin_start(8);
  row->set_margin_end(6);
  row->set_margin_top(6);
  row->set_margin_bottom(6);

  auto* avatar = Gtk::make_managed<Gtk::Overlay>();
  avatar->set_size_request(40, 40);
  avatar->set_valign(Gtk::ALIGN_CENTER);
  avatar->add(*userAvatar(user.id, user.name, user.avatarPath, std::nullopt, 38));
  if (online) {
    auto* dot = Gtk::make_managed<PresenceDot>(10);
    dot->set_halign(Gtk::ALIGN_END);
    dot->set_valign(Gtk::ALIGN_END);
    avatar->add_overlay(*dot);
  }
  if (owner) avatar->add_overlay(*ownerBadge());
  row->pack_start(*avatar, false, false);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* name = ui::makeText(user.name.value_or(""), 13.5, 500, "qv-fg-text", true);
  name->set_xalign(0);
  texts->pack_start(*name, false, false);
  // With neither role nor presence the line is left out, and the name stands alone in the middle
  // of the row.
  if (roleLabel || presenceText) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    if (roleLabel) line->pack_start(*ui::makeText(*roleLabel, 11.5, 400, "qv-fg-muted", true), false, false);
    if (roleLabel && presenceText) line->pack_start(*ui::makeText(" · ", 11.5, 400, "qv-fg-muted"), false, false);
    if (presenceText) {
      line->pack_start(online ? *ui::makeColouredText(*presenceText, 11.5, 400, ui::status::success)
                              : *ui::makeText(*presenceText, 11.5, 400, "qv-fg-muted", true),
                       false, false);
    }
    // The same text as the labels above in one string: role "A" and presence "B" give "A · B",
    // presence alone gives "B" with no separator.
    detailLine_ = roleLabel.value_or("") + (roleLabel && presenceText ? " · " : "") + presenceText.value_or("");
    texts->pack_start(*line, false, false);
  }
  row->pack_start(*texts, true, true);

  if (!actions_.empty()) {
    more_ = ui::makeIconButton(ui::glyph::more, 18, translateText("Thêm"));
    more_->set_relief(Gtk::RELIEF_NONE);
    more_->set_valign(Gtk::ALIGN_CENTER);
    // Invisible but still laid out, so the name keeps its width when the button fades in. Hiding
    // it instead would shift the row on hover.
    more_->set_opacity(0);
    more_->signal_clicked().connect([this] { openMenu(); });
    row->pack_end(*more_, false, false);
  }
  fill->pack_start(*row, true, true);
  add(*fill);
  setOnHoverChanged([this, fill](bool hovered) {
    fill->refresh();
    if (more_) moreFade_.animateTo(hovered ? 1 : 0, kMoreFadeMs, ui::Curve::linear());
  });
}

// The menu is made anew for each opening and destroyed after it closes, so none is kept in the
// row. Connecting an entry copies its run function, which therefore does not depend on actions_
// afterwards.
void ConversationMemberRow::openMenu() {
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  menu->attach_to_widget(*this);
  for (const MemberRowAction& action : actions_) {
    auto* item = ui::buildMenuEntryItem(action.glyph, action.label);
    item->signal_activate().connect(action.run);
    menu->append(*item);
  }
  menu->signal_deactivate().connect([menu] {
    // The chosen entry runs after deactivation; the menu goes on a later turn.
    destroyLater(*menu);
  });
  menu->show_all();
  // Puts the menu's top right corner at the row's bottom right corner, under the button.
  menu->popup_at_widget(this, Gdk::GRAVITY_SOUTH_EAST, Gdk::GRAVITY_NORTH_EAST, nullptr);
}

ConversationMembersView::ConversationMembersView(std::string conversationId, std::optional<store::ConversationRow> row,
                                                 std::function<void()> addMembers)
    : conversationId_(std::move(conversationId)),
      row_(std::move(row)),
      addMembers_(std::move(addMembers)),
      refreshTimer_(*this) {
  // The timer starts with the view, before any build has filled remembered_; until then a tick has
  // nobody to ask about and does nothing.
  refreshTimer_.startPeriodic(kRefreshEveryMs, [this] {
    if (!remembered_.empty()) refresh(PresenceController::kDefaultMaxAgeMs);
  });
}

// Asks for the ids of the last build, not for a list of its own. The scope is looked up on each
// call because the timer and the idle callback run outside a build, when it may be gone or
// disposed.
void ConversationMembersView::refresh(std::int64_t maxAgeMs) {
  Scope* scope = findScope();
  if (!scope || scope->disposed()) return;
  scope->read(presenceProvider)->refreshPresence(remembered_, maxAgeMs);
}

Gtk::Widget* ConversationMembersView::build() {
  const MemberList members = watch(conversationMembersProvider(conversationId_));
  const std::string me = watch(currentUserIdProvider);
  // Two steps: the controller comes from its holder, then the map it publishes is watched, so that
  // new presence rebuilds the list.
  std::shared_ptr<PresenceController> presence = watch(presenceProvider);
  const PresenceMap presenceMap = watch(presence->presence());
  const bool connected = watch(session::serverConnectedProvider).value_or(false);
  // The user's own state comes from the server connection and not from the presence map; a member
  // missing from the map counts as offline.
  const auto isOnline = [&](const std::string& id) {
    if (id == me) return connected;
    const auto found = presenceMap.find(id);
    return found != presenceMap.end() && found->second.online;
  };
  const MemberList sorted = sortMembers(members, isOnline);

  std::vector<std::string> ids;
  std::string joined;
  for (const auto& [user, role] : sorted) {
    ids.push_back(user.id);
    joined += user.id;
  }
  // Order counts as well as content: ids a, b that become b, a compare "ab" with "ba" and ask
  // again, which can happen when someone comes online and the sorting moves them.
  std::string rememberedJoined;
  for (const std::string& id : remembered_) rememberedJoined += id;
  if (joined != rememberedJoined) {
    // Stored before the refresh is scheduled, so that the refresh asks for the new ids and the
    // next build finds no difference. Without this, the rebuild brought on by the answer would ask
    // once more, and so on.
    remembered_ = ids;
    // Right after this build.
    Glib::signal_idle().connect_once(whileAlive(*this, [this] { refresh(kChangedListMaxAgeMs); }));
  }

  bool ownerIsSelf = false;
  std::size_t onlineCount = 0;
  for (const auto& [user, role] : sorted) {
    if (user.id == me && role == kRoleLeader) ownerIsSelf = true;
    if (isOnline(user.id)) ++onlineCount;
  }
  // A conversation without a row is treated as not being a group: no add button, and memberActions
  // is told so. The row was given at construction and is not watched.
  const bool group = row_ && row_->type == store::ConversationType::group;

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_margin_start(12);
  column->set_margin_end(12);
  column->set_margin_top(12);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // The count covers the whole list and is not reduced by the search below; the online count
  // likewise, with the user's own entry included while connected.
  auto* count = ui::makeText(
      translateText("Danh sách thành viên ({length})", {{"length", std::to_string(sorted.size())}}), 13.5, 500,
      "qv-fg-text", true);
  count->set_xalign(0);
  header->pack_start(*count, false, false);
  if (onlineCount > 0) {
    header->pack_start(*Gtk::make_managed<PresenceDot>(7), false, false);
    header->pack_start(
        *ui::makeColouredText(std::to_string(onlineCount) + " online", 12, 500, ui::status::success), false,
        false);
  }
  if (group) {
    auto* add = ui::buildCompactActionButton(translateText("Thêm"), addMembers_, false, ui::glyph::addAccount);
    header->pack_end(*add, false, false);
  }
  column->pack_start(*header, false, false);

  // The keyed box is kept across builds. Since typing marks the view dirty, a box made anew each
  // time would lose its text and the cursor while the user types.
  auto& search = keyed<ui::SearchBox>("search", [this] {
    return Gtk::make_managed<ui::SearchBox>(translateText("Tìm thành viên"), "", [this](const std::string& text) {
      query_ = core::foldSearchText(text);
      markDirty();
    }, 316);
  });
  column->pack_start(search, false, false);

  // Read once, so that the presence texts of one build are measured from the same moment.
  const std::int64_t now = nowMillis();
  // The row actions capture this reference and run long after the build; it refers to the view
  // itself, so it stays valid as long as the view does.
  Gtk::Widget& panel = *this;
  for (const auto& [user, role] : sorted) {
    // Query and name are folded the same way before they are compared, and a match anywhere in the
    // name is enough. A member without a name shows up only while the query is empty.
    if (!query_.empty() && core::foldSearchText(user.name.value_or("")).find(query_) == std::string::npos) continue;
    const bool self = user.id == me;
    // Stays unset for the user while disconnected and for others not in the presence map; the row
    // then shows the role alone, if there is one.
    std::optional<std::string> presenceLine;
    if (self) {
      if (connected) presenceLine = translateText("Đang hoạt động");
    } else if (const auto found = presenceMap.find(user.id); found != presenceMap.end()) {
      presenceLine = presenceText(found->second, now);
    }
    std::vector<MemberRowAction> actions;
    // Whatever is not message is built as the removal entry, so another MemberAction needs its own
    // branch here before memberActions may return it.
    for (MemberAction action : memberActions(role, self, group, ownerIsSelf)) {
      if (action == MemberAction::message) {
        // The id is copied into the action because user points into sorted, which ends with this
        // build.
        actions.push_back({translateText("Nhắn tin"), ui::glyph::chats,
                           [&panel, id = user.id] { messageMemberFlow(panel, id); }});
      } else {
        actions.push_back({translateText("Xoá khỏi nhóm"), ui::glyph::removeMember,
                           [&panel, conversation = conversationId_, id = user.id, name = user.name.value_or("")] {
                             removeMemberFlow(panel, conversation, id, name);
                           }});
      }
    }
    column->pack_start(*Gtk::make_managed<ConversationMemberRow>(user, memberRoleLabel(role, self), presenceLine,
                                                                 isOnline(user.id), role == kRoleLeader,
                                                                 std::move(actions)),
                       false, false);
  }
  return column;
}

}  // namespace qv::chat
