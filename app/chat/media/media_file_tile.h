// A file of a message that is not a picture: its type badge, name, size and download state; a tap
// downloads it through the sync worker or opens it once it is here.
#pragma once

#include <functional>
#include <string>

#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Widget;
}

namespace qv::chat {

// The badge alone: 44 x 38, the type in white at the bottom.
Gtk::Widget* buildFileBadgeTile(const std::optional<std::string>& name);

// Opens the folder that holds path with the desktop's file manager; done gets "" or why not.
void openInDesktop(const std::string& path, std::function<void(const std::string& error)> done = {});

class FileTile : public View {
 public:
  FileTile(store::AttachmentRow attachment, bool mine);
  const store::AttachmentRow& attachment() const { return attachment_; }
  // What a tap does: open the downloaded file, else ask for it.
  void activate();

 protected:
  Gtk::Widget* build() override;

 private:
  store::AttachmentRow attachment_;
  bool mine_;
};

}  // namespace qv::chat
