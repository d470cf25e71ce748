// The dialog "Cài đặt gọi tự động": the automatic dialer's settings (AutoCallSettingsForm) and,
// for an AI caller, the AI call configuration (AiCallConfigSection); saving stores them and shows
// "Đã lưu cài đặt gọi tự động".
#pragma once

#include <gtkmm/textbuffer.h>
#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/calls/center/calls_center_dialer_settings.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ui {
class FormDialog;
}

namespace qv::calls {

// The dialog's values while it is open: the draft, and the goal's text as typed.
struct AutoCallFormValues {
  DialerSettingsDraft draft;
  Glib::RefPtr<Gtk::TextBuffer> goal;
  // The caller the option cards showed before the body was rebuilt.
  std::optional<std::string> callerShown;
};

// The label of an AI agent's role: "Tư vấn bán hàng", "Chăm sóc sau bán", "Nuôi lead", "Hỗ trợ",
// else "Đa năng".
std::string agentRoleLabel(const std::string& role);

// The form's body; rebuild redraws it after a value changed.
Gtk::Widget* buildAutoCallSettingsForm(Scope& scope, const std::shared_ptr<AutoCallFormValues>& values,
                                       const std::function<void()>& rebuild);

// The AI part of the form, from the server's dialer options.
class AiCallConfigSection : public View {
 public:
  AiCallConfigSection(std::shared_ptr<AutoCallFormValues> values, std::function<void()> rebuild);

 protected:
  Gtk::Widget* build() override;

 private:
  std::shared_ptr<AutoCallFormValues> values_;
  std::function<void()> rebuild_;
};

// Opens the dialog over context's window, seeded from the current settings.
ui::FormDialog* showDialerSettingsDialog(Gtk::Widget& context);

}  // namespace qv::calls
