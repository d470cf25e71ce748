// What the editor inserts for the images picked in the library: one by one, or one gallery when
// the first of two or more carries the gallery flag.
#include "app/editor/tools/editor_library_insert.h"

#include <gtest/gtest.h>

#include "app/editor/html/editor_html_gallery.h"

namespace qv::editor {
namespace {

// Gives the embed types in document order and passes over the text between them, so line ends do
// not disturb the comparison.
std::vector<std::string> embedsOf(const RichEditorController& controller) {
  std::vector<std::string> out;
  for (const auto& op : controller.documentController().document().ops()) {
    if (op.isEmbedInsert()) out.push_back(op.embed->type);
  }
  return out;
}

TEST(LibraryInsert, ImagesGoInOneByOneUnlessTheFirstOfSeveralAsksForAGallery) {
  // The first image carries the gallery flag and the second does not, so swapping them changes the
  // result. The quotes in the second alt are there for the escaping check below.
  const PickedLibraryImage a{"/files/a.png", "Bãi biển", true};
  const PickedLibraryImage b{"https://cdn.example.vn/b.png", "Núi \"cao\"", false};
  struct Case {
    std::vector<PickedLibraryImage> picked;
    std::vector<std::string> embeds;
  };
  // The flag has no effect on a single image, and it is ignored on any image but the first: b
  // before a gives two images, a before b gives one gallery.
  const std::vector<Case> cases = {
      {{a}, {"image"}},
      {{b, a}, {"image", "image"}},
      {{a, b}, {"rich-gallery"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picked.size());
    RichEditorController controller;
    insertPickedImages(controller, c.picked);
    EXPECT_EQ(embedsOf(controller), c.embeds);
  }
  RichEditorController controller;
  insertPickedImages(controller, {a, b});
  for (const auto& op : controller.documentController().document().ops()) {
    if (!op.isEmbedInsert()) continue;
    const auto gallery = RichGallery::parse(op.embed->data);
    ASSERT_TRUE(gallery);
    // The gallery stores ready-made img tags in the order picked. A quote in an alt becomes
    // &quot;, otherwise it would end the attribute early.
    EXPECT_EQ(gallery->images, (std::vector<std::string>{"<img src=\"/files/a.png\" alt=\"Bãi biển\">",
                                                         "<img src=\"https://cdn.example.vn/b.png\" alt=\"Núi &quot;cao&quot;\">"}));
  }
}

}  // namespace
}  // namespace qv::editor
