/*
 * Lets the user choose a server's scheme and address, and hands back one normalised URL, or none
 * on cancel. The dialog keeps the scheme in its SchemePicker and the address in its entry, and
 * there is no third copy to keep in step. Typing and menu choices both clear error_ and end in
 * refreshStatus, which redraws the status line and the field's border from that state. submit
 * passes the pair through isValidServerText before serverUrlFromParts builds the URL, because the
 * latter checks nothing itself.
 */
#include "app/signin/signin_server_dialog.h"

#include <glib.h>
#include <gtkmm/box.h>

#include "app/core/core_server_address.h"
#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::signin {
namespace {

using ui::translateText;

// Shared by the picker's lock and the dialog's status line, so both show the same colour for the
// same scheme.
const ui::AppColor kSecure = ui::status::secure;
const ui::AppColor kInsecure = ui::status::insecure;

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && g_ascii_strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// The scheme a pasted URL starts with ("http" or "https"), or "".
std::string leadingScheme(const std::string& text) {
  if (startsWithNoCase(text, "https://")) return "https";
  if (startsWithNoCase(text, "http://")) return "http";
  return "";
}

std::string withoutScheme(const std::string& text) {
  const std::string scheme = leadingScheme(text);
  return scheme.empty() ? text : text.substr(scheme.size() + 3);
}

// The override outranks the theme's colour and stays until replaced, so each refresh has to call
// this again, whichever state it draws.
void colour(Gtk::Widget& widget, const ui::AppColor& c) { widget.override_color(c.rgba()); }

}  // namespace

std::string serverUrlFromParts(const std::string& scheme, const std::string& text) {
  std::string rest = withoutScheme(core::trimmedText(text));
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  return core::normalizeServerUrl(scheme + "://" + rest);
}

bool isValidServerText(const std::string& scheme, const std::string& text) {
  const std::string trimmed = core::trimmedText(text);
  if (trimmed.empty()) return false;
  // The ends are already trimmed, so this catches white space inside the text, as in "cong ty.vn",
  // without relying on how the URI parser treats it.
  for (char c : trimmed) {
    if (g_ascii_isspace(c)) return false;
  }
  // The parse error is not asked for, as a null result is enough to reject the text.
  GUri* uri = g_uri_parse((scheme + "://" + trimmed).c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  const char* host = g_uri_get_host(uri);
  const bool ok = host && *host;
  g_uri_unref(uri);
  return ok;
}

// ---- SchemePicker

SchemePicker::SchemePicker(std::string scheme, std::function<void(const std::string&)> onChanged)
    : scheme_(std::move(scheme)), onChanged_(std::move(onChanged)) {
  get_style_context()->add_class("flat");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  lock_ = ui::makeIcon(ui::glyph::lockFilled, 15);
  text_ = ui::makeText("", 13, 500);
  row->pack_start(*lock_, false, false);
  row->pack_start(*text_, false, false);
  row->pack_start(*ui::makeIcon(ui::glyph::chevronDown, 14, "qv-fg-muted"), false, false);
  add(*row);
  row->show_all();
  refresh();
}

// Exactly "http" selects the unencrypted scheme; any other string, "HTTP" included, becomes
// "https".
void SchemePicker::setScheme(const std::string& scheme) {
  scheme_ = scheme == "http" ? "http" : "https";
  refresh();
}

// The scheme is stored before the callback runs, since the dialog's callback ignores its argument
// and reads scheme() again. The callback also runs when the current scheme is chosen anew. menu_
// is null until the first click, hence the check.
void SchemePicker::choose(const std::string& scheme) {
  setScheme(scheme);
  if (menu_) menu_->popdown();
  if (onChanged_) onChanged_(scheme_);
}

void SchemePicker::refresh() {
  const bool secure = scheme_ != "http";
  lock_->set_text(ui::iconText(secure ? ui::glyph::lockFilled : ui::glyph::lockOpen));
  colour(*lock_, secure ? kSecure : kInsecure);
  text_->set_text(scheme_ + "://");
  setAccessible(*this, scheme_ + "://", AccessibleRole::comboBox);
}

// The menu is created on the first click and refilled on every click, so the check mark follows a
// scheme set by setScheme in the meantime.
void SchemePicker::on_clicked() {
  if (!menu_) {
    menu_ = Gtk::make_managed<Gtk::Menu>();
    // GTK destroys an attached menu together with its widget, so the picker has no menu to clean
    // up.
    menu_->attach_to_widget(*this);
  }
  // get_children returns its own vector, so deleting the items does not disturb the loop.
  for (Gtk::Widget* child : menu_->get_children()) delete child;
  struct Entry {
    const char* scheme;
    std::string line;
  };
  for (const Entry& e : {Entry{"https", translateText("Mã hoá · khuyên dùng")}, Entry{"http", translateText("Không mã hoá")}}) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    auto* mark = ui::makeIcon(ui::glyph::check, 16, "qv-fg-accent");
    // The mark of the other entry is made transparent instead of left out, which keeps both titles
    // aligned.
    mark->set_opacity(scheme_ == e.scheme ? 1 : 0);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
    auto* title = ui::makeText(std::string(e.scheme) + "://", 13, 600);
    title->set_xalign(0);
    auto* line = ui::makeText(e.line, 11.5, 400, "qv-fg-muted");
    line->set_xalign(0);
    texts->pack_start(*title, false, false);
    texts->pack_start(*line, false, false);
    row->pack_start(*mark, false, false);
    row->pack_start(*texts, true, true);
    row->set_margin_top(4);
    row->set_margin_bottom(4);
    item->add(*row);
    setAccessible(*item, std::string(e.scheme) + "://", AccessibleRole::menuItem);
    // The handler outlives this loop's entries, so it holds its own copy of the scheme.
    item->signal_activate().connect([this, scheme = std::string(e.scheme)] { choose(scheme); });
    menu_->append(*item);
  }
  menu_->show_all();
  // Joins the menu's top left corner to the button's bottom left corner, so it hangs below with
  // left edges aligned.
  menu_->popup_at_widget(this, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

// ---- ServerAddressDialog

ServerAddressDialog::ServerAddressDialog(Gtk::Window* parent, const std::string& initial, Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  set_title(translateText("Máy chủ"));
  set_modal(true);
  set_resizable(false);
  set_default_size(420, -1);
  set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
  if (parent) set_transient_for(*parent);
  setAccessible(*this, translateText("Máy chủ"), AccessibleRole::dialog);

  const core::ServerAddressParts split = core::splitServerAddress(initial);

  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  root->set_border_width(22);
  root->set_size_request(420, -1);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  header->pack_start(*ui::makeIcon(ui::glyph::server, 26, "qv-fg-accent"), false, false);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* title = ui::makeText(translateText("Máy chủ"), 17, 700);
  title->set_xalign(0);
  auto* subtitle = ui::makeText(translateText("Địa chỉ hệ thống của công ty bạn"), 12.5, 400, "qv-fg-muted");
  subtitle->set_xalign(0);
  titles->pack_start(*title, false, false);
  titles->pack_start(*subtitle, false, false);
  header->pack_start(*titles, true, true);
  root->pack_start(*header, false, false);

  auto* fieldRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
  fieldRow->set_margin_top(18);
  // Runs only after a menu choice or a direct choose(): the picker's constructor and setScheme do
  // not call it. So picker_ is already assigned when refreshStatus reads it.
  picker_ = Gtk::make_managed<SchemePicker>(split.scheme, [this](const std::string&) {
    error_.reset();
    refreshStatus();
  });
  field_.set_text(split.address);
  field_.set_placeholder_text(kExampleDomain);
  field_.set_activates_default(false);
  field_.set_hexpand(true);
  field_.set_valign(Gtk::ALIGN_CENTER);
  setAccessible(field_, translateText("Máy chủ"), AccessibleRole::textEntry);
  // Connected after the initial set_text, because onFieldChanged leads to refreshStatus, which
  // needs status_ and statusIcon_, and those are created further down.
  field_.signal_changed().connect([this] { onFieldChanged(); });
  field_.signal_activate().connect([this] { submit(); });
  fieldRow->pack_start(*picker_, false, false);
  fieldRow->pack_start(field_, true, true);
  root->pack_start(*fieldRow, false, false);

  auto* statusRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  statusRow->set_margin_top(8);
  statusIcon_ = ui::makeIcon(ui::glyph::lockFilled, 14);
  status_ = ui::makeText("", 12, 500);
  status_->set_xalign(0);
  status_->set_line_wrap(true);
  statusRow->pack_start(*statusIcon_, false, false);
  statusRow->pack_start(*status_, true, true);
  root->pack_start(*statusRow, false, false);

  Gtk::Box* buttons =
      ui::buildDialogButtonRow(translateText("Dùng máy chủ này"), [this] { cancel(); }, [this] { submit(); }).row;
  buttons->set_margin_top(20);
  root->pack_start(*buttons, false, false);

  ui::compactButtonTheme(*root);
  add(*root);
  // Needs the picker, the field and both status widgets to exist; it gives the still empty status
  // line its first text.
  refreshStatus();
  root->show_all();
}

ServerAddressDialog::~ServerAddressDialog() {
  // A dialog destroyed without an answer (its parent went away) counts as cancelled.
  answerIfUnfinished();
}

void ServerAddressDialog::onFieldChanged() {
  // The set_text below emits changed again; without this guard the handler would re-enter itself
  // halfway through splitting a pasted URL.
  if (editing_) return;
  // Any edit withdraws the error, and the address is judged again only on submit.
  error_.reset();
  const std::string trimmed = core::trimmedText(field_.get_text());
  const std::string scheme = leadingScheme(trimmed);
  if (!scheme.empty()) {
    // A pasted URL fills both parts.
    picker_->setScheme(scheme);
    editing_ = true;
    field_.set_text(withoutScheme(trimmed));
    field_.set_position(-1);
    editing_ = false;
  }
  refreshStatus();
}

// error_ takes precedence over the scheme: while it is set, the line shows its text and the border
// turns to the danger colour. Otherwise both branches' widgets are set afresh, so nothing of an
// earlier error stays on the status line.
void ServerAddressDialog::refreshStatus() {
  const auto& palette = ui::AppPalette::of(field_);
  if (error_) {
    statusIcon_->set_text(ui::iconText(ui::glyph::warning));
    status_->set_text(*error_);
    colour(*statusIcon_, palette.danger);
    colour(*status_, palette.danger);
    ui::applyCss(field_, "* { border-color: " + palette.danger.css() + "; }");
    return;
  }
  ui::applyCss(field_, "* { border-color: " + palette.border.css() + "; } *:focus { border-color: " + palette.accent.css() + "; }");
  const bool secure = picker_->scheme() != "http";
  statusIcon_->set_text(ui::iconText(secure ? ui::glyph::lockFilled : ui::glyph::lockOpen));
  status_->set_text(secure ? translateText("Kết nối được mã hoá")
                           : translateText("Không mã hoá — chỉ nên dùng trong mạng nội bộ"));
  colour(*statusIcon_, secure ? kSecure : kInsecure);
  colour(*status_, secure ? kSecure : kInsecure);
}

void ServerAddressDialog::submit() {
  // Enter in the field and the confirm button both lead here, so a second call after the answer
  // must do nothing.
  if (finished()) return;
  const std::string text = field_.get_text();
  if (!isValidServerText(picker_->scheme(), text)) {
    // The dialog stays open with the text untouched; the message remains until the field or the
    // scheme changes.
    error_ = translateText("Tên miền chưa hợp lệ, ví dụ: ") + kExampleDomain;
    refreshStatus();
    return;
  }
  finish(serverUrlFromParts(picker_->scheme(), text));
}

// An empty optional is how done tells a cancel from a chosen URL.
void ServerAddressDialog::cancel() { finish(std::nullopt); }

ServerAddressDialog* showServerAddressDialog(Gtk::Widget& context, const std::string& initial,
                                             ServerAddressDialog::Done done) {
  // For a widget outside any window the toplevel is not a Gtk::Window, so parent is null and the
  // dialog opens without a transient parent.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  // The caller gets a pointer to watch, not to delete, and must drop it when done runs, as the
  // dialog is destroyed after that.
  auto* dialog = new ServerAddressDialog(parent, initial, std::move(done));
  dialog->show();
  return dialog;
}

}  // namespace qv::signin
