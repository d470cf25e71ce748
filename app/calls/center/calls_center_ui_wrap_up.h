// The wrap-up of a finished call: the header with its length, the next automatic call, the
// outcome chips, the call-back choices for "callback", the notes, "Bỏ qua" and "Lưu kết quả".
// What the agent chose and typed lives here while the call stays in its wrap-up.
#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/calls/center/calls_center_state.h"
#include "app/ui_kit/ui_kit_note_field.h"

namespace qv::calls {

class CallCenterController;

class WrapUpPanel : public Gtk::Box {
 public:
  WrapUpPanel(std::shared_ptr<CallCenterController> controller, const CallCenterCall& call);
  ~WrapUpPanel() override;

  // A new value of the call, the outcomes offered and the next automatic call's line (none
  // when the dialer calls nobody after this one).
  void update(const CallCenterCall& call, const Json& dispositions, std::optional<std::string> nextCallLine);

  const std::string& dispositionId() const { return dispositionId_; }
  bool saving() const { return saving_; }
  ui::NoteField& notes() { return notes_; }
  void save();

 private:
  void render();

  std::shared_ptr<CallCenterController> controller_;
  CallCenterCall call_;
  Json dispositions_ = Json::array();
  std::optional<std::string> nextCallLine_;
  std::string dispositionId_;
  std::optional<std::int64_t> callbackAt_;
  std::string callbackLabel_;
  bool saving_ = false;
  std::optional<std::string> errorText_;
  ui::NoteField notes_;
  Gtk::Box top_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box bottom_{Gtk::ORIENTATION_VERTICAL};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::calls
