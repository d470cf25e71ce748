// The dialog that chooses a job type's (or a machine's) model and, for claude, its thinking
// level: the offered models as option rows, a field for a model typed by name, the level chips.
#pragma once

#include <gtkmm/entry.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ai/platform/store/store_job_types.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
}

namespace qv::ui {
class FilterToggleChip;
class PaintedBox;
}  // namespace qv::ui

namespace qv::ai {

// (model, thinking level); none when cancelled.
using CliModelAnswer = std::optional<std::pair<std::string, std::string>>;

class CliModelDialog : public ui::AnswerDialog<CliModelAnswer> {
 public:
  CliModelDialog(Gtk::Window* parent, const Json& record, const std::string& confirmLabel, const std::string& title,
                 Done done);
  ~CliModelDialog() override;
  Gtk::Entry& typedField() { return typedField_; }

 private:
  Gtk::Widget* buildOptionRow(int index, const std::string& label, const std::string& hint, Gtk::Widget* extra);
  void chooseModel(int index);
  void chooseTyped();
  void refresh();
  bool rowSelected(int index) const;

  std::vector<CliModelChoice> choices_;
  std::vector<std::string> levels_;
  CliModelDialogStart state_;
  bool offersLevel_ = false;
  Gtk::Entry typedField_;
  std::vector<Gtk::Label*> radios_;
  std::vector<ui::PaintedBox*> rows_;
  std::vector<std::pair<std::string, ui::FilterToggleChip*>> levelChips_;
};

// Opens the dialog over widget's window; done gets the answer.
void showCliModelDialog(Gtk::Widget& widget, const Json& record, const std::string& confirmLabel,
                        const std::string& title, std::function<void(CliModelAnswer)> done);

}  // namespace qv::ai
