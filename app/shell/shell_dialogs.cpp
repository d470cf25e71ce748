// The dialogs over the shell: the quick search palette in its window at the top centre, and the
// settings window over the open account. The quick-reply manager is the chat's own.
#include "app/shell/shell_dialogs.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <string>

#include "app/chat/messages/messages_quick_reply_manager.h"
#include "app/chat/search/search_palette.h"
#include "app/core/core_root_scope.h"
#include "app/settings/settings_ui_window.h"
#include "app/ui_kit/ui_kit_dialog_veil.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {

using ui::translateText;

namespace {

constexpr int kPaletteWidth = 620;
constexpr int kPaletteTop = 90;
constexpr int kPaletteSides = 24;
constexpr int kPaletteBottom = 40;
constexpr double kBarrierOpacity = 0.28;

Gtk::Window* windowOf(Gtk::Widget& context) { return dynamic_cast<Gtk::Window*>(context.get_toplevel()); }

// The quick search: a barrier over the whole window (black at 28 %) with the palette card at the
// top centre. Without a compositor the barrier paints a darkened picture of the window taken
// when it opened, so it looks the same either way. A click on the barrier closes it.
class QuickSearchWindow : public ui::SelfClosingWindow {
 public:
  QuickSearchWindow(Gtk::Window* parent, Scope& scope) {
    set_modal(true);
    set_decorated(false);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    set_app_paintable(true);
    set_title(translateText("Tìm kiếm"));
    setAccessible(*this, translateText("Tìm kiếm"), AccessibleRole::dialog);
    auto screen = get_screen();
    if (screen->is_composited()) {
      if (auto visual = screen->get_rgba_visual()) gtk_widget_set_visual(GTK_WIDGET(gobj()), visual->gobj());
    }
    int width = 900;
    int height = 640;
    if (parent) {
      set_transient_for(*parent);
      width = parent->get_allocated_width();
      height = parent->get_allocated_height();
      if (auto gdkWindow = parent->get_window()) {
        int x = 0;
        int y = 0;
        gdkWindow->get_origin(x, y);
        move(x, y);
        backdrop_ = ui::barrierBackdrop(*parent);
      }
    }
    set_default_size(width, height);
    set_size_request(width, height);

    auto* barrier = Gtk::make_managed<Gtk::EventBox>();
    barrier->set_visible_window(false);
    barrier->signal_button_press_event().connect([this](GdkEventButton*) {
      dismiss();
      return true;
    });
    card_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    card_->get_style_context()->add_class("qv-bg-surface");
    ui::applyCss(*card_, "* { border-radius: 16px; }");
    card_->set_halign(Gtk::ALIGN_CENTER);
    card_->set_valign(Gtk::ALIGN_START);
    card_->set_margin_top(kPaletteTop);
    card_->set_margin_start(kPaletteSides);
    card_->set_margin_end(kPaletteSides);
    card_->set_margin_bottom(kPaletteBottom);
    card_->set_size_request(std::min(kPaletteWidth, std::max(200, width - 2 * kPaletteSides)), -1);
    setAccessible(*card_, translateText("Tìm nhanh"), AccessibleRole::panel);
    auto* palette = Gtk::make_managed<chat::QuickSearchPalette>([this] { dismiss(); });
    palette->setScope(&scope);
    card_->pack_start(*palette, false, false);
    // Clicks inside the card stay there.
    auto* cardEvents = Gtk::make_managed<Gtk::EventBox>();
    cardEvents->set_visible_window(false);
    cardEvents->set_halign(Gtk::ALIGN_CENTER);
    cardEvents->set_valign(Gtk::ALIGN_START);
    cardEvents->add(*card_);
    cardEvents->signal_button_press_event().connect([](GdkEventButton*) { return true; });
    auto* layers = Gtk::make_managed<Gtk::Overlay>();
    layers->add(*barrier);
    layers->add_overlay(*cardEvents);
    add(*layers);
  }

  Gtk::Widget& card() { return *card_; }

 protected:
  void dismiss() override { finishWith([] {}); }

  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    ui::paintBarrier(cr, backdrop_, kBarrierOpacity);
    return Gtk::Window::on_draw(cr);
  }

 private:
  Glib::RefPtr<Gdk::Pixbuf> backdrop_;
  Gtk::Box* card_ = nullptr;
};

}  // namespace

void openSettingsWindow(Gtk::Widget& context, core::SettingsSection page) {
  auto* window = new settings::SettingsWindow(windowOf(context), page, scopeAround(context));
  window->show_all();
  window->present();
}

void openQuickSearch(Gtk::Widget& context) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return;  // no open account to search
  auto* window = new QuickSearchWindow(windowOf(context), *scope);
  window->show_all();
  window->present();
}

void showQuickRepliesManager(Gtk::Widget& context) { chat::showQuickRepliesManager(context); }

}  // namespace qv::shell
