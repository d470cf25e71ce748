/*
 * Keeps a strip visible while an upload runs or a failure notice stands, and hidden otherwise. The
 * uploading row is built once and toggled, while the notice is replaced at each value the
 * controller publishes; both paths end by working out the strip's visibility from the two
 * together.
 */
#include "app/editor/view/editor_rich_upload_status.h"

#include <gtkmm/spinner.h>

#include "app/core/core_translate.h"
#include "app/editor/view/editor_rich_controller.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::editor {

RichUploadStatus::RichUploadStatus(RichEditorController& controller) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6) {
  set_name("rich-editor-upload-status");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* ring = Gtk::make_managed<Gtk::Spinner>();
  ring->start();
  row->pack_start(*ring, Gtk::PACK_SHRINK);
  row->pack_start(*ui::makeText(core::translateText("Đang tải ảnh lên…"), 12, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  row->set_margin_start(12);
  row->set_no_show_all(true);
  uploading_ = row;
  pack_start(*row, Gtk::PACK_SHRINK);
  set_margin_bottom(6);
  set_no_show_all(true);
  failureListener_ = controller.uploadFailure.listen([this](const std::optional<std::string>& reason) { showFailure(reason); });
  // Takes over the value held now, so a failure published before this strip existed is shown too;
  // with none, the strip stays hidden.
  showFailure(controller.uploadFailure.value());
}

void RichUploadStatus::setUploading(bool uploading) {
  uploading_->set_visible(uploading);
  set_visible(uploading || failure_ != nullptr);
}

void RichUploadStatus::showFailure(const std::optional<std::string>& reason) {
  if (failure_) {
    remove(*failure_);  // a managed child goes with its removal
    failure_ = nullptr;
  }
  if (reason) {
    failure_ = ui::buildErrorNotice(core::translateText("Không tải ảnh lên được: {reason}", {{"reason", *reason}}));
    failure_->set_name("rich-editor-upload-failure");
    failure_->set_margin_start(12);
    failure_->set_margin_end(12);
    pack_start(*failure_, Gtk::PACK_SHRINK);
    // The strip is left out of show_all, so a new notice has to be shown here.
    failure_->show_all();
  }
  set_visible(uploading_->get_visible() || failure_ != nullptr);
}

}  // namespace qv::editor
