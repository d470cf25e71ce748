// The warehouse's dialog of one export slip: its lines with their batches, the confirmation of
// the batches line by line or all at once, and the slip's own confirmation or cancellation.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/server/server_outcome.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv {
class VirtualList;
}

namespace qv::sales {

class ExportSlipLineCard;

// A slip state's pill colour in a list row or in the dialog; unknown codes take pending's.
ui::AppColor slipStateColour(const Json& slip, bool inDialog);
// Whether the open account may confirm and cancel slips ("confirm_warehouse" of the summary).
bool canConfirmWarehouse(Scope& scope);

// What the dialog shows of a slip besides the row it was opened with.
struct ExportSlipView {
  std::optional<Json> slip;
  std::optional<std::string> error;
  bool busy = false;
  std::set<std::string> pickingLines;
};

class ExportSlipDialog : public ui::AnswerDialog<bool> {
 public:
  // Loads the slip at once. context is the view that opened it: the success of an action is told
  // there once the dialog is gone.
  ExportSlipDialog(Gtk::Window* parent, Gtk::Widget& context, Scope& scope, Json row, Done done);
  ~ExportSlipDialog() override;

  // "export_slip" again; the shown slip is the answer. then runs once the answer is taken, while
  // the dialog is open, and what it changes is drawn with the answer.
  void load(std::function<void()> then = {});
  std::string orderId() const;
  // The loaded slip, else the row.
  const Json& shownSlip() const;
  const ExportSlipView& view() const { return view_; }
  // Sends the action for the slip; success closes the dialog and tells successText.
  void runExportSlipAction(const std::string& action, const std::string& successText);
  // Confirms what the server plans for the line; done(true) when the server took it.
  void confirmPlannedLots(const Json& line, std::function<void(bool)> done);
  // Every unpicked line one after the other, then one reload.
  void confirmAllLots();
  void openLotPicker(const Json& line);

 private:
  // Everything, or the header, banner, error line and buttons alone (busy changes), or the lines.
  void redraw();
  void redrawChrome();
  // Only the busy state changed: the buttons take it in place.
  void showBusy();
  void redrawLines();
  void redrawLine(const std::string& id);
  ExportSlipLineCard* buildLineCard(const Json& line, int position);
  int estimatedLineHeight(std::size_t index) const;
  Gtk::Widget* buildHeader();
  Gtk::Widget* buildButtons();

  Scope* scope_;
  WidgetGuard context_;
  Gtk::Widget* contextWidget_;
  Json row_;
  ExportSlipView view_;
  int linesHeight_ = 0;
  Gtk::Widget* barHost_ = nullptr;
  Gtk::Box* header_ = nullptr;
  Gtk::Box* banner_ = nullptr;
  Gtk::Box* lines_ = nullptr;
  // The lines the list shows, and where each line id stands among them.
  std::vector<const Json*> shownLines_;
  bool shownPending_ = false;
  std::map<std::string, std::size_t> lineIndex_;
  VirtualList* lineList_ = nullptr;
  Gtk::ScrolledWindow* lineScroller_ = nullptr;
  Gtk::Label* errorLine_ = nullptr;
  Gtk::Box* buttons_ = nullptr;
  // How each button the chrome drew shows a busy change.
  std::vector<std::function<void(bool busy)>> busyParts_;
};

// Opens the dialog for a row over context's window; closed runs once it is gone, however it went.
void showExportSlipDialog(Gtk::Widget& context, Scope& scope, const Json& row, std::function<void()> closed);

}  // namespace qv::sales
