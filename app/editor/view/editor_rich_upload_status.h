// The strip under an editor's text that tells of its picture uploads: a ring with "Đang tải ảnh
// lên…" while they run, and the red notice of the last one that failed with its reason.
#pragma once

#include <gtkmm/box.h>

#include <optional>
#include <string>

#include "engine/toolkit/toolkit_subscription.h"

namespace qv::ui {
class NoticeBox;
}

namespace qv::editor {

class RichEditorController;

class RichUploadStatus : public Gtk::Box {
 public:
  explicit RichUploadStatus(RichEditorController& controller);
  void setUploading(bool uploading);
  // The failure notice shown now, or nullptr.
  ui::NoticeBox* failureNotice() const { return failure_; }

 private:
  void showFailure(const std::optional<std::string>& reason);

  Gtk::Widget* uploading_ = nullptr;
  ui::NoticeBox* failure_ = nullptr;
  Subscription failureListener_;
};

}  // namespace qv::editor
