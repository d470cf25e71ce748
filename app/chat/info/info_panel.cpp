/*
 * Shows one view at a time under a fixed header bar and remembers which one in view_. Every change
 * of view goes through showView(), called by the back button or by the main view's callback; it
 * marks the panel dirty, and build() then makes the header again and hands the kept cross-fade the
 * new view's key and a maker for its body. The close button does not remove the panel itself but
 * sets infoPanelOpenProvider to false.
 */
#include "app/chat/info/info_panel.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/info/info_files_links.h"
#include "app/chat/info/info_flows.h"
#include "app/chat/info/info_media.h"
#include "app/chat/info/info_members.h"
#include "app/chat/info/info_overview.h"
#include "app/chat/info/info_slide_in.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::chat {

using ui::translateText;

namespace {

constexpr int kFadeMs = 180;
// On a panel 400 px wide this share is 16 px.
constexpr double kSlideShare = 0.04;  // of the panel's width

// The enum's number as text, which gives each view its own key in the cross-fade.
std::string viewKey(InfoPanelView view) { return std::to_string(static_cast<int>(view)); }

}  // namespace

ConversationInfoPanel::ConversationInfoPanel(std::string conversationId) : id_(std::move(conversationId)) {
  setAccessible(*this, translateText("Thông tin hội thoại"), AccessibleRole::panel);
}

// Asking for the current view does nothing, so it causes no rebuild. Otherwise view_ must be set
// before the view is marked dirty, because build() takes the title, the back button and the body
// from it.
void ConversationInfoPanel::showView(InfoPanelView view) {
  if (view == view_) return;
  view_ = view;
  markDirty();
}

// Makes a new body for the view; state held in an earlier body is not carried over. nullptr is
// returned only for a value that has no case.
Gtk::Widget* ConversationInfoPanel::makeBody(InfoPanelView view) {
  switch (view) {
    case InfoPanelView::main:
      return Gtk::make_managed<ConversationInfoOverview>(id_, [this](InfoPanelView next) { showView(next); }, *this);
    case InfoPanelView::members: {
      // The row is read once, not watched, so the members view gets it as it stands at this
      // moment.
      auto* members = Gtk::make_managed<ConversationMembersView>(
          id_, scope().read(conversationByIdProvider(id_)), [this] {
            // The ids are gathered when the action runs, not when the view is made, so people who
            // joined in between are counted as members.
            std::set<std::string> ids;
            for (const auto& [user, role] : scope().read(conversationMembersProvider(id_))) ids.insert(user.id);
            addMembersFlow(*this, id_, std::move(ids));
          });
      return members;
    }
    case InfoPanelView::media:
      return Gtk::make_managed<ConversationMediaView>(id_);
    case InfoPanelView::files:
      return Gtk::make_managed<SharedListView>(id_, SharedListKind::files);
    case InfoPanelView::links:
      return Gtk::make_managed<SharedListView>(id_, SharedListKind::links);
  }
  return nullptr;
}

// Watches the row for the title alone. The bar is made anew each time, while the cross-fade is
// kept so that it can still hold the old body when the view changes.
Gtk::Widget* ConversationInfoPanel::build() {
  const std::optional<store::ConversationRow> row = watch(conversationByIdProvider(id_));
  auto* panel = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  panel->get_style_context()->add_class("qv-bg-surface");
  panel->set_hexpand(true);
  panel->set_vexpand(true);

  auto& bar = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  bar.set_size_request(-1, 51);
  bar.set_margin_start(6);
  bar.set_margin_end(6);
  const auto iconButton = [](char32_t glyph, const std::string& name, std::function<void()> run) {
    auto* button = ui::makeIconButton(glyph, 18, name);
    button->set_relief(Gtk::RELIEF_NONE);
    button->set_valign(Gtk::ALIGN_CENTER);
    button->signal_clicked().connect(std::move(run));
    return button;
  };
  if (view_ != InfoPanelView::main) {
    bar.pack_start(*iconButton(ui::glyph::chevronLeft, translateText("Quay lại"), [this] { showView(InfoPanelView::main); }),
                   false, false);
  }
  std::string title;
  switch (view_) {
    case InfoPanelView::main:
      title = infoPanelTitle(row);
      break;
    case InfoPanelView::members:
      title = translateText("Thành viên");
      break;
    case InfoPanelView::media:
      title = translateText("Ảnh, video");
      break;
    case InfoPanelView::files:
      title = "File";
      break;
    case InfoPanelView::links:
      title = "Link";
      break;
  }
  auto* heading = ui::makeText(title, 14.5, 500, "qv-fg-text", true);
  setAccessibleRole(*heading, AccessibleRole::heading);
  // As the box's centre widget the heading stays in the middle of the bar, whether or not the back
  // button stands at its left.
  bar.set_center_widget(*heading);
  bar.pack_end(*iconButton(ui::glyph::close, translateText("Đóng (Esc)"),
                           [this] {
                             // The scope may be missing or already disposed when the click
                             // arrives; the click is then ignored.
                             Scope* scope = findScope();
                             if (scope && !scope->disposed()) scope->set(infoPanelOpenProvider, false);
                           }),
               false, false);
  panel->pack_start(bar, false, false);
  panel->pack_start(*ui::buildDivider(), false, false);

  auto& fade = keyed<CrossFade>("body", [] { return Gtk::make_managed<CrossFade>(kFadeMs); });
  fade.set_vexpand(true);
  // The first view is there at once; a later one slides in from the right while it fades in.
  const bool change = !fade.current().empty();
  // change has to be read before this call, since show() makes the new view the current one. On
  // the first build it is false and the body goes in bare; afterwards the body is wrapped in
  // SlideIn, with the same duration as the fade.
  fade.show(viewKey(view_), [this, change]() -> Gtk::Widget* {
    Gtk::Widget* body = makeBody(view_);
    if (!change) return body;
    return Gtk::make_managed<SlideIn>(body, kSlideShare, kFadeMs);
  });
  panel->pack_start(fade, true, true);
  return panel;
}

}  // namespace qv::chat
