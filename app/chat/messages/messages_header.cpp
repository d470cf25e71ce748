/*
 * Builds the bar at the top of a conversation and carries out what its buttons ask for.
 * ConversationHeader::build watches the conversation's row, the info panel's state and the server
 * connection, and lays out a new bar from them each time it runs. on_size_allocate decides between
 * the compact and the full layout and asks for a rebuild when that changes. Button handlers keep
 * copies of the values the bar was built with, and look up the scope or the window only when
 * clicked.
 */
#include "app/chat/messages/messages_header.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "app/chat/conversations/conversations_avatars.h"
#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_row_pieces.h"
#include "app/chat/messages/messages_call_log.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_delayed_tooltip.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::chat {

using store::ConversationType;
using ui::AppPalette;
using ui::translateText;

// An empty text means that there is nothing to show, and build then drops the small icon along
// with it. A group of 12 gives "12 thành viên", a group with count 0 gives "".
std::string conversationSubtitle(const store::ConversationRow& conversation) {
  switch (conversation.type) {
    case ConversationType::direct: return translateText("Trò chuyện riêng");
    case ConversationType::group:
      // A count the server did not give is left out rather than shown as none.
      if (conversation.memberCount <= 0) return "";
      return translateText("{memberCount} thành viên", {{"memberCount", std::to_string(conversation.memberCount)}});
    case ConversationType::business: return translateText("Khách hàng · kênh ngoài");
  }
  return "";
}

namespace {

// GTK's own wait before a tooltip.
constexpr std::int64_t kTooltipDelayMs = 500;

// Every type other than group and business gets the members glyph, so a newly added type would
// too.
char32_t subtitleGlyph(ConversationType type) {
  if (type == ConversationType::group) return ui::glyph::groups;
  if (type == ConversationType::business) return ui::glyph::care;
  return ui::glyph::members;
}

// The same palette Ctrl+K opens: the window's own shortcut answers the key.
void openQuickSearchFrom(Gtk::Widget& context) {
  // get_toplevel returns the widget itself when it has no parent, and get_window is null until the
  // widget is realized, so both are tested before an event is made.
  Gtk::Widget* top = context.get_toplevel();
  if (!top || !top->get_window()) return;
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  // The event owns a reference to its window, which gdk_event_free releases; the extra
  // g_object_ref balances that.
  event->key.window = static_cast<GdkWindow*>(g_object_ref(top->get_window()->gobj()));
  event->key.keyval = GDK_KEY_k;
  event->key.state = GDK_CONTROL_MASK;
  event->key.time = GDK_CURRENT_TIME;
  // GTK 3 expects a key event to name its device and warns about one that does not.
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  // Delivery is synchronous, so the event can be freed right after. Its hardware key code is left
  // unset: a handler has to go by keyval and state.
  gtk_widget_event(top->gobj(), event);
  gdk_event_free(event);
}

}  // namespace

// The button is managed: the container it is packed into owns it.
Gtk::Button* headerButton(char32_t glyph, const std::string& tooltip, std::function<void()> onTap, bool active,
                          bool compact) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class(compact ? "qv-header-button-dense" : "qv-header-button");
  if (active) button->get_style_context()->add_class("qv-header-button-active");
  button->add(*ui::makeIcon(glyph, 21, active ? "qv-fg-accent" : "qv-fg-muted"));
  // GTK looks a tooltip up from an overlay's first child, the wallpaper under the history, so
  // its own never shows for the header that floats over it: the header's are the client's own.
  ui::setDelayedTooltip(*button, tooltip, kTooltipDelayMs);
  // The button holds only an icon, so the tooltip's text is handed to assistive tools as well.
  setAccessible(*button, tooltip, AccessibleRole::pushButton);
  button->set_margin_start(compact ? 0 : 2);
  button->set_valign(Gtk::ALIGN_CENTER);
  button->signal_clicked().connect(std::move(onTap));
  return button;
}

void startCallFromHeader(Gtk::Widget& context, const store::ConversationRow& conversation, bool video) {
  startAppCall(context, conversation.id, conversation.type == ConversationType::group, conversation.title.value_or(""),
               video, [&context, alive = WidgetGuard(context)](std::optional<std::string> error) {
                 if (error && alive.alive()) ui::showSnack(context, *error);
               });
}

ConversationHeader::ConversationHeader(std::string conversationId, std::function<void()> back)
    : id_(std::move(conversationId)), back_(std::move(back)) {
  // Keeps the bar at its own height along the top instead of stretching over the area it is given.
  set_valign(Gtk::ALIGN_START);
}

void ConversationHeader::on_size_allocate(Gtk::Allocation& allocation) {
  View::on_size_allocate(allocation);
  const Gtk::Widget* top = get_toplevel();
  // The window's width decides, not the header's own: 599 is compact, 600 is not. Outside a real
  // toplevel the topmost widget says nothing about a window, so the full layout is used.
  const bool compact = top && top->get_is_toplevel() && top->get_allocated_width() < kCompactBelow;
  // A rebuild is asked for only when the limit is crossed; marking on every allocation could keep
  // layout and rebuild chasing each other.
  if (compact != compact_) {
    compact_ = compact;
    markDirty();
  }
}

Gtk::Widget* ConversationHeader::build() {
  const auto conversation = watch(conversationByIdProvider(id_));
  const bool infoOpen = watch(infoPanelOpenProvider);
  const std::optional<bool> connected = watch(session::serverConnectedProvider);
  const bool compact = compact_;
  // Until the row is there a default one stands in, so the bar keeps its place. It still carries
  // the id, which the call buttons pass on.
  store::ConversationRow row = conversation.value_or(store::ConversationRow{});
  if (!conversation) row.id = id_;

  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // One pixel is left for the border line packed under the bar: 59 + 1 = 60.
  bar->set_size_request(-1, kHeight - 1);
  bar->set_margin_start(compact ? 4 : 14);
  bar->set_margin_end(compact ? 4 : 14);
  if (back_) {
    // back_ is passed as a copy, since a later build needs it again.
    auto* back = headerButton(ui::glyph::back, translateText("Quay lại"), back_, false, compact);
    back->set_margin_start(0);
    bar->pack_start(*back, false, false);
  }
  auto* avatar = Gtk::make_managed<ConversationAvatar>(row, compact ? 36 : 42);
  avatar->set_valign(Gtk::ALIGN_CENTER);
  avatar->set_margin_end(compact ? 8 : 12);
  bar->pack_start(*avatar, false, false);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* title = ui::makeText(conversationDisplayTitle(row.title), compact ? 20 : 21.3, 500, "qv-fg-text", true);
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  texts->pack_start(*title, false, false);
  auto* subtitle = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  const AppPalette& p = AppPalette::of(*bar);
  if (const std::string line = conversationSubtitle(row); !line.empty()) {
    subtitle->pack_start(*ui::makeIcon(subtitleGlyph(row.type), 13, "qv-fg-muted"), false, false);
    auto* kind = ui::makeText(line, 16, 400, "qv-fg-muted", true);
    kind->set_xalign(0);
    subtitle->pack_start(*kind, false, false);
  }
  // No value means that the link's state is not known yet; only a definite false shows the notice.
  if (connected.has_value() && !*connected) {
    auto* reconnecting = ui::makeColouredText("  ·  " + translateText("Đang kết nối lại…"), 16, 400, p.danger, true);
    subtitle->pack_start(*reconnecting, false, false);
  }
  texts->pack_start(*subtitle, false, false);
  // The texts take all the spare width, which pushes the buttons packed after them to the right
  // end.
  bar->pack_start(*texts, true, true);

  // Business conversations get neither call button, nor the divider that sets them apart from
  // search.
  if (row.type != ConversationType::business) {
    // The row is captured by value, because the click comes long after this build has returned.
    bar->pack_start(*headerButton(ui::glyph::callCentre, translateText("Gọi thoại"),
                                  [this, row] { startCallFromHeader(*this, row, false); }, false, compact),
                    false, false);
    bar->pack_start(*headerButton(ui::glyph::videoCall, translateText("Gọi video"),
                                  [this, row] { startCallFromHeader(*this, row, true); }, false, compact),
                    false, false);
    if (!compact) {
      auto* divider = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [](const AppPalette& p) {
        return ui::BoxDecoration{p.border, ui::status::clear, 0, 0};
      });
      divider->set_size_request(1, 20);
      divider->set_valign(Gtk::ALIGN_CENTER);
      divider->set_margin_start(6);
      divider->set_margin_end(6);
      bar->pack_start(*divider, false, false);
    }
  }
  if (!compact) {
    bar->pack_start(*headerButton(ui::glyph::searchIndex, translateText("Tìm tin nhắn (Ctrl K)"),
                                  [this] { openQuickSearchFrom(*this); }, false, compact),
                    false, false);
  }
  bar->pack_start(*headerButton(ui::glyph::conversationInfo, translateText("Thông tin hội thoại"),
                                [this, infoOpen] {
                                  Scope* scope = findScope();
                                  if (!scope || scope->disposed()) return;
                                  // The new value is the opposite of what this bar was drawn with,
                                  // not of the current one, so a second click before the rebuild
                                  // asks for the same state again.
                                  scope->update(infoPanelOpenProvider, [infoOpen](bool) { return !infoOpen; });
                                },
                                infoOpen, compact),
                  false, false);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*bar, false, false);
  auto* border = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [](const AppPalette& p) {
    return ui::BoxDecoration{p.border.withOpacity(0.6), ui::status::clear, 0, 0};
  });
  border->set_size_request(-1, 1);
  column->pack_start(*border, false, false);
  // The bar meets the pane's edges flush: the frosted fill without the frosted panel's light rim,
  // which the dark theme shows as a line along the top and the left.
  auto* panel = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [](const AppPalette& p) {
    return ui::BoxDecoration{p.surface.withOpacity(p.isDark ? 0.72 : 0.78), ui::status::clear, 0, 0};
  });
  panel->content().pack_start(*column, true, true);
  return panel;
}

}  // namespace qv::chat
