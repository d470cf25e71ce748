/*
 * Builds a modal question over the caller's window and reports the answer once through a callback.
 * The buttons, Escape, the window's close request and a close from outside lead to one shared
 * finish function, which hides the dialog, reports, and frees the windows later from the main
 * loop. confirmStartRecording is a ready-made question on top of showCallConfirmDialog.
 */
#include "app/calls/room/screens/calls_confirm_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/window.h>

#include <cmath>
#include <memory>

#include "app/ui_kit/ui_kit_dialog_veil.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_opened_windows.h"

namespace qv::calls {
namespace {

using ui::AppColor;
using ui::AppPalette;
using ui::translateText;

constexpr double kDimOpacity = 0.45;

Gtk::Widget* iconCircle(char32_t icon, AppColor accent) {
  auto* mark = Gtk::make_managed<Gtk::DrawingArea>();
  mark->set_size_request(48, 48);
  mark->set_halign(Gtk::ALIGN_CENTER);
  // The handler keeps a plain pointer to the widget it is connected to, which is valid because the
  // connection ends with that widget. Radius 24 around (24, 24) just fills the 48 x 48 area.
  mark->signal_draw().connect([mark, icon, accent](const Cairo::RefPtr<Cairo::Context>& cr) {
    ui::setSource(cr, accent.withOpacity(0.12));
    cr->arc(24, 24, 24, 0, 2 * M_PI);
    cr->fill();
    ui::drawCentredIcon(*mark, cr, icon, 24, 24, 22, accent);
    return true;
  });
  return mark;
}

// Numbers the points from 1 in the order given. The number is aligned to the top, so it stays
// beside the first line when a point wraps.
Gtk::Widget* pointsBox(const std::vector<std::string>& points) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 8, [](const AppPalette& p) {
    return ui::BoxDecoration{p.softFill, p.border, 1, 10};
  }, ui::Padding{14, 12, 14, 12});
  int n = 0;
  for (const std::string& point : points) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* number = ui::makeText(std::to_string(++n) + ".", 13, 600, "qv-fg-muted");
    number->set_valign(Gtk::ALIGN_START);
    row->pack_start(*number, false, false);
    auto* text = ui::makeText(point, 13, 400, "qv-fg-text");
    text->set_xalign(0);
    row->pack_start(*text, true, true);
    box->content().pack_start(*row, false, false);
  }
  return box;
}

// The confirm button filled with the accent.
void fillWith(Gtk::Button& button, AppColor accent) {
  // The background image is removed because a theme's gradient would cover the colour. The
  // provider belongs to this button's own style context, so other buttons keep their look.
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data("button { background-image: none; background-color: " + accent.css() +
                           "; border-color: " + accent.css() + "; color: " + ui::status::white.css() + "; }");
  // One step above the application's priority, so this wins over the application's style sheet.
  button.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

}  // namespace

// The dialog frees itself after the answer: the returned pointer must not be deleted by the
// caller, nor used once done has run.
Gtk::Window* showCallConfirmDialog(Gtk::Widget& context, char32_t icon, const std::string& message,
                                   const std::string& confirmLabel, const std::string& title,
                                   std::function<void(bool)> done, const CallConfirmOptions& options) {
  // Destructive wins over an accent the caller gave; blue is the fallback when neither is set.
  const AppColor accent =
      options.destructive ? ui::fixed::callCardRed : options.accent.value_or(ui::fixed::cardBlue);
  // The dialog stands on a barrier of its own over the window: black at 45 %.
  auto* window = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  // A veil needs a realized window to lie over. Without one, the dialog is attached to the window
  // directly, or to none when the context has no window as its top level.
  ui::DialogVeil* veil = window && window->get_realized() ? new ui::DialogVeil(*window, kDimOpacity) : nullptr;
  auto* dialog = new Gtk::Window();
  // The veil, where there is one, becomes the parent, so the dialog stands above it and not
  // beneath.
  ui::prepareModalWindow(*dialog, veil ? static_cast<Gtk::Window*>(veil) : window);
  setAccessible(*dialog, title, AccessibleRole::dialog);
  // Shared, because finish is copied into several handlers and each copy must see that an answer
  // was given.
  auto finished = std::make_shared<bool>(false);
  auto finish = [dialog, veil, finished, done = std::move(done)](bool confirmed) {
    // Closing can be asked for more than once, for instance from outside after a button press;
    // only the first answer counts.
    if (*finished) return;
    *finished = true;
    // Hidden before done runs, so the dialog is already off the screen if the callback opens
    // another window.
    dialog->hide();
    if (done) done(confirmed);
    // Deletion waits for the main loop, as finish usually runs inside a signal of the dialog or
    // its buttons, which must not vanish beneath their own handler. The dialog goes before the
    // veil, its parent.
    Glib::signal_idle().connect_once([dialog, veil] {
      delete dialog;
      delete veil;
    });
  };
  // A close from outside counts as a refusal, so done still gets its answer.
  trackOpenedWindow(*dialog, [finish] { finish(false); });

  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  content->set_size_request(420, -1);
  content->set_margin_start(24);
  content->set_margin_end(24);
  content->set_margin_top(24);
  content->set_margin_bottom(18);
  content->pack_start(*iconCircle(icon, accent), false, false);
  auto* heading = ui::makeText(title, 17, 600, "qv-fg-text");
  heading->set_justify(Gtk::JUSTIFY_CENTER);
  heading->set_halign(Gtk::ALIGN_CENTER);
  content->pack_start(*heading, false, false);
  auto* body = ui::makeText(message, 13, 400, "qv-fg-muted");
  body->set_justify(Gtk::JUSTIFY_CENTER);
  body->set_halign(Gtk::ALIGN_CENTER);
  content->pack_start(*body, false, false);
  if (!options.points.empty()) content->pack_start(*pointsBox(options.points), false, false);
  const ui::DialogButtonRow buttons = ui::buildDialogButtonRow(
      confirmLabel, [finish] { finish(false); }, [finish] { finish(true); },
      options.destructive ? ui::ConfirmStyle::destructive : ui::ConfirmStyle::suggested);
  // Painted over the style chosen above, so the button matches the icon whichever confirm style
  // applies.
  fillWith(*buttons.confirm, accent);
  const std::string cancel = options.cancelLabel.empty() ? translateText("Huỷ") : options.cancelLabel;
  buttons.cancel->set_label(cancel);
  // The row was built before this label was known, so the name read by assistive tools has to be
  // changed along with the visible text.
  setAccessibleName(*buttons.cancel, cancel);
  buttons.row->set_margin_top(6);
  content->pack_start(*buttons.row, false, false);
  dialog->add(*content);
  dialog->signal_delete_event().connect([finish](GdkEventAny*) {
    finish(false);
    // True keeps GTK from destroying the window itself; its deletion is already queued by finish.
    return true;
  });
  // Connected ahead of the default handler (the false at the end), so Escape is caught before the
  // focused widget sees it. Other keys pass on, which keeps Tab and Enter working.
  dialog->signal_key_press_event().connect(
      [finish](GdkEventKey* key) {
        if (key->keyval != GDK_KEY_Escape) return false;
        finish(false);
        return true;
      },
      false);
  // As small as its content: the window would otherwise keep a taller first guess.
  dialog->resize(1, 1);
  dialog->show_all();
  return dialog;
}

// Only asks; starting the recording is left to done, which receives true on consent.
Gtk::Window* confirmStartRecording(Gtk::Widget& context, std::function<void(bool)> done) {
  CallConfirmOptions options;
  options.points = {translateText("Hệ thống ghi lại hình và tiếng của cả cuộc gọi."),
                    translateText("Kết thúc cuộc gọi, lời nói được chuyển thành chữ và AI tóm tắt."),
                    translateText("Biên bản (tóm tắt, việc cần làm, lời thoại) được gửi vào cuộc trò chuyện.")};
  // Gives the red look without the destructive flag, so the confirm button keeps the suggested
  // style beneath its red fill.
  options.accent = ui::fixed::callCardRed;
  return showCallConfirmDialog(context, ui::glyph::videoCall,
                               translateText("Mọi người trong cuộc gọi sẽ thấy nhãn «Đang ghi»."),
                               translateText("Bắt đầu ghi"), translateText("Ghi cuộc gọi?"), std::move(done), options);
}

}  // namespace qv::calls
