#include "app/signin/signin_login_form.h"

#include <gtkmm/overlay.h>
#include <gtkmm/spinner.h>

#include <utility>

#include "app/core/core_text_trim.h"
#include "app/signin/signin_widgets.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::signin {
namespace {

using ui::translateText;

constexpr int kErrorResizeMs = 220;
constexpr int kBusyFadeMs = 200;

// The password field with its visibility button over the field's end. Tab goes to the field
// first, then the button (by geometry alone the centred button could come first).
class FieldWithEndButton : public Gtk::Overlay {
 public:
  FieldWithEndButton(Gtk::Entry& field, Gtk::Button& button) : field_(field), button_(button) {
    add(field_);
    add_overlay(button_);
  }

 protected:
  bool on_focus(Gtk::DirectionType direction) override {
    const bool forward = direction == Gtk::DIR_TAB_FORWARD || direction == Gtk::DIR_DOWN || direction == Gtk::DIR_RIGHT;
    Gtk::Widget* order[] = {forward ? static_cast<Gtk::Widget*>(&field_) : &button_,
                            forward ? static_cast<Gtk::Widget*>(&button_) : &field_};
    Gtk::Widget* inside = get_focus_child();
    bool past = inside == nullptr;  // entering from outside: start with the first
    for (Gtk::Widget* child : order) {
      if (!past && child != inside) continue;
      past = true;
      if (child->child_focus(direction)) return true;
    }
    return false;
  }

 private:
  Gtk::Entry& field_;
  Gtk::Button& button_;
};

}  // namespace

PasswordForm::PasswordForm(std::function<void()> submit) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  auto* loginCaption = makeFieldCaption(translateText("Email hoặc số điện thoại"));
  loginCaption->set_margin_bottom(6);
  pack_start(*loginCaption, false, false);
  loginEntry_.set_placeholder_text("ten.ban@congty.vn");
  loginEntry_.set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
  setAccessible(loginEntry_, translateText("Email hoặc số điện thoại"), AccessibleRole::textEntry);
  loginEntry_.signal_activate().connect([this] { passwordEntry_.grab_focus(); });
  pack_start(loginEntry_, false, false);

  auto* passwordCaption = makeFieldCaption(translateText("Mật khẩu"));
  passwordCaption->set_margin_top(12);
  passwordCaption->set_margin_bottom(6);
  pack_start(*passwordCaption, false, false);
  passwordEntry_.set_placeholder_text("••••••••");
  passwordEntry_.set_visibility(false);
  passwordEntry_.set_invisible_char(U'•');
  passwordEntry_.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
  setAccessible(passwordEntry_, translateText("Mật khẩu"), AccessibleRole::passwordText);
  passwordEntry_.signal_activate().connect(submit);
  // Room for the visibility button over the entry's end.
  ui::applyCss(passwordEntry_, "* { padding-right: 40px; }");
  visibilityButton_ = Gtk::make_managed<Gtk::Button>();
  visibilityButton_->get_style_context()->add_class("qv-icon-button");
  visibilityButton_->set_halign(Gtk::ALIGN_END);
  visibilityButton_->set_valign(Gtk::ALIGN_CENTER);
  visibilityButton_->set_margin_end(6);
  // Reached with Tab like every control; a click leaves the focus in the password field.
  visibilityButton_->set_focus_on_click(false);
  visibilityIcon_ = ui::makeIcon(ui::glyph::eye, 18, "qv-fg-muted");
  visibilityButton_->add(*visibilityIcon_);
  visibilityButton_->signal_clicked().connect([this] {
    obscured_ = !obscured_;
    passwordEntry_.set_visibility(!obscured_);
    refreshVisibility();
  });
  pack_start(*Gtk::make_managed<FieldWithEndButton>(passwordEntry_, *visibilityButton_), false, false);

  errorRevealer_ = Gtk::make_managed<Gtk::Revealer>();
  errorRevealer_->set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_DOWN);
  errorRevealer_->set_transition_duration(kErrorResizeMs);
  pack_start(*errorRevealer_, false, false);

  submitButton_ = Gtk::make_managed<Gtk::Button>();
  submitButton_->get_style_context()->add_class("suggested-action");
  submitButton_->set_size_request(-1, 46);
  submitButton_->set_margin_top(16);
  setAccessible(*submitButton_, translateText("Đăng nhập"), AccessibleRole::pushButton);
  submitFace_ = Gtk::make_managed<Gtk::Stack>();
  submitFace_->set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  submitFace_->set_transition_duration(kBusyFadeMs);
  auto* face = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  face->set_halign(Gtk::ALIGN_CENTER);
  face->pack_start(*ui::makeText(translateText("Đăng nhập"), 14.5, 600), false, false);
  face->pack_start(*ui::makeIcon(ui::glyph::arrowRight, 18), false, false);
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(18, 18);
  spinner->set_halign(Gtk::ALIGN_CENTER);
  spinner->override_color(ui::status::white.rgba());
  // It spins only while its face is shown: a started spinner on the hidden face still animates
  // its style, and so makes the window lay out its styles again on every frame.
  spinner->signal_map().connect([spinner] { spinner->start(); });
  spinner->signal_unmap().connect([spinner] { spinner->stop(); });
  submitFace_->add(*face, "label");
  submitFace_->add(*spinner, "spinner");
  submitButton_->add(*submitFace_);
  submitButton_->signal_clicked().connect(std::move(submit));
  pack_start(*submitButton_, false, false);
  refreshVisibility();
}

std::string PasswordForm::login() const { return core::trimmedText(loginEntry_.get_text()); }

std::string PasswordForm::password() const { return passwordEntry_.get_text(); }

void PasswordForm::showError(const std::optional<std::string>& error) {
  destroyChildren(*errorRevealer_);
  if (error) {
    // The shared red notice is drawn for light pages; on the dark card its colours trade places:
    // the pale red writes, a veil of the deep red fills.
    auto* notice = ui::isDarkAt(*this)
                       ? Gtk::make_managed<ui::NoticeBox>(ui::glyph::warning, *error, ui::notice::redFill,
                                                          ui::notice::redText.withOpacity(0.28))
                       : ui::buildErrorNotice(*error);
    notice->set_margin_top(12);
    errorRevealer_->add(*notice);
    notice->show_all();
  }
  errorRevealer_->set_reveal_child(error.has_value());
}

void PasswordForm::showBusy(bool busy) {
  loginEntry_.set_sensitive(!busy);
  passwordEntry_.set_sensitive(!busy);
  submitButton_->set_sensitive(!busy);
  submitFace_->set_visible_child(busy ? "spinner" : "label");
}

void PasswordForm::refreshVisibility() {
  visibilityIcon_->set_text(ui::iconText(obscured_ ? ui::glyph::eye : ui::glyph::eyeOff));
  const std::string tip = obscured_ ? translateText("Hiện mật khẩu") : translateText("Ẩn mật khẩu");
  visibilityButton_->set_tooltip_text(tip);
  setAccessible(*visibilityButton_, tip, AccessibleRole::toggleButton);
}

}  // namespace qv::signin
