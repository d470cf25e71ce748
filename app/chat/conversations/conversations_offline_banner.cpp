/*
 * Shows a strip above the chats while the server connection is down, and puts failed messages back
 * into the queue. The banner watches the connection state and the outbox counts, and a change in
 * either runs build again. The widgets are made once and kept under a key, so later builds change
 * only the text, the accessible name and the revealed state.
 */
#include "app/chat/conversations/conversations_offline_banner.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/revealer.h>
#include <gtkmm/spinner.h>

#include "app/chat/conversations/conversations_sync_dialog.h"
#include "app/chat/sync/chat_state_watch.h"
#include "app/logviewer/logviewer_view.h"
#include "app/session/session_chat_actions.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/errors/platform_errors.h"

namespace qv::chat {

using ui::translateText;

namespace {
constexpr int kBannerResizeMs = 200;
}  // namespace

// The counts come from the database's own watch, so the banner's number follows the outbox without
// polling. The empty OutboxCounts is the value that followWatch starts from.
const Holder<store::OutboxCounts> outboxCountsProvider{"outboxCountsProvider", [](Ref& ref) {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  return followWatch(ref, store::OutboxCounts{}, [database](auto onCounts) {
    return database->outboxDao().watchCounts(std::move(onCounts));
  });
}};

std::string offlineBannerText(const store::OutboxCounts& counts) {
  // A total of 0 gives the general sentence. A total of 3 gives "Đang kết nối lại… 3 tin sẽ tự gửi
  // khi có mạng."
  if (counts.total() < 1) return translateText("Đang kết nối lại… vẫn xem và soạn tin được.");
  // The count sentence reads the same in every language.
  return "Đang kết nối lại… " + std::to_string(counts.total()) + " tin sẽ tự gửi khi có mạng.";
}

// Tells the state the revealer is heading for, not how far the slide has come: it is true from the
// start of the opening and false from the start of the closing. Before the first build it is
// false.
bool OfflineBanner::open() const { return revealer_ && revealer_->get_reveal_child(); }

Gtk::Widget* OfflineBanner::build() {
  const std::optional<bool> connected = watch(session::serverConnectedProvider);
  const store::OutboxCounts counts = watch(outboxCountsProvider);
  // The factory also sets text_, so the label and the revealer live and die together. A fresh
  // revealer on each build would have no earlier state to slide from.
  revealer_ = &keyed<Gtk::Revealer>("reveal", [this] {
    auto* made = Gtk::make_managed<Gtk::Revealer>();
    made->set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_DOWN);
    made->set_transition_duration(kBannerResizeMs);
    auto* region = Gtk::make_managed<ui::HoverRegion>(std::string(), AccessibleRole::pushButton,
                                                      [this] { openActivityLog(*this); });
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    ui::applyCss(*row, "* { background-color: " + ui::notice::amberFill.css() + "; padding: 8px 14px; }");
    const Gdk::RGBA ink = ui::notice::amberText.rgba();
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->set_size_request(14, 14);
    ring->override_color(ink);
    ring->start();
    row->pack_start(*ring, false, false);
    text_ = ui::makeText("", 12.5, 500);
    text_->set_xalign(0);
    text_->set_line_wrap(true);
    text_->override_color(ink);
    row->pack_start(*text_, true, true);
    auto* glyph = ui::makeIcon(ui::glyph::reconnecting, 16);
    glyph->override_color(ink);
    row->pack_end(*glyph, false, false);
    region->add(*row);
    made->add(*region);
    // GTK 3 widgets start hidden, so the content is shown here, once, when it is made.
    region->show_all();
    return made;
  });
  const std::string text = offlineBannerText(counts);
  text_->set_text(text);
  // The region was made with an empty name. It gets the current sentence here, on each build, so
  // that a screen reader hears the same count as the label shows.
  setAccessible(*revealer_->get_child(), text, AccessibleRole::pushButton);
  // Before the first answer the connection counts as up.
  revealer_->set_reveal_child(connected == false);
  return revealer_;
}

void openActivityLog(Gtk::Widget& context) {
  logviewer::showLogViewerDialog(context);
}

void requeueFailedWithNotice(Gtk::Widget& context) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return;
  std::shared_ptr<const session::ChatActions> actions = scope->read(session::chatActionsProvider);
  // The requeue answers later, when context may already be destroyed. The callback holds a bare
  // reference to it and must ask the guard before using it.
  WidgetGuard alive(context);
  actions->requeueFailed([&context, alive](std::optional<std::int64_t> count, std::string error) {
    // No count means failure. It is reported before the guard is asked, because the report doesn't
    // need the widget and should not be lost with it.
    if (!count) {
      reportPlatformError(error);
      return;
    }
    if (!alive.alive()) return;
    ui::showSnack(context, translateText("Đã đưa {n} tin vào hàng đợi gửi.", {{"n", std::to_string(*count)}}));
  });
}

}  // namespace qv::chat
