// Mail bodies made fit to show, without widgets: the clean-up of a mail's HTML, the decoding of
// character references, the plain text of a message, and what the body view draws (always
// through the one sanitiser, pictures held back until allowed).
#include <gtest/gtest.h>

#include "app/documents/mail/mail_body.h"

namespace qv::documents {
namespace {

// The loops print the input beside a failed comparison, so a broken row can be told from its
// neighbours.
struct Case {
  std::string input;
  std::string expected;
};

// An element goes together with its content when its end tag is found, whatever the letter case of
// the two tags. A script or comment that is never closed stays whole, so this step alone does not
// make a body fit to draw.
TEST(MailBodyTest, CleaningTakesOutCommentsScriptsStylesHeadsAndLoneTags) {
  const std::vector<Case> cases{
      {"   \n ", ""},
      {"<style>p{color:red}</style>", ""},
      {"  <p>a</p>  ", "<p>a</p>"},
      {"<!-- hidden --><p>a</p><!--x-->", "<p>a</p>"},
      {"<HEAD><TITLE>t</TITLE></HEAD><p>a</p>", "<p>a</p>"},
      {"<p>a</p><SCRIPT type=x>alert(1)</script><p>b</p>", "<p>a</p><p>b</p>"},
      {"<p>a</p><script>never closed", "<p>a</p><script>never closed"},
      {"<meta charset=utf-8><link rel=stylesheet href=x><p>a</p>", "<p>a</p>"},
      {"<title>one</title><p>a</p><title>two</title>", "<p>a</p>"},
      {"<p>a<!-- unclosed", "<p>a<!-- unclosed"},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanMailHtml(c.input), c.expected) << c.input;
}

// Names and the hexadecimal marker are matched by letter case, so &NBSP; and &#X41; stay as typed
// while &#65; becomes A. Zero, the surrogate D800, a value above 10FFFF and a number too long for
// an integer also stay as typed. Numbers 8203 and 65279 do decode, to U+200B and U+FEFF, and then
// vanish as invisible.
TEST(MailBodyTest, ReferencesDecodeByTheTableAndNumbersThatNameACharacter) {
  const std::vector<Case> cases{
      {"&amp;&mdash;", "&\u2014"},
      {"&NBSP;&AMP;", "&NBSP;&AMP;"},
      {"a&nbsp;b", "a b"},
      {"&#x1F600;|&#128512;", "\U0001F600|\U0001F600"},
      {"&#8203;x&#65279;", "x"},
      {"&#0;|&#xD800;|&#x110000;|&#99999999999999999999999;", "&#0;|&#xD800;|&#x110000;|&#99999999999999999999999;"},
      {"&#X41;&#65;", "&#X41;A"},
      {"&unknown; & &; &amp", "&unknown; & &; &amp"},
      {"&lsquo;&rsquo;&ldquo;&rdquo;&hellip;&laquo;&raquo;&copy;&reg;&ndash;&apos;&quot;&lt;&gt;",
       "\u2018\u2019\u201C\u201D\u2026\u00AB\u00BB\u00A9\u00AE\u2013'\"<>"},
      {"&zwnj;&zwj;&shy;.", "."},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeHtmlEntities(c.input), c.expected) << c.input;
  // Without "&" the text stays exactly as it came, invisible characters too; with one they go.
  EXPECT_EQ(decodeHtmlEntities("a\u200Bb"), "a\u200Bb");
  EXPECT_EQ(decodeHtmlEntities("a\u200Bb &"), "ab &");
  EXPECT_EQ(decodeHtmlEntities("\u00AD\u034F\uFEFF\u200C\u200D&"), "&");
}

// A source is passed over when nothing is left of it, so a body holding only a script gives way to
// body_text, which is decoded and trimmed too. Runs of line breaks shrink to one blank line. A br
// with an attribute is dropped without breaking the line, while an li with one still gets its
// bullet.
TEST(MailBodyTest, PlainTextComesFromTheHtmlElseTheTextElseTheSnippet) {
  const std::vector<std::pair<Json, std::string>> cases{
      {Json{{"body_html", "a<BR>b<br/>c<br />d"}}, "a\nb\nc\nd"},
      {Json{{"body_html", "<ul><li>one</li><li class=x>two</li></ul>"}}, "\u2022 one\n\u2022 two"},
      {Json{{"body_html", "<p>a</p><br><br><br><br><p>b</p>"}}, "a\n\nb"},
      {Json{{"body_html", "a<br class=x>b"}}, "ab"},
      {Json{{"body_html", "<p>x &amp; y   </p>z"}}, "x & y\nz"},
      {Json{{"body_html", "<script>only</script>"}, {"body_text", " plain &amp; "}}, "plain &"},
      {Json{{"snippet", " s &mdash; "}}, "s \u2014"},
      {Json::object(), ""},
  };
  for (const auto& [message, expected] : cases) EXPECT_EQ(htmlBodyToText(message), expected) << message.dump();
}

// The script at the end is deliberately left open: cleanMailHtml keeps such a tail, so its absence
// here shows the sanitiser at work.
TEST(MailBodyTest, WhatIsDrawnHasPassedTheSanitiserAndHoldsNoPictureUntilAllowed) {
  const Json message{{"body_html",
                      "<p onclick=\"steal()\">Hi <a href=\"javascript:alert(1)\">x</a> <a href=\"mailto:a@b.vn\">m</a></p>"
                      "<img src=\"http://pics.example/a.png\"><img src=\"https://pics.example/b.png\">"
                      "<iframe src=\"https://x.vn\"></iframe><form><input name=a></form><script>alert(2)"}};
  const MailBodyHtml blocked = mailBodyHtml(message, false);
  EXPECT_EQ(blocked.blockedPictures, 2);
  // Fragments are searched for instead of comparing the whole output, which leaves the sanitiser
  // free to write its markup differently.
  for (const char* gone : {"onclick", "javascript:", "<img", "iframe", "<form", "<input", "<script", "alert(2)"}) {
    EXPECT_EQ(blocked.html.find(gone), std::string::npos) << gone << " in " << blocked.html;
  }
  EXPECT_NE(blocked.html.find("mailto:a@b.vn"), std::string::npos);
  const MailBodyHtml allowed = mailBodyHtml(message, true);
  EXPECT_EQ(allowed.blockedPictures, 0);
  // Allowing pictures lifts that one restriction; the script must still be gone.
  EXPECT_NE(allowed.html.find("http://pics.example/a.png"), std::string::npos);
  EXPECT_EQ(allowed.html.find("<script"), std::string::npos);
  // Unlike htmlBodyToText, this call does not fall back on body_text.
  EXPECT_EQ(mailBodyHtml(Json{{"body_text", "plain"}}, false).html, "");
  // The body is not empty as a string, but an empty paragraph and a script leave nothing to see.
  EXPECT_TRUE(mailBodyHtml(Json{{"body_html", "<p onclick=x()></p><script>only"}}, false).drawsNothing);
  EXPECT_FALSE(allowed.drawsNothing);
}

TEST(MailBodyTest, ALongMailIsCutAfterTheTextLimitAndWholeWithoutOne) {
  std::string html;
  for (int i = 0; i < 100; ++i) html += "<p>đoạn " + std::to_string(i) + "</p>";
  const Json message{{"body_html", html}};
  const MailBodyHtml head = mailBodyHtml(message, false, 40);
  EXPECT_TRUE(head.clipped);
  EXPECT_NE(head.html.find("đoạn 0"), std::string::npos);
  // This search also matches 90 to 99, so it covers the tail as well. Paragraphs 0 to 8 hold at
  // least 54 characters of text, well past the limit of 40.
  EXPECT_EQ(head.html.find("đoạn 9"), std::string::npos) << head.html;
  const MailBodyHtml whole = mailBodyHtml(message, false);
  EXPECT_FALSE(whole.clipped);
  EXPECT_NE(whole.html.find("đoạn 99"), std::string::npos);
  // The hundred paragraphs hold about 700 characters of text, so a limit that is not reached must
  // not set the flag.
  EXPECT_FALSE(mailBodyHtml(message, false, 100000).clipped);
}

TEST(MailBodyTest, NestedTablesAndOneColumnWrappersAreFlattenedBeforeDrawing) {
  const Json nested{{"body_html",
                     "<table><tr><td><table><tr><td align=\"center\" bgcolor=\"#fff\" style=\" color:red \">x</td></tr>"
                     "</table></td><td>side</td></tr></table>"}};
  const std::string html = mailBodyHtml(nested, false).html;
  EXPECT_NE(html.find("<table"), std::string::npos) << "the outer table of two columns stays";
  // The inner cell loses its td, so its align attribute has to live on as a style.
  EXPECT_NE(html.find("text-align:center"), std::string::npos) << html;
  // The search starts one character past the first table, so a hit would be a second one. It
  // relies on the check above that a first table exists.
  EXPECT_EQ(html.find("<table", html.find("<table") + 1), std::string::npos) << "the inner table became divs: " << html;
  // The wrapper every newsletter has: one cell a row, drawn as blocks of the page.
  const Json wrapped{{"body_html", "<table width=\"100%\"><tbody><tr><td><p>a</p></td></tr><tr><td>b</td></tr></tbody></table>"}};
  const std::string flat = mailBodyHtml(wrapped, false).html;
  EXPECT_EQ(flat.find("<table"), std::string::npos) << flat;
  EXPECT_NE(flat.find("<p>a</p>"), std::string::npos) << flat;
}

}  // namespace
}  // namespace qv::documents
