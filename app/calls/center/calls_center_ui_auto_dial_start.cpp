/*
 * Carries a click on the start button through to a running dialer: read the settings, choose the
 * rows, count those that can be called, ask, then hand the rows to the runner. Scope "view" uses
 * the caller's rows at once, while another scope is sent to the server as the filter and the
 * answer's items are used. Both ways meet in confirmAndStart. The context can vanish while the
 * server or the user is answering, so one WidgetGuard, taken at the start, travels through the
 * callbacks and is tested before the widget is used.
 */
#include "app/calls/center/calls_center_ui_auto_dial_start.h"

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <cmath>
#include <memory>
#include <utility>

#include "app/calls/center/calls_center_api.h"
#include "app/calls/center/calls_center_appointments_texts.h"
#include "app/calls/center/calls_center_auto_dial_runner.h"
#include "app/calls/center/calls_center_errors.h"
#include "app/calls/center/calls_center_state.h"
#include "app/calls/center/calls_center_ui_appointment_row.h"
#include "app/calls/center/calls_center_ui_notice.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_window_scope.h"

namespace qv::calls {
namespace {

constexpr int kConfirmWidth = 440;
constexpr int kIconSize = 40;

Gtk::Widget* greenIcon(char32_t glyph) {
  auto* mark = Gtk::make_managed<Gtk::DrawingArea>();
  mark->set_name("autodial-confirm-icon");
  mark->set_size_request(kIconSize, kIconSize);
  mark->set_valign(Gtk::ALIGN_START);
  // The bare pointer to mark is fine to capture because the handler belongs to mark's own signal
  // and goes with it.
  mark->signal_draw().connect([mark, glyph](const Cairo::RefPtr<Cairo::Context>& cr) {
    const double r = kIconSize / 2.0;
    ui::setSource(cr, ui::status::success.withOpacity(0.12));
    cr->arc(r, r, r, 0, 2 * M_PI);
    cr->fill();
    ui::drawCentredIcon(*mark, cr, glyph, r, r, 20, ui::status::success);
    return true;
  });
  return mark;
}

class AutoDialConfirmDialog : public ui::AnswerDialog<bool> {
 public:
  AutoDialConfirmDialog(Gtk::Window* parent, int count, const DialerSettings& settings, Done done)
      : AnswerDialog(std::move(done), false) {
    ui::prepareModalWindow(*this, parent);
    set_name("autodial-confirm");
    const std::string title = autoDialConfirmTitle(count, settings);
    setAccessible(*this, title, AccessibleRole::dialog);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 18);
    content->set_size_request(kConfirmWidth, -1);
    content->set_margin_start(22);
    content->set_margin_end(22);
    content->set_margin_top(22);
    content->set_margin_bottom(18);
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
    header->pack_start(*greenIcon(settings.isAiCaller() ? ui::glyph::richAi : ui::glyph::autoDial), false, false);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    Gtk::Label* heading = ui::makeWrappedText(title, 16, 600, "qv-fg-text", 3);
    heading->set_name("autodial-confirm-title");
    heading->set_xalign(0);
    texts->pack_start(*heading, false, false);
    Gtk::Label* body = ui::makeWrappedText(autoDialConfirmText(settings), 13, 400, "qv-fg-muted", 8);
    body->set_name("autodial-confirm-text");
    body->set_xalign(0);
    texts->pack_start(*body, false, false);
    header->pack_start(*texts, true, true);
    content->pack_start(*header, false, false);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->set_halign(Gtk::ALIGN_END);
    row->pack_start(*ui::buildDialogCancelButton([this] { finish(false); }), false, false);
    Gtk::Button* start = buildGreenCallButton(ui::glyph::phone, ui::translateText("Bắt đầu gọi"), [this] { finish(true); },
                                              ui::kDialogButtonHeight);
    start->set_name("autodial-confirm-start");
    ui::keepDialogButtonHeight(*start);
    row->pack_start(*start, false, false);
    content->pack_start(*row, false, false);
    add(*content);
    // GTK raises a 1 x 1 request to the content's minimum size, so the window fits its content and
    // doesn't keep a larger size.
    resize(1, 1);
    show_all();
  }
  // Covers a dialog that goes away before either button has answered, so that done isn't left
  // waiting.
  ~AutoDialConfirmDialog() override { answerIfUnfinished(); }
};

// Asks and starts; the context may have gone meanwhile.
void confirmAndStart(Gtk::Widget& context, Scope& scope, const Json& rows, WidgetGuard shown) {
  // Counting first means that no question is asked about a list in which nobody can be called. The
  // runner later gets rows whole, not just the counted ones, so the number in the title can be
  // smaller than the list.
  const int count = callableAppointmentCount(rows);
  if (count == 0) {
    showCallCenterNotice(context, ui::translateText("Không có khách nào có số điện thoại để gọi"), true);
    return;
  }
  Gtk::Widget* at = &context;
  Scope* in = &scope;
  // confirmAutoDial returns before the user answers, so the callback copies rows and shown. A
  // captured reference to rows could dangle, as the caller may have passed a temporary.
  confirmAutoDial(context, count, scope.read(dialerSettingsProvider), [at, in, rows, shown](bool started) {
    // at and in are bare pointers, so the guard is tested before either is used. A cancelled
    // dialog and a vanished context both end here without a notice.
    if (!started || !shown.alive()) return;
    // This callback may also come late, so the guard is tested once more; without an error nothing
    // is shown.
    in->read(autoDialRunnerProvider)->start(rows, [at, shown](std::optional<std::string> error) {
      if (error && shown.alive()) showCallCenterNotice(*at, *error, true);
    });
  });
}

}  // namespace

std::string autoDialConfirmTitle(int count, const DialerSettings& settings) {
  if (settings.isAiCaller()) return "AI gọi lần lượt " + std::to_string(count) + " khách?";
  return ui::translateText("Tự động gọi {n} khách?", {{"n", std::to_string(count)}});
}

std::string autoDialConfirmText(const DialerSettings& settings) {
  if (settings.isAiCaller()) {
    // aiHandoff puts one more clause before the full stop. The delay is mentioned only in the
    // other text.
    return std::string("AI Agent sẽ gọi từng khách theo giờ hẹn") +
           (settings.aiHandoff ? " và chuyển máy cho bạn khi khách muốn gặp người thật" : "") + ".";
  }
  return ui::translateText(
      "App gọi từng khách theo thứ tự giờ hẹn. Mỗi cuộc kết thúc, bạn lưu kết quả — sau {delaySec} giây app tự gọi "
      "người tiếp theo. Có thể tạm dừng, bỏ qua hoặc dừng bất cứ lúc nào.",
      {{"delaySec", std::to_string(settings.delaySec)}});
}

Gtk::Window* confirmAutoDial(Gtk::Widget& context, int count, const DialerSettings& settings,
                             std::function<void(bool started)> done) {
  // The dialog is returned at once and the answer comes later through done. If the context isn't
  // inside a window, the cast gives a null parent.
  return new AutoDialConfirmDialog(dynamic_cast<Gtk::Window*>(context.get_toplevel()), count, settings,
                                   std::move(done));
}

void startAutoDialFromAppointments(Gtk::Widget& context, const Json& visibleRows) {
  Scope* scope = scopeAroundOrOpener(context);
  // Without a scope there are no settings or runner to read, so the click does nothing.
  if (scope == nullptr) return;
  const DialerSettings settings = scope->read(dialerSettingsProvider);
  const WidgetGuard shown(context);
  if (settings.scope == "view") {
    confirmAndStart(context, *scope, visibleRows, shown);
    return;
  }
  Gtk::Widget* at = &context;
  // This flag follows the account, not the widget: an answer that arrives after the account's
  // scope has ended is dropped, even if the list is still on screen. A null flag counts as alive.
  auto alive = scope->read(session::accountScopeAliveProvider);
  auto api = scope->read(session::apiClientProvider);
  callCenterApi(*api, "appointments", {{"filter", settings.scope}},
                [at, scope, shown, alive](server::Outcome outcome) {
                  if (!shown.alive() || (alive && !*alive)) return;
                  if (!outcome.ok()) {
                    showCallCenterNotice(*at,
                                         ui::translateText("Không tải được danh sách: {e}",
                                                           {{"e", callCenterErrorText(*outcome.failure)}}),
                                         true);
                    return;
                  }
                  // An answer that isn't an object and an object without items both become a null
                  // Json, so mapListOf has one kind of missing list to deal with.
                  const Json items = outcome.value.is_object() ? outcome.value.value("items", Json()) : Json();
                  confirmAndStart(*at, *scope, mapListOf(items), shown);
                });
}

}  // namespace qv::calls
