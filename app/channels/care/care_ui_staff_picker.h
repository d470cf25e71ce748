// The dialog through which a ticket is assigned: staff found by name or phone (asked once when it
// opens, then 300 ms after each change of the search), "Bỏ phân công" and "Huỷ".
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/channels/care/care_ticket_detail.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_timer.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Box;
}

namespace qv::ui {
class SearchBox;
}

namespace qv::care {

// Answers the chosen person, {"id": ""} for "Bỏ phân công", none for "Huỷ" and dismissal.
class CareStaffPicker : public ui::AnswerDialog<std::optional<Json>> {
 public:
  static constexpr std::int64_t kSearchPauseMs = 300;
  CareStaffPicker(Gtk::Window* parent, Scope& scope, Done done);
  ~CareStaffPicker() override;
  ui::SearchBox& search() { return *search_; }

 private:
  void showPeople();

  std::unique_ptr<CareStaffSearch> staff_;
  ui::SearchBox* search_ = nullptr;
  Gtk::Box* area_ = nullptr;
  Timer pause_;
};

// Opens the picker over context's window, searching through scope.
void showCareStaffPicker(Gtk::Widget& context, Scope& scope, std::function<void(std::optional<Json>)> done);

}  // namespace qv::care
