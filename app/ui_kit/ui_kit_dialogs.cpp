/*
 * Builds the application's dialogs, message bars, module headers and scroll areas. A dialog is
 * prepared as a modal window first, and however it is closed it passes a flag that lets one
 * closing through, hides, reports its result and is deleted on a later main loop turn. The form
 * dialog redraws itself whole from its state: submitting sets the busy state, rebuilds and runs
 * the save, whose answer either closes the dialog or rebuilds it with the failure. Message bars
 * look upwards from a widget for the host that overlays them and do nothing without one. The
 * remaining helpers turn a time, a width or a wheel step into a text, a layout or an offset.
 */
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_window_width.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/exception.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/revealer.h>
#include <gtkmm/scrollbar.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/ui_kit/ui_kit_dialog_veil.h"
#include "app/ui_kit/ui_kit_fitting_scroller.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_modal_stack.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_opened_windows.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::ui {
namespace {

constexpr std::int64_t kBarMs = 4000;  // message bars stay 4 s

// Null when widget is not yet inside a window: GTK then returns the topmost ancestor, which the
// cast rejects.
Gtk::Window* toplevelOf(Gtk::Widget& widget) { return dynamic_cast<Gtk::Window*>(widget.get_toplevel()); }

Gtk::Widget* glyphTile(char32_t glyph, int side, int radius, const std::string& colourClass, double glyphPx) {
  auto* tile = Gtk::make_managed<Gtk::Box>();
  tile->get_style_context()->add_class("qv-glyph-tile");
  tile->set_size_request(side, side);
  tile->set_valign(Gtk::ALIGN_CENTER);
  (void)radius;
  auto* icon = makeIcon(glyph, glyphPx, colourClass);
  tile->pack_start(*icon, true, true);
  // The tile keeps its size: only the titles beside it take the header's spare width.
  tile->set_hexpand(false);
  return tile;
}

Gtk::Button* iconButton(char32_t glyph, double px, const std::string& tooltip) {
  auto* button = makeIconButton(glyph, px, tooltip);
  button->set_valign(Gtk::ALIGN_CENTER);
  return button;
}

}  // namespace

// Call before the window is realised, because the visual chosen here cannot be changed afterwards.
// Without a parent the window gets no barrier and is not tied to another window.
void prepareModalWindow(Gtk::Window& window, Gtk::Window* parent) {
  window.set_modal(true);
  window.set_decorated(false);
  window.set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
  window.set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
  if (parent) window.set_transient_for(*parent);
  window.get_style_context()->add_class("qv-dialog");
  if (parent) {
    standOnParent(window, *parent);
    coverParentDialog(window, *parent);
  }
  // Rounded corners need a compositor and an alpha visual: without them the X server fills what
  // lies outside the rounding with black, so the dialog keeps square corners instead.
  auto screen = window.get_screen();
  auto visual = screen->get_rgba_visual();
  if (screen->is_composited() && visual) {
    gtk_widget_set_visual(GTK_WIDGET(window.gobj()), visual->gobj());
  } else {
    window.get_style_context()->add_class("qv-dialog-solid");
  }
  compactButtonTheme(window);
}

sigc::connection refitWithParent(SelfClosingWindow& dialog, Gtk::Window& parent, std::function<void()> fit) {
  // The fit is put off to an idle turn, as changing sizes in the middle of the parent's allocation
  // would upset the layout pass under way. The returned connection lets the caller stop the
  // refitting earlier.
  return parent.signal_size_allocate().connect(
      [&dialog, fit = std::move(fit), life = WidgetGuard(dialog)](Gtk::Allocation&) {
        Glib::signal_idle().connect_once([&dialog, fit, life] {
          // The dialog may have been deleted between the allocation and this turn, so the guard
          // must be asked before finished() touches it.
          if (life.alive() && !dialog.finished()) fit();
        });
      });
}

// ---------------------------------------------------------------------------------------------

SelfClosingWindow::SelfClosingWindow() {
  // Closing from outside takes the same path as Escape and the window manager's close request.
  trackOpenedWindow(*this, [this] { dismiss(); });
}

// True for the first caller alone. Several ways of closing can meet (a button, then a lost focus),
// and this decides which of them reports.
bool SelfClosingWindow::markFinished() {
  if (finished_) return false;
  finished_ = true;
  return true;
}

// The window must have been made with new, since it deletes itself. It is hidden before report
// runs, so whatever report opens does not appear beside it, and it still exists during report.
// Deletion waits for an idle turn because the call may come from one of the window's own handlers.
void SelfClosingWindow::finishWith(const std::function<void()>& report) {
  if (!markFinished()) return;
  hide();
  report();
  Glib::signal_idle().connect_once([this] { delete this; });
}

bool SelfClosingWindow::on_key_press_event(GdkEventKey* event) {
  if (event->keyval == GDK_KEY_Escape) {
    dismiss();
    return true;
  }
  return Gtk::Window::on_key_press_event(event);
}

bool SelfClosingWindow::on_delete_event(GdkEventAny*) {
  dismiss();
  // True keeps GTK from destroying the window itself; its removal is left to dismiss().
  return true;
}

// ---------------------------------------------------------------------------------------------

DialogHeader buildDialogHeader(char32_t glyph, const std::string& title, const std::optional<std::string>& subtitle,
                               std::function<void()> onClose) {
  DialogHeader made;
  made.band = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  made.band->get_style_context()->add_class("qv-dialog-header");
  made.band->pack_start(*glyphTile(glyph, 36, 10, "qv-fg-accent", 18), false, false);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  titles->set_valign(Gtk::ALIGN_CENTER);
  auto* heading = makeText(title, 16, 600, {}, true);
  heading->set_xalign(0);
  titles->pack_start(*heading, false, false);
  if (subtitle) {
    auto* sub = makeText(*subtitle, 12, 400, "qv-fg-muted");
    sub->set_xalign(0);
    // Up to two lines, then an ellipsis: a long subtitle cannot push the header ever higher.
    sub->set_lines(2);
    sub->set_ellipsize(Pango::ELLIPSIZE_END);
    titles->pack_start(*sub, false, false);
  }
  made.band->pack_start(*titles, true, true);
  made.close = iconButton(glyph::close, 18, translateText("Đóng (Esc)"));
  made.close->signal_clicked().connect([onClose = std::move(onClose)] {
    if (onClose) onClose();
  });
  // Packed from the end, so the button stays at the right edge whatever width the titles take.
  made.band->pack_end(*made.close, false, false);
  return made;
}

void keepDialogButtonHeight(Gtk::Button& button) {
  button.get_style_context()->add_class("qv-dialog-button");
  button.set_valign(Gtk::ALIGN_CENTER);
  // A width of -1 leaves the natural width, so just the height is fixed.
  button.set_size_request(-1, kDialogButtonHeight);
}

Gtk::Button* buildDialogCancelButton(std::function<void()> onCancel) {
  auto* cancel = Gtk::make_managed<Gtk::Button>(translateText("Huỷ"));
  cancel->get_style_context()->add_class("flat");
  keepDialogButtonHeight(*cancel);
  cancel->signal_clicked().connect([onCancel = std::move(onCancel)] {
    if (onCancel) onCancel();
  });
  return cancel;
}

DialogButtonRow buildDialogButtonRow(const std::string& confirmLabel, std::function<void()> onCancel,
                                     std::function<void()> onConfirm, ConfirmStyle style, Gtk::Widget* content) {
  DialogButtonRow made;
  made.row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  made.row->set_halign(Gtk::ALIGN_END);
  made.cancel = buildDialogCancelButton(std::move(onCancel));
  // With content of its own the button has no label for assistive tools to read, so confirmLabel
  // becomes its accessible name. Without content confirmLabel is the visible label.
  if (content) {
    made.confirm = Gtk::make_managed<Gtk::Button>();
    made.confirm->add(*content);
    setAccessible(*made.confirm, confirmLabel, AccessibleRole::pushButton);
  } else {
    made.confirm = Gtk::make_managed<Gtk::Button>(confirmLabel);
  }
  made.confirm->get_style_context()->add_class(style == ConfirmStyle::destructive ? "destructive-action"
                                                                                  : "suggested-action");
  made.confirm->signal_clicked().connect([onConfirm = std::move(onConfirm)] {
    // An empty callback is allowed: the button then does nothing.
    if (onConfirm) onConfirm();
  });
  keepDialogButtonHeight(*made.confirm);
  made.row->set_valign(Gtk::ALIGN_CENTER);
  made.row->pack_start(*made.cancel, false, false);
  made.row->pack_start(*made.confirm, false, false);
  return made;
}

// ---------------------------------------------------------------------------------------------

FormDialog::FormDialog(Gtk::Window* parent, FormBuilder body, char32_t glyph, FormSave save, std::string title,
                       FormDialogOptions options, std::function<void(bool)> closed)
    : body_(std::move(body)),
      glyph_(glyph),
      save_(std::move(save)),
      title_(std::move(title)),
      options_(std::move(options)),
      closed_(std::move(closed)),
      root_(Gtk::ORIENTATION_VERTICAL, 0) {
  prepareModalWindow(*this, parent);
  get_style_context()->add_class("qv-form-dialog");
  setAccessible(*this, title_, AccessibleRole::dialog);
  // Closed from outside even while a save runs; its late answer then finds the dialog closing.
  trackOpenedWindow(*this, [this] { close(false); });
  // With no parent a height of 900 is assumed, which gives a limit of 852.
  const int parentHeight = parent ? parent->get_allocated_height() : 900;
  const int maxHeight = maxHeightFor(parentHeight);
  // A requested minimum above the limit is cut to it, so the size request below never exceeds
  // maxHeight.
  const int minHeight = std::clamp(options_.minHeight.value_or(0), 0, maxHeight);
  // Never wider than its window allows, also when it asks for more.
  const int width =
      std::min(options_.width, parent ? std::max(200, parent->get_allocated_width() - 48) : options_.width);
  // Without a minimum the height is -1, meaning as high as the content needs.
  set_default_size(width, minHeight > 0 ? minHeight : -1);
  set_size_request(width, minHeight);
  add(root_);
  rebuild();
  show_all();
}

// Leaves 48 px of the window free within fixed bounds: 700 gives 652, 300 gives 360 and 1000 gives
// 860. In a very low window the dialog can thus be higher than the window.
int FormDialog::maxHeightFor(int windowHeight) { return std::clamp(windowHeight - 48, 360, 860); }

// Throws away the whole content and builds it again from busy_, error_ and options_, so a change
// of state shows only after a call. The builders run anew each time, so what the user typed has to
// live outside the widgets they create.
void FormDialog::rebuild() {
  destroyChildren(root_);

  DialogHeader header = buildDialogHeader(glyph_, title_, options_.subtitle, [this] { close(false); });
  header.close->set_sensitive(!busy_);
  root_.pack_start(*header.band, false, false);

  // Handed to the builders so that a control in the form can ask for a rebuild. It holds a bare
  // this and must not be called once the dialog is deleted.
  auto again = [this] { rebuild(); };
  if (options_.extraHeader) {
    if (auto* band = options_.extraHeader(again)) root_.pack_start(*band, false, false);
  }

  // Body, with the side column when given.
  auto* scroller = Gtk::make_managed<FittingScroller>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // Header and footer stand outside the scroller, so its content stops 140 px short of the
  // dialog's limit: a window 700 high gives 652 - 140 = 512, and anything longer scrolls.
  scroller->set_max_content_height(maxHeightFor(get_transient_for() ? get_transient_for()->get_allocated_height() : 900) - 140);
  auto* padded = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  padded->set_margin_start(22);
  padded->set_margin_top(18);
  padded->set_margin_end(22);
  padded->set_margin_bottom(20);
  if (auto* form = body_(again)) padded->pack_start(*form, false, false);
  scroller->add(*padded);
  // With a minimum height the dialog can be taller than its form, and the scroller must then take
  // up the spare room. Without one it keeps to the height of its content.
  const bool fill = options_.minHeight.has_value();
  if (options_.side) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    row->pack_start(*scroller, true, true);
    auto* sideScroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    sideScroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    sideScroll->set_size_request(300, -1);
    sideScroll->get_style_context()->add_class("qv-dialog-side");
    auto* sidePad = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    sidePad->set_border_width(18);
    if (auto* side = options_.side(again)) sidePad->pack_start(*side, false, false);
    sideScroll->add(*sidePad);
    row->pack_start(*sideScroll, false, false);
    root_.pack_start(*row, true, true);
  } else {
    root_.pack_start(*scroller, fill, fill);
  }

  // Footer: the hint or the failure, then the buttons.
  footer_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  footer_->get_style_context()->add_class("qv-dialog-footer");
  auto* status = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // An empty failure keeps the dialog open with nothing to show (a form that is not complete yet).
  if (!error_ || error_->empty()) {
    status->pack_start(*makeText(translateText("Ctrl+Enter để lưu"), 11.5, 400, "qv-fg-muted", true), false, false);
  } else {
    auto* mark = makeIcon(glyph::warning, 15, "qv-fg-danger");
    status->pack_start(*mark, false, false);
    auto* failure = makeText(*error_, 12.5, 400, "qv-fg-danger");
    failure->set_lines(2);
    failure->set_ellipsize(Pango::ELLIPSIZE_END);
    // The visible text is cut after two lines, while the accessible one carries the whole failure.
    setAccessible(*failure, *error_, AccessibleRole::alert);
    status->pack_start(*failure, true, true);
  }
  status->set_valign(Gtk::ALIGN_CENTER);
  footer_->pack_start(*status, true, true);
  auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // The spinner takes the place of the confirm glyph, so the label stays and the button keeps
  // nearly the same shape during a save.
  if (busy_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(14, 14);
    spinner->start();
    inside->pack_start(*spinner, false, false);
  } else {
    inside->pack_start(*makeIcon(options_.confirmGlyph, 16, "qv-fg-white"), false, false);
  }
  inside->pack_start(*makeText(options_.confirmLabel, 13.5, 500, "qv-fg-white", true), false, false);
  DialogButtonRow buttons = buildDialogButtonRow(
      options_.confirmLabel, [this] { close(false); }, [this] { submit(); }, ConfirmStyle::suggested, inside);
  buttons.cancel->set_sensitive(!busy_);
  // The condition is read once for each rebuild, so a form whose completeness changes has to call
  // again() to update the button. submit() asks once more, because Ctrl+Enter does not go through
  // the button.
  buttons.confirm->set_sensitive(!busy_ && (!options_.confirmEnabled || options_.confirmEnabled()));
  footer_->pack_start(*buttons.row, false, false);
  root_.pack_end(*footer_, false, false);
  root_.show_all();
}

// Runs one save at a time: a second Ctrl+Enter during a save stops at busy_. The state is set and
// drawn before save_ is called, because the save may answer at once, inside the call, and that
// answer must find the dialog already busy.
void FormDialog::submit() {
  if (busy_ || closing_ || (options_.confirmEnabled && !options_.confirmEnabled())) return;
  busy_ = true;
  error_.reset();
  rebuild();
  auto finished = whileAlive(*this, [this](std::optional<std::string> failure) {
    // Closing hides the dialog now and deletes it on a later turn; an answer arriving in between
    // must neither rebuild nor report.
    if (closing_) return;
    // No text means the save succeeded. Any text, even an empty one, keeps the dialog open.
    if (!failure) {
      close(true);
      return;
    }
    // Cleared before the rebuild, which would otherwise draw the spinner and the disabled buttons
    // again.
    busy_ = false;
    error_ = std::move(failure);
    rebuild();
  });
  // A save must answer with a text, but one that throws still leaves the busy state, so the
  // dialog shows why and can be closed.
  std::string thrown;
  try {
    save_(finished);
    // From here the answer is up to save_, which may call finished now or after this method has
    // returned.
    return;
  } catch (const std::exception& e) {
    // Glib exceptions of this gtkmm generation do not derive from std::exception, hence the
    // handler of their own below.
    thrown = e.what();
  } catch (const Glib::Exception& e) {
    thrown = e.what();
  } catch (...) {
  }
  // An empty text covers both an exception of unknown type and one whose what() is empty; the user
  // then gets the plain message without a reason.
  finished(thrown.empty() ? translateText("Không lưu được.") : translateText("Không lưu được: {e}", {{"e", thrown}}));
}

bool FormDialog::on_key_press_event(GdkEventKey* event) {
  const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter;
  // Drops Caps Lock, Num Lock and the mouse buttons from the state, so the shortcuts work whatever
  // the lock keys are set to.
  const auto mods = event->state & gtk_accelerator_get_default_mod_mask();
  const bool command = (mods & (GDK_CONTROL_MASK | GDK_META_MASK | GDK_SUPER_MASK)) != 0;
  const bool other = (mods & (GDK_SHIFT_MASK | GDK_MOD1_MASK)) != 0;
  // Ctrl, Meta and Super all count as the command key. With Shift or Alt added the combination is
  // not ours and goes on to the window, as does plain Enter.
  if (enter && command && !other) {
    submit();
    return true;
  }
  // Escape leaves the form as its close button does; a save under way is waited for.
  if (event->keyval == GDK_KEY_Escape && mods == 0) {
    if (!busy_) close(false);
    return true;
  }
  return Gtk::Window::on_key_press_event(event);
}

bool FormDialog::on_delete_event(GdkEventAny*) {
  // During a save the request is swallowed: the dialog stays, and returning true still prevents
  // GTK from destroying it.
  if (!busy_) close(false);
  return true;
}

// Ends the dialog once; later calls return at the flag. It does not look at busy_, so callers that
// must wait for a save check that themselves, while closing from outside goes straight through.
void FormDialog::close(bool saved) {
  if (closing_) return;
  closing_ = true;
  // Moved out first, so the callback and what it captures live in this call and not in a member of
  // the closing dialog.
  auto closed = std::move(closed_);
  hide();
  if (closed) closed(saved);
  // Destroyed on a later turn: this may run inside one of the dialog's own handlers.
  Glib::signal_idle().connect_once([this] { delete this; });
}

FormDialog* showFormDialog(Gtk::Widget& parent, FormBuilder body, char32_t glyph, FormSave save, std::string title,
                           FormDialogOptions options, std::function<void(bool)> closed) {
  // The dialog owns itself and is deleted after closing, so the caller must not delete it nor use
  // the pointer after closed has run.
  return new FormDialog(toplevelOf(parent), std::move(body), glyph, std::move(save), std::move(title),
                        std::move(options), std::move(closed));
}

Gtk::Window* showConfirmDialog(Gtk::Widget& parent, const std::string& title, const std::string& message,
                               std::function<void(bool)> done, const std::string& confirmLabel, bool destructive,
                               const std::string& cancelLabel) {
  auto* dialog = new Gtk::Window();
  prepareModalWindow(*dialog, toplevelOf(parent));
  setAccessible(*dialog, title, AccessibleRole::dialog);
  // finish is copied into several handlers. The flag is shared between the copies, so whichever
  // runs first reports and the others do nothing.
  auto finished = std::make_shared<bool>(false);
  auto finish = [dialog, finished, done = std::move(done)](bool confirmed) {
    if (*finished) return;
    *finished = true;
    // Hiding may take the focus away and so bring finish back through the focus handler; the flag
    // is already set by then.
    dialog->hide();
    if (done) done(confirmed);
    // Deferred because finish runs inside signals of the dialog or its buttons, which must not be
    // destroyed under their own handlers.
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
  };
  trackOpenedWindow(*dialog, [finish] { finish(false); });
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 20);
  content->set_size_request(420, -1);
  content->set_margin_start(22);
  content->set_margin_top(22);
  content->set_margin_end(22);
  content->set_margin_bottom(16);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
  auto* mark = Gtk::make_managed<Gtk::DrawingArea>();
  mark->set_size_request(38, 38);
  mark->set_valign(Gtk::ALIGN_START);
  mark->signal_draw().connect([mark, destructive](const Cairo::RefPtr<Cairo::Context>& cr) {
    const auto& palette = AppPalette::of(*mark);
    AppColor colour = destructive ? palette.danger : palette.accent;
    setSource(cr, colour.withOpacity(0.12));
    // A disc filling the 38 px square: centre 19,19 and radius 19. The icon is centred on the same
    // point.
    cr->arc(19, 19, 19, 0, 2 * M_PI);
    cr->fill();
    drawCentredIcon(*mark, cr, destructive ? glyph::trash : glyph::info, 19, 19, 18, colour);
    return true;
  });
  row->pack_start(*mark, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  texts->pack_start(*makeText(title, 15.5, 600), false, false);
  texts->pack_start(*makeText(message, 13, 400, "qv-fg-muted"), false, false);
  row->pack_start(*texts, true, true);
  content->pack_start(*row, false, false);
  const DialogButtonRow buttons = buildDialogButtonRow(
      confirmLabel, [finish] { finish(false); }, [finish] { finish(true); },
      destructive ? ConfirmStyle::destructive : ConfirmStyle::suggested);
  // An empty label keeps the default text of the cancel button. Otherwise the accessible name is
  // changed together with the visible one, so they cannot differ.
  if (!cancelLabel.empty()) {
    buttons.cancel->set_label(cancelLabel);
    setAccessibleName(*buttons.cancel, cancelLabel);
  }
  content->pack_start(*buttons.row, false, false);
  dialog->add(*content);
  dialog->signal_delete_event().connect([finish](GdkEventAny*) {
    finish(false);
    // The window manager's close counts as a refusal; true leaves the destruction to finish.
    return true;
  });
  // A click outside the dialog (it loses the focus to its parent) dismisses it.
  dialog->signal_focus_out_event().connect([finish, dialog](GdkEventFocus*) {
    // Only a focus lost while the dialog is on screen counts as a refusal. The event itself is
    // passed on.
    if (dialog->get_mapped()) finish(false);
    return false;
  });
  dialog->show_all();
  return dialog;
}

// ---------------------------------------------------------------------------------------------

Gtk::Widget* buildSecretField(Gtk::Entry& entry, const std::string& label, const std::string& hint) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box->pack_start(*Gtk::make_managed<FieldLabel>(label), false, false);
  box->pack_start(*buildSecretEntryRow(entry, label, hint), false, false);
  return box;
}

// The entry belongs to the caller and is held by reference in the toggle's handler, so it must
// live as long as the toggle can be clicked.
Gtk::Widget* buildSecretEntryRow(Gtk::Entry& entry, const std::string& label, const std::string& hint) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  entry.set_visibility(false);
  entry.set_invisible_char(U'•');
  entry.set_placeholder_text(hint);
  entry.set_hexpand(true);
  entry.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
  setEntryPrefixGlyph(entry, glyph::lock);
  setAccessible(entry, label, AccessibleRole::passwordText);
  row->pack_start(entry, true, true);
  auto* toggle = Gtk::make_managed<Gtk::Button>();
  toggle->get_style_context()->add_class("qv-icon-button");
  auto refresh = [toggle, &entry] {
    const bool revealed = entry.get_visibility();
    // A button holds a single child, so the old icon has to go before the new one is added. On the
    // first call there is none.
    if (auto* old = toggle->get_child()) gtk_widget_destroy(old->gobj());
    toggle->add(*makeIcon(revealed ? glyph::eyeOff : glyph::eye, 16, "qv-fg-muted"));
    toggle->show_all();
    // The tip names what a click will do, not the present state: a revealed entry offers to hide.
    const std::string tip = revealed ? translateText("Ẩn") : translateText("Hiện");
    toggle->set_tooltip_text(tip);
    setAccessible(*toggle, tip, AccessibleRole::toggleButton);
  };
  refresh();
  toggle->signal_clicked().connect([refresh, &entry] {
    // The visibility of the entry is the only record of the state; refresh reads it back, so icon
    // and tip follow it.
    entry.set_visibility(!entry.get_visibility());
    refresh();
  });
  toggle->set_margin_start(4);
  row->pack_start(*toggle, false, false);
  return row;
}

// ---------------------------------------------------------------------------------------------

MessageBarHost::MessageBarHost() { g_object_set_data(G_OBJECT(gobj()), "qv-message-bar-host", this); }

MessageBarHost* MessageBarHost::of(Gtk::Widget& widget) {
  // The search starts at widget itself, so a host may be passed directly, and the nearest host
  // wins when they are nested.
  for (Gtk::Widget* w = &widget; w; w = w->get_parent()) {
    if (auto* host = dynamic_cast<MessageBarHost*>(w)) return host;
  }
  return nullptr;
}

namespace {
// How a bar looks and how long it stays. A width centres the bar at that size; without one it
// fills the host between side margins. durationMs has no effect when there is an action.
struct BarLook {
  std::optional<int> width;
  bool error = false;
  std::int64_t durationMs = kBarMs;
  std::optional<NoticeAction> action;
};

// Returns the bar, or null when context has no host above it. The bar destroys itself on its timer
// or a click, so callers must not rely on the pointer for long.
Gtk::Widget* showBar(Gtk::Widget& context, const std::string& text, BarLook look) {
  auto* host = MessageBarHost::of(context);
  if (!host) return nullptr;
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  bar->get_style_context()->add_class("qv-snack");
  setClass(*bar, "qv-error", look.error);
  bar->set_halign(look.width ? Gtk::ALIGN_CENTER : Gtk::ALIGN_FILL);
  bar->set_valign(Gtk::ALIGN_END);
  bar->set_margin_bottom(16);
  if (look.width) {
    bar->set_size_request(*look.width, -1);
  } else {
    bar->set_margin_start(16);
    bar->set_margin_end(16);
  }
  auto* label = makeText(text, 13.5, 400, "qv-fg-white");
  label->set_xalign(0);
  label->set_line_wrap(true);
  bar->pack_start(*label, true, true);
  setAccessible(*bar, text, AccessibleRole::notification);
  // Captures the bare bar pointer: it is for the bar's own buttons and timer, not for use after
  // the bar is gone.
  const auto close = [bar] { gtk_widget_destroy(GTK_WIDGET(bar->gobj())); };
  if (look.action) {
    auto* act = Gtk::make_managed<Gtk::Button>();
    act->get_style_context()->add_class("qv-snack-action");
    act->set_relief(Gtk::RELIEF_NONE);
    act->set_valign(Gtk::ALIGN_CENTER);
    act->add(*makeText(look.action->label, 13.5, 600, "qv-fg-accent"));
    setAccessible(*act, look.action->label, AccessibleRole::pushButton);
    // The action runs after the bar is gone, so it may put up a new notice without the old one in
    // the way.
    act->signal_clicked().connect([close, run = look.action->run] {
      // Closing destroys this handler: the action is taken out first.
      const std::function<void()> action = run;
      close();
      if (action) action();
    });
    bar->pack_start(*act, false, false);
    auto* dismiss = makeIconButton(glyph::close, 15, translateText("Đóng"));
    dismiss->set_relief(Gtk::RELIEF_NONE);
    dismiss->set_valign(Gtk::ALIGN_CENTER);
    dismiss->signal_clicked().connect(close);
    bar->pack_start(*dismiss, false, false);
  }
  host->add_overlay(*bar);
  bar->show_all();
  // A bar with an action waits for its action or its close button.
  if (!look.action) widgetTimer(*bar).start(look.durationMs, close);
  return bar;
}
}  // namespace

Gtk::Widget* showSnack(Gtk::Widget& context, const std::string& text) { return showBar(context, text, {}); }

Gtk::Widget* showNotice(Gtk::Widget& context, const std::string& text, std::int64_t durationMs,
                        std::optional<NoticeAction> action) {
  auto* host = MessageBarHost::of(context);
  if (!host) return nullptr;
  // Takes away the bars on show, snacks and floating notices included, as they share the class.
  // get_children() returns a list of its own, so destroying a child does not disturb the loop.
  for (Gtk::Widget* child : host->get_children()) {
    if (child->get_style_context()->has_class("qv-snack")) gtk_widget_destroy(GTK_WIDGET(child->gobj()));
  }
  BarLook look;
  look.durationMs = durationMs;
  look.action = std::move(action);
  // Starts from the host and not from context, since context may have been inside a bar that was
  // just destroyed.
  return showBar(*host, text, std::move(look));
}

// Unlike showNotice() it leaves other bars standing. With no action set it goes away after the
// default time.
Gtk::Widget* showFloatingNotice(Gtk::Widget& context, const std::string& text, bool error, int width) {
  BarLook look;
  look.width = width;
  look.error = error;
  return showBar(context, text, std::move(look));
}

// ---------------------------------------------------------------------------------------------

std::string relativeTimeText(std::optional<std::int64_t> epochMs, std::int64_t nowMs) {
  // A moment at or before 1970 is a missing time stored as zero, never a real one.
  if (!epochMs || *epochMs <= 0) return "";
  const std::int64_t d = nowMs - *epochMs;
  const std::int64_t minutes = d / 60000;
  // A moment in the future gives a negative difference and also ends here, so clocks slightly
  // apart still read as just now.
  if (d < 60000) return translateText("Vừa xong");
  if (minutes < 60) return translateText("{inMinutes} phút", {{"inMinutes", std::to_string(minutes)}});
  // Divisions cut downwards: 90 minutes is 5400000 ms and shows as 1 hour, 47 hours as 1 day. From
  // 7 full days on the date is shown.
  const std::int64_t hours = d / 3600000;
  if (hours < 24) return translateText("{inHours} giờ", {{"inHours", std::to_string(hours)}});
  const std::int64_t days = d / 86400000;
  if (days < 7) return translateText("{inDays} ngày", {{"inDays", std::to_string(days)}});
  // GLib counts in seconds, so the milliseconds are cut. The local time zone decides the day and
  // the year.
  GDateTime* t = g_date_time_new_from_unix_local(*epochMs / 1000);
  GDateTime* now = g_date_time_new_from_unix_local(nowMs / 1000);
  // The year is added only when it differs from the current one: late December seen in January has
  // it, even if just days have passed.
  gchar* text = g_date_time_format(t, g_date_time_get_year(t) == g_date_time_get_year(now) ? "%d/%m" : "%d/%m/%y");
  std::string out(text ? text : "");
  g_free(text);
  g_date_time_unref(t);
  g_date_time_unref(now);
  return out;
}

FormFactor formFactorForWidth(double width) {
  // Infinity and NaN would slip through or fail the comparisons below by accident, so a width
  // without a bound is settled as desktop here.
  if (!std::isfinite(width)) return FormFactor::desktop;
  if (width < kPhoneLayoutBelowWidth) return FormFactor::phone;
  // The upper bounds are exclusive: 1023 is still a tablet, 1024 a desktop.
  if (width < 1024) return FormFactor::tablet;
  return FormFactor::desktop;
}

FormFactor formFactorOf(const Gtk::Widget& widget) {
  const Gtk::Widget* top = const_cast<Gtk::Widget&>(widget).get_toplevel();
  // Measures the whole window, so a narrow panel in a wide window gets the same answer as its
  // neighbours.
  return formFactorForWidth(top ? top->get_allocated_width() : widget.get_allocated_width());
}

bool isPhoneLayout(const Gtk::Widget& widget) { return formFactorOf(widget) == FormFactor::phone; }

// ---------------------------------------------------------------------------------------------

Gtk::Widget* buildModuleHeader(char32_t glyph, const AppColor& colour, const std::string& title, Gtk::Widget* subtitle,
                               std::vector<Gtk::Widget*> actions, int besideFrom) {
  // Held as a function so that both arrangements can name it as the maker of the title block. The
  // captured subtitle is one existing widget, which can have only one parent at a time.
  auto titleBlock = [glyph, colour, title, subtitle]() -> Gtk::Widget* {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto* tile = Gtk::make_managed<Gtk::DrawingArea>();
    tile->set_size_request(44, 44);
    tile->set_valign(Gtk::ALIGN_CENTER);
    tile->signal_draw().connect([tile, glyph, colour](const Cairo::RefPtr<Cairo::Context>& cr) {
      setSource(cr, colour.withOpacity(0.12));
      roundedRect(cr, 0, 0, 44, 44, 12);
      cr->fill();
      drawCentredIcon(*tile, cr, glyph, 22, 22, 22, colour);
      return true;
    });
    row->pack_start(*tile, false, false);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
    texts->set_valign(Gtk::ALIGN_CENTER);
    auto* heading = makeText(title, 19, 500, {}, true);
    setFont(*heading, 19, 500, nullptr, -0.3);
    setAccessible(*heading, title, AccessibleRole::heading);
    texts->pack_start(*heading, false, false);
    if (subtitle) texts->pack_start(*subtitle, false, false);
    row->pack_start(*texts, true, true);
    return row;
  };
  // The narrow arrangement: title above, actions below in a flow box that wraps them onto more
  // rows when they do not fit.
  auto* layout = Gtk::make_managed<WidthSwitch>([titleBlock, actions](WidthSwitch& s) -> Gtk::Widget* {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    column->pack_start(s.keep<Gtk::Widget>("title", titleBlock), false, false);
    if (!actions.empty()) {
      auto* flow = Gtk::make_managed<Gtk::FlowBox>();
      flow->set_selection_mode(Gtk::SELECTION_NONE);
      flow->set_column_spacing(8);
      flow->set_row_spacing(8);
      for (std::size_t i = 0; i < actions.size(); ++i) {
        // The keys (action0, action1 and so on) must match those of the wide arrangement, as they
        // tie the same button to both.
        flow->add(s.keep<Gtk::Widget>("action" + std::to_string(i), [&actions, i] { return actions[i]; }));
      }
      column->pack_start(*flow, false, false);
    }
    return column;
  });
  // Without actions there is nothing to set beside the title, so the column serves at all widths.
  if (!actions.empty()) {
    layout->from(besideFrom, [titleBlock, actions](WidthSwitch& s) -> Gtk::Widget* {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      auto& block = s.keep<Gtk::Widget>("title", titleBlock);
      block.set_margin_end(4);
      row->pack_start(block, true, true);
      for (std::size_t i = 0; i < actions.size(); ++i) {
        auto& action = s.keep<Gtk::Widget>("action" + std::to_string(i), [&actions, i] { return actions[i]; });
        action.set_valign(Gtk::ALIGN_CENTER);
        row->pack_start(action, false, false);
      }
      return row;
    });
  }
  return layout;
}

// Turns a mostly vertical wheel step into a new horizontal offset, or none when the event should
// go on. With lower 0, upper 500 and page 200, offset 100 and dy 40 give 140; at 300 the same step
// changes nothing and gives none.
std::optional<double> wheelToHorizontal(double offset, double lower, double upper, double page, double dx, double dy) {
  // A mainly sideways movement is left to the scroller, which handles it without help.
  if (dy == 0 || std::abs(dx) > std::abs(dy)) return std::nullopt;
  // Content narrower than the page makes upper - page fall below lower; max() then closes the
  // range to lower, as clamp needs ordered bounds.
  double next = std::clamp(offset + dy, lower, std::max(lower, upper - page));
  // At either end the step is not consumed, so a page scrolling around this area can take it over.
  if (next == offset) return std::nullopt;
  return next;
}

Gtk::ScrolledWindow* buildHorizontalScrollArea(Gtk::Widget* content, int padding, HorizontalBar bar) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // A bar that comes and goes in a band of its own would take its height from the content, so
  // the band is either always there or the bar is drawn over the content.
  const bool always = bar == HorizontalBar::always;
  scroller->set_policy(always ? Gtk::POLICY_ALWAYS : Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  scroller->set_overlay_scrolling(!always);
  scroller->set_propagate_natural_height(true);
  if (auto* bar = scroller->get_hscrollbar()) {
    bar->get_style_context()->add_class("qv-horizontal-area");
    bar->set_margin_start(padding);
    bar->set_margin_end(padding);
  }
  if (content) scroller->add(*content);
  // Both masks are needed: touchpads send smooth deltas, other devices plain up and down steps.
  scroller->add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
  // Connected ahead of the scrolled window's own handler, which could otherwise consume the event
  // first.
  scroller->signal_scroll_event().connect(
      [scroller](GdkEventScroll* event) {
        double dx = 0, dy = 0;
        if (event->direction == GDK_SCROLL_SMOOTH) {
          dx = event->delta_x;
          dy = event->delta_y;
        } else if (event->direction == GDK_SCROLL_UP || event->direction == GDK_SCROLL_DOWN) {
          dy = event->direction == GDK_SCROLL_UP ? -1 : 1;
        } else {
          // Discrete left and right steps already mean horizontal scrolling, so the default
          // handling keeps them.
          return false;
        }
        auto adj = scroller->get_hadjustment();
        // One wheel step moves by about a row of text.
        auto next = wheelToHorizontal(adj->get_value(), adj->get_lower(), adj->get_upper(), adj->get_page_size(), dx * 40,
                                      dy * 40);
        if (!next) return false;
        // The offset is already within range, and true stops the same step from also scrolling
        // something further out.
        adj->set_value(*next);
        return true;
      },
      false);
  return scroller;
}

Gtk::ScrolledWindow* buildControlledScrollbar(Gtk::Widget* content, bool thumbAlwaysVisible) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, thumbAlwaysVisible ? Gtk::POLICY_ALWAYS : Gtk::POLICY_AUTOMATIC);
  // A permanent bar gets a band of its own beside the content; one that comes and goes is drawn
  // over it, so the content width does not jump.
  scroller->set_overlay_scrolling(!thumbAlwaysVisible);
  if (content) scroller->add(*content);
  return scroller;
}

}  // namespace qv::ui
