// "AI dự phòng khi máy tắt": which server connection answers while a machine is off; the system's
// default AI is the empty id.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

class MachineFallbackDialog : public ui::AnswerDialog<std::optional<std::string>> {
 public:
  MachineFallbackDialog(Gtk::Window* parent, const std::vector<Json>& providers, const std::string& current, Done done);
  ~MachineFallbackDialog() override;
};

void showMachineFallbackDialog(Gtk::Widget& widget, const std::vector<Json>& providers, const std::string& current,
                               std::function<void(std::optional<std::string>)> done);

}  // namespace qv::ai
