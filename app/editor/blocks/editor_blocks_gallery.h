// A gallery block: its images side by side in equal shares, framed in the accent while hovered,
// the missing-alt badge, and the tools "Sửa bộ ảnh" and "Xoá"; the dialog edits alts and drops
// images.
#pragma once

#include <gtkmm/box.h>

#include "app/editor/blocks/editor_blocks_embeds.h"
#include "app/editor/html/editor_html_gallery.h"
#include "app/ui_kit/ui_kit_hover.h"

namespace qv::editor {

struct GalleryImageInfo {
  std::string src;
  std::string dataSrc;
  std::string alt;
  // data-src when there is one, else src.
  std::string shown() const { return dataSrc.empty() ? src : dataSrc; }
};
GalleryImageInfo galleryImageInfo(const RichGallery& gallery, std::size_t index);

// The embed at offset, when it is a gallery, takes the gallery; one without images deletes it.
void updateGalleryEmbed(RichEditorController& controller, std::size_t offset, const RichGallery& gallery);
// The gallery with each alt set to its trimmed text, the removed positions left out.
RichGallery galleryWithAlts(const RichGallery& gallery, const std::vector<std::string>& alts,
                            const std::vector<bool>& removed);

class GalleryBlockView : public Gtk::Box {
 public:
  GalleryBlockView(RichGallery gallery, const ui::RichEditorTheme& theme, RichEditorController& controller,
                   bool readOnly, RichEmbedLocator locate);
  ~GalleryBlockView() override;
  void editGalleryBlock();
  bool showsMissingAlt() const;

 private:
  void refresh();
  RichGallery gallery_;
  ui::RichEditorTheme theme_;
  RichEditorController& controller_;
  bool readOnly_;
  RichEmbedLocator locate_;
  ui::HoverRegion* region_ = nullptr;
  Gtk::Widget* badge_ = nullptr;
  Gtk::Widget* pills_ = nullptr;
};

}  // namespace qv::editor
