// The folder browser of the documents section: one folder at a time (its sub-folders and files),
// a search of the whole library or of the open folder, filters by kind, uploader, period and
// signature, sort, grid or list, uploads of files and whole folder trees (picked, or dropped from
// the desktop), and the folder and file actions.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/documents/documents_browse.h"
#include "engine/toolkit/toolkit_file_drop_target.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::documents {



class DocumentLibrary : public View {
 public:
  DocumentLibrary();
  ~DocumentLibrary() override;
  // The files of the uploads in progress (0 when idle).
  int uploadingCount() const { return uploading_.value(); }
  bool dragging() const { return drop_ && drop_->dragging().value(); }
  // What a drop and "Tải file lên" do, with the paths in their order.
  void onLibraryDrop(std::vector<std::string> paths);
  void pickFilesAndUpload();
  // Whether drops are taken now: not into a locked folder.
  bool acceptsDrops() const;

 protected:
  Gtk::Widget* build() override;

 private:
  void on_size_allocate(Gtk::Allocation& allocation) override;
  Gtk::Widget* buildHeader(const Json& answer, bool loaded);
  Gtk::Widget* buildContent(const BrowseLoad& load, int width, bool withUploadZone = true);
  Gtk::Widget* buildFileList(BrowseLoad load, int width);
  static int contentWidth(int width);
  int widthNow() const;
  Gtk::Widget* buildToolbar();
  Gtk::Widget* buildTypeChips();

  ValueNotifier<int> uploading_{0};
  std::unique_ptr<FileDropTarget> drop_;
  std::string shownQuery_;
  std::pair<int, int> builtLayout_{0, 0};
  // What the list mode's virtual list shows: the block above the files, then the files.
  Gtk::Widget* listHead_ = nullptr;
  std::shared_ptr<const Json> listAnswer_;
  std::vector<const Json*> listFiles_;
};

}  // namespace qv::documents
