// One downloaded file of the storage page: a thumbnail or type badge, its name, its size and
// conversation, and while hovered the buttons that show it in its folder and delete it.
#pragma once

#include <functional>
#include <string>

#include "app/ui_kit/ui_kit_hover.h"

namespace qv::ui {

enum class DownloadedFileKind { image, video, audio, file };

struct DownloadedFileEntry {
  std::string name;
  std::string localPath;
  std::string thumbPath;
  DownloadedFileKind kind = DownloadedFileKind::file;
  // The size already formatted for people ("3.4 MB").
  std::string sizeText;
  std::string conversationTitle;
  // Marked to stay permanently: never offered for deletion.
  bool pinned = false;
  // False for a file whose message has not reached the server: it is the only copy.
  bool deletable = true;
};

// The trimmed name, else the kind word ("Ảnh", "Video", "Ghi âm", "Tệp"; a file by its extension
// when that names a video, picture or sound) and " .ext" of the path.
std::string downloadedFileTitle(const DownloadedFileEntry& entry);

class DownloadedFileRow : public HoverRegion {
 public:
  // A tap opens the file with the system; the delete button runs onDelete.
  DownloadedFileRow(DownloadedFileEntry entry, std::function<void()> onDelete);
  // The hover buttons: opaque and usable only while the pointer is over the row.
  Gtk::Widget& actions() { return *actions_; }
  // Null for a file marked to stay permanently or not deletable.
  Gtk::Button* deleteButton() const { return delete_; }

 private:
  DownloadedFileEntry entry_;
  Gtk::Box* actions_ = nullptr;
  Gtk::Button* delete_ = nullptr;
};

}  // namespace qv::ui
