// The writing tools' document operations on a real editor controller, the SEO meta, the plain
// excerpt and the blocks kept out of AI rewrites.
#include <gtest/gtest.h>

#include "app/ai/assist/document/assist_block_protection.h"
#include "app/ai/assist/document/assist_document_ops.h"
#include "app/ai/assist/document/assist_plain_excerpt.h"
#include "app/ai/assist/document/assist_seo_meta.h"

namespace qv::ai {
namespace {

using editor::RichEditorController;
using richtext::TextSelection;

// Offsets count characters of the plain text, not bytes, and end may lie before start: one test
// passes 12 and 4 to act as a selection dragged backwards.
void select(RichEditorController& controller, std::size_t start, std::size_t end) {
  controller.documentController().updateSelection(TextSelection{static_cast<long>(start), static_cast<long>(end)});
}

TEST(EditorDocumentOps, TheSelectionIsARangeOnlyWhenItHoldsText) {
  // In this text "Xin " fills offsets 0 to 3, so "chào các" is 4 up to 12, the end being
  // exclusive. The accented letters count as one each, though they take two bytes in UTF-8.
  RichEditorController controller(std::string("<p>Xin chào các bạn</p>"));
  EXPECT_EQ(editorSelection(controller), std::nullopt);
  // A backwards selection must come out ordered: 12 to 4 reads back as the range 4 to 12. Code
  // that takes a length as end minus start relies on this.
  select(controller, 12, 4);
  EXPECT_EQ(editorSelection(controller), (EditorRange{4, 12}));
  EXPECT_EQ(selectionHtml(controller), "<p>chào các</p>");
  // A caret has equal ends and counts as no selection, so editorSelection gives nullopt and
  // selectionHtml falls back to the whole document instead of an empty text.
  select(controller, 3, 3);
  EXPECT_EQ(editorSelection(controller), std::nullopt);
  EXPECT_EQ(selectionHtml(controller), controller.toHtml()) << "no selection: the whole document";
}

TEST(EditorDocumentOps, ReplacingTheWholeDocumentKeepsOneFinalLineBreakAndIsOneChange) {
  RichEditorController controller(std::string("<p>Cũ một</p><p>Cũ hai</p>"));
  // Without a range the call replaces everything. The exact comparison below also proves that no
  // empty paragraph is left behind the new last line.
  replaceWithHtml(controller, "<h2>Mới</h2><p>Nội dung</p>");
  EXPECT_EQ(controller.toHtml(), "<h2>Mới</h2><p>Nội dung</p>");
  // Deleting the old text and inserting the new must form a single history entry. If they were
  // two, one undo would stop at a half-changed document.
  controller.documentController().undo();
  EXPECT_EQ(controller.toHtml(), "<p>Cũ một</p><p>Cũ hai</p>") << "one undo step takes it back";
}

TEST(EditorDocumentOps, ReplacingASelectionInsideAParagraphPutsTheLinesInPlaceOfTheCharacters) {
  RichEditorController controller(std::string("<p>Xin chào các bạn</p>"));
  // The range 4 to 8 covers "chào". The replacement arrives as a whole line with its own break, so
  // the paragraph splits after "hello" and the rest keeps its leading space: " các bạn".
  replaceWithHtml(controller, "<p>hello</p>", EditorRange{4, 8});
  EXPECT_EQ(controller.plainText(), "Xin hello\n các bạn");
}

TEST(EditorDocumentOps, InsertingBelowTheLastLineKeepsItsHeadingOnThatLineOnly) {
  RichEditorController controller(std::string("<p>Mở bài</p><h2>Kết luận</h2>"));
  // "Mở bài" has 6 characters plus a line break, so the heading starts at 7 and offset 9 is a
  // caret inside it. With no position passed, the insertion goes below the line that holds the
  // caret.
  select(controller, 9, 9);
  insertHtmlLines(controller, "<p>Thêm một</p><p>Thêm hai</p>");
  // The inserted lines must stay plain paragraphs and not take over the heading's format.
  // Inserting after the last line also leaves an empty paragraph at the end, which the insertion
  // between two lines in the next test does not.
  EXPECT_EQ(controller.toHtml(), "<p>Mở bài</p><h2>Kết luận</h2><p>Thêm một</p><p>Thêm hai</p><p><br></p>");
}

TEST(EditorDocumentOps, InsertingBelowAMiddleLineGoesBetweenItAndTheNext) {
  RichEditorController controller(std::string("<p>Một</p><p>Ba</p>"));
  // The position is passed explicitly, so the caret plays no part. The new line lands after "Một"
  // and before "Ba" without splitting either one.
  insertHtmlLines(controller, "<p>Hai</p>", std::size_t{1});
  EXPECT_EQ(controller.toHtml(), "<p>Một</p><p>Hai</p><p>Ba</p>");
}

TEST(EditorDocumentOps, ARangeFollowsTheEditsMadeAroundIt) {
  RichEditorController controller(std::string("<p>Xin chào các bạn</p>"));
  richtext::DocumentController& document = controller.documentController();
  // The range is held as live offsets that edits to the document move, so text can be replaced
  // later although the user has typed in the meantime.
  TrackedRange tracked(controller, EditorRange{4, 12});  // "chào các"
  // Three characters inserted before the range push both ends by 3, from 4 and 12 to 7 and 15.
  document.replaceText(0, 0, std::string("Ồ, "));
  // An empty replacement exactly at the range's start, now 7, must leave both ends where they are.
  document.replaceText(4 + 3, 0, std::string(""));  // no change
  EXPECT_EQ(tracked.range(), (EditorRange{7, 15}));
  // The two edges treat typing differently. Three characters at the start, 7, move the range to 10
  // and 18, while the "!" put at 18 leaves the end at 18. Neither insertion becomes part of the
  // tracked text.
  document.replaceText(7, 0, std::string("ôi "));  // typed at the range's start: stays out
  document.replaceText(18, 0, std::string("!"));   // typed at its end: stays out
  EXPECT_EQ(tracked.range(), (EditorRange{10, 18}));
  replaceWithHtml(controller, "<p>hello</p>", tracked.range());
  EXPECT_EQ(controller.plainText(), "Ồ, Xin ôi hello\n! bạn") << "the replacement lands on the selected words";

  RichEditorController second(std::string("<p>Một hai ba</p>"));
  TrackedRange deleted(second, EditorRange{4, 7});
  // Removing 7 characters from offset 2 takes out 2 up to 9, which swallows the tracked "hai" at 4
  // up to 7. Both ends fall back to 2, where the deletion began.
  second.documentController().replaceText(2, 7, std::string(""));
  EXPECT_TRUE(deleted.collapsed());
  EXPECT_EQ(deleted.range().start, 2u) << "a deleted range is an insertion where it was";
}

TEST(PlainExcerpt, CutsAtASpaceAfterTheHundredthCharacterAndDropsTheTitleLine) {
  // 158 is the longest excerpt given unchanged. One more character, as in the second case, cuts
  // the text back to 158 and adds the ellipsis.
  const std::string exact(158, 'a');
  // This text is 181 characters long with its one space at 120. As that is past the hundredth
  // character, the cut goes there and not through the run of c.
  const std::string words = std::string(120, 'b') + " " + std::string(60, 'c');
  struct Case {
    std::string html;
    std::string title;
    std::string expected;
  };
  // A space at 50 is too early to cut at, so that case is cut hard at 158: 50 + 1 + 107. The title
  // line is dropped whatever its letter case. Beside a paragraph of 70 characters the short lines
  // are left out, yet a short line standing alone is still used. In the last case the cut at the
  // space would end in a comma, which goes before the ellipsis is added.
  const std::vector<Case> cases = {
      {"<p>" + exact + "</p>", "", exact},
      {"<p>" + exact + "a</p>", "", exact + "…"},
      {"<p>" + words + "</p>", "", std::string(120, 'b') + "…"},
      {"<p>" + std::string(50, 'd') + " " + std::string(150, 'e') + "</p>", "",
       std::string(50, 'd') + " " + std::string(107, 'e') + "…"},
      {"<h1>Thiết Kế Web</h1><p>Ngắn</p>", "thiết kế web", "Ngắn"},
      {"<h2>Mục</h2><p>" + std::string(70, 'f') + "</p><p>ngắn</p>", "", std::string(70, 'f')},
      {"<p>   </p>", "T", ""},
      {"<p>" + std::string(150, 'g') + ", " + std::string(20, 'h') + "</p>", "", std::string(150, 'g') + "…"},
  };
  for (const Case& c : cases) EXPECT_EQ(plainExcerpt(c.html, c.title), c.expected) << c.html;
}

TEST(SeoMeta, ClearGivesEmptyTextsNoKeywordsAndUneditedFlagsWithOneNotice) {
  SeoMetaController seo;
  int notices = 0;
  Subscription listening = seo.listen([&] { ++notices; });
  seo.setTitle("Tiêu đề");
  seo.setDescriptionEdited(true);
  seo.setKeywords({"a", "b"});
  // Counting starts again here, so notices caused by the three setters above can't hide a clear()
  // that notifies once per field.
  notices = 0;
  seo.clear();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(seo.toJson(), (Json{{"title", ""}, {"desc", ""}, {"keywords", Json::array()}, {"title_edited", false},
                                {"desc_edited", false}}));
  // Loosely typed input is accepted: the number given for desc yields an empty text, while a
  // number among the keywords becomes its text "2". The missing title_edited reads as false.
  seo.applyJson({{"title", "T"}, {"desc", 5}, {"keywords", {"x", 2}}, {"desc_edited", true}});
  EXPECT_EQ(seo.toJson(), (Json{{"title", "T"}, {"desc", ""}, {"keywords", {"x", "2"}}, {"title_edited", false},
                                {"desc_edited", true}}));
}

TEST(BlockProtection, EachKindOfBlockBecomesOnePlaceholderWithItsLabel) {
  // The gallery holds two images but must become one placeholder, labelled with the alt text of
  // its first image.
  const std::string gallery = R"(<div class="wc-gallery"><img src="/g1.jpg" alt="g1"><img src="/g2.jpg"></div>)";
  const std::string linked = R"(<a href="https://x.vn"><img src="/l.jpg" alt="Logo"></a>)";
  // Both an alt text and a caption are present here; the label takes the alt text.
  const std::string figure = R"(<figure><img src="/f.jpg" alt="Ảnh bìa"><figcaption>Chú thích</figcaption></figure>)";
  const std::string video = R"(<a class="wc-video" href="https://v.vn"><img src="/v.jpg"></a>)";
  const ProtectedHtml kept = protectEditorBlocks("<p>Mở bài</p>" + gallery + "<p>" + linked + " giữa</p>" + figure +
                                                 "<p>" + video + "</p>");
  // Numbers run from 0 in document order. The linked image is taken out together with its link,
  // while the text " giữa" beside it stays for the AI to read.
  EXPECT_EQ(kept.html, "<p>Mở bài</p>[[KHOI_0]]<p>[[KHOI_1]] giữa</p>[[KHOI_2]]<p>[[KHOI_3]]</p>");
  // The blocks are kept character for character, and the number in a placeholder is the index into
  // this list, which is how restoreEditorBlocks finds them.
  EXPECT_EQ(kept.blocks, (std::vector<std::string>{gallery, linked, figure, video}));
  EXPECT_EQ(kept.labels,
            (std::vector<std::string>{"KHOI_0: nhóm ảnh — g1", "KHOI_1: ảnh — Logo", "KHOI_2: ảnh — Ảnh bìa",
                                      "KHOI_3: video"}));

  // Here the link also holds words, so just the image inside it is taken out. That image has no
  // alt text, so its label ends after the kind, without a dash.
  const ProtectedHtml textLink = protectEditorBlocks(R"(<p><a href="/x">Xem <img src="/i.png"></a></p>)");
  EXPECT_EQ(textLink.html, R"(<p><a href="/x">Xem [[KHOI_0]]</a></p>)") << "a link with text keeps its text";
  EXPECT_EQ(textLink.labels, (std::vector<std::string>{"KHOI_0: ảnh"}));
  const ProtectedHtml none = protectEditorBlocks("<p>Chỉ chữ</p>");
  EXPECT_EQ(none.html, "<p>Chỉ chữ</p>");
  EXPECT_TRUE(none.blocks.empty());
}

TEST(BlockProtection, RestoringPutsEachBlockBackOnceAndAppendsTheLostOnes) {
  // The position in this list is the number in the placeholder: KHOI_1 stands for the iframe.
  const std::vector<std::string> blocks = {"<img src=\"/a.jpg\">", "<iframe src=\"https://v\"></iframe>",
                                           "<div class=\"wc-cta\">Gọi</div>"};
  struct Case {
    std::string answer;
    std::string expected;
  };
  // White space around a placeholder alone in its paragraph is removed. An answer without
  // placeholders gets the three blocks appended in order, each in a paragraph of its own. In the
  // third case the repeated KHOI_0 disappears with its paragraph, and so do the numbers that match
  // no block: 7 is past the end of the list and the fourteen-digit one doesn't even fit a 32-bit
  // integer. The last case shows that tag names in capitals are handled and kept.
  const std::vector<Case> cases = {
      {"<p> [[KHOI_0]]\n</p><p>Chữ [[KHOI_1]] tiếp</p>[[KHOI_2]]",
       "<p><img src=\"/a.jpg\"></p><p>Chữ <iframe src=\"https://v\"></iframe> tiếp</p><div class=\"wc-cta\">Gọi</div>"},
      {"<p>Không còn khối</p>",
       "<p>Không còn khối</p><p><img src=\"/a.jpg\"></p><p><iframe src=\"https://v\"></iframe></p><p><div "
       "class=\"wc-cta\">Gọi</div></p>"},
      {"<p>[[KHOI_0]]</p><p>[[KHOI_0]]</p>[[KHOI_7]][[KHOI_99999999999999]][[KHOI_1]][[KHOI_2]]",
       "<p><img src=\"/a.jpg\"></p>" + blocks[1] + blocks[2]},
      {"<P>[[KHOI_0]]</P>[[KHOI_1]][[KHOI_2]]", "<P><img src=\"/a.jpg\"></P>" + blocks[1] + blocks[2]},
  };
  for (const Case& c : cases) EXPECT_EQ(restoreEditorBlocks(c.answer, blocks), c.expected) << c.answer;
}

}  // namespace
}  // namespace qv::ai
