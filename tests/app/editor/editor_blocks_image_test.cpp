// The rules of image, gallery and raw HTML blocks that need no display: picture sizes and
// sources, what the properties dialog answers, and how each block writes back into the document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/editor/blocks/editor_blocks_gallery.h"
#include "app/editor/blocks/editor_blocks_image_properties_state.h"
#include "app/editor/blocks/editor_blocks_image_rules.h"
#include "app/editor/blocks/editor_blocks_raw_html.h"
#include "app/editor/html/editor_html_blocks.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::editor {
namespace {

using nlohmann::json;
using richtext::Delta;

// Checks picture sizes, picture addresses, the properties dialog's state, and the classifying and
// editing of image, gallery and raw HTML blocks. The pure rules run over tables of cases, while
// the edits go through a RichEditorController whose document is set, changed and then read back as
// ops, text or selection. An embed takes one place in the document, so this helper's alternation
// of image and "x" puts its images at offsets 0, 2, 4 and so on. Within an edit test the calls
// build on one another, and each offset counts on the edits before it.
Delta imagesDocument(const std::vector<std::string>& srcs) {
  Delta document;
  for (const std::string& src : srcs) {
    document.insert(richtext::Embed{"image", src}, {{"style", "width:800px"}});
    document.insert("x");
  }
  document.insert("\n");
  return document;
}

TEST(ImageBlockRules, PictureBoxesClampToTheAvailableWidthAndTheHeightLimit) {
  struct Case {
    // Natural is empty while the picture's own size is unknown; the box then has a height only
    // where the case gives a readable one.
    std::optional<std::string> width, height;
    int available;
    std::optional<std::pair<int, int>> natural;
    std::optional<int> boxWidth, boxHeight;
  };
  // Percentages are taken of the available width, so "50 %" of 600 is 300, while 0% still gives 30
  // and 8px gives 16. The available width wins over that small minimum: 100px in a space of 10
  // gives 10. An unreadable width such as 50em falls back to the natural size, and 1200 by 600
  // shrinks to 600 by 300 with its ratio kept. A height in percent is passed over for the ratio,
  // so 320px of a 640 by 320 picture is 160 high.
  const std::vector<Case> cases = {
      {"0%", std::nullopt, 600, std::nullopt, 30, std::nullopt},
      {"150%", std::nullopt, 600, std::nullopt, 600, std::nullopt},
      {"50 %", std::nullopt, 600, std::nullopt, 300, std::nullopt},
      {"8px", std::nullopt, 600, std::nullopt, 16, std::nullopt},
      {"2000px", std::nullopt, 600, std::nullopt, 600, std::nullopt},
      {"320", "9000px", 600, std::nullopt, 320, 4000},
      {"320px", "50%", 600, std::make_pair(640, 320), 320, 160},
      {"50em", std::nullopt, 600, std::make_pair(1200, 600), 600, 300},
      {std::nullopt, std::nullopt, 600, std::make_pair(200, 100), 200, 100},
      {"1.2.3px", std::nullopt, 600, std::make_pair(200, 100), 200, 100},
      {std::nullopt, "100px", 600, std::make_pair(200, 100), 200, 100},
      {"100px", std::nullopt, 10, std::nullopt, 10, std::nullopt},
  };
  for (const Case& c : cases) {
    const PictureBox box = pictureBoxFor(c.width, c.height, c.available, c.natural);
    EXPECT_EQ(box.width, c.boxWidth) << c.width.value_or("-") << " " << c.height.value_or("-");
    EXPECT_EQ(box.height, c.boxHeight) << c.width.value_or("-") << " " << c.height.value_or("-");
  }
}

// An address is sorted into a network read, a file read or none, and the address to read is empty
// when the answer is none.
TEST(ImageBlockRules, PicturesComeFromTheWebTheServerOrTheAccountsOwnFoldersOnly) {
  test::TempFolder temp;
  const std::filesystem::path folder = temp.path() / "account";
  std::filesystem::create_directories(folder / "tmp");
  // Both files exist on disk, so a refusal in the table can't come from a missing file.
  std::ofstream(folder / "tmp" / "a.png") << "x";
  std::ofstream(temp.path() / "secret.png") << "x";
  // The server's address ends in a slash, and a path such as /api/image/1.png is joined to it with
  // a single slash between them.
  const PictureAccess access{"https://chat.example.vn/", {folder}};
  const std::string inside = (folder / "tmp" / "a.png").string();
  const std::string outside = (temp.path() / "secret.png").string();
  struct Case {
    std::string address;
    PictureSource::Kind kind;
    std::string read;
  };
  const std::vector<Case> cases = {
      {"https://cdn.example.vn/a.png", PictureSource::Kind::network, "https://cdn.example.vn/a.png"},
      {"HTTP://cdn.example.vn/a.png", PictureSource::Kind::network, "HTTP://cdn.example.vn/a.png"},
      {"/api/image/1.png", PictureSource::Kind::network, "https://chat.example.vn/api/image/1.png"},
      {"file://" + inside, PictureSource::Kind::none, ""},
      {"FILE://" + inside, PictureSource::Kind::none, ""},
      {"file:" + inside, PictureSource::Kind::none, ""},
      {inside, PictureSource::Kind::file, inside},
      {"file://" + outside, PictureSource::Kind::none, ""},
      {"file://" + (folder / "tmp" / ".." / ".." / "secret.png").string(), PictureSource::Kind::none, ""},
      {"file:///etc/passwd", PictureSource::Kind::none, ""},
      {"//evil.example/a.png", PictureSource::Kind::none, ""},
      {"images/a.png", PictureSource::Kind::network, "https://chat.example.vn/images/a.png"},
      {"/api/../../a.png", PictureSource::Kind::none, ""},
      {"data:image/png;base64,AAAA", PictureSource::Kind::none, ""},
  };
  for (const Case& c : cases) {
    const PictureSource source = pictureSourceOf(c.address, access);
    EXPECT_EQ(source.kind, c.kind) << c.address;
    EXPECT_EQ(source.address, c.read) << c.address;
  }
  // With no server address there is nothing to join a relative path to, so it can't be read.
  EXPECT_EQ(pictureSourceOf("/api/image/1.png", {}).kind, PictureSource::Kind::none);
}

// A whole number is written without a decimal point, and further decimals are cut down to one:
// 12.34 becomes "12.3".
TEST(ImageBlockRules, DimensionsKeepOneDecimalAtMost) {
  EXPECT_EQ(formatDimension(640), "640");
  EXPECT_EQ(formatDimension(12.5), "12.5");
  EXPECT_EQ(formatDimension(12.34), "12.3");
}

// A width of 50% is one of the ready-made modes and leaves the text fields empty, while 30% is
// not, so it opens as custom with the unit "%" and the text "30". The ratio lock starts off only
// in the case that stores both a width and a height, since a locked height would override the
// stored one.
TEST(ImageProperties, TheStartModeComesFromTheWidth) {
  struct Case {
    std::optional<std::string> width, height;
    std::string mode, unit, widthText, heightText;
    bool keepRatio;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, "auto", "px", "", "", true},
      {"50%", std::nullopt, "50%", "px", "", "", true},
      {"640px", "360px", "custom", "px", "640", "360", false},
      {"640px", std::nullopt, "custom", "px", "640", "", true},
      {"30%", std::nullopt, "custom", "%", "30", "", true},
  };
  for (const Case& c : cases) {
    // The height comes before the width in this constructor; swapping them would still compile.
    // The empty alignment given first reads back as "left".
    const ImagePropertiesState state("", "", c.height, c.width);
    EXPECT_EQ(state.mode, c.mode);
    EXPECT_EQ(state.unit, c.unit);
    EXPECT_EQ(state.widthText, c.widthText);
    EXPECT_EQ(state.heightText, c.heightText);
    EXPECT_EQ(state.keepRatio, c.keepRatio);
    EXPECT_EQ(state.align, "left");
  }
}

// The natural size of 1200 by 800 gives a ratio of 3 to 2: a width of 600 sets the height to 400,
// and a height of 100 sets the width to 150.
TEST(ImageProperties, TheRatioLockFollowsTheNaturalSizeInPixelsOnly) {
  ImagePropertiesState state("center", "", std::nullopt, "1200px");
  state.natural = std::make_pair(1200, 800);
  state.widthChanged("600");
  EXPECT_EQ(state.heightText, "400");
  state.heightChanged("100");
  EXPECT_EQ(state.widthText, "150");
  // Zero is no size to work from, so the other field keeps its last value.
  state.widthChanged("0");
  EXPECT_EQ(state.heightText, "100");
  state.toggleRatio();
  state.widthChanged("300");
  EXPECT_EQ(state.heightText, "100");
  // With the lock off the two fields are independent and both go into the answer.
  EXPECT_EQ(state.result(), (ImagePropertiesResult{"", "300px", "100px", "center", false}));
  state.toggleRatio();
  // Locking again works the height out from the width at once: 300 * 800 / 1200 is 200. The answer
  // then leaves the height out, so that the picture follows its width.
  EXPECT_EQ(state.heightText, "200");
  EXPECT_EQ(state.result(), (ImagePropertiesResult{"", "300px", std::nullopt, "center", false}));
  state.chooseUnit("%");
  // A height in pixels means nothing beside a width in percent, so changing the unit empties it.
  EXPECT_EQ(state.heightText, "");
  state.widthChanged("40");
  EXPECT_EQ(state.result().width, "40%");
}

// The alternative text is answered with its outer spaces as typed; trimming happens later, in
// applyImageProperties. The auto mode drops both sizes, and a percentage mode is itself the width.
TEST(ImageProperties, AnswersByMode) {
  ImagePropertiesState state("right", "  Ảnh ", "360px", "640px");
  EXPECT_EQ(state.result(), (ImagePropertiesResult{"  Ảnh ", "640px", "360px", "right", false}));
  state.chooseMode("auto");
  EXPECT_EQ(state.result(), (ImagePropertiesResult{"  Ảnh ", std::nullopt, std::nullopt, "right", false}));
  state.chooseMode("100%");
  EXPECT_EQ(state.result().width, "100%");
  // A removal needs no state, and its last field tells it apart from an ordinary answer with no
  // sizes.
  EXPECT_EQ(ImagePropertiesState::removal(), (ImagePropertiesResult{"", std::nullopt, std::nullopt, "left", true}));

  ImagePropertiesState empty("", "", std::nullopt, std::nullopt);
  empty.natural = std::make_pair(1024, 768);
  // Choosing custom with no stored size fills the fields from the natural size, which is set just
  // before.
  empty.chooseMode("custom");
  EXPECT_EQ(empty.widthText, "1024");
  EXPECT_EQ(empty.heightText, "768");
  ImagePropertiesState percent("", "", std::nullopt, "1.5px");
  percent.widthChanged("");
  percent.chooseUnit("%");
  // An empty width in percent is answered as 100%.
  EXPECT_EQ(percent.result().width, "100%");
  // Characters that are neither digits nor the decimal point are dropped, wherever they stand.
  EXPECT_EQ(sizeDigits("12a.5%"), "12.5");
}

TEST(ImageBlockEdits, TheNearestImageOfAnAddressIsTheOneChanged) {
  RichEditorController controller;
  controller.documentController().setDocument(imagesDocument({"a.png", "b.png", "a.png"}));
  EXPECT_EQ(controller.findImageOffset("a.png", 0), 0u);
  // Of the two images of a.png at 0 and 4, offset 3 is nearer to the second. Offset 2 is equally
  // far from both, and then the earlier one wins.
  EXPECT_EQ(controller.findImageOffset("a.png", 3), 4u);
  EXPECT_EQ(controller.findImageOffset("a.png", 2), 0u);
  EXPECT_EQ(controller.findImageOffset("c.png", 2), std::nullopt);

  // The arguments run address, alignment, alternative text, height, offset, width. Only the image
  // at 4 is resized, while the alternative text is kept by address and the alignment is written on
  // the line break.
  controller.applyImageProperties("a.png", "right", "  Mô tả  ", "360px", 4, "640px");
  const auto& ops = controller.documentController().document().ops();
  EXPECT_EQ(ops[0].attributes.at("style"), "width:800px");
  EXPECT_EQ(ops[4].attributes.at("style"), "width:640px;height:360px");
  EXPECT_EQ(controller.altBySrc.at("a.png"), "Mô tả");
  EXPECT_EQ(ops.back().attributes.at("align"), "right");

  // Defaults are stored as absence: left removes the align attribute, a blank text removes the
  // entry, and a missing height leaves the style.
  controller.applyImageProperties("a.png", "left", "   ", std::nullopt, 4, "640px");
  EXPECT_EQ(controller.documentController().document().ops()[4].attributes.at("style"), "width:640px");
  EXPECT_FALSE(controller.altBySrc.count("a.png"));
  EXPECT_FALSE(controller.documentController().document().ops().back().attributes.count("align"));
  // With neither size left, the style attribute goes too, rather than staying as an empty string.
  controller.applyImageProperties("a.png", "left", "", std::nullopt, 4, std::nullopt);
  EXPECT_FALSE(controller.documentController().document().ops()[4].attributes.count("style"));

  controller.removeImage("a.png", 4);
  // The document had three images, three letters and a line break, seven places in all, and loses
  // one.
  EXPECT_EQ(controller.documentController().length(), 6u);
  EXPECT_EQ(controller.findImageOffset("a.png", 4), 0u);
  controller.removeImage("c.png", 0);
  // The caret stands where the removed image was, and asking for an address the document doesn't
  // hold leaves it there.
  EXPECT_EQ(controller.documentController().selection(), richtext::TextSelection::collapsed(4));
}

TEST(ImageBlockEdits, KeptStylesFollowTheAlignmentOnceTheyPlaceTheImage) {
  struct Case {
    StyleMap style;
    std::string align;
    StyleMap expected;
  };
  // A style that only sizes the image gets nothing added for left. Once display and margin place
  // it, left must rewrite the margin to 0, or the image would stay centred.
  const std::vector<Case> cases = {
      {{{"width", "50%"}}, "left", {{"width", "50%"}}},
      {{{"width", "50%"}}, "center", {{"width", "50%"}, {"display", "block"}, {"margin", "0 auto"}}},
      {{{"margin", "0 auto"}, {"display", "block"}}, "right", {{"margin", "0 0 0 auto"}, {"display", "block"}}},
      {{{"margin", "0 auto"}, {"display", "block"}}, "left", {{"margin", "0"}, {"display", "block"}}},
  };
  for (const Case& c : cases) {
    ImageAttributes kept;
    kept.style = c.style;
    alignKeptImageStyle(kept, c.align);
    EXPECT_EQ(kept.style, c.expected) << c.align;
  }
}

TEST(GalleryBlock, LibraryImagesBecomeOneGalleryWithEscapedTags) {
  RichEditorController controller;
  // An empty choice inserts nothing; the length of 1 is the line break an empty document has.
  controller.insertGallery({});
  EXPECT_EQ(controller.documentController().length(), 1u);
  controller.insertGallery({{"https://x.vn/a.png?x=1&y=\"2\"", "<Mèo>"}, {"https://x.vn/b.png", ""}});
  const auto& op = controller.documentController().document().ops().front();
  ASSERT_TRUE(op.isEmbedInsert());
  EXPECT_EQ(op.embed->type, kRichGalleryEmbed);
  const RichGallery gallery = RichGallery::parse(op.embed->data).value();
  ASSERT_EQ(gallery.images.size(), 2u);
  // The ampersand, the quotes and the opening angle bracket are escaped so they can't end the
  // attribute or start a tag; the closing bracket may stand as it is.
  EXPECT_EQ(gallery.images[0],
            "<img src=\"https://x.vn/a.png?x=1&amp;y=&quot;2&quot;\" alt=\"&lt;Mèo>\" style=\"width: 800px; height: "
            "auto; padding: 10px; margin: 0 auto; display: block;\">");
  EXPECT_TRUE(gallery.attributes.empty());
}

// The tags are edited in place, so attributes the dialog doesn't know, such as data-src, survive.
// When both addresses are there, data-src is the one shown.
TEST(GalleryBlock, DialogAnswersKeepTheTagsWithNewAltsAndDropRemovedImages) {
  RichGallery gallery;
  gallery.images = {"<img src=\"a.png\" data-src=\"big-a.png\" alt=\"A\">", "<img src=\"b.png\">",
                    "<img src=\"c.png\" alt=\"C\" class=\"k\">"};
  gallery.attributes.set("class", "show_flex_detail");
  EXPECT_EQ(galleryImageInfo(gallery, 0).shown(), "big-a.png");
  EXPECT_EQ(galleryImageInfo(gallery, 1).shown(), "b.png");
  // The two lists run parallel to the images, the second marking those to remove. " New A " is
  // trimmed, and an image without an alt gets an empty one.
  const RichGallery kept = galleryWithAlts(gallery, {" New A ", "", "C"}, {false, false, true});
  EXPECT_EQ(kept.images, (std::vector<std::string>{"<img src=\"a.png\" data-src=\"big-a.png\" alt=\"New A\">",
                                                   "<img src=\"b.png\" alt=\"\">"}));
  EXPECT_EQ(kept.attributes, gallery.attributes);
  // Text that isn't valid JSON gives an empty result instead of an exception.
  EXPECT_FALSE(RichGallery::parse("{broken").has_value());
}

TEST(GalleryBlock, UpdatingWritesTheEmbedAndAnEmptyGalleryDeletesIt) {
  RichEditorController controller;
  Delta document;
  document.insert("a\n").insert(richtext::Embed{kRichGalleryEmbed, R"({"i":["<img src=\"a.png\">"]})"}).insert("\n");
  controller.documentController().setDocument(document);
  // Offset 0 holds the letter "a" and not a gallery, so the call must change nothing. The gallery
  // itself stands at 2, after "a" and its line break.
  updateGalleryEmbed(controller, 0, RichGallery{});
  EXPECT_EQ(controller.documentController().length(), 4u);
  RichGallery two;
  two.images = {"<img src=\"a.png\">", "<img src=\"b.png\">"};
  updateGalleryEmbed(controller, 2, two);
  EXPECT_EQ(controller.documentController().document().ops()[1].embed->data, two.toJsonText());
  updateGalleryEmbed(controller, 2, RichGallery{});
  // Only the embed is deleted: its line break stays as an empty line, with the caret on it.
  EXPECT_EQ(controller.documentController().plainText(), "a\n\n");
  EXPECT_EQ(controller.documentController().selection(), richtext::TextSelection::collapsed(2));
}

TEST(RawBlock, KindsAndLabelsByTheBlocksMarkup) {
  struct Case {
    std::string html;
    RichRawKind kind;
    std::string label;
  };
  // The order of the checks matters: a video link wins even after a paragraph, and a figure with a
  // picture isn't a slot waiting for one. Class names match whatever their case, wc-cta counts
  // only together with its data attribute, and tag names must match whole, so videos isn't taken
  // for video.
  const std::vector<Case> cases = {
      {"<p>x</p><a class=\"btn WC-VIDEO\" href=\"/v.mp4\">v</a>", RichRawKind::wcVideo, "Video"},
      {"  <div class=\"wc-cta\" data-wc-cta=\"1\"><a>Gọi</a></div>", RichRawKind::wcCta, "Nút hành động"},
      {"<div class=\"wc-cta\"><a>Gọi</a></div>", RichRawKind::html, "Khối HTML"},
      {"<figure><figcaption> [Ảnh: bìa]</figcaption></figure>", RichRawKind::imageSlot, "Ảnh chờ bổ sung"},
      {"<figure><img src=\"a.png\"><figcaption>Bìa</figcaption></figure>", RichRawKind::figure, "Hình có chú thích"},
      {"<PRE>code</PRE>", RichRawKind::code, "Khối mã"},
      {"<style>p{}</style>", RichRawKind::script, "Mã style / script"},
      {"<noscript>x</noscript>", RichRawKind::script, "Mã style / script"},
      {"<p><a class='wc-video' href='x'></a></p>", RichRawKind::wcVideo, "Video"},
      {"<div><iframe src=\"https://yt.example/e/1\"></iframe></div>", RichRawKind::video, "Nội dung nhúng"},
      {"<div><videos>x</videos></div>", RichRawKind::html, "Khối HTML"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rawBlockKind(c.html), c.kind) << c.html;
    EXPECT_EQ(rawKindLabel(c.kind), c.label);
  }
  // The attribute's name matches in capitals and with spaces around the equals sign. Only
  // double-quoted values are read, and data-src isn't mistaken for src.
  EXPECT_EQ(firstSrcAttribute("<iframe data-x=1 SRC = \"https://a/b\"></iframe>"), "https://a/b");
  EXPECT_EQ(firstSrcAttribute("<iframe src='x'></iframe>"), std::nullopt);
  EXPECT_EQ(firstSrcAttribute("<iframe data-src=\"a\"></iframe>"), std::nullopt);
}

TEST(RawBlock, AnEmptiedBlockGoesWithItsLineBreakUnlessItEndsTheDocument) {
  RichEditorController controller;
  Delta document;
  document.insert(richtext::Embed{kRichRawEmbed, "<div>a</div>"}).insert("\ntext\n");
  controller.documentController().setDocument(document);
  // The new markup is stored without its outer spaces.
  updateRawEmbed(controller, 0, "  <div>b</div>  ");
  EXPECT_EQ(controller.documentController().document().ops()[0].embed->data, "<div>b</div>");
  // Offset 2 lies in the text, not on a raw block, so all seven places remain.
  updateRawEmbed(controller, 2, "");
  EXPECT_EQ(controller.documentController().length(), 7u);
  // Markup of spaces alone counts as empty, and the block's line break goes too, or a blank line
  // would be left above the text.
  updateRawEmbed(controller, 0, "   ");
  EXPECT_EQ(controller.documentController().plainText(), "text\n");

  Delta last;
  last.insert("a\n").insert(richtext::Embed{kRichRawEmbed, "<div>a</div>"}).insert("\n");
  controller.documentController().setDocument(last);
  updateRawEmbed(controller, 2, "");
  // Here the block's line break is also the document's last one, so it has to stay.
  EXPECT_EQ(controller.documentController().plainText(), "a\n\n");
}

}  // namespace
}  // namespace qv::editor
