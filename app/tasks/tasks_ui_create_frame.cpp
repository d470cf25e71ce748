#include "app/tasks/tasks_ui_create_frame.h"

#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/core/core_translate.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::tasks {

using core::translateText;

SnackTarget::SnackTarget(Gtk::Widget* host) : host_(host) {
  if (host_) host_->add_destroy_notify_callback(this, &SnackTarget::forget);
}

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

void FocusKeeper::track(Gtk::Widget& field) {
  field.signal_focus_in_event().connect([this, &field](GdkEventFocus*) {
    wanted_ = &field;
    return false;
  });
}

void FocusKeeper::restoreAfter(Gtk::Widget& form, const std::shared_ptr<bool>& alive) {
  if (!wanted_) return;
  Glib::signal_idle().connect_once([this, &form, alive] {
    if (!*alive || !wanted_) return;
    auto* window = dynamic_cast<Gtk::Window*>(form.get_toplevel());
    if (window && !window->get_focus() && wanted_->get_mapped()) wanted_->grab_focus();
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

int createDialogMaxHeight(int windowHeight) { return std::clamp(windowHeight - 48, 420, 860); }

void sizeCreateDialog(Gtk::Window& dialog, Gtk::Window* parent, int width) {
  const int parentWidth = parent ? parent->get_allocated_width() : 1320;
  const int parentHeight = parent ? parent->get_allocated_height() : 900;
  const int shownWidth = std::max(360, std::min(width, parentWidth - 48));
  const int shownHeight = std::min(createDialogMaxHeight(parentHeight), std::max(parentHeight - 48, 360));
  dialog.set_default_size(shownWidth, shownHeight);
  dialog.set_size_request(shownWidth, shownHeight);
}

Gtk::Widget* buildCreateDialogFrame(char32_t icon, const std::string& title, Gtk::Widget& body, Gtk::Widget& footer,
                                    Gtk::Widget* headerActions, std::function<void()> onClose) {
  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  header->set_margin_start(22);
  header->set_margin_end(12);
  header->set_margin_top(12);
  header->set_margin_bottom(12);
  header->pack_start(*ui::makeIcon(icon, 19, "qv-fg-accent"), false, false);
  auto* titleLabel = ui::makeText(title, 16.5, 500, "qv-fg-text", true);
  titleLabel->set_xalign(0);
  header->pack_start(*titleLabel, true, true);
  if (headerActions) header->pack_start(*headerActions, false, false);
  auto* close = ui::makeIconButton(ui::glyph::close, 16, translateText("Đóng (Esc)"));
  close->set_tooltip_text(translateText("Đóng (Esc)"));
  close->signal_clicked().connect(std::move(onClose));
  header->pack_start(*close, false, false);
  root->pack_start(*header, false, false);
  root->pack_start(*ui::buildDivider(), false, false);
  root->pack_start(body, true, true);
  root->pack_start(*ui::buildDivider(), false, false);
  footer.set_margin_start(22);
  footer.set_margin_end(22);
  footer.set_margin_top(12);
  footer.set_margin_bottom(14);
  root->pack_start(footer, false, false);
  return root;
}

Gtk::Widget* buildCreateSidePanel(Gtk::Widget& content) {
  auto* panel = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.panel, ui::status::clear, 0, 0}; });
  panel->set_size_request(330, -1);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  content.set_margin_start(18);
  content.set_margin_end(18);
  content.set_margin_top(16);
  content.set_margin_bottom(18);
  scroller->add(content);
  panel->content().pack_start(*scroller, true, true);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  row->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), false, false);
  row->pack_start(*panel, true, true);
  return row;
}

Gtk::Widget* buildCreateSectionHeader(char32_t icon, const std::string& title, const std::string& subtitle,
                                      Gtk::Widget* trailing) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->set_margin_top(18);
  column->set_margin_bottom(8);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->pack_start(*ui::makeIcon(icon, 15, "qv-fg-accent"), false, false);
  auto* titleLabel = ui::makeText(title, 13, 500, "qv-fg-text", true);
  titleLabel->set_xalign(0);
  row->pack_start(*titleLabel, true, true);
  if (trailing) row->pack_end(*trailing, false, false);
  column->pack_start(*row, false, false);
  if (!subtitle.empty()) {
    auto* note = ui::makeText(subtitle, 11.5, 400, "qv-fg-muted", true);
    note->set_xalign(0);
    note->set_margin_start(23);
    column->pack_start(*note, false, false);
  }
  return column;
}

Gtk::Widget* buildCreatePickerField(const std::string& text, bool hint, std::function<void()> onTap,
                                    std::optional<char32_t> leadingIcon, std::function<void()> onClear, bool enabled) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->get_style_context()->add_class("qv-picker-field");
  button->set_size_request(-1, 40);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  if (leadingIcon) content->pack_start(*ui::makeIcon(*leadingIcon, 15, "qv-fg-muted"), false, false);
  auto* label = ui::makeText(text, 13, 400, hint ? "qv-fg-muted" : "qv-fg-text", true);
  label->set_xalign(0);
  content->pack_start(*label, true, true);
  if (!onClear) content->pack_end(*ui::makeIcon(ui::glyph::chevronDown, 15, "qv-fg-muted"), false, false);
  button->add(*content);
  button->set_sensitive(enabled);
  button->signal_clicked().connect(std::move(onTap));
  setAccessibleName(*button, text);
  row->pack_start(*button, true, true);
  if (onClear) {
    auto* clear = ui::makeIconButton(ui::glyph::close, 13, translateText("Xoá"));
    clear->signal_clicked().connect(std::move(onClear));
    row->pack_start(*clear, false, false);
  }
  return row;
}

}  // namespace qv::tasks
