/*
 * Shows the requests to join a call as a short stack of cards and sends each decision to the join
 * requests controller. The overlay rebuilds its column from the watched list, and each new card
 * asks the controller whether its request is still being decided, so the busy look survives a
 * rebuild. A press marks the card busy first and then calls decide; the outcome is reported on the
 * host widget, since the card may be replaced before the answer comes.
 */
#include "app/calls/room/screens/calls_join_request_card.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/calls/room/calls_room_provider.h"
#include "app/calls/room/screens/calls_control_button.h"
#include "app/calls/room/screens/calls_overlay.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette_in_call.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::calls {
namespace {

// Further requests are summed up in one line under the cards.
constexpr int kShownCards = 3;

// Wrapping, the line limit and the ellipsis work together: GTK applies the limit of two lines to a
// label that both wraps and ellipsizes. The width of one character keeps a long text from asking
// for its full length, and hexpand then gives the label the room the row has left.
Gtk::Label* twoLines(Gtk::Label* label) {
  label->set_line_wrap(true);
  label->set_lines(2);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  label->set_max_width_chars(1);
  label->set_xalign(0);
  label->set_hexpand(true);
  return label;
}

// The badge in the corner tells a video request from a voice one. It is an overlay child, so it
// lies over the avatar's bottom right and adds nothing to the width of the row.
Gtk::Widget* avatarWithBadge(const JoinRequest& request) {
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->add(*Gtk::make_managed<ui::UserAvatar>(request.name, std::nullopt, request.avatarUrl, 44));
  auto* badge = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0,
                                                  ui::tintedLook(ui::inCallColour::highlighted, 1, 9),
                                                  ui::Padding{3, 2, 3, 2});
  badge->content().pack_start(*ui::makeColouredIcon(request.isVideo ? ui::glyph::inCallCamera : ui::glyph::richPhone,
                                                    11, ui::status::white),
                              false, false);
  badge->set_halign(Gtk::ALIGN_END);
  badge->set_valign(Gtk::ALIGN_END);
  overlay->add_overlay(*badge);
  overlay->set_valign(Gtk::ALIGN_START);
  return overlay;
}

}  // namespace

std::string joinRequestDetail(const JoinRequest& request) {
  const std::string membership =
      ui::translateText(request.isMember ? "thành viên nhóm" : "chưa ở trong nhóm — duyệt sẽ thêm vào nhóm");
  // A request without a conversation name shows the membership alone, with no leading separator.
  return request.conversationName.empty() ? membership : request.conversationName + " · " + membership;
}

// The controller must not be null, as the constructor asks it at the end about the request.
// request is moved into request_, so the body reads the member; the card itself keeps just a weak
// pointer to the controller.
JoinRequestCard::JoinRequestCard(Gtk::Widget& host, std::shared_ptr<JoinRequestsController> controller,
                                 JoinRequest request)
    : ui::PaintedBox(Gtk::ORIENTATION_VERTICAL, 12,
                     [](const ui::AppPalette&) {
                       return ui::BoxDecoration{ui::inCallColour::panel, ui::status::white.withOpacity(0.06), 1, 16,
                                                ui::BoxShadow{ui::status::black.withOpacity(0.3), 8, 24}};
                     },
                     ui::Padding{14, 14, 14, 14}),
      host_(host),
      controller_(controller),
      request_(std::move(request)) {
  set_size_request(340, -1);
  set_halign(Gtk::ALIGN_END);
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  top->pack_start(*avatarWithBadge(request_), false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  auto* asks = twoLines(ui::makeColouredText("", 13.5, 400, ui::status::white, false));
  // Name and phrase are escaped because the label parses this string as Pango markup: a name
  // holding & or < would otherwise make the parsing fail. The label is created empty and filled
  // here so that the name alone gets the heavier weight.
  asks->set_markup("<span weight=\"600\">" + Glib::Markup::escape_text(request_.name) + "</span>" +
                   Glib::Markup::escape_text(ui::translateText(" xin vào cuộc gọi")));
  texts->pack_start(*asks, false, false);
  texts->pack_start(*twoLines(ui::makeColouredText(joinRequestDetail(request_), 12, 400,
                                                   ui::status::white.withOpacity(0.6), false)),
                    false, false);
  top->pack_start(*texts, true, true);
  content().pack_start(*top, false, false);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_homogeneous(true);
  // Capturing this is enough for both buttons: they are children of the card and go with it.
  buttons->pack_start(*Gtk::make_managed<CallPillButton>(ui::status::white.withOpacity(0.12), ui::glyph::close,
                                                         ui::translateText("Từ chối"), [this] { onDecision(false); }),
                      true, true);
  approve_ = Gtk::make_managed<CallPillButton>(ui::status::success, ui::glyph::callIncoming,
                                              ui::translateText("Cho vào"), [this] { onDecision(true); });
  buttons->pack_start(*approve_, true, true);
  buttons_ = buttons;
  content().pack_start(*buttons, false, false);
  setAccessible(*this, request_.name + ui::translateText(" xin vào cuộc gọi"), AccessibleRole::panel);
  // Comes last, because setBusy uses buttons_ and approve_, which are null until the row above is
  // built.
  setBusy(controller->isDeciding(request_.key()));
}

// Disabling the row disables both pills in it, and they draw themselves faded. The ring turns on
// the approve button for a refusal in progress as well.
void JoinRequestCard::setBusy(bool busy) {
  busy_ = busy;
  buttons_->set_sensitive(!busy);
  approve_->setBusy(busy);
}

// Does nothing once the controller is gone, while this card is busy, or while the controller is
// already deciding a request with the same key, so a second press sends no second decision.
void JoinRequestCard::onDecision(bool approve) {
  auto controller = controller_.lock();
  if (!controller || busy_ || controller->isDeciding(request_.key())) return;
  // Set before decide is called: if the answer came back within that call, the reverse order would
  // leave the card busy.
  setBusy(true);
  // A copy for the answer, which may arrive after the card and its request_ are gone.
  const std::string name = request_.name;
  controller->decide(request_, approve,
                     [this, alive = WidgetGuard(*this), host = &host_, hostAlive = WidgetGuard(host_), approve,
                      name](std::optional<std::string> error) {
                       // Card and host are checked apart: a card that still lives becomes usable
                       // again after success and failure alike, and the outcome is shown even if
                       // the card has been replaced meanwhile.
                       if (alive.alive()) setBusy(false);
                       if (!hostAlive.alive()) return;
                       ui::showSnack(*host, error      ? *error
                                            : approve ? "Đã cho " + name + " vào cuộc gọi"
                                                      : ui::translateText("Đã từ chối {name}", {{"name", name}}));
                     });
}

// Aligned to the top right corner, so the layer takes the room its cards need rather than the
// whole window.
JoinRequestsOverlay::JoinRequestsOverlay() {
  set_name("join-requests-overlay");
  set_halign(Gtk::ALIGN_END);
  set_valign(Gtk::ALIGN_START);
}

Gtk::Widget* JoinRequestsOverlay::build() {
  // All the watches come before the early return for an empty list, so they are set up on each
  // build whatever the list holds.
  const auto controller = watch(joinRequestsProvider);
  const std::vector<JoinRequest> requests = watch(controller->notifier());
  // Cards come back busy or idle as their decisions go and return.
  watch(controller->decidingNotifier());
  // With no requests there is no child, and so no margins that would take up room over the page.
  if (requests.empty()) return nullptr;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column->set_halign(Gtk::ALIGN_END);
  // 16 from the top and 20 from the right; the room left and below is the cards' shadow's.
  column->set_margin_top(16);
  column->set_margin_end(20);
  column->set_margin_start(28);
  column->set_margin_bottom(32);
  // With five requests the first three get cards and the line below says "+2"; with exactly three
  // there is no such line.
  for (size_t i = 0; i < requests.size() && i < kShownCards; ++i) {
    // The overlay passes itself as host: it outlives the cards, which it builds anew each time.
    column->pack_start(*Gtk::make_managed<JoinRequestCard>(*this, controller, requests[i]), false, false);
  }
  if (requests.size() > kShownCards) {
    // On a dark pill: the line may lie over the light page rather than the call panel.
    auto* more = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0,
                                                   ui::tintedLook(ui::inCallColour::panel, 0.85, 10),
                                                   ui::Padding{10, 4, 10, 4});
    auto* text = ui::makeColouredText(
        ui::translateText("+{p} người khác đang chờ", {{"p", std::to_string(requests.size() - kShownCards)}}), 12, 400,
        ui::status::white.withOpacity(0.7));
    text->set_name("join-requests-more");
    more->content().pack_start(*text, false, false);
    more->set_halign(Gtk::ALIGN_END);
    column->pack_start(*more, false, false);
  }
  return column;
}

}  // namespace qv::calls
