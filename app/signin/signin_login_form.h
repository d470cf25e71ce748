// The password half of the login card: the login and password fields (with the button that
// shows or hides the password), the red notice of the last failure and the submit button,
// which turns into a spinner while a sign-in runs.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/revealer.h>
#include <gtkmm/stack.h>

#include <functional>
#include <optional>
#include <string>

namespace qv::signin {

class PasswordForm : public Gtk::Box {
 public:
  // submit runs on the button and on Enter in the password field.
  explicit PasswordForm(std::function<void()> submit);

  // The login as typed, without surrounding blanks, and the password as typed.
  std::string login() const;
  std::string password() const;

  void showError(const std::optional<std::string>& error);
  // Fields and button are disabled and the button spins while busy.
  void showBusy(bool busy);

  bool obscured() const { return obscured_; }
  Gtk::Entry& loginEntry() { return loginEntry_; }
  Gtk::Entry& passwordEntry() { return passwordEntry_; }
  Gtk::Button& submitButton() { return *submitButton_; }

 private:
  void refreshVisibility();

  bool obscured_ = true;
  Gtk::Entry loginEntry_;
  Gtk::Entry passwordEntry_;
  Gtk::Button* visibilityButton_ = nullptr;
  Gtk::Label* visibilityIcon_ = nullptr;
  Gtk::Revealer* errorRevealer_ = nullptr;
  Gtk::Button* submitButton_ = nullptr;
  Gtk::Stack* submitFace_ = nullptr;
};

}  // namespace qv::signin
