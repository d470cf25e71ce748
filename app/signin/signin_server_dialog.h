// Choosing the server before signing in: the scheme picker and the server address dialog.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>

#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_dialogs.h"

namespace qv::signin {

// The company domain shown as the field's hint and in the invalid-domain text.
inline constexpr const char* kExampleDomain = "congty.vn";

// Trims, drops a leading "http://" or "https://" (any case) and every trailing "/", then
// normalises scheme + "://" + the rest.
std::string serverUrlFromParts(const std::string& scheme, const std::string& text);
// Non-empty after trimming, no white space, and scheme + "://" + text parses with a host.
bool isValidServerText(const std::string& scheme, const std::string& text);

// "https" or "http" behind a lock glyph, with a menu of both.
class SchemePicker : public Gtk::Button {
 public:
  SchemePicker(std::string scheme, std::function<void(const std::string&)> onChanged);
  const std::string& scheme() const { return scheme_; }
  // Shows a scheme without telling the owner.
  void setScheme(const std::string& scheme);
  // As choosing the menu entry of scheme.
  void choose(const std::string& scheme);
  Gtk::Menu* menu() const { return menu_; }

 protected:
  void on_clicked() override;

 private:
  void refresh();
  std::string scheme_;
  std::function<void(const std::string&)> onChanged_;
  Gtk::Label* lock_ = nullptr;
  Gtk::Label* text_ = nullptr;
  Gtk::Menu* menu_ = nullptr;
};

// Asks for the company's server address; done gets the normalised URL, or none when cancelled.
// done runs once, before the dialog is destroyed.
class ServerAddressDialog : public ui::AnswerDialog<std::optional<std::string>> {
 public:
  ServerAddressDialog(Gtk::Window* parent, const std::string& initial, Done done);
  ~ServerAddressDialog() override;

  // Closes with the URL when the address is valid, else shows the invalid-domain text.
  void submit();
  void cancel();

  Gtk::Entry& field() { return field_; }
  SchemePicker& picker() { return *picker_; }
  const std::string& scheme() const { return picker_->scheme(); }
  const std::optional<std::string>& error() const { return error_; }
  // The status line's text as shown.
  std::string statusText() const { return status_->get_text(); }

 private:
  void onFieldChanged();
  void refreshStatus();

  Gtk::Entry field_;
  SchemePicker* picker_ = nullptr;
  Gtk::Label* statusIcon_ = nullptr;
  Gtk::Label* status_ = nullptr;
  std::optional<std::string> error_;
  bool editing_ = false;
};

// Opens the dialog over widget's window.
ServerAddressDialog* showServerAddressDialog(Gtk::Widget& context, const std::string& initial,
                                             ServerAddressDialog::Done done);

}  // namespace qv::signin
