// The tile of one attachment of an open mail: glyph, name and size, and the menu "Mở", "Tải về
// máy", "Lưu vào Tài liệu…" (a spinner in its place while one of them runs).
#pragma once

#include <gtkmm/box.h>

#include <string>

#include "platform/json/platform_json.h"

namespace Gtk {
class Button;
}

namespace qv::documents {

class MailAttachmentChip : public Gtk::Box {
 public:
  MailAttachmentChip(Json attachment, std::string accountId, std::string messageId);
  const Json& attachment() const { return attachment_; }
  const std::string& accountId() const { return accountId_; }
  const std::string& messageId() const { return messageId_; }
  bool busy() const { return busy_; }
  void setBusy(bool busy);
  // The menu button; nullptr while busy.
  Gtk::Button* menuButton() { return busy_ ? nullptr : menu_; }

 private:
  void rebuildEnd();

  Json attachment_;
  std::string accountId_;
  std::string messageId_;
  bool busy_ = false;
  Gtk::Box* end_ = nullptr;
  Gtk::Button* menu_ = nullptr;
};

}  // namespace qv::documents
