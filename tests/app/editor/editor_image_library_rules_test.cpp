// The image library's rules without a window: links, alts from file names, the confirm result,
// the upload batch and the load sequence.
#include <gtest/gtest.h>

#include "app/editor/tools/editor_image_library_model.h"
#include "app/editor/tools/editor_image_library_rules.h"

namespace qv::editor {
namespace {

using nlohmann::json;

// Takes the map by value, so the shared fixtures stay as they are. It sets only alt and gallery,
// so an expected value built here also demands that id, url and name come through untouched.
json with(json map, const std::string& alt, bool gallery) {
  map["alt"] = alt;
  map["gallery"] = gallery;
  return map;
}

// Blanks and a line end around the address are trimmed before the test, but a blank inside refuses
// it. The scheme is matched in lower case only, and a scheme with nothing after it is no link.
TEST(ImageLibraryRules, ALinkIsOneLowerCaseHttpAddressWithoutBlanks) {
  const std::pair<const char*, bool> cases[] = {
      {"https://cdn.example.com/a.png", true}, {"  http://x.vn/b.jpg \n", true}, {"HTTPS://x.vn/a.png", false},
      {"https://x.vn/a b.png", false},         {"ftp://x.vn/a.png", false},      {"https://", false},
      {"", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(isImageLink(text), expected) << text;
}

// Only the part after the last dot can go, so a.b.png gives a.b. One letter (scan.x) is too short
// and six (clip.abcdef) too long to count as an extension, while png, JPEG and webp are cut. Text
// without a dot comes back whole.
TEST(ImageLibraryRules, TheAltFromAFileNameLosesAShortExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"photo.JPEG", "photo"}, {"a.b.png", "a.b"}, {"scan.x", "scan.x"}, {"clip.abcdef", "clip.abcdef"},
      {" ảnh bìa.webp", "ảnh bìa"}, {"Ảnh từ link", "Ảnh từ link"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(altFromFileName(name), expected) << name;
}

TEST(ImageLibraryRules, ALinkWinsOverChosenImagesAndADoubleTapOverBoth) {
  const json first = {{"id", 1}, {"url", "https://a/1.png"}, {"name", "photo.JPEG"}, {"alt", ""}};
  const json second = {{"id", 2}, {"url", "https://a/2.png"}, {"name", "b.png"}, {"alt", " Bìa "}};
  struct Case {
    // Filled by position below: the chosen images, the double-tapped image, the link text, the alt
    // field and the gallery flag.
    LibraryConfirm confirm;
    std::vector<json> expected;
  };
  // The last row shows that text which is no link, with nothing chosen, gives an empty list even
  // though an alt and the gallery flag are set.
  const std::vector<Case> cases = {
      // Link mode: one map, whatever was chosen, with the link's own name as alt.
      {{{first, second}, std::nullopt, " https://x.vn/c.png ", "", true},
       {{{"id", "link"}, {"url", "https://x.vn/c.png"}, {"thumb", "https://x.vn/c.png"}, {"name", "Ảnh từ link"},
         {"alt", "Ảnh từ link"}, {"gallery", false}}}},
      // One image: the alt field, else the file name.
      {{{first}, std::nullopt, "", "", false}, {with(first, "photo", false)}},
      {{{first}, std::nullopt, "", " Mô tả ", false}, {with(first, "Mô tả", false)}},
      // Several: each its own alt, else the field; a gallery only when chosen so.
      {{{first, second}, std::nullopt, "", "Chung", true},
       {with(first, "Chung", true),
        with(second, "Bìa", true)}},
      // A double tap gives that image alone, never a gallery.
      {{{first, second}, second, "https://x.vn/c.png", "", true},
       {with(second, "b", false)}},
      {{{}, std::nullopt, "not a link", "x", true}, {}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(libraryResult(cases[i].confirm), cases[i].expected) << i;
}

// Of twelve paths the batch keeps 0 to 9 in their order and drops the last two; a shorter list
// passes whole.
TEST(ImageLibraryRules, AnUploadTakesTheFirstTenFilesAndOnlyTheNewestLoadApplies) {
  std::vector<std::string> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back("/tmp/" + std::to_string(i) + ".png");
  EXPECT_EQ(uploadBatch(twelve), std::vector<std::string>(twelve.begin(), twelve.begin() + 10));
  EXPECT_EQ(uploadBatch({"/tmp/a.png"}), std::vector<std::string>{"/tmp/a.png"});
  LoadSequence loads;
  // Each begin makes the tickets before it stale, so the reply of a slow older load can be told
  // apart and ignored.
  const auto older = loads.begin();
  const auto newer = loads.begin();
  EXPECT_FALSE(loads.isCurrent(older));
  EXPECT_TRUE(loads.isCurrent(newer));
}

// The unit is chosen from the bytes before rounding: 1048575 is one byte short of a megabyte and
// shows as 1024 KB, while 1048576 shows as 1.0 MB. 250880 / 1024 gives 245 KB. A zero width drops
// the dimensions and a zero size drops the bytes, and a value of the wrong type counts as absent
// instead of throwing.
TEST(ImageLibraryRules, TheInfoLineGivesTheSizeAndTheBytesInKbOrMb) {
  const std::pair<json, const char*> cases[] = {
      {{{"width", 1920}, {"height", 1080}, {"size", 250880}}, "1920×1080 · 245 KB"},
      {{{"width", 0}, {"height", 1080}, {"size", 1048576}}, "1.0 MB"},
      {{{"width", 800}, {"height", 600}, {"size", 0}}, "800×600"},
      {{{"size", 1048575}}, "1024 KB"},
      {{{"size", 2411724}}, "2.3 MB"},
      {{{"width", "800"}, {"size", nullptr}}, ""},
  };
  for (const auto& [image, expected] : cases) EXPECT_EQ(libraryImageInfo(image), expected) << image.dump();
}

// A number and the same digits as a string must give one id, or an image could fail to match
// itself. A map without an id gives the empty string.
TEST(ImageLibraryRules, IdsCompareAsText) {
  EXPECT_EQ(libraryImageId({{"id", 103}}), libraryImageId({{"id", "103"}}));
  EXPECT_EQ(libraryImageId(json::object()), "");
}

}  // namespace
}  // namespace qv::editor
