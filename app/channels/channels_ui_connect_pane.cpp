/*
 * Holds what the connect dialog's panes have in common: the one-way step out of view, the
 * scrolling frame and the pieces they draw alike. The builders return managed widgets, which
 * belong to the container they are packed into.
 */
#include "app/channels/channels_ui_connect_pane.h"

#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <optional>
#include <utility>

#include "app/channels/channels_ui_platform_icon.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"

namespace qv::channels {

void ConnectPaneView::leave() {
  if (!shown_) return;
  // Cleared before the hook runs, so a change() made from left() already does nothing, and a
  // second leave() stops at the check above.
  shown_ = false;
  left();
}

Gtk::ScrolledWindow& ConnectPaneView::scrolling(Gtk::Widget& column, bool narrow) {
  auto& scroll = keyedRoot<Gtk::ScrolledWindow>("scroll", [] {
    auto* made = Gtk::make_managed<Gtk::ScrolledWindow>();
    made->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    return made;
  });
  // A scrolled window holds one child, and this one outlives the rebuild, so the former column
  // must go before the new one is added.
  if (scroll.get_child()) scroll.remove();
  column.set_margin_start(narrow ? 18 : 56);
  column.set_margin_end(narrow ? 18 : 56);
  column.set_margin_top(narrow ? 20 : 28);
  column.set_margin_bottom(narrow ? 20 : 24);
  scroll.add(column);
  return scroll;
}

ai::PlatformLogo connectLogo() {
  return [](const std::string& platform, int px) -> Gtk::Widget* {
    return Gtk::make_managed<PlatformIcon>(platform, px);
  };
}

Gtk::Widget* buildConnectHeader(const Json& platform, const std::string& title) {
  auto* header = Gtk::make_managed<ai::ChannelConnectHeader>(platform, title, connectLogo());
  header->set_halign(Gtk::ALIGN_CENTER);
  return header;
}

Gtk::Button* buildBusyActionButton(const std::string& label, std::function<void()> run, bool filled, char32_t glyph,
                                   bool busy) {
  // While busy the glyph is left out to make room for the ring. The click handler stays connected,
  // so a caller that must block clicks does so itself.
  Gtk::Button* button = ui::buildCompactActionButton(label, std::move(run), filled,
                                                     busy ? std::nullopt : std::optional<char32_t>(glyph));
  if (busy) {
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->set_size_request(14, 14);
    ring->start();
    button->set_image(*ring);
    // GTK may hide button images by its settings; this shows the ring regardless.
    button->set_always_show_image(true);
  }
  return button;
}

Gtk::Widget* buildConnectDone(const std::string& text, int size, double textSize) {
  auto* done = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  done->set_halign(Gtk::ALIGN_CENTER);
  done->pack_start(*ui::makeColouredIcon(ui::glyph::checkCircle, size, ui::status::success), false, false);
  auto* label = ui::makeText(text, textSize, 400, "qv-fg-text");
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_xalign(0.5);
  label->set_line_wrap(true);
  label->set_max_width_chars(1);
  label->set_name("connect-done-text");
  // The box is centred and so gets its natural width, which the label above keeps tiny. Filling up
  // to 460 px gives the text a line to wrap in.
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  limit->setMaxWidth(460);
  limit->setFillToMax(true);
  limit->add(*label);
  done->pack_start(*limit, false, false);
  return done;
}

}  // namespace qv::channels
