#include "app/editor/view/editor_rich_controller.h"

#include <gtest/gtest.h>

#include "app/editor/html/editor_html_table.h"

namespace qv::editor {
namespace {

using nlohmann::json;
using richtext::Delta;
using richtext::TextSelection;

TEST(RichEditorController, StartsWithOneEmptyLine) {
  RichEditorController controller;
  EXPECT_EQ(controller.documentController().document().toJson(), json::parse(R"([{"insert":"\n"}])"));
  EXPECT_TRUE(controller.isEmpty());
  EXPECT_EQ(controller.plainText(), "");
  EXPECT_EQ(controller.toHtml(), "");
}

TEST(RichEditorController, InsertsImagesWithTheDefaultAttributesOnACentredLine) {
  RichEditorController controller;
  controller.documentController().updateSelection(TextSelection{});
  controller.insertImage("https://x.example/a.png", "  first  ");
  controller.insertImage("https://x.example/a.png");
  EXPECT_FALSE(controller.isEmpty());
  EXPECT_EQ(controller.altBySrc.at("https://x.example/a.png"), "first");
  EXPECT_EQ(controller.imageAttributes.at("https://x.example/a.png"), defaultImageAttributes());
  const auto& ops = controller.documentController().document().ops();
  EXPECT_EQ(ops.front().embed->data, "https://x.example/a.png");
  EXPECT_EQ(ops.front().attributes.at("style"), "width:800px");
  EXPECT_EQ(ops.back().attributes.at("align"), "center");
  EXPECT_EQ(controller.toHtml(),
            "<p style=\"text-align:center\"><img src=\"https://x.example/a.png\" alt=\"first\" style=\"width: 800px; "
            "height: auto; padding: 10px; margin: 0 auto; display: block;\"><img src=\"https://x.example/a.png\" "
            "alt=\"first\" style=\"width: 800px; height: auto; padding: 10px; margin: 0 auto; display: block;\"></p>");
  controller.insertImage("https://x.example/a.png", "later");
  EXPECT_EQ(controller.altBySrc.at("https://x.example/a.png"), "later");
}

TEST(RichEditorController, ReplacesTheSelectionAndPutsTheCaretAfter) {
  RichEditorController controller(std::string("<p>hello world</p>"));
  controller.documentController().updateSelection({6, 11});
  controller.replaceSelection(Delta().insert("big", {{"bold", true}}).insert(" one"));
  EXPECT_EQ(controller.plainText(), "hello big one");
  EXPECT_EQ(controller.documentController().selection(), TextSelection::collapsed(13));
}

TEST(RichEditorController, PlainTextTurnsLineSeparatorsIntoLineBreaks) {
  RichEditorController controller(std::string("<p>a<br>b</p>"));
  EXPECT_EQ(controller.plainText(), "a\nb");
}

TEST(RichEditorController, LoadsAndClearsWhileListenersStay) {
  RichEditorController controller(std::string("<section class=\"w\"><p>a</p><p>b</p></section>"));
  int told = 0;
  auto subscription = controller.listen([&] { ++told; });
  EXPECT_EQ(controller.toHtml(), "<section class=\"w\"><p>a</p><p>b</p></section>");
  controller.loadHtml(std::string("<p><img src=\"p.png\" alt=\"P\"></p>"));
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(controller.extras.wrapper);
  EXPECT_EQ(controller.altBySrc.at("p.png"), "P");
  EXPECT_EQ(controller.clear(), "");
  EXPECT_TRUE(controller.isEmpty());
  EXPECT_TRUE(controller.altBySrc.empty());
  EXPECT_EQ(told, 2);
}

TEST(RichEditorController, ReleasesItsTablesWhenDisposed) {
  std::string id;
  {
    RichEditorController controller(std::string("<table><tr><td>stored</td></tr></table>"));
    id = *tableIdOf(controller.documentController().document().ops()[0].embed->data);
    RichTable edited = *richTableFromJsonText(controller.documentController().document().ops()[0].embed->data);
    edited.rows[0].cells[0].html = "discarded edit";
    richTableRegistry().put(edited);
    EXPECT_NE(controller.toHtml().find("discarded edit"), std::string::npos);
  }
  EXPECT_FALSE(richTableRegistry().find(id));
}

TEST(RichEditorController, PastedImagesAreUploadedUnderATimedName) {
  RichEditorController controller;
  std::optional<std::string> answer = "unset";
  controller.uploadPastedImage("png", [&](std::optional<std::string> url) { answer = url; });
  EXPECT_FALSE(answer);
  PastedImage received;
  controller.uploadImage = [&](PastedImage image, std::function<void(std::optional<std::string>)> done) {
    received = image;
    done("https://x.example/up.png");
  };
  controller.uploadPastedImage("png", [&](std::optional<std::string> url) { answer = url; });
  EXPECT_EQ(answer, "https://x.example/up.png");
  EXPECT_EQ(received.bytes, "png");
  EXPECT_EQ(received.name.rfind("paste-", 0), 0u);
  EXPECT_EQ(received.name.substr(received.name.size() - 4), ".png");
}

}  // namespace
}  // namespace qv::editor
