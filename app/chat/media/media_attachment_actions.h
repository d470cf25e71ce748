// What the message menu does with the attachment under the pointer: make sure its file is on
// this machine, save a copy elsewhere, show it in its folder, copy a picture to the clipboard.
// Files come only through the media store (the sync worker downloads them).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/store/store_records.h"

namespace Gtk {
class Widget;
}

namespace qv::chat {

class MediaStore;

// The desktop's save dialog with the suggested file name; done gets the chosen path, or none
// when cancelled.
void saveLocationDialog(const std::string& suggestedName, std::function<void(std::optional<std::string>)> done);

// PNG bytes of the first frame of a picture in any format the toolkit decodes, or none.
std::optional<std::string> pngBytesOf(const std::string& bytes);

// Puts the picture at path on the clipboard as image/png through the clipboard plug-in, keeping
// the PNG copy under a name of its own in tmpFolder; done gets whether the clipboard took it.
void copyImageToClipboard(const std::string& path, const std::filesystem::path& tmpFolder,
                          std::function<void(bool copied)> done);

// Runs to its end even when the menu that made it has closed (hold it in a shared_ptr).
class AttachmentActions : public std::enable_shared_from_this<AttachmentActions> {
 public:
  using Notify = std::function<void(const std::string& text)>;
  AttachmentActions(std::shared_ptr<MediaStore> store, std::filesystem::path tmpFolder,
                    store::AttachmentRow attachment, Notify notify);

  // The original's local path, downloaded first when missing; none (told once) on failure.
  void ensureLocalFile(std::function<void(std::optional<std::string> path)> done);
  // A picture or video opens in the media viewer over context; any other file is fetched when
  // needed and opened with the desktop's application.
  void open(Gtk::Widget& context);
  void saveAs();
  void showInFolder();
  void copyImage();

 private:
  std::shared_ptr<MediaStore> store_;
  std::filesystem::path tmpFolder_;
  store::AttachmentRow attachment_;
  Notify notify_;
};

// Shows text as the one notice of attachment actions near context, in place of the one before,
// for 2 s.
void showAttachmentNotice(Gtk::Widget& context, const std::string& text);

// The actions on attachment in the account around context, telling their notices there while
// context lives; none without an open account.
std::shared_ptr<AttachmentActions> attachmentActionsAround(Gtk::Widget& context, store::AttachmentRow attachment);

}  // namespace qv::chat
