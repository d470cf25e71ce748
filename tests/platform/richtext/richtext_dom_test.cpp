/*
 * Checks the DOM that the HTML code works on: text is parsed into a tree, the tree is rearranged
 * through its nodes, and innerHtml() or outerHtml() shows the outcome. Nodes are owned by their
 * parent and handed over as owning pointers when detached or appended, while child() gives a plain
 * pointer for looking and editing.
 */
#include "platform/richtext/richtext_dom.h"

#include <gtest/gtest.h>

#include "tests/support/golden/test_golden_cases.h"

namespace qv::richtext {
namespace {

TEST(RichtextDom, ParsesAndSerialisesGoldenCasesByteForByte) {
  for (const auto& goldenCase : qv::test::readGoldenCases(QV_GOLDEN_DIR "/dom_roundtrip.txt")) {
    SCOPED_TRACE(goldenCase.name);
    const std::string once = parseHtmlFragment(goldenCase.input)->innerHtml();
    EXPECT_EQ(once, goldenCase.expected);
    // What the serialiser writes reads back to the same text.
    EXPECT_EQ(parseHtmlFragment(once)->innerHtml(), once);
  }
}

TEST(RichtextDom, MovesReplacesAndUnwrapsNodes) {
  auto root = parseHtmlFragment("<div class=\"w\"><p>a</p><p>b</p></div><hr>");
  DomNode* wrapper = root->child(0);
  wrapper->unwrap();
  EXPECT_EQ(root->innerHtml(), "<p>a</p><p>b</p><hr>");
  // replaceWith() returns the node now in the tree, so the text goes into the new paragraph and
  // not into the removed rule.
  root->child(2)->replaceWith(DomNode::element("p"))->append(DomNode::text("c"));
  EXPECT_EQ(root->innerHtml(), "<p>a</p><p>b</p><p>c</p>");
  // Detaching shifts the later siblings down: "b" is child 0 from here on.
  auto moved = root->child(0)->detach();
  root->append(std::move(moved));
  EXPECT_EQ(root->innerHtml(), "<p>b</p><p>c</p><p>a</p>");
  root->child(0)->setAttribute("id", "x");
  root->child(0)->setAttribute("class", "y");
  // Setting an attribute again changes its value but keeps its place, so "id" stays in front of
  // "class".
  root->child(0)->setAttribute("id", "z");
  EXPECT_EQ(root->child(0)->outerHtml(), "<p id=\"z\" class=\"y\">b</p>");
  EXPECT_EQ(root->child(1)->previousElementSibling(), root->child(0));
}

TEST(RichtextDom, SelectsChildrenByParentTag) {
  auto root = parseHtmlFragment(
      "<table><colgroup><col style=\"width:20%\"><col></colgroup><tr><td><table><col></table></td></tr></table>");
  EXPECT_EQ(root->childSelector("colgroup", "col").size(), 3u);  // gumbo wraps the loose col too
  EXPECT_EQ(root->descendantElements("table").size(), 2u);
  EXPECT_EQ(root->child(0)->classList().size(), 0u);
}

// Bounds the depth for input with 5000 open tags; the text at the bottom must survive.
TEST(RichtextDom, DeepNestingComesBackAsBoundedTree) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<span>";
  deep += "x";
  auto root = parseHtmlFragment(deep);
  EXPECT_EQ(root->textContent(), "x");
}

}  // namespace
}  // namespace qv::richtext
