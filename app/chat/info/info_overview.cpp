/*
 * Rebuilds the info panel's main view from four watched values: the conversation row, its detail,
 * its members and the current user's id. build() stacks the header, the round actions and the
 * sections in a fresh column, inside a scroll window that is kept between builds. Sections are
 * kept too, under their titles; bodies made from the watched values are replaced at each build,
 * while those with their own queries are made once. Clicks change data through the scope, open a
 * flow or dialog that is given panel_, or call switchTo_. Without a row, the header and the media,
 * file, link and local data sections still appear.
 */
#include "app/chat/info/info_overview.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/scrolledwindow.h>

#include <set>

#include "app/channels/care/care_ui_crm_card.h"
#include "app/channels/care/care_ui_labels_dialog.h"
#include "app/chat/conversations/conversations_avatars.h"
#include "app/chat/conversations/conversations_filter_catalog.h"
#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_info_pieces.h"
#include "app/chat/conversations/conversations_menu.h"
#include "app/chat/conversations/conversations_tile.h"
#include "app/chat/info/info_files_links.h"
#include "app/chat/info/info_flows.h"
#include "app/chat/info/info_local_data.h"
#include "app/chat/info/info_media.h"
#include "app/chat/info/info_section.h"
#include "app/chat/info/info_stand_ins.h"
#include "app/session/session_conversation_actions.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::chat {

using store::ConversationType;
using ui::translateText;

namespace {

// Drops the roles and keeps the distinct user ids, the form in which the add-members and new-group
// flows take people.
std::set<std::string> memberIds(const MemberList& members) {
  std::set<std::string> ids;
  for (const auto& [user, role] : members) ids.insert(user.id);
  return ids;
}

// Stands in for the result callback of muting and pinning: the message is dropped, so nothing is
// shown here about how the call ended.
void ignoreOutcome(std::string) {}

}  // namespace

// panel is held as a reference, so it must outlive this view; the info panel passes itself when it
// makes the view as its own body.
ConversationInfoOverview::ConversationInfoOverview(std::string conversationId,
                                                   std::function<void(InfoPanelView)> switchTo, Gtk::Widget& panel)
    : conversationId_(std::move(conversationId)), switchTo_(std::move(switchTo)), panel_(panel) {}

// Copes with a missing row: the avatar is then made without a name or picture, the title is empty
// and the subtitle stays that of a private chat.
Gtk::Widget* ConversationInfoOverview::headerBlock(const std::optional<store::ConversationRow>& row, const Json& detail,
                                                   const MemberList& members) {
  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  block->set_margin_top(20);
  block->set_margin_bottom(12);
  block->set_margin_start(16);
  block->set_margin_end(16);
  // The cast gives both branches the common type Gtk::Widget*; two unrelated avatar pointer types
  // could not share one conditional expression.
  Gtk::Widget* avatar = row ? static_cast<Gtk::Widget*>(Gtk::make_managed<ConversationAvatar>(*row, 72))
                            : Gtk::make_managed<ui::UserAvatar>(std::string(), std::nullopt, std::nullopt, 72);
  avatar->set_halign(Gtk::ALIGN_CENTER);
  block->pack_start(*avatar, false, false);
  auto* titleLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  titleLine->set_halign(Gtk::ALIGN_CENTER);
  auto* title = ui::makeText(row ? row->title.value_or("") : "", 16.5, 500, "qv-fg-text");
  title->set_justify(Gtk::JUSTIFY_CENTER);
  title->set_line_wrap(true);
  // The two-line limit works only on a label that both wraps and ellipsizes, so it depends on the
  // calls around it.
  title->set_lines(2);
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  title->set_max_width_chars(28);
  titleLine->pack_start(*title, false, false);
  // mayRename() is false without a row, which is what makes reading row->title inside this branch
  // valid.
  if (mayRename(row, detail)) {
    auto* edit = ui::makeIconButton(ui::glyph::edit, 15, translateText("Đổi tên nhóm"));
    edit->set_relief(Gtk::RELIEF_NONE);
    // The id and title are copied into the handler, because row belongs to build() and is gone by
    // the time of a click.
    edit->signal_clicked().connect([this, id = conversationId_, current = row->title.value_or("")] {
      renameGroupDialogSubmit(panel_, id, current);
    });
    titleLine->pack_start(*edit, false, false);
  }
  block->pack_start(*titleLine, false, false);
  // Private chat is the default. A group shows its member count and a business conversation its
  // channel, so the order of the two tests does not matter.
  std::string subtitle = translateText("Trò chuyện riêng");
  if (row && row->type == ConversationType::group) subtitle = memberCountText(shownMemberCount(row, members));
  if (row && row->type == ConversationType::business) subtitle = customerChannelLabel(detail);
  auto* sub = ui::makeText(subtitle, 12.5, 400, "qv-fg-muted", true);
  sub->set_halign(Gtk::ALIGN_CENTER);
  block->pack_start(*sub, false, false);
  return block;
}

// Mute and pin are offered for every type; the third action depends on the type. The handlers copy
// what they need from row and members, which are locals of build().
Gtk::Widget* ConversationInfoOverview::actionRow(const store::ConversationRow& row, const MemberList& members,
                                                 const std::string& me) {
  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  actions->set_margin_start(8);
  actions->set_margin_end(8);
  actions->set_margin_bottom(12);
  const bool muted = isMuted(row);
  const bool pinned = row.pinnedAt.has_value();
  const std::string id = row.id;
  // Wraps a change so that the scope is looked up at click time, not while building. If the view
  // has no scope by then, or a disposed one, the click does nothing.
  const auto local = [this](std::function<void(const session::ConversationActions&)> run) {
    return [this, run] {
      Scope* scope = findScope();
      if (!scope || scope->disposed()) return;
      run(session::ConversationActions(*scope->read(session::chatDatabaseProvider)));
    };
  };
  // Label, highlight and click share the one muted value read at build: when it is true the button
  // reads "Bật thông báo" and a click calls setMuted(id, false). Pinning below works the same way.
  actions->pack_start(*Gtk::make_managed<InfoQuickAction>(
      ui::glyph::notifications, translateText(muted ? "Bật thông báo" : "Tắt thông báo"),
      local([id, muted](const session::ConversationActions& a) { a.setMuted(id, !muted, ignoreOutcome); }), muted));
  actions->pack_start(*Gtk::make_managed<InfoQuickAction>(
      ui::glyph::toolkitPinOutlined, translateText(pinned ? "Bỏ ghim" : "Ghim hội thoại"),
      local([id, pinned](const session::ConversationActions& a) { a.setPinned(id, !pinned, ignoreOutcome); }), pinned));
  if (row.type == ConversationType::group) {
    // The present members' ids go along, copied at build time, so that the flow knows who is
    // already in the group.
    actions->pack_start(*Gtk::make_managed<InfoQuickAction>(
        ui::glyph::addAccount, translateText("Thêm thành viên"),
        [this, id, ids = memberIds(members)] { addMembersFlow(panel_, id, ids); }, false));
  } else if (row.type == ConversationType::business) {
    actions->pack_start(*Gtk::make_managed<InfoQuickAction>(
        ui::glyph::label, translateText("Gắn nhãn"), [this, row] { care::showConversationLabelsDialog(panel_, row); },
        false));
  } else {
    // A new group starts from the other people in this chat: with members {a, me, b} the flow
    // receives {a, b}.
    std::set<std::string> others = memberIds(members);
    others.erase(me);
    actions->pack_start(*Gtk::make_managed<InfoQuickAction>(
        ui::glyph::groups, translateText("Tạo nhóm"), [this, others] { newGroupFlow(panel_, others); }, false));
  }
  return actions;
}

// The title is part of the key, so titles within this view must differ or two sections would
// become one. expanded and trailing are used only when the section is first made.
ConversationInfoSection& ConversationInfoOverview::section(const std::string& title, bool expanded,
                                                          std::optional<SectionAction> trailing) {
  return keyed<ConversationInfoSection>("section:" + title, [&] {
    return Gtk::make_managed<ConversationInfoSection>(title, std::move(trailing), expanded);
  });
}

// Order matters for the reader only down to the scroll window: everything is packed into column
// first, which then replaces the old content in one step.
Gtk::Widget* ConversationInfoOverview::build() {
  const std::optional<store::ConversationRow> row = watch(conversationByIdProvider(conversationId_));
  const Json detail = watch(conversationDetailProvider(conversationId_));
  const MemberList members = watch(conversationMembersProvider(conversationId_));
  const std::string me = watch(currentUserIdProvider);
  // Both flags include the test for a row, so code under group or business may dereference row.
  const bool group = row && row->type == ConversationType::group;
  const bool business = row && row->type == ConversationType::business;
  const std::vector<std::string> labels = row ? decodeStringList(row->labels) : std::vector<std::string>{};
  const std::string id = conversationId_;

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_bottom(24);
  column->pack_start(*headerBlock(row, detail, members), false, false);
  if (row) column->pack_start(*actionRow(*row, members, me), false, false);
  // Puts a separating band before each section, so a section left out leaves no stray band behind.
  const auto add = [column](Gtk::Widget& widget) {
    column->pack_start(*Gtk::make_managed<InfoSectionBand>(), false, false);
    column->pack_start(widget, false, false);
  };
  if (business) {
    ConversationInfoSection& customer = section(translateText("Khách hàng"), true);
    // Replaced at each build, since the card is made from the detail value read above and has to
    // follow it.
    customer.setBody(Gtk::make_managed<care::CustomerCrmCard>(detail));
    add(customer);
  }
  if (group) {
    ConversationInfoSection& people = section(translateText("Thành viên nhóm"), true);
    people.setBody(Gtk::make_managed<InfoActionRow>(ui::glyph::groups, memberCountText(shownMemberCount(row, members)),
                                                    [this] { switchTo_(InfoPanelView::members); }, false));
    add(people);
  }
  // A business conversation has this section even without labels, so that they can be added;
  // another type has it only when labels exist, and then without the edit action.
  if (business || !labels.empty()) {
    std::optional<SectionAction> edit;
    if (business) edit = SectionAction{translateText("Sửa"), [this, r = *row] { care::showConversationLabelsDialog(panel_, r); }};
    ConversationInfoSection& labelSection = section(translateText("Nhãn"), true, std::move(edit));
    if (labels.empty()) {
      labelSection.setBody(ui::makeText(translateText("Chưa gắn nhãn"), 13, 400, "qv-fg-muted"));
    } else {
      auto* chips = Gtk::make_managed<Gtk::FlowBox>();
      chips->set_selection_mode(Gtk::SELECTION_NONE);
      chips->set_row_spacing(6);
      chips->set_column_spacing(6);
      for (const std::string& label : labels) chips->add(*Gtk::make_managed<LabelChip>(label, false));
      labelSection.setBody(chips);
    }
    add(labelSection);
  }
  // These bodies watch their own queries, so each is made once.
  const auto once = [&](ConversationInfoSection& s, const std::function<Gtk::Widget*()>& make) -> Gtk::Widget& {
    // A kept section that already has a body is left alone. Making the body again would throw away
    // the tab with whatever it has loaded.
    if (!s.body()) s.setBody(make());
    return s;
  };
  // The tab's callback goes through switchTo_ to the panel, which then shows the full list in
  // place of this view.
  add(once(section(translateText("Ảnh, video"), true), [this, id] {
    return Gtk::make_managed<ConversationMediaTab>(id, [this] { switchTo_(InfoPanelView::media); });
  }));
  add(once(section("File", true), [this, id] {
    return Gtk::make_managed<SharedListTab>(id, SharedListKind::files, [this] { switchTo_(InfoPanelView::files); });
  }));
  add(once(section("Link", true), [this, id] {
    return Gtk::make_managed<SharedListTab>(id, SharedListKind::links, [this] { switchTo_(InfoPanelView::links); });
  }));
  // The one section that starts closed.
  add(once(section(translateText("Dữ liệu trên máy"), false),
           [id] { return Gtk::make_managed<ConversationLocalDataTab>(id); }));
  if (group) {
    column->pack_start(*Gtk::make_managed<InfoSectionBand>(), false, false);
    column->pack_start(*Gtk::make_managed<InfoActionRow>(ui::glyph::logout, translateText("Rời nhóm"),
                                                         [this, r = *row] { confirmLeaveGroup(panel_, r); }, true),
                       false, false);
  }
  auto& scroll = keyed<Gtk::ScrolledWindow>("scroll");
  scroll.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll.set_vexpand(true);
  // A scrolled window holds a single child, and this one is kept between builds, so the previous
  // column has to go before the new one is added.
  destroyChildren(scroll);
  scroll.add(*column);
  return &scroll;
}

}  // namespace qv::chat
