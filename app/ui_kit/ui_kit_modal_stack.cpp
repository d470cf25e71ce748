#include "app/ui_kit/ui_kit_modal_stack.h"

#include <gdkmm/window.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace qv::ui {
namespace {

// The most a dialog's header or footer band takes: a dialog centred closer than this to its
// parent dialog's top or bottom edge lies over part of that band.
constexpr int kDialogBandPx = 88;
// A tall dialog closer than this to its parent's sides leaves strips of the parent's footer beside
// its own.
constexpr int kDialogSidePx = 48;

constexpr const char* kOverKey = "qv-dialogs-over";

struct DialogsOver {
  int shown = 0;
  sigc::signal<void()> changed;
};

DialogsOver& dialogsOver(Gtk::Window& window) {
  auto* over = static_cast<DialogsOver*>(window.get_data(kOverKey));
  if (over == nullptr) {
    over = new DialogsOver();
    window.set_data(kOverKey, over, [](void* data) { delete static_cast<DialogsOver*>(data); });
  }
  return *over;
}

}  // namespace

bool leavesParentSlivers(int width, int height, int parentWidth, int parentHeight) {
  // Above and below a dialog centred on its parent: a margin under a band's height leaves the
  // rest of that band (a half title, a footer's buttons beside the dialog's own) in view.
  if ((parentHeight - height) / 2 < kDialogBandPx) return true;
  return (parentWidth - width) / 2 < kDialogSidePx && 2 * height >= parentHeight;
}

void coverParentDialog(Gtk::Window& dialog, Gtk::Window& parent) {
  if (!parent.get_style_context()->has_class("qv-dialog")) return;
  // Before the window takes its size and place on screen.
  dialog.signal_show().connect(
      sigc::track_obj(
          [&dialog, &parent] {
            if (!parent.get_window()) return;
            int minimumWidth = 0, width = 0, minimumHeight = 0, height = 0, requestWidth = -1, requestHeight = -1;
            dialog.get_preferred_width(minimumWidth, width);
            dialog.get_preferred_height(minimumHeight, height);
            dialog.get_size_request(requestWidth, requestHeight);
            int defaultWidth = -1, defaultHeight = -1;
            dialog.get_default_size(defaultWidth, defaultHeight);
            // The size the window will take: a default size stands in for the natural one (content
            // that would rather be wider, a row of chips that wraps, does not widen the window).
            if (defaultWidth > 0) width = std::max(minimumWidth, defaultWidth);
            if (defaultHeight > 0) height = std::max(minimumHeight, defaultHeight);
            width = std::max(width, requestWidth);
            height = std::max(height, requestHeight);
            const int parentWidth = parent.get_allocated_width(), parentHeight = parent.get_allocated_height();
            if (!leavesParentSlivers(width, height, parentWidth, parentHeight)) return;
            width = std::max(width, parentWidth);
            height = std::max(height, parentHeight);
            dialog.set_size_request(width, height);
            dialog.set_default_size(width, height);
            int x = 0, y = 0;
            parent.get_window()->get_origin(x, y);
            dialog.set_position(Gtk::WIN_POS_NONE);
            dialog.move(x + (parentWidth - width) / 2, y + (parentHeight - height) / 2);
          },
          parent),
      false);
}

bool dialogIsOver(Gtk::Window& window) { return dialogsOver(window).shown > 0; }

sigc::connection onDialogsOverChanged(Gtk::Window& window, const sigc::slot<void()>& changed) {
  return dialogsOver(window).changed.connect(changed);
}

void reportDialogOver(Gtk::Window& window, bool shown) {
  DialogsOver& over = dialogsOver(window);
  over.shown = std::max(0, over.shown + (shown ? 1 : -1));
  over.changed.emit();
}

void setFocusAsideWhileOpen(Gtk::Window& dialog, Gtk::Window& window) {
  auto held = std::make_shared<Gtk::Widget*>(nullptr);
  auto forget = std::make_shared<sigc::connection>();
  dialog.signal_map().connect(sigc::track_obj(
      [&window, held, forget] {
        *held = window.get_focus();
        if (*held == nullptr) return;
        // The widget may go while the dialog is open: then there is nothing to give back.
        *forget = (*held)->signal_unrealize().connect([held] { *held = nullptr; });
        window.unset_focus();
      },
      window));
  dialog.signal_unmap().connect(sigc::track_obj(
      [&window, held, forget] {
        forget->disconnect();
        Gtk::Widget* widget = std::exchange(*held, nullptr);
        if (widget != nullptr && window.get_focus() == nullptr && widget->get_toplevel() == &window) {
          widget->grab_focus();
        }
      },
      window));
}

}  // namespace qv::ui
