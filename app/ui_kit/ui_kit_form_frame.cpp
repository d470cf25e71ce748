#include "app/ui_kit/ui_kit_form_frame.h"

#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_window_scope.h"

namespace qv::ui {


namespace {

// Header and footer rows with their lines, so the body's scroller gets what is left.
constexpr int kHeaderAndFooterPx = 120;

}  // namespace

FormDialogFrame::FormDialogFrame(Gtk::Window* parent, FormFrameParts parts, std::function<void()> onClose)
    : onClose_(std::move(onClose)), root_(Gtk::ORIENTATION_VERTICAL, 0), bodySlot_(Gtk::ORIENTATION_VERTICAL, 0) {
  ui::prepareModalWindow(*this, parent);
  get_style_context()->add_class("qv-form-dialog");
  setAccessible(*this, parts.title, AccessibleRole::dialog);
  const int parentWidth = parent ? parent->get_allocated_width() : parts.width + 48;
  const int parentHeight = parent ? parent->get_allocated_height() : 900;
  const int width = std::max(200, std::min(parts.width, parentWidth - 48));
  const int maxHeight = std::min(maxHeightFor(parentHeight), std::max(200, parentHeight - 48));
  set_default_size(width, -1);
  set_size_request(width, -1);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  header->set_margin_start(22);
  header->set_margin_end(12);
  header->set_margin_top(12);
  header->set_margin_bottom(12);
  // One band height whatever the actions beside the title (a button or a segmented choice), so
  // every form's body starts as far from its top.
  header->set_size_request(-1, ui::kDialogButtonHeight);
  glyph_ = parts.icon;
  auto* icon = icon_ = ui::makeIcon(parts.icon, 19, "qv-fg-accent");
  icon->set_margin_end(10);
  header->pack_start(*icon, false, false);
  title_ = ui::makeText(parts.title, 16.5, 500, "qv-fg-text", true);
  title_->set_xalign(0);
  header->pack_start(*title_, true, true);
  if (parts.headerActions) {
    parts.headerActions->set_valign(Gtk::ALIGN_CENTER);
    header->pack_start(*parts.headerActions, false, false);
  }
  auto* closeButton = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng (Esc)"));
  closeButton->set_valign(Gtk::ALIGN_CENTER);
  closeButton->signal_clicked().connect([this] { close(); });
  header->pack_start(*closeButton, false, false);
  root_.pack_start(*header, false, false);
  root_.pack_start(*ui::buildDivider(), false, false);

  auto* scroller = scroller_ = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  scroller->set_max_content_height(std::max(120, maxHeight - kHeaderAndFooterPx));
  if (parts.body) bodySlot_.pack_start(*parts.body, true, true);
  scroller->add(bodySlot_);
  // Without a host of its own a piece's message would go nowhere, the opener's host being in another
  // window; over the body, it leaves the footer's buttons free.
  bars_.add(*scroller);
  root_.pack_start(bars_, true, true);

  root_.pack_start(*ui::buildDivider(), false, false);
  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  footer->set_margin_start(22);
  footer->set_margin_end(22);
  footer->set_margin_top(12);
  footer->set_margin_bottom(14);
  if (parts.footer) footer->pack_start(*parts.footer, true, true);
  root_.pack_start(*footer, false, false);
  add(root_);
  show_all();
}

FormDialogFrame::~FormDialogFrame() = default;

int FormDialogFrame::maxHeightFor(int windowHeight) { return std::clamp(windowHeight - 48, 420, 860); }

void FormDialogFrame::setTitle(const std::string& title) {
  title_->set_text(title);
  setAccessibleName(*this, title);
}

void FormDialogFrame::fitHeight(int bodyHeight) {
  const int width = get_allocated_width();
  // The header and footer keep their height; the body's scroller takes what the body needs.
  const int content = std::min(bodyHeight, scroller_->get_max_content_height());
  const int height = get_allocated_height() - scroller_->get_allocated_height() + content;
  if (height == get_allocated_height()) return;
  // A default height too, or the window would go back to what its content's natural height says.
  set_default_size(width, height);
  resize(width, height);
  if (Gtk::Window* parent = get_transient_for(); parent && parent->get_window()) {
    int x = 0, y = 0;
    parent->get_window()->get_origin(x, y);
    move(x + (parent->get_allocated_width() - width) / 2, y + (parent->get_allocated_height() - height) / 2);
  }
}

void FormDialogFrame::setIconColour(const ui::AppColor& colour) {
  ui::setColourClass(*icon_, "");
  icon_->set_markup(ui::iconMarkup(glyph_, 19, colour));
}

void FormDialogFrame::close() {
  finishWith([this] {
    auto onClose = std::move(onClose_);
    if (onClose) onClose();
  });
}

FormDialogFrame* showFormDialogFrame(Gtk::Widget& context, FormFrameParts parts, std::function<void()> onClose) {
  auto* frame = new FormDialogFrame(dynamic_cast<Gtk::Window*>(context.get_toplevel()), std::move(parts), std::move(onClose));
  // Pickers opened from the form work in the account of the screen it was opened from.
  if (Scope* scope = scopeAroundOrOpener(context)) rememberWindowScope(*frame, *scope);
  ui::setThemeScope(*frame, ui::brightnessOf(context));
  return frame;
}

FormSidePanel::FormSidePanel(const std::vector<Gtk::Widget*>& children, bool stacked)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), list_(Gtk::ORIENTATION_VERTICAL, 0) {
  get_style_context()->add_class("qv-bg-panel");
  if (!stacked) {
    set_size_request(330, -1);
    pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), false, false);
  }
  set_hexpand(stacked);
  scroller_.set_policy(Gtk::POLICY_NEVER, stacked ? Gtk::POLICY_NEVER : Gtk::POLICY_AUTOMATIC);
  scroller_.set_propagate_natural_height(true);
  list_.set_margin_start(18);
  list_.set_margin_end(18);
  list_.set_margin_top(16);
  list_.set_margin_bottom(18);
  for (Gtk::Widget* child : children) {
    if (child) list_.pack_start(*child, false, false);
  }
  scroller_.add(list_);
  pack_start(scroller_, true, true);
}

FormSectionHeader::FormSectionHeader(char32_t icon, const std::string& title, Gtk::Widget* trailing)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0) {
  set_margin_top(18);
  set_margin_bottom(8);
  auto* mark = ui::makeIcon(icon, 15, "qv-fg-accent");
  mark->set_margin_end(8);
  pack_start(*mark, false, false);
  auto* text = ui::makeText(title, 13, 500, "qv-fg-text", true);
  text->set_xalign(0);
  pack_start(*text, true, true);
  if (trailing) pack_end(*trailing, false, false);
}

}  // namespace qv::ui
