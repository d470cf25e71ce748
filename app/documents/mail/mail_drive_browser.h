// The Google Drive browser of one connected account: the five views, the path inside "my", the
// search (sent on Enter), folders and files as a grid or a list, upload by button or drop (only
// in "my"), a new folder, and each item's menu.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/documents/mail/mail_connect.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_file_drop_target.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Button;
}

namespace qv::documents {

class DriveBrowser : public View {
 public:
  DriveBrowser(Json account, std::vector<AccountPair> pairs, std::function<void()> onConnect);
  ~DriveBrowser() override;
  // A new connections answer: the account's map and the pairs; rebuilds only when they changed.
  void setAccount(Json account, std::vector<AccountPair> pairs);
  // The "id" of the account the browser was opened with.
  std::string accountId() const;
  bool uploading() const { return uploading_.value(); }
  bool dragging() const { return drop_ && drop_->dragging().value(); }
  // Whether drops are taken now (only in the view "my").
  bool acceptsDrops() const;
  // Uploads local paths into the folder on show (nothing for none).
  void uploadPaths(std::vector<std::string> paths);
  // The columns the last build laid its grids in.
  int gridColumns() const { return builtColumns_; }

  // A tap on an item and a choice of its menu.
  void openItem(const Json& item);
  void runItemAction(const std::string& action, const Json& item);
  // "Thư mục mới": the dialog, then "drive_folder" in the folder on show.
  void createFolder();

 protected:
  Gtk::Widget* build() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  Gtk::Widget* buildHeader(const std::string& view);
  Gtk::Widget* buildToolbar(const std::string& view);
  Gtk::Widget* buildPathRow();
  Gtk::Widget* buildContent(const std::vector<Json>& folders, const std::vector<Json>& files, int width);
  Gtk::Widget* buildGrid(const std::vector<Json>& items, int width);
  int sideMargin() const;
  int contentWidth(int width) const;
  int widthNow() const;
  // Shows an outcome in the message bar: the message, then the error when there is one.
  void report(const std::optional<std::string>& message, const std::optional<std::string>& error);

  Json account_;
  std::vector<AccountPair> pairs_;
  std::function<void()> onConnect_;
  ValueNotifier<bool> uploading_{false};
  std::unique_ptr<FileDropTarget> drop_;
  int builtColumns_ = 0;
};

// One Drive item of the grid: glyph, name and meta line, the "Thêm" menu; a tap opens it.
class DriveFileTile : public ui::HoverRegion {
 public:
  DriveFileTile(Json item, std::function<void()> onOpen, std::function<void(const std::string&)> onAction);
  const Json& item() const { return item_; }
  Gtk::Button* menuButton() { return menu_; }

 private:
  Json item_;
  Gtk::Button* menu_ = nullptr;
};

// One Drive file of the list: glyph, name, owner and time (not on a phone), size, the menu.
class DriveFileRow : public ui::HoverRegion {
 public:
  DriveFileRow(Json item, bool phone, std::function<void()> onOpen, std::function<void(const std::string&)> onAction);
  const Json& item() const { return item_; }
  Gtk::Button* menuButton() { return menu_; }

 private:
  Json item_;
  Gtk::Button* menu_ = nullptr;
};

}  // namespace qv::documents
