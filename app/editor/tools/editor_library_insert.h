// The editor's insert of images from the image library: the picked images go in at the selection
// the editor had when the dialog opened, one by one or as one side-by-side gallery.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/editor/tools/editor_image_library_dialog.h"
#include "app/editor/view/editor_rich_controller.h"

namespace qv::editor {

// Images in order with insertImage, or, when there are two or more and the first carries the
// gallery flag, one "rich-gallery" block of them.
void insertPickedImages(RichEditorController& controller, const std::vector<PickedLibraryImage>& images);

// What the editor's image library control runs: pickImagesFromLibrary with titleHint's text (empty
// without one), then the insert while view is still shown.
void insertFromLibrary(Gtk::Widget& view, RichEditorController& controller, ImageLibraryServer server,
                       const std::function<std::string()>& titleHint);

}  // namespace qv::editor
