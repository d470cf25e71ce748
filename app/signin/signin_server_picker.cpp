/*
 * Shows the current server on a button and offers the saved ones in a popover. show() sets
 * server_, from which the button's text, its lock and the menu's first entry are drawn. Choosing,
 * adding or removing a server only calls the owner's actions; this code does not change server_
 * itself, so the owner reports a new server back through show(). The address dialog can outlive a
 * call, so its answer is guarded by the shared alive_ flag.
 */
#include "app/signin/signin_server_picker.h"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include <algorithm>
#include <vector>

#include "app/core/core_server_address.h"
#include "app/signin/signin_server_dialog.h"
#include "app/signin/signin_widgets.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::signin {
namespace {

using ui::translateText;

const ui::AppColor kPickerSecure = ui::status::secure;

bool startsWithHttp(const std::string& url) {
  return url.size() >= 7 && g_ascii_strncasecmp(url.c_str(), "http://", 7) == 0;
}

}  // namespace

// server_ stays empty until show() is called, so the owner calls that before the user can open the
// menu.
ServerPicker::ServerPicker(std::shared_ptr<core::AppState> state, Actions actions)
    : state_(std::move(state)), actions_(std::move(actions)) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->pack_start(*ui::makeIcon(ui::glyph::server, 17, "qv-fg-accent"), false, false);
  text_ = ui::makeText("", 13.5, 500, "", true);
  text_->set_xalign(0);
  row->pack_start(*text_, true, true);
  lock_ = ui::makeIcon(ui::glyph::lockFilled, 15);
  row->pack_start(*lock_, false, false);
  row->pack_start(*ui::makeIcon(ui::glyph::chevronDown, 16, "qv-fg-muted"), false, false);
  add(*row);
  signal_clicked().connect([this] {
    // A click while the menu is open closes it and does not rebuild it.
    if (menu_->is_visible()) {
      menu_->popdown();
      return;
    }
    fillMenu();
    menu_->popup();
  });
  menu_ = Gtk::make_managed<Gtk::Popover>(*this);
  menu_->set_position(Gtk::POS_BOTTOM);
}

ServerPicker::~ServerPicker() {
  *alive_ = false;
  // With *alive_ already false, the answer that cancel() sends returns before it touches this
  // object. dialog_ is cleared first, so the picker no longer refers to a dialog that is closing.
  if (dialog_) {
    ServerAddressDialog* dialog = dialog_;
    dialog_ = nullptr;
    dialog->cancel();
  }
}

void ServerPicker::show(const std::string& url) {
  server_ = url;
  text_->set_text(core::serverAddressText(server_));
  const bool insecure = startsWithHttp(server_);
  lock_->set_text(ui::iconText(insecure ? ui::glyph::lockOpen : ui::glyph::lockFilled));
  const auto& palette = ui::AppPalette::of(*lock_);
  lock_->override_color((insecure ? palette.danger : kPickerSecure).rgba());
  lock_->set_tooltip_text(insecure ? translateText("Kết nối không mã hoá (HTTP)")
                                   : translateText("Kết nối mã hoá (HTTPS)"));
  setAccessible(*this, translateText("Máy chủ"), AccessibleRole::comboBox, core::serverAddressText(server_));
  // The open menu's first entry and check mark depend on server_, so it is rebuilt at once; a
  // closed one is filled on its next click.
  if (menu_->is_visible()) fillMenu();
}

void ServerPicker::addServer() {
  // One dialog at a time: further requests are ignored until the open one has answered.
  if (dialog_) return;
  // The callback holds its own reference to the flag, so it can still read it after the picker is
  // gone; this alone would dangle then.
  std::shared_ptr<bool> alive = alive_;
  dialog_ = showServerAddressDialog(*this, server_, [this, alive](std::optional<std::string> url) {
    if (!*alive) return;
    // Cleared before select runs, so the owner's handler already finds no dialog open. A cancel
    // ends here and keeps the current server.
    dialog_ = nullptr;
    if (url) actions_.select(*url);
  });
}

// Rebuilds the whole popover from server_ and the saved list, so no row has to be updated in
// place.
void ServerPicker::fillMenu() {
  destroyChildren(*menu_);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->set_border_width(6);
  const std::vector<std::string> saved = state_->servers();
  // The current server leads even when it is not saved, and is skipped in the saved list to avoid
  // a double. With server_ B and saved A, B, C the rows are B, A, C.
  std::vector<std::string> entries{server_};
  for (const std::string& url : saved) {
    if (url != server_) entries.push_back(url);
  }
  // Ten servers fit below the picker: the list scrolls beyond 240 px.
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // A short list takes just the height it needs; the scroll bar appears only past the maximum.
  scroll->set_propagate_natural_height(true);
  scroll->set_max_content_height(240);
  scroll->add(*list);
  column->pack_start(*scroll, false, false);
  for (const std::string& url : entries) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    auto* choose = Gtk::make_managed<Gtk::Button>();
    choose->get_style_context()->add_class("flat");
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    const bool current = url == server_;
    inner->pack_start(*ui::makeIcon(current ? ui::glyph::check : ui::glyph::server, 16, current ? "qv-fg-accent" : "qv-fg-muted"), false,
                      false);
    auto* address = ui::makeText(core::serverAddressText(url), 13, current ? 600 : 400, "", true);
    address->set_xalign(0);
    address->set_max_width_chars(28);
    address->set_size_request(200, -1);
    inner->pack_start(*address, true, true);
    choose->add(*inner);
    setAccessible(*choose, core::serverAddressText(url), AccessibleRole::menuItem);
    // url is captured by value, since entries ends with this method while the buttons live on.
    choose->signal_clicked().connect([this, url] {
      menu_->popdown();
      actions_.select(url);
    });
    row->pack_start(*choose, true, true);
    // Only saved servers can be removed, so a current server that is not in the saved list gets no
    // remove button. The button leaves the menu open, and its rows change on the next fillMenu.
    if (std::find(saved.begin(), saved.end(), url) != saved.end()) {
      row->pack_start(*smallIconButton(ui::glyph::close, translateText("Xoá khỏi danh sách"), [this, url] { actions_.remove(url); }),
                      false, false);
    }
    list->pack_start(*row, false, false);
  }
  column->pack_start(*Gtk::make_managed<Gtk::Separator>(), false, false, 4);
  auto* add = Gtk::make_managed<Gtk::Button>();
  add->get_style_context()->add_class("flat");
  auto* addInner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  addInner->pack_start(*ui::makeIcon(ui::glyph::add, 16, "qv-fg-accent"), false, false);
  auto* addText = ui::makeText(translateText("Thêm máy chủ khác…"), 13, 500);
  addText->set_xalign(0);
  addInner->pack_start(*addText, true, true);
  add->add(*addInner);
  setAccessible(*add, translateText("Thêm máy chủ khác…"), AccessibleRole::menuItem);
  add->signal_clicked().connect([this] {
    menu_->popdown();
    addServer();
  });
  column->pack_start(*add, false, false);
  menu_->add(*column);
  column->show_all();
}

}  // namespace qv::signin
