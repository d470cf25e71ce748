// The decision dialogs: the approve confirmation, and the reason of a rejection or cancellation
// that, for a rejection the server marks with kpi_on_reject, can also record KPI violations of
// the people who did the work.
#pragma once

#include <gtkmm/entry.h>
#include <gtkmm/textview.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Box;
class Button;
}  // namespace Gtk

namespace qv {
class Scope;
}

namespace qv::approvals {

// Answers true for "Xác nhận duyệt", false for "Thôi", none when closed otherwise.
class ApproveConfirmDialog : public ui::AnswerDialog<std::optional<bool>> {
 public:
  ApproveConfirmDialog(Gtk::Window* parent, const Json& item, const std::string& amountText, Done done);
  ~ApproveConfirmDialog() override { answerIfUnfinished(); }
  Gtk::Widget& confirmButton() { return *confirm_; }

 private:
  Gtk::Widget* confirm_ = nullptr;
};

struct ApprovalReasonResult {
  std::string reason;  // trimmed, never empty
  Json kpiViolations = Json::array();
};

class ApprovalReasonDialog : public ui::AnswerDialog<std::optional<ApprovalReasonResult>> {
 public:
  ApprovalReasonDialog(Gtk::Window* parent, Scope& scope, const Json& item, bool isCancel,
                       const std::string& amountText, Done done);
  ~ApprovalReasonDialog() override;

  bool kpiOnReject() const;
  bool kpiShown() const;
  void loadKpiContext();
  void loadKpiItems();
  // The checked items as they would be sent.
  Json collectKpiViolations() const;
  std::vector<Json> kpiItemsOf(const std::string& personId) const;
  // The footer note while the KPI section shows.
  std::string footerNote() const;
  void submit();
  void setReason(const std::string& text);
  void tapQuickReason(const std::string& chip);
  void toggleKpi(const std::string& kpiId, const std::string& personId, bool checked);
  void togglePerson(const std::string& personId);
  void choosePeriod(const std::string& periodId);
  Gtk::Entry* pointsField(const std::string& kpiId);
  bool confirmEnabled() const;
  int shownWidth() const { return width_; }

 private:
  void refresh();
  void rebuild();
  Gtk::Widget* buildKpiSection();
  Gtk::Widget* buildPersonBlock(const std::string& personId);
  Gtk::Widget* buildKpiRow(const Json& item, const std::string& personId);
  std::string personName(const std::string& personId) const;
  std::string keyOf(const std::string& personId) const;

  Scope* scope_;
  Json item_;
  bool isCancel_;
  std::string amountText_;
  Gtk::TextView reasonField_;
  bool kpiContextLoading_ = false;
  std::optional<Json> kpiContext_;
  std::optional<std::string> selectedPeriodId_;
  std::vector<std::string> selectedPersonIds_;
  std::map<std::string, Json> kpiAnswers_;
  std::set<std::string> kpiLoadingKeys_;
  std::map<std::string, std::string> kpiErrors_;
  std::map<std::string, std::unique_ptr<Gtk::Entry>> pointsFields_;
  std::vector<std::pair<std::string, std::string>> checkedKpis_;  // kpi id, person id, in checking order
  std::set<std::string> shownChecked_;  // the rows checked in the last build, so a row eases from its old look
  Gtk::Box* body_ = nullptr;
  Gtk::Widget* confirm_ = nullptr;
  Gtk::Box* root_ = nullptr;
  int width_ = 520;
  bool refreshPending_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Opens the dialogs over context's window.
void showApproveConfirm(Gtk::Widget& context, const Json& item, const std::string& amountText,
                        std::function<void(std::optional<bool>)> done);
void showReasonDialog(Gtk::Widget& context, Scope& scope, const Json& item, bool isCancel, const std::string& amountText,
                      std::function<void(std::optional<ApprovalReasonResult>)> done);

}  // namespace qv::approvals
