/*
 * Wraps a field in a box whose fill and border are painted by a draw handler, with an error label
 * below. The handler works out the border afresh from error_ and from the focus and sensitivity of
 * focus_, so a change of state only has to queue a redraw. Label colours are set separately, on
 * style updates.
 */
#include "app/ui_kit/ui_kit_rich_field.h"

#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"

namespace qv::ui {

EditorDialogField::EditorDialogField(Gtk::Widget& field, std::optional<AppColor> accent,
                                     EditorDialogFieldOptions options)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4),
      focus_(options.focusTarget ? *options.focusTarget : field),
      accent_(accent), error_(options.errorMessage) {
  frame_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  frame_->set_app_paintable(true);
  if (options.prefixIcon) {
    prefix_ = makeIcon(*options.prefixIcon, 15);
    prefix_->set_size_request(36, -1);
    frame_->pack_start(*prefix_, false, false);
  }
  // The prefix glyph's 36 px column already supplies the space on the left, so the 12 px margin is
  // for fields without one.
  field.set_margin_start(options.prefixIcon ? 0 : 12);
  field.set_margin_end(12);
  field.set_margin_top(11);
  field.set_margin_bottom(11);
  field.set_hexpand(true);
  // The hint is used only for a Gtk::Entry; with another kind of widget it is ignored.
  if (auto* entry = dynamic_cast<Gtk::Entry*>(&field); entry && options.hint) entry->set_placeholder_text(*options.hint);
  frame_->pack_start(field, true, true);
  if (options.suffix) frame_->pack_end(*options.suffix, false, false);
  frame_->signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>& cr) {
        const RichEditorPalette palette = RichEditorPalette::of(*this, accent_);
        const bool focused = focus_.has_focus();
        const bool disabled = !focus_.is_sensitive();
        AppColor border = disabled ? atOpacity(palette.text, 0.06) : palette.borderTint;
        double width = 1;
        // An error wins over both focus and insensitivity: the border stays in the danger colour,
        // and focus only widens it to 1.4.
        if (error_) {
          border = palette.danger;
          width = focused ? 1.4 : 1;
        } else if (focused && !disabled) {
          border = palette.accent;
          width = 1.4;
        }
        const double w = frame_->get_allocated_width();
        const double h = frame_->get_allocated_height();
        setSource(cr, palette.softTint);
        roundedRect(cr, 0, 0, w, h, 9);
        cr->fill();
        setSource(cr, border);
        cr->set_line_width(width);
        // A stroke is centred on its path, so the path is inset by half the width. At 1.4 that is
        // 0.7 on each side, which keeps the whole line inside the box.
        roundedRect(cr, width / 2, width / 2, w - width, h - width, 9);
        cr->stroke();
        // The handler is connected to run before the default one, and returning false lets that go
        // on to draw the children over this background.
        return false;
      },
      false);
  // Returning false here and below passes the focus event on to the widget's own handling.
  focus_.signal_focus_in_event().connect([this](GdkEventFocus*) {
    frame_->queue_draw();
    return false;
  });
  focus_.signal_focus_out_event().connect([this](GdkEventFocus*) {
    frame_->queue_draw();
    return false;
  });
  // Sensitivity changes arrive as state flags, not focus events, so they need their own redraw.
  focus_.signal_state_flags_changed().connect([this](Gtk::StateFlags) { frame_->queue_draw(); });
  pack_start(*frame_, false, false);
  errorLabel_ = makeText("", 12, 400);
  errorLabel_->set_xalign(0);
  errorLabel_->set_line_wrap(true);
  errorLabel_->set_lines(2);
  errorLabel_->set_ellipsize(Pango::ELLIPSIZE_END);
  // Keeps a show_all on the dialog from revealing the label; setError alone decides whether it
  // shows.
  errorLabel_->set_no_show_all(true);
  pack_start(*errorLabel_, false, false);
  setError(error_);
}

// Presence counts, not length: an empty message still gives the danger border and a visible label,
// while nullopt clears both.
void EditorDialogField::setError(const std::optional<std::string>& message) {
  error_ = message;
  errorLabel_->set_text(message.value_or(""));
  errorLabel_->set_visible(message.has_value());
  frame_->queue_draw();
}

void EditorDialogField::restyle() {
  const RichEditorPalette palette = RichEditorPalette::of(*this, accent_);
  if (prefix_) setTextColour(*prefix_, atOpacity(palette.text, 0.42));
  setTextColour(*errorLabel_, palette.danger);
}

void EditorDialogField::on_style_updated() {
  Gtk::Box::on_style_updated();
  restyle();
}

void makeBareEntry(Gtk::Entry& entry, double sizePx) {
  // With GTK's padding and minimum height removed, the space around the text comes from the
  // margins that EditorDialogField sets.
  entry.set_has_frame(false);
  applyCss(entry, "* { background: transparent; border: none; box-shadow: none; padding: 0; min-height: 0; font-size: " +
                      cssPixels(sizePx) + "; }");
}

}  // namespace qv::ui
