/*
 * Puts library picks into the document. insertFromLibrary remembers the selection, opens the
 * picker and restores that selection when the answer comes, before insertPickedImages writes
 * separate images or one gallery block.
 */
#include "app/editor/tools/editor_library_insert.h"

#include "app/editor/html/editor_html_gallery.h"
#include "app/editor/html/editor_html_style.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::editor {

void insertPickedImages(RichEditorController& controller, const std::vector<PickedLibraryImage>& images) {
  // The size test comes first, so front() is never called on an empty list, which inserts nothing.
  if (images.size() < 2 || !images.front().gallery) {
    for (const PickedLibraryImage& image : images) controller.insertImage(image.url, image.alt);
    return;
  }
  RichGallery gallery;
  for (const PickedLibraryImage& image : images) {
    // Both values are escaped because a quote in either would end its attribute early.
    gallery.images.push_back("<img src=\"" + escapeHtmlAttr(image.url) + "\" alt=\"" + escapeHtmlAttr(image.alt) +
                             "\">");
  }
  controller.insertBlockEmbed(richtext::Embed{"rich-gallery", gallery.toJsonText()});
}

void insertFromLibrary(Gtk::Widget& view, RichEditorController& controller, ImageLibraryServer server,
                       const std::function<std::string()>& titleHint) {
  // Held by value, since the editor's own selection can move while the dialog is open.
  const richtext::TextSelection selection = controller.documentController().selection();
  pickImagesFromLibrary(view, std::move(server), titleHint ? titleHint() : std::string(),
                        whileAlive(view, [&view, &controller, selection](
                                             std::optional<std::vector<PickedLibraryImage>> picked) {
                          if (!picked || picked->empty() || !view.get_mapped()) return;
                          if (selection.valid()) controller.documentController().updateSelection(selection);
                          insertPickedImages(controller, *picked);
                        }));
}

}  // namespace qv::editor
