#include "app/security/security_pin_setup_dialog.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/drawingarea.h>

#include <cmath>

#include "app/security/security_pin_rules.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::security {
namespace {

using ui::translateText;

constexpr double kSetupKeySize = 52;
constexpr std::int64_t kProgressMs = 200;
// The shake shows before the dots turn back to the accent colour.
constexpr std::int64_t kSetupErrorMs = 400;

}  // namespace

PinSetupDialog::PinSetupDialog(Gtk::Window* parent, std::shared_ptr<core::AppState> appState,
                               core::StoredSession session, bool turnOff, std::function<void(bool)> done)
    : AnswerDialog(std::move(done), false),
      appState_(std::move(appState)),
      session_(std::move(session)),
      turnOff_(turnOff),
      hadPin_(appState_->hasPin(session_)),
      progressValue_(*this, [this] {
        if (progress_) progress_->queue_draw();
      }),
      errorOff_(*this) {
  ui::prepareModalWindow(*this, parent);
  set_default_size(400, -1);

  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  root->set_size_request(400, -1);
  root->set_margin_start(22);
  root->set_margin_end(16);
  root->set_margin_top(18);
  root->set_margin_bottom(20);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* lock = ui::makeIcon(ui::glyph::lock, 22, "qv-fg-accent");
  lock->set_valign(Gtk::ALIGN_START);
  header->pack_start(*lock, false, false);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  title_ = ui::makeText("", 16, 600, "qv-fg-text");
  title_->set_xalign(0);
  setAccessibleRole(*title_, AccessibleRole::heading);
  stepLabel_ = ui::makeText("", 12, 400, "qv-fg-muted");
  stepLabel_->set_xalign(0);
  titles->pack_start(*title_, false, false);
  titles->pack_start(*stepLabel_, false, false);
  header->pack_start(*titles, true, true);
  auto* close = Gtk::make_managed<Gtk::Button>();
  close->add(*ui::makeIcon(ui::glyph::close, 18, "qv-fg-muted"));
  close->get_style_context()->add_class("flat");
  close->get_style_context()->add_class("qv-icon-button");
  close->set_valign(Gtk::ALIGN_START);
  close->set_can_focus(false);
  setAccessible(*close, translateText("Đóng"), AccessibleRole::pushButton);
  close->signal_clicked().connect([this] { finish(false); });
  header->pack_end(*close, false, false);
  root->pack_start(*header, false, false);

  auto* progress = Gtk::make_managed<Gtk::DrawingArea>();
  progress_ = progress;
  progress->set_size_request(-1, 4);
  progress->set_margin_top(14);
  progress->set_margin_end(6);
  progress->signal_draw().connect([this, progress](const Cairo::RefPtr<Cairo::Context>& cr) {
    const ui::AppPalette& palette = ui::AppPalette::of(*progress);
    const int n = stepCount();
    const double gap = 6;
    const double w = (progress->get_allocated_width() - gap * (n - 1)) / n;
    const double h = progress->get_allocated_height();
    for (int i = 0; i < n; ++i) {
      const double x = i * (w + gap);
      ui::roundedRect(cr, x, 0, w, h, h / 2);
      ui::setSource(cr, palette.softFill.mix(palette.border, 0.5));
      cr->fill();
      const double fill = std::clamp(progressValue_.value() - i, 0.0, 1.0);
      if (fill > 0) {
        ui::roundedRect(cr, x, 0, w * fill, h, h / 2);
        ui::setSource(cr, palette.accent);
        cr->fill();
      }
    }
    return true;
  });
  root->pack_start(*progress, false, false);

  explanation_ = ui::makeText("", 13, 400, "qv-fg-muted");
  explanation_->set_xalign(0);
  explanation_->set_line_wrap(true);
  explanation_->set_max_width_chars(46);
  explanation_->set_margin_top(14);
  explanation_->set_margin_bottom(16);
  explanation_->set_margin_end(6);
  root->pack_start(*explanation_, false, false);

  content_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  root->pack_start(*content_, false, false);
  messageLabel_ = ui::makeText("", 12.5, 500, "qv-fg-danger");
  messageLabel_->set_margin_top(10);
  messageLabel_->set_size_request(-1, 20);
  messageLabel_->set_line_wrap(true);
  messageLabel_->set_justify(Gtk::JUSTIFY_CENTER);
  setAccessibleRole(*messageLabel_, AccessibleRole::statusBar);
  root->pack_start(*messageLabel_, false, false);
  add(*root);

  step_ = hadPin_ ? PinSetupStep::current : PinSetupStep::length;
  progressValue_.set(stepNumber());
  rebuild();
}

int PinSetupDialog::stepCount() const {
  if (turnOff_) return 1;
  return hadPin_ ? 4 : 3;
}

int PinSetupDialog::stepNumber() const {
  const int shift = hadPin_ ? 0 : 1;
  switch (step_) {
    case PinSetupStep::current:
      return 1;
    case PinSetupStep::length:
      return 2 - shift;
    case PinSetupStep::create:
      return 3 - shift;
    case PinSetupStep::confirm:
      return 4 - shift;
  }
  return 1;
}

void PinSetupDialog::show(PinSetupStep step) {
  step_ = step;
  progressValue_.animateTo(stepNumber(), kProgressMs, ui::Curve::easeOut());
  rebuild();
}

void PinSetupDialog::rebuild() {
  std::string title;
  std::string explanation;
  switch (step_) {
    case PinSetupStep::current:
      title = turnOff_ ? translateText("Tắt mã PIN") : translateText("Đổi mã PIN");
      explanation = translateText("Nhập mã PIN hiện tại để tiếp tục.");
      break;
    case PinSetupStep::length:
      title = translateText("Đặt mã PIN");
      explanation = translateText(
          "Chọn độ dài. Mã PIN chỉ dùng trên máy này để mở tài khoản — không thay mật khẩu.");
      break;
    case PinSetupStep::create:
      title = translateText("Nhập mã PIN mới");
      explanation = translateText("Tránh dãy số dễ đoán như 123456, 111111, ngày sinh.");
      break;
    case PinSetupStep::confirm:
      title = translateText("Nhập lại mã PIN");
      explanation = translateText("Nhập lại đúng {len} số vừa chọn để xác nhận.", {{"len", std::to_string(length_)}});
      break;
  }
  title_->set_text(title);
  setAccessible(*this, title, AccessibleRole::dialog);
  const int n = stepCount();
  stepLabel_->set_text(n == 1 ? translateText("Xác nhận")
                              : "Bước " + std::to_string(stepNumber()) + " / " + std::to_string(n));
  progress_->set_visible(n >= 2);
  progress_->set_no_show_all(n < 2);
  explanation_->set_text(explanation);
  messageLabel_->set_text(message_.value_or(""));

  // A new, empty keypad (or the length cards) for every step and length.
  keypad_ = nullptr;
  destroyChildren(*content_);
  if (step_ == PinSetupStep::length) {
    content_->pack_start(*buildLengthCards(), false, false);
  } else {
    const int length = step_ == PinSetupStep::current ? appState_->pinLength(session_) : length_;
    keypad_ = Gtk::make_managed<PinKeypad>(length, [this](const std::string& pin) { completed(pin); }, kSetupKeySize);
    content_->pack_start(*keypad_, false, false);
  }
  content_->show_all();
  if (keypad_ && get_mapped()) keypad_->grab_focus();
}

Gtk::Widget* PinSetupDialog::buildLengthCards() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column->set_margin_end(6);
  struct Option {
    int n;
    std::string hint;
    bool recommended;
  };
  const Option options[] = {{4, translateText("Nhanh, dễ nhớ"), false}, {6, translateText("An toàn hơn"), true}};
  for (const Option& option : options) {
    const std::string label = translateText("{n} số", {{"n", std::to_string(option.n)}});
    const int n = option.n;
    auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::radioButton, [this, n] { chooseLength(n); });
    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    card->get_style_context()->add_class("qv-option-card");
    if (n == length_) card->get_style_context()->add_class("qv-selected");
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    top->pack_start(*ui::makeText(label, 14, 600, "qv-fg-text"), false, false);
    if (option.recommended) {
      auto* badge = ui::makeText("Khuyên dùng", 10.5, 600, "qv-fg-accent");
      badge->get_style_context()->add_class("qv-tab-badge");
      top->pack_start(*badge, false, false);
    }
    texts->pack_start(*top, false, false);
    auto* hint = ui::makeText(option.hint, 12, 400, "qv-fg-muted");
    hint->set_xalign(0);
    texts->pack_start(*hint, false, false);
    auto* dots = Gtk::make_managed<Gtk::DrawingArea>();
    dots->set_size_request(n * 12, 10);
    dots->set_halign(Gtk::ALIGN_START);
    dots->signal_draw().connect([dots, n](const Cairo::RefPtr<Cairo::Context>& cr) {
      ui::setSource(cr, ui::AppPalette::of(*dots).accent);
      for (int i = 0; i < n; ++i) {
        cr->arc(4 + i * 12, 5, 3.5, 0, 2 * M_PI);
        cr->fill();
      }
      return true;
    });
    texts->pack_start(*dots, false, false);
    card->pack_start(*texts, true, true);
    const bool marked = n == length_;
    auto* radio = Gtk::make_managed<Gtk::DrawingArea>();
    radio->set_size_request(20, 20);
    radio->set_valign(Gtk::ALIGN_CENTER);
    radio->signal_draw().connect([radio, marked](const Cairo::RefPtr<Cairo::Context>& cr) {
      const ui::AppPalette& palette = ui::AppPalette::of(*radio);
      cr->arc(10, 10, 8, 0, 2 * M_PI);
      ui::setSource(cr, marked ? palette.accent : palette.border);
      cr->set_line_width(2);
      cr->stroke();
      if (marked) {
        cr->arc(10, 10, 4.5, 0, 2 * M_PI);
        cr->fill();
      }
      return true;
    });
    card->pack_end(*radio, false, false);
    region->add(*card);
    column->pack_start(*region, false, false);
  }
  Gtk::Box* buttons =
      ui::buildDialogButtonRow(translateText("Tiếp tục"), [this] { finish(false); }, [this] { continueToCreate(); }).row;
  buttons->set_margin_top(10);
  column->pack_start(*buttons, false, false);
  return column;
}

void PinSetupDialog::chooseLength(int length) {
  if (step_ != PinSetupStep::length || length == length_) return;
  length_ = length;
  // Rebuilt on the next turn: the tapped card is still handling its click.
  Glib::signal_idle().connect_once(whileAlive(*this, [this] { rebuild(); }));
}

void PinSetupDialog::continueToCreate() {
  if (step_ != PinSetupStep::length) return;
  message_.reset();
  Glib::signal_idle().connect_once(whileAlive(*this, [this] { show(PinSetupStep::create); }));
}

void PinSetupDialog::completed(const std::string& pin) {
  switch (step_) {
    case PinSetupStep::current:
      appState_->verifyPin(session_, pin, whileAlive(*this, [this](bool ok, const std::string&) {
        if (finished()) return;
        if (!ok) {
          const auto wait = appState_->pinLockRemaining(session_);
          showError(wait ? setupWaitText(*wait) : translateText("Mã PIN hiện tại không đúng."));
          return;
        }
        if (turnOff_) {
          appState_->removePin(session_, whileAlive(*this, [this](const std::string&) { finish(true); }));
          return;
        }
        message_.reset();
        show(PinSetupStep::length);
      }));
      return;
    case PinSetupStep::create:
      if (isWeakPin(pin)) {
        showError(translateText("Mã quá dễ đoán (lặp / dãy số). Chọn mã khác."));
        return;
      }
      first_ = pin;
      message_.reset();
      show(PinSetupStep::confirm);
      return;
    case PinSetupStep::confirm:
      if (pin != first_) {
        first_.clear();
        show(PinSetupStep::create);
        showError(translateText("Hai lần nhập không khớp — nhập lại mã mới."));
        return;
      }
      appState_->setPin(session_, pin, whileAlive(*this, [this](const std::string&) { finish(true); }));
      return;
    case PinSetupStep::length:
      return;
  }
}

void PinSetupDialog::showError(const std::string& text) {
  message_ = text;
  messageLabel_->set_text(text);
  if (keypad_) {
    keypad_->clear();
    keypad_->setError(true);
  }
  errorOff_.start(kSetupErrorMs, [this] {
    if (keypad_) keypad_->setError(false);
  });
}

PinSetupDialog* showPinSetupDialog(Gtk::Widget& parent, std::shared_ptr<core::AppState> appState,
                                   const core::StoredSession& session, bool turnOff, std::function<void(bool)> done) {
  auto* toplevel = dynamic_cast<Gtk::Window*>(parent.get_toplevel());
  auto* dialog = new PinSetupDialog(toplevel, std::move(appState), session, turnOff, std::move(done));
  dialog->show_all();
  return dialog;
}

}  // namespace qv::security
