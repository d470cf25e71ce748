// An image of the document as the editor shows it: sized by its style within the text width,
// aligned by its line, framed in the accent while hovered or selected, with the missing-alt badge,
// the tools "Sửa ảnh" and "Xoá", and a box with the address when the picture cannot be read.
#pragma once

#include <gtkmm/box.h>

#include "app/editor/blocks/editor_blocks_embeds.h"
#include "app/editor/blocks/editor_blocks_image_picture.h"
#include "app/ui_kit/ui_kit_hover.h"

namespace qv::editor {

class RichImageEmbedView : public Gtk::Box {
 public:
  RichImageEmbedView(RichImageEmbed image, const ui::RichEditorTheme& theme, RichEditorController& controller,
                     bool readOnly);
  ~RichImageEmbedView() override;

  // The properties dialog over the editor, its answer written back; nothing when read-only.
  void openProperties();
  bool hovered() const { return region_->hovered(); }
  // The size the picture is drawn at now.
  PictureBox drawnBox() const { return box_; }
  RichPicture& picture() { return *picture_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void refresh();
  void relayout();
  // The frame follows the selection and the badge the image's alt.
  void followSelection();
  bool missingAlt() const;

  RichImageEmbed image_;
  ui::RichEditorTheme theme_;
  RichEditorController& controller_;
  bool readOnly_;
  std::string shown_;
  ui::HoverRegion* region_ = nullptr;
  Gtk::Widget* stage_ = nullptr;
  RichPicture* picture_ = nullptr;
  Gtk::Widget* errorBox_ = nullptr;
  Gtk::Widget* badge_ = nullptr;
  Gtk::Widget* pills_ = nullptr;
  PictureBox box_;
  int available_ = 0;
  Subscription selectionListener_;
};

}  // namespace qv::editor
