// One approval item in the inbox: type, code and status, title, meta chips, a content block with
// the description and the detail grid, attachments, and the decision buttons the server allows.
// The card runs at most one decision at a time; every button waits while one runs.
#pragma once

#include <gtkmm/box.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::approvals {

// Columns of the detail grid for a width: 5 from 720 px, 3 from 460 px, else 2.
int detailGridColumns(int width);
// Columns of the detail dialog's summary tiles: the row count within 1 .. 4 from 640 px, else 2.
int summaryGridColumns(int width, int rows);
inline constexpr std::size_t kCardDetailRows = 10;
inline constexpr std::size_t kCardAttachments = 6;

class ApprovalItemCard : public View {
 public:
  explicit ApprovalItemCard(Json item);
  ~ApprovalItemCard() override;

  const Json& item() const { return item_; }
  const std::optional<std::string>& busyAction() const { return busyAction_; }
  void setBusy(std::optional<std::string> action);
  // A token that expires with the card: decisions report only to a card that still exists.
  std::weak_ptr<bool> life() const { return alive_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Json item_;
  std::optional<std::string> busyAction_;
  int builtBusy_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::approvals
