// "Thuộc tính ảnh": the preview with the picture's natural size, the alt text, the size mode with
// its custom numbers and ratio lock, the alignment, and removal of the image. It only answers.
#pragma once

#include <gtkmm/entry.h>

#include <functional>
#include <optional>
#include <string>

#include "app/editor/blocks/editor_blocks_image_picture.h"
#include "app/editor/blocks/editor_blocks_image_properties_state.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"

namespace Gtk {
class Label;
}
namespace qv::ui {
class RichDialogFrame;
}

namespace qv::editor {

class ImagePropertiesDialog : public ui::AnswerDialog<std::optional<ImagePropertiesResult>> {
 public:
  ImagePropertiesDialog(Gtk::Window* parent, const PictureSource& picture, const ui::RichEditorTheme& theme,
                        ImagePropertiesState state, Done done);
  ~ImagePropertiesDialog() override;
  const ImagePropertiesState& state() const { return state_; }
  Gtk::Entry& altField() { return alt_; }
  // Shown in the custom mode only; null otherwise.
  Gtk::Entry* widthField() { return width_; }
  Gtk::Entry* heightField() { return height_; }
  // Runs the same as the picture arriving with this natural size.
  void setNaturalSize(int width, int height);

 private:
  Gtk::Widget* buildPreview(const PictureSource& picture);
  Gtk::Widget* numberField(Gtk::Entry& entry, const std::string& hint);
  void rebuildSize();
  void rebuildLater();
  void settlePreview();
  void showNumbers();

  ImagePropertiesState state_;
  ui::AppColor accent_;
  Gtk::Entry alt_;
  Gtk::Entry* width_ = nullptr;
  Gtk::Entry* height_ = nullptr;
  Gtk::Box* sizeArea_ = nullptr;
  ui::RichDialogFrame* frame_ = nullptr;
  RichPicture* preview_ = nullptr;
  Gtk::Label* broken_ = nullptr;
  bool filling_ = false;
};

// The dialog over parent for one image; done gets the answer, or nothing when it was cancelled.
void showImagePropertiesDialog(Gtk::Window* parent, const std::string& align, const std::string& alt,
                               const std::optional<std::string>& height, const PictureSource& picture,
                               const ui::RichEditorTheme& theme, const std::optional<std::string>& width,
                               std::function<void(std::optional<ImagePropertiesResult>)> done);

}  // namespace qv::editor
