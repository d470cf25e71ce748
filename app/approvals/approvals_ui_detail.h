// The detail of one approval item: its header from the list item, the summary figures, sections
// and attachments the server composes (or sections built from the item while none is stored),
// the copy as plain text, and the same decisions as the card. It closes with "approve",
// "reject" or "cancel", or with nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Box;
}

namespace qv {
class Scope;
}

namespace qv::approvals {

class ApprovalDetailDialog : public ui::AnswerDialog<std::optional<std::string>> {
 public:
  ApprovalDetailDialog(Gtk::Window* parent, Scope& scope, Json item, Done done);
  ~ApprovalDetailDialog() override;

  void loadApprovalDetail();
  bool loading() const { return loading_; }
  const std::optional<Json>& detail() const { return detail_; }
  const std::optional<std::string>& loadError() const { return loadError_; }
  // The summary rows and sections on show, as the copy takes them.
  std::vector<Json> shownSummary() const;
  std::vector<Json> shownSections() const;
  void copyContent();

 private:
  void rebuild();

  Scope* scope_;
  Json item_;
  std::optional<Json> detail_;
  std::optional<std::string> loadError_;
  bool loading_ = true;
  Gtk::Box* root_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

void showApprovalDetail(Gtk::Widget& context, Scope& scope, const Json& item,
                        std::function<void(std::optional<std::string>)> done);

}  // namespace qv::approvals
