/*
 * Supplies the channel settings screen with two small widgets, each owned by the container it is
 * put in, and with a function that sends worker requests for the open account.
 */
#include <gtkmm/drawingarea.h>
#include <gtkmm/separator.h>

#include <cmath>
#include <exception>

#include "app/channels/settings/channel_settings_ui_content.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_worker_handle.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_paint.h"

namespace qv::channels {

Gtk::Widget* colourDot(const ui::AppColor& colour, int size) {
  auto* dot = Gtk::make_managed<Gtk::DrawingArea>();
  dot->set_size_request(size, size);
  dot->set_valign(Gtk::ALIGN_CENTER);
  dot->set_halign(Gtk::ALIGN_CENTER);
  // The slot keeps its own copies of colour and size because it runs on later redraws, after
  // colourDot has returned.
  dot->signal_draw().connect([colour, size](const Cairo::RefPtr<Cairo::Context>& cr) {
    ui::setSource(cr, colour);
    cr->arc(size / 2.0, size / 2.0, size / 2.0, 0, 2 * M_PI);
    cr->fill();
    return true;
  });
  return dot;
}

Gtk::Widget* dividedRow(Gtk::Widget* row) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  row->set_margin_top(8);
  row->set_margin_bottom(8);
  column->pack_start(*row, false, false);
  column->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false);
  return column;
}

// The client is looked up once, here, and not on each call. A missing scope or a throwing read
// leaves it null, and that is reported through done when a request is made, so the caller learns
// of it like any other failed outcome.
ChannelWorkerCall accountWorkerCall(View& view) {
  std::shared_ptr<const server::ApiClient> client;
  try {
    if (Scope* scope = view.findScope()) client = scope->read(session::apiClientProvider);
  } catch (const std::exception&) {
  }
  return [client](const server::WorkerRequest& request, server::OutcomeCallback done) {
    if (!client) return done(server::Outcome::failed(server::StateFailure{core::translateText("chưa có tài khoản nào đang mở")}));
    client->worker().call(request, std::move(done));
  };
}

}  // namespace qv::channels
