/*
 * Carries a create form from opening to teardown. openCreateForm builds the form with its header
 * and footer, links the three, opens the frame and gives the form its close action. After that
 * changed() marks all three dirty together, while the kept description editor and FocusKeeper
 * preserve the user's place across rebuilds. Widgets that may vanish first are covered by a
 * destroy callback in SnackTarget and by the shared alive_ flag for idle calls.
 */
#include "app/tasks/tasks_ui_create_frame.h"

#include <algorithm>

#include "app/core/core_translate.h"
#include "app/editor/view/editor_rich_editor.h"
#include "app/ui_kit/ui_kit_form_frame.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::tasks {

// The host stores this object's address, which is why the class cannot be copied. A null host is
// allowed and makes show() do nothing.
SnackTarget::SnackTarget(Gtk::Widget* host) : host_(host) {
  if (host_) host_->add_destroy_notify_callback(this, &SnackTarget::forget);
}

// Unregisters so that the host does not later call forget() on a freed object. If the host went
// first, host_ is already null.
SnackTarget::~SnackTarget() {
  if (host_) host_->remove_destroy_notify_callback(this);
}

void* SnackTarget::forget(void* target) {
  static_cast<SnackTarget*>(target)->host_ = nullptr;
  return nullptr;
}

void SnackTarget::show(const std::string& text) const {
  if (host_) ui::showSnack(*host_, text);
}

// wanted_ is not reset when the field loses focus, so it still names the last focused field after
// a rebuild has dropped the focus.
void FocusKeeper::track(Gtk::Widget& field) {
  field.signal_focus_in_event().connect([this, &field](GdkEventFocus*) {
    wanted_ = &field;
    return false;
  });
}

void FocusKeeper::restoreAfter(Gtk::Widget& form, const std::shared_ptr<bool>& alive) {
  if (!wanted_) return;
  Glib::signal_idle().connect_once([this, &form, alive] {
    // alive is tested first: once it is false, this and form may be freed, and only the captured
    // flag can still be read.
    if (!*alive || !wanted_) return;
    auto* window = dynamic_cast<Gtk::Window*>(form.get_toplevel());
    if (!window || !wanted_->get_mapped()) return;
    // Nothing focused (a rebuild moved the field), or a frame button took the first focus.
    Gtk::Widget* focused = window->get_focus();
    // Focus on another widget inside the form is left alone; focus outside it, such as on a footer
    // button, returns to the field.
    if (!focused || !focused->is_ancestor(form)) wanted_->grab_focus();
  });
}

Gtk::Box* buildCaptioned(Gtk::Widget* caption, Gtk::Widget* field) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  column->pack_start(*caption, false, false);
  column->pack_start(*field, false, false);
  return column;
}

editor::RichFeatures createDescriptionFeatures() {
  using F = editor::RichEditorFeature;
  return {F::undo, F::headings, F::fontSize, F::colors, F::align, F::lists, F::indent, F::quote, F::code,
          F::link, F::image, F::clearFormat, F::table, F::hr, F::search, F::fullscreen, F::source};
}

CreateFormView::CreateFormView(Gtk::Widget* snackContext) : snack_(snackContext) {}

// Clearing alive_ stops a focus restore still waiting on idle. The queued lambda holds its own
// share of the controller, which keeps it valid until dispose() has run.
CreateFormView::~CreateFormView() {
  *alive_ = false;
  // The editor view goes with the base class; the controller is released after it.
  Glib::signal_idle().connect_once([description = description_] { description->dispose(); });
}

void CreateFormView::setParts(View* header, View* footer) {
  headerPart_ = header;
  footerPart_ = footer;
}

// The parts are null until openCreateForm calls setParts(), so a change during the first build
// marks only the form.
void CreateFormView::changed() {
  markDirty();
  if (headerPart_) headerPart_->markDirty();
  if (footerPart_) footerPart_->markDirty();
}

void CreateFormView::showError(std::optional<std::string> error) {
  error_ = std::move(error);
  changed();
}

// Does nothing until openCreateForm has set the action, which happens after the frame opens.
void CreateFormView::close() const {
  if (close_) close_();
}

Gtk::Widget& CreateFormView::descriptionEditor(const std::string& placeholder, int minLines) {
  return keyed<editor::RichEditor>("description", [this, placeholder, minLines] {
    editor::RichEditorOptions options;
    // The editor gets a bare pointer, so the controller has to outlive it; description_ and the
    // idle call in the destructor see to that.
    options.controller = description_.get();
    options.theme = ui::RichEditorTheme::of(*this);
    options.features = createDescriptionFeatures();
    options.placeholder = placeholder;
    options.minLines = minLines;
    options.maxLines = 12;
    return Gtk::make_managed<editor::RichEditor>(std::move(options));
  });
}

Gtk::Box* CreateFormView::buildMainColumn(int spacing) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, spacing);
  column->set_margin_start(22);
  column->set_margin_end(22);
  column->set_margin_top(16);
  column->set_margin_bottom(18);
  return column;
}

namespace {

// Whether a form this wide must stack its side panel under its main column over context's window.
bool formStacked(Gtk::Widget& context, int formWidth) {
  // The side panel's 330 px and a main column of at least this much.
  constexpr int kMainColumnMin = 440;
  const int windowWidth = context.get_toplevel() ? context.get_toplevel()->get_allocated_width() : formWidth;
  // With a 900 px form, an 800 px window leaves min(900, 752) = 752, below 330 + 440 = 770, so it
  // stacks; an 820 px window leaves 772 and does not.
  return std::min(formWidth, windowWidth - 48) < 330 + kMainColumnMin;
}

}  // namespace

ui::FormDialogFrame* openCreateForm(Gtk::Widget& context, Scope& scope, CreateFormView& form, const CreateFormLook& look,
                    std::function<Gtk::Widget*()> headerActions, std::function<Gtk::Widget*()> footer) {
  auto* header = Gtk::make_managed<FormPartView>(std::move(headerActions));
  auto* bottom = Gtk::make_managed<FormPartView>(std::move(footer));
  // Has to come before the first build below, so that the form is laid out for the right mode from
  // the start.
  form.setStacked(formStacked(context, look.width));
  // Built before the frame opens, so the frame takes the form's height.
  for (View* view : std::initializer_list<View*>{&form, header, bottom}) {
    view->setScope(&scope);
    view->rebuildNow();
  }
  form.setParts(header, bottom);
  ui::FormDialogFrame* frame = ui::showFormDialogFrame(context, {look.icon, look.title, &form, bottom, look.width, header});
  form.setClose([frame] { frame->close(); });
  return frame;
}

void submitOnCommandEnter(ui::FormDialogFrame& frame, std::function<void()> submit) {
  // Meta+Enter creates; Ctrl+Enter too, as the desktop often keeps Super+Enter for itself.
  frame.signal_key_press_event().connect(
      [submit = std::move(submit)](GdkEventKey* event) {
        const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter;
        // One of these modifiers is enough, and others such as Shift may be held too. Returning
        // true ends the event here, and connecting with false runs this handler before the frame's
        // default one, so the key press is not handled as an ordinary Enter as well.
        if (!enter || !(event->state & (GDK_CONTROL_MASK | GDK_META_MASK | GDK_SUPER_MASK))) return false;
        submit();
        return true;
      },
      false);
}

// The array reference fixes the size at four, so a table of another length does not compile.
// Labels are translated at the call.
std::vector<FormOptionDropdown<int>::Option> levelDropdownOptions(const TaskLevel (&levels)[4]) {
  std::vector<FormOptionDropdown<int>::Option> options;
  for (const TaskLevel& level : levels) options.push_back({level.level, core::translateText(level.label), argbColour(level.argb)});
  return options;
}

void showLoadingImage(Gtk::Button& button, const std::string& waitingFor) {
  button.set_image(*ui::buildCentredSpinner(15));
  // GTK 3 may hide a button's image depending on the desktop's settings; this shows the spinner
  // regardless.
  button.set_always_show_image(true);
  button.set_tooltip_text(waitingFor);
}

// text is both the label and the accessible name, so a label cut for width is still named in full.
// hint changes only the colour.
Gtk::Widget* buildCreatePickerField(const std::string& text, bool hint, std::function<void()> onTap,
                                    std::optional<char32_t> leadingIcon, std::function<void()> onClear, bool enabled) {
  auto* label = ui::makeText(text, 13, 400, hint ? "qv-fg-muted" : "qv-fg-text", true);
  label->set_xalign(0);
  FormPickerFieldOptions options;
  options.leadingIcon = leadingIcon;
  options.onClear = std::move(onClear);
  options.enabled = enabled;
  options.accessibleName = text;
  return Gtk::make_managed<FormPickerField>(label, std::move(onTap), std::move(options));
}

}  // namespace qv::tasks
