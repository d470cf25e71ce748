// The read-only HTML view in real windows: every styled tag in both themes and on paper, inline
// styles drawn as the sanitiser keeps them, unreadable colours dropped on a dark background, blank
// HTML taking no room, and a tapped link opened through the real URL launcher plug-in (a
// recording "xdg-open" first on PATH) only where the view has a link handler.
#include <gtest/gtest.h>

#include <gtkmm/label.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_html_inline_style.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "platform/html/platform_html_text.h"
#include "tests/support/temp/test_recording_program.h"
#include "tests/support/ui/ui_engine_view.h"
#include "tests/support/ui/ui_test_support.h"
#include "url_launcher/url_launcher_plugin.h"

namespace qv::ui {
namespace {

// Every tag the view styles, and inline styles the sanitiser keeps or drops.
const char* const kEveryStyledTag = R"html(<h1>Báo cáo quý ba</h1>
<h2>Doanh thu theo kênh</h2>
<h3>Chi tiết cửa hàng</h3>
<p>Đoạn văn có <b>chữ đậm</b>, <i>chữ nghiêng</i>, <u>gạch dưới</u>, <s>gạch ngang</s>, <code>mã_lệnh</code> và
<a href="https://quorvel.example/bao-cao">một liên kết</a>.</p>
<p style="text-align:center;font-weight:600">Dòng căn giữa, đậm vừa</p>
<p>Chữ <span style="color:#333333">màu xám đậm</span>, chữ <span style="color:#f5f5f5;background-color:#1f6feb">sáng
trên nền xanh</span>, nền <span style="background-color:#ffffe0">vàng nhạt</span>, <span style="color:black !important">đen
bắt buộc</span>.</p>
<blockquote><p>Khách hàng hài lòng với tốc độ giao hàng và cách đóng gói.</p></blockquote>
<pre>SELECT kenh, doanh_thu
FROM bao_cao;</pre>
<table><tr><th>Kênh</th><th>Đơn</th></tr><tr><td>Web</td><td>120</td></tr><tr><td>Cửa hàng lớn</td><td>96</td></tr></table>
<ul><li>Mục thứ nhất</li><li>Mục thứ hai</li></ul>
<p><img src="https://quorvel.example/bieu-do.png" alt="Biểu đồ doanh thu"></p>
<p style="padding-left:32px;font-size:18px;color:#e03131;background:url(https://quorvel.example/x.png)">Thụt lề, cỡ 18, màu đỏ</p>)html";

// The iterator at the start of the first match of text in the body.
std::optional<Gtk::TextIter> find(RichHtmlBody& body, const std::string& text) {
  // The search starts at the top of the buffer, so the words a test looks up must not occur
  // earlier in its HTML.
  Gtk::TextIter start, end;
  if (!body.get_buffer()->begin().forward_search(text, Gtk::TEXT_SEARCH_TEXT_ONLY, start, end)) return std::nullopt;
  return start;
}

// What the highest tag at text that sets a property gives it (tags come in ascending priority).
template <typename Value, typename Read>
std::optional<Value> tagValueAt(RichHtmlBody& body, const std::string& text, Read read) {
  // The result is empty in two cases: the text is not in the body, or no tag on it sets the
  // property.
  std::optional<Gtk::TextIter> at = find(body, text);
  if (!at) return std::nullopt;
  std::optional<Value> value;
  for (const Glib::RefPtr<Gtk::TextTag>& tag : at->get_tags()) {
    // This tests whether the tag sets the property, not whether the value is non-zero, so a 0 read
    // from a higher tag still replaces what a lower one gave.
    if (auto read_ = read(*tag.operator->())) value = read_;
  }
  return value;
}

// Gives the colour as GDK writes it, such as "rgb(51,51,51)" when opaque and "rgba(...)" when not,
// so that a missing colour and a wrong one both show up readably in a failed comparison.
std::optional<std::string> foregroundAt(RichHtmlBody& body, const std::string& text) {
  return tagValueAt<std::string>(body, text, [](Gtk::TextTag& tag) -> std::optional<std::string> {
    if (!tag.property_foreground_set()) return std::nullopt;
    return tag.property_foreground_rgba().get_value().to_string();
  });
}

// A tag can colour the characters alone or the whole paragraph. Within one tag the character
// background is preferred; between tags the higher priority still wins, whichever of the two kinds
// it sets.
std::optional<std::string> backgroundAt(RichHtmlBody& body, const std::string& text) {
  return tagValueAt<std::string>(body, text, [](Gtk::TextTag& tag) -> std::optional<std::string> {
    if (tag.property_background_set()) return tag.property_background_rgba().get_value().to_string();
    if (tag.property_paragraph_background_set()) return tag.property_paragraph_background_rgba().get_value().to_string();
    return std::nullopt;
  });
}

// Formats a theme colour through the same GDK call as foregroundAt and backgroundAt, so the
// strings compare equal when the colours do.
std::string rgbaText(const AppColor& colour) { return colour.rgba().to_string(); }

class RichHtmlViewTest : public test::UiTest {
 protected:
  // The fonts are loaded in the constructor, before a test body builds its first widget and
  // measures text with it.
  RichHtmlViewTest() : test::UiTest(640, 980) { loadAppFonts(QV_TEST_ASSETS_DIR); }
};

// The parameter is the application's brightness, then whether the view is drawn as paper.
class RichHtmlThemeTest : public RichHtmlViewTest,
                          public ::testing::WithParamInterface<std::tuple<Brightness, bool>> {};

TEST_P(RichHtmlThemeTest, EveryStyledTagIsReadable) {
  const auto [brightness, paper] = GetParam();
  installAppTheme(brightness);
  // The widget is managed, so the container it is put in owns it and the test never deletes it.
  auto* view = Gtk::make_managed<RichHtmlView>(kEveryStyledTag, nullptr, paper);
  view->set_margin_start(16);
  view->set_margin_end(16);
  view->set_margin_top(12);
  show(*view);
  RichHtmlBody* body = view->body();
  ASSERT_NE(body, nullptr);
  const RichEditorTheme& theme = view->theme();
  // Of the four combinations only the dark application without paper gives a dark theme; paper
  // under the dark application counts as light, and the colour checks below follow theme.isDark()
  // rather than the brightness.
  EXPECT_EQ(theme.isDark(), brightness == Brightness::dark && !paper);

  // Dark colours and light backgrounds go on a dark background; the rest stays as written.
  const std::optional<std::string> base = rgbaText(theme.text);
  const bool softened = theme.isDark();
  // #333333 is 0x33 = 51 in each channel. On a dark background it would hardly show, so the
  // theme's own text colour is expected there instead.
  EXPECT_EQ(foregroundAt(*body, "màu xám đậm"), softened ? base : std::optional<std::string>("rgb(51,51,51)"));
  // The source breaks the line between these words, so finding them with a single space also
  // relies on white space being collapsed. The "!important" after the colour must not stop it from
  // being read.
  EXPECT_EQ(foregroundAt(*body, "đen bắt buộc"), softened ? base : std::optional<std::string>("rgb(0,0,0)"));
  EXPECT_EQ(backgroundAt(*body, "vàng nhạt"),
            softened ? std::nullopt : std::optional<std::string>("rgb(255,255,224)"));
  // Light text on a strong blue of its own (#1f6feb is 31, 111, 235) reads well on either theme,
  // so both colours are expected unchanged in all four combinations.
  EXPECT_EQ(foregroundAt(*body, "sáng"), std::optional<std::string>("rgb(245,245,245)"));
  EXPECT_EQ(backgroundAt(*body, "sáng"), std::optional<std::string>("rgb(31,111,235)"));
  // A background that would load an address never reaches the view; the rest of the style does.
  EXPECT_EQ(backgroundAt(*body, "Thụt lề"), std::nullopt);
  // Besides the colour (#e03131 is 224, 49, 49), this shows that the text was found, which the
  // empty background above cannot tell by itself.
  EXPECT_EQ(foregroundAt(*body, "Thụt lề"), std::optional<std::string>("rgb(224,49,49)"));
  EXPECT_EQ(foregroundAt(*body, "một liên kết"), rgbaText(theme.accent));

  // The view lies on the theme's background: white paper even in the dark application.
  Gtk::Allocation area = body->get_allocation();
  // The sample lies 4 px in from the top right corner, where the short first heading leaves the
  // background bare.
  const auto corner = test::pixelAt(*body, area.get_width() - 4, 4);
  const AppColor background = theme.background;
  // Theme channels run from 0 to 1 and pixels from 0 to 255; the margin of 2 absorbs rounding on
  // the way to the screen.
  EXPECT_NEAR(corner[0], background.r * 255, 2);
  EXPECT_NEAR(corner[1], background.g * 255, 2);
  EXPECT_NEAR(corner[2], background.b * 255, 2);

  // Both parameters go into the name, for example "richhtml-paper-dark", so the four runs do not
  // overwrite each other's picture.
  screenshot(std::string("richhtml-") + (paper ? "paper" : "palette") + "-" +
             (brightness == Brightness::dark ? "dark" : "light"));
}

// Two brightnesses times paper on and off give four runs.
INSTANTIATE_TEST_SUITE_P(ThemesAndPaper, RichHtmlThemeTest,
                         ::testing::Combine(::testing::Values(Brightness::light, Brightness::dark),
                                            ::testing::Bool()));

TEST_F(RichHtmlViewTest, InlineStylesBecomeHowTheTextIsDrawn) {
  installAppTheme(Brightness::light);
  // The body is built directly, without the view around it, with the light theme passed in. Its
  // text size of 13.5 px is the base for the em, percent and line-height values checked below.
  auto* body = Gtk::make_managed<RichHtmlBody>(
      "<p style=\"text-align:center;padding-left:2em;line-height:2\">giữa <span style=\"font-weight:bold;"
      "font-style:italic;text-decoration:underline line-through;font-size:20px\">trang trí</span> "
      "<span style=\"font-size:900px\">khổng lồ</span> <span style=\"font-weight:normal;font-size:50%\">nhỏ</span> "
      "<span style=\"color:#ff000080\">mờ</span> <span style=\"color:#0f08\">xanh</span></p>",
      RichEditorTheme::of(AppPalette::light()));
  show(*body);
  // Every property is read as a double, enums and flags included, so that one helper serves all
  // the checks; a flag that holds comes out as 1.
  const auto read = [&](const std::string& text, auto property) {
    return tagValueAt<double>(*body, text, [&](Gtk::TextTag& tag) { return property(tag); });
  };
  const auto weight = [](Gtk::TextTag& tag) -> std::optional<double> {
    return tag.property_weight_set() ? std::optional<double>(tag.property_weight()) : std::nullopt;
  };
  const auto points = [](Gtk::TextTag& tag) -> std::optional<double> {
    return tag.property_size_set() ? std::optional<double>(tag.property_size_points()) : std::nullopt;
  };
  EXPECT_EQ(read("trang trí", weight), 700);
  EXPECT_EQ(read("nhỏ", weight), 400);
  // GTK takes sizes in points, and a point is 4/3 of a pixel: 20 px × 0.75 = 15.
  EXPECT_EQ(read("trang trí", points), 15);
  // 96 px × 0.75 = 72 points; without the limit 900 px would come out as 675.
  EXPECT_EQ(read("khổng lồ", points), 72) << "held to 96 px";
  // Half of 13.5 px is 6.75 px, or 5.0625 points. Pango keeps sizes in 1/1024 of a point and this
  // is exactly 5184 of them, so an exact comparison holds.
  EXPECT_EQ(read("nhỏ", points), 13.5 * 0.5 * 0.75);
  // Colours with alpha in hexadecimal, which GDK does not read by itself.
  const auto rgba = [](double r, double g, double b, double a) {
    // The expected text is made by GDK from numbers, so its way of writing the alpha cannot make
    // the comparison fail.
    Gdk::RGBA colour;
    colour.set_rgba(r, g, b, a);
    return std::optional<std::string>(colour.to_string());
  };
  EXPECT_EQ(foregroundAt(*body, "mờ"), rgba(1, 0, 0, 128 / 255.0));
  // In the short form each digit stands for itself doubled: 8 becomes 0x88 = 136 = 8 × 17, and f
  // becomes 255.
  EXPECT_EQ(foregroundAt(*body, "xanh"), rgba(0, 1, 0, 8 * 17 / 255.0));
  EXPECT_EQ(read("trang trí", [](Gtk::TextTag& tag) -> std::optional<double> {
              return tag.property_style_set() ? std::optional<double>(tag.property_style() == Pango::STYLE_ITALIC)
                                              : std::nullopt;
            }),
            1);
  EXPECT_EQ(read("trang trí", [](Gtk::TextTag& tag) -> std::optional<double> {
              // A tag that sets only one of the two lines is passed over, so a single tag has to
              // carry both the underline and the strikethrough for this to give 1.
              if (!tag.property_underline_set() || !tag.property_strikethrough_set()) return std::nullopt;
              return tag.property_underline() == Pango::UNDERLINE_SINGLE && tag.property_strikethrough();
            }),
            1);
  EXPECT_EQ(read("giữa", [](Gtk::TextTag& tag) -> std::optional<double> {
              return tag.property_justification_set() ? std::optional<double>(tag.property_justification())
                                                      : std::nullopt;
            }),
            Gtk::JUSTIFY_CENTER);
  // 2em of 13.5 px text is 27 px.
  EXPECT_EQ(read("giữa", [](Gtk::TextTag& tag) -> std::optional<double> {
              return tag.property_left_margin_set() ? std::optional<double>(tag.property_left_margin()) : std::nullopt;
            }),
            27);
  // GTK's property holds only the space added between wrapped lines, not the full line height:
  // line-height 2 asks for 27 px per line of 13.5 px text, and 11 of them are added here.
  EXPECT_EQ(read("giữa", [](Gtk::TextTag& tag) -> std::optional<double> {
              return tag.property_pixels_inside_wrap_set() ? std::optional<double>(tag.property_pixels_inside_wrap())
                                                           : std::nullopt;
            }),
            11);
}

// A switch of the application's theme draws the view again in the new palette; paper stays white.
TEST_F(RichHtmlViewTest, ASwitchOfTheApplicationsThemeRedrawsThePalettesView) {
  installAppTheme(Brightness::light);
  const char* html = "<p>Chữ <span style=\"color:#222222\">tối</span></p>";
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* palette = Gtk::make_managed<RichHtmlView>(html);
  auto* paper = Gtk::make_managed<RichHtmlView>(html, nullptr, true);
  column->pack_start(*palette, false, false);
  column->pack_start(*paper, false, false);
  show(*column);
  EXPECT_EQ(foregroundAt(*palette->body(), "tối"), std::optional<std::string>("rgb(34,34,34)"));

  // The theme changes while both views are on screen; the wait below lets the redraw happen before
  // anything is read.
  installAppTheme(Brightness::dark);
  test::waitForIdle();
  EXPECT_EQ(palette->theme(), RichEditorTheme::of(AppPalette::dark()));
  // The body is asked for again instead of being kept from before the switch, because drawing anew
  // may replace it.
  ASSERT_NE(palette->body(), nullptr);
  EXPECT_EQ(foregroundAt(*palette->body(), "tối"), rgbaText(AppPalette::dark().text));
  // Paper is also derived anew from the dark palette, yet its text keeps the written #222222 (34
  // in each channel).
  EXPECT_EQ(paper->theme(), RichEditorTheme::paper(AppPalette::dark()));
  EXPECT_EQ(foregroundAt(*paper->body(), "tối"), std::optional<std::string>("rgb(34,34,34)"));
  // The theme belongs to the application and not to this test's widgets, so the light one is put
  // back at the end.
  installAppTheme(Brightness::light);
}

// Dragging over a selectable body selects its text; over one without selection nothing is selected.
TEST_F(RichHtmlViewTest, OnlyASelectableBodyTakesASelection) {
  installAppTheme(Brightness::light);
  const RichEditorTheme theme = RichEditorTheme::of(AppPalette::light());
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 20);
  // The two bodies differ only in the last argument, so a difference in the result can come from
  // nothing else.
  auto* selectable = Gtk::make_managed<RichHtmlBody>("<p>Một đoạn văn để chọn</p>", theme, LinkHandler{}, true);
  auto* fixed = Gtk::make_managed<RichHtmlBody>("<p>Một đoạn văn để chọn</p>", theme, LinkHandler{}, false);
  column->pack_start(*selectable, false, false);
  column->pack_start(*fixed, false, false);
  show(*column);
  for (RichHtmlBody* body : {selectable, fixed}) {
    // Each body holds a single line, so half its height runs the drag along the text.
    const int y = body->get_allocated_height() / 2;
    ASSERT_TRUE(test::dragPointer(*body, 2, y, 120, y));
    Gtk::TextIter start, end;
    // get_selection_bounds returns true only for a selection that is not empty, so the same drag
    // must give true for the first body and false for the second.
    EXPECT_EQ(body->get_buffer()->get_selection_bounds(start, end), body == selectable);
  }
}

// Headings and code take the sizes of the view's tag styles (in points, 0.75 of a pixel); h4 to
// h6 step down to the text's size.
TEST_F(RichHtmlViewTest, HeadingsAndCodeTakeTheSizesOfTheirTag) {
  installAppTheme(Brightness::light);
  const auto points = [](Gtk::TextTag& tag) -> std::optional<double> {
    return tag.property_size_set() ? std::optional<double>(tag.property_size_points()) : std::nullopt;
  };
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  std::vector<std::pair<RichHtmlBody*, double>> bodies;
  for (const RichEditorTheme& theme : {RichEditorTheme::of(AppPalette::light()), RichEditorTheme::paper(AppPalette::light())}) {
    auto* body = Gtk::make_managed<RichHtmlBody>(
        "<h1>một</h1><h2>hai</h2><h3>ba</h3><h4>bốn</h4><h5>năm</h5><h6>sáu</h6><pre>mã</pre><p>chữ</p>", theme);
    column->pack_start(*body, false, false);
    // Each body is kept with the base size of its own theme, since all the expected sizes are
    // multiples of it or offsets from it.
    bodies.emplace_back(body, theme.baseSize);
  }
  show(*column);
  for (const auto& [body, s] : bodies) {
    SCOPED_TRACE(s);
    // With a base of 13.5 px, h1 is 23.625 px or about 17.72 points, and code is 12.5 px or 9.375
    // points.
    const std::pair<const char*, double> expected[] = {{"một", 1.75 * s}, {"hai", 1.45 * s}, {"ba", 1.2 * s},
                                                       {"bốn", 1.1 * s},  {"năm", s},        {"sáu", s},
                                                       {"mã", s - 1},     {"chữ", s}};
    for (const auto& [text, pixels] : expected) {
      const std::optional<double> shown = tagValueAt<double>(*body, text, points);
      // Plain paragraph text needs a tag with a size too; it may not fall back on the widget's
      // font.
      ASSERT_TRUE(shown.has_value()) << text;
      // Some sizes, such as 1.45 × 13.5 px for h2, are not a whole number of Pango units, hence
      // the small tolerance.
      EXPECT_NEAR(*shown, pixels * 0.75, 0.01) << text;
    }
  }
}

TEST_F(RichHtmlViewTest, BlocksStandApartByTheirMarginsAtTheThemesLineHeight) {
  const RichEditorTheme theme = RichEditorTheme::of(AppPalette::light());
  auto* body = Gtk::make_managed<RichHtmlBody>("<p>một</p><p>hai</p><h2>ba</h2><p>bốn</p>", theme);
  show(*body);
  // No blank lines between the blocks: the margins are space under their last lines.
  EXPECT_EQ(std::string(body->get_buffer()->get_text()), "một\nhai\nba\nbốn");
  // The height GTK reports for a buffer line includes the space above and below it, so a block's
  // bottom margin shows up here.
  const auto heightOf = [&](int line) {
    int y = 0, height = 0;
    body->get_line_yrange(body->get_buffer()->get_iter_at_line(line), y, height);
    return height;
  };
  const double lineHeight = theme.baseSize * theme.lineHeight;  // 20.25 px
  // 20.25 + 6 = 26.25 px. Line heights are whole pixels, so 1.5 leaves room for rounding and still
  // tells a margin of 6 from none.
  EXPECT_NEAR(heightOf(0), lineHeight + 6, 1.5);  // the paragraph margin "0 0 6px 0"
  EXPECT_NEAR(heightOf(3), lineHeight, 1.5);      // nothing under the last block
  // A wrapped paragraph keeps the line height between its lines.
  auto* narrow = Gtk::make_managed<RichHtmlBody>(
      "<p>" + std::string(40, 'a') + " " + std::string(40, 'b') + " " + std::string(40, 'c') + "</p>", theme);
  // A window holds one child, so the first body has to leave before the second is shown. It is
  // managed and goes with its container, so neither body nor heightOf is used after this.
  window().remove();
  // At 200 px wide the three words of forty letters cannot share a line, so the paragraph has to
  // wrap.
  narrow->set_size_request(200, -1);
  show(*narrow);
  int y = 0, height = 0;
  narrow->get_line_yrange(narrow->get_buffer()->begin(), y, height);
  Gdk::Rectangle first, second;
  Gtk::TextIter at = narrow->get_buffer()->begin();
  narrow->get_iter_location(at, first);
  // Moves to the next line as displayed, still inside the same paragraph; the distance between the
  // two tops is the line height as the reader sees it.
  narrow->forward_display_line(at);
  narrow->get_iter_location(at, second);
  EXPECT_NEAR(second.get_y() - first.get_y(), lineHeight, 1.5);
}

TEST_F(RichHtmlViewTest, HtmlThatCannotBeDrawnShowsItsPlainTextInTheThemesStyle) {
  const RichEditorTheme theme = RichEditorTheme::of(AppPalette::light());
  // The handler accepts every address, so the link could be activated while the HTML is drawn;
  // only then does the refusal at the end show that the links are gone.
  auto* body = Gtk::make_managed<RichHtmlBody>("<p><a href=\"https://x.test\">liên kết</a></p>", theme,
                                               [](const std::string&) { return true; });
  show(*body);
  // Shows that the body starts out drawn, so the flag checked later was changed by showPlainText.
  ASSERT_FALSE(body->showsPlainText());
  body->showPlainText("<h1>Tiêu đề</h1><p>Dòng <b>một</b></p><table><tr><td>a</td><td>b</td></tr></table>");
  test::waitForIdle();
  EXPECT_TRUE(body->showsPlainText());
  EXPECT_EQ(body->shownText(), html::htmlToPlainText("<h1>Tiêu đề</h1><p>Dòng <b>một</b></p><table><tr><td>a</td><td>b</td></tr></table>"));
  // Table cells must stay apart in the plain text and not run together as "ab".
  EXPECT_NE(body->shownText().find("a b"), std::string::npos);
  const auto colour = tagValueAt<Gdk::RGBA>(*body, "Tiêu", [](Gtk::TextTag& tag) -> std::optional<Gdk::RGBA> {
    if (!tag.property_foreground_set()) return std::nullopt;
    return tag.property_foreground_rgba().get_value();
  });
  ASSERT_TRUE(colour);
  EXPECT_EQ(*colour, theme.text.rgba());
  // The links went with the drawing.
  EXPECT_FALSE(body->activateLink("liên kết"));
}

TEST(CssLength, PixelsOfTheUnitsTheViewReads) {
  // One input with its expected result. unitless tells whether a bare number is taken as a
  // multiple of the font size, as in line-height; empty pixels mean that the value is refused.
  struct Case {
    const char* value;
    bool unitless;
    std::optional<double> pixels;
  };
  // With a font size of 14, 1.5em is 21, 2rem is 28, 50% is 7, and 9PT is 12 because a point is
  // 4/3 px. Outer spaces, letter case and "!important" do not matter, and 0 needs no unit. A
  // negative length, a unit without a number, a space before the unit and calc() give nothing.
  const Case cases[] = {
      {"12px", false, 12},      {" 9PT ", false, 12},  {"1.5em", false, 21}, {"2rem", false, 28},
      {"50%", false, 7},        {"0", false, 0},       {"2", false, std::nullopt}, {"2", true, 28},
      {"-3px", false, std::nullopt}, {"px", false, std::nullopt}, {"12 px", false, std::nullopt},
      {"10px !important", false, 10}, {"calc(1px)", false, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(cssLengthPixels(c.value, 14, c.unitless), c.pixels) << c.value;
}

TEST_F(RichHtmlViewTest, BlankHtmlTakesNoRoomOrShowsThePlaceholder) {
  installAppTheme(Brightness::light);
  const RichEditorTheme theme = RichEditorTheme::of(AppPalette::light());
  // Non-breaking spaces, line breaks and empty blocks count as blank, also with tags in capitals.
  const char* const blanks[] = {"", "   ", "<p></p>", "<P>&nbsp;</P>", "<p><br></p>\r\n<div> </div>"};
  // Spacing is 0, so the heights added up below come from the children alone.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  std::vector<Gtk::Label*> placeholders;
  for (const char* blank : blanks) {
    // Without a placeholder build still returns a widget that can be packed, only not a
    // RichHtmlBody.
    Gtk::Widget* nothing = RichHtmlBody::build(blank, theme, openSafeLink, nullptr, true);
    EXPECT_EQ(dynamic_cast<RichHtmlBody*>(nothing), nullptr) << blank;
    column->pack_start(*nothing, false, false);
    placeholders.push_back(Gtk::make_managed<Gtk::Label>("Chưa có nội dung"));
    column->pack_start(*RichHtmlBody::build(blank, theme, openSafeLink, placeholders.back(), true), false, false);
  }
  show(*column);
  // The placeholders lie one right under the other: what blank HTML leaves takes no room.
  int y = 0;
  for (Gtk::Label* placeholder : placeholders) {
    EXPECT_TRUE(placeholder->get_mapped());
    EXPECT_EQ(placeholder->get_allocation().get_y(), y);
    y += placeholder->get_allocated_height();
  }
  // A rule or an image without any text is content, so it must give a real body.
  for (const char* shown : {"<hr>", "<p><img src=\"https://quorvel.example/a.png\"></p>", "<p>chữ</p>"}) {
    EXPECT_NE(dynamic_cast<RichHtmlBody*>(RichHtmlBody::build(shown, theme, openSafeLink, nullptr, true)), nullptr)
        << shown;
  }
}

// A recording "xdg-open" first on PATH, reached through the real URL launcher plug-in.
class RichHtmlLinkTest : public RichHtmlViewTest {
 protected:
  void SetUp() override {
    // Stops here if the base set-up fails, so the plug-in and the recorder are not started on top
    // of a broken fixture.
    ASSERT_NO_FATAL_FAILURE(RichHtmlViewTest::SetUp());
    plugins_.emplace();
    plugins_->add("UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar);
    opener_.emplace("xdg-open");
    installAppTheme(Brightness::light);
  }
  // The plug-in host is released last, so it still exists while the base class tears down.
  void TearDown() override {
    opener_.reset();
    RichHtmlViewTest::TearDown();
    plugins_.reset();
  }

  // Clicks the middle of the first character of text with the real pointer.
  static bool tap(RichHtmlBody& body, const std::string& text) {
    const std::optional<Gtk::TextIter> at = find(body, text);
    if (!at) return false;
    Gdk::Rectangle place;
    body.get_iter_location(*at, place);
    int x = 0, y = 0;
    // The place is in buffer coordinates while the pointer needs widget ones, which differ by
    // margins and scrolling. Two pixels in from the left edge is already on the first character.
    body.buffer_to_window_coords(Gtk::TEXT_WINDOW_WIDGET, place.get_x() + 2, place.get_y() + place.get_height() / 2,
                                 x, y);
    // A drag that ends where it began is a press and a release in one place, that is, a click.
    return test::dragPointer(body, x, y, x, y);
  }

  // Both are optional so that SetUp and TearDown decide when they start and end, instead of the
  // fixture's constructor and destructor.
  std::optional<test::PluginHostView> plugins_;
  std::optional<test::RecordingProgram> opener_;
};

TEST_F(RichHtmlLinkTest, ATappedLinkOpensInTheBrowserOnlyWhereTheViewHandlesLinks) {
  const char* html = "<p><a href=\"javascript:alert(1)\">xấu</a> và <a href=\"https://quorvel.example/tai-lieu?a=1&amp;b=2\">"
                     "tài liệu</a></p>";
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 20);
  auto* view = Gtk::make_managed<RichHtmlView>(html);
  auto* preview = Gtk::make_managed<RichHtmlBody>(html, RichEditorTheme::of(AppPalette::light()));
  column->pack_start(*view, false, false);
  column->pack_start(*preview, false, false);
  show(*column);
  RichHtmlBody* body = view->body();
  ASSERT_NE(body, nullptr);

  // Without a handler (a raw block's preview) and for an address that is not a web page, nothing opens.
  ASSERT_TRUE(tap(*preview, "tài liệu"));
  ASSERT_TRUE(tap(*body, "xấu"));
  // The result is ignored because running out of time is the expected outcome: the wait only gives
  // a wrong opening 1.5 seconds to show itself.
  test::waitUntil([&] { return opener_->recorded().has_value(); }, 1500);
  EXPECT_FALSE(opener_->recorded().has_value());

  ASSERT_TRUE(tap(*body, "tài liệu"));
  ASSERT_TRUE(test::waitUntil([&] { return opener_->recorded().has_value(); }, 20'000));
  // The "&amp;" of the attribute has to arrive as a plain "&", with the query otherwise unchanged.
  EXPECT_EQ(*opener_->recorded(), "1\nhttps://quorvel.example/tai-lieu?a=1&b=2\n");
}

}  // namespace
}  // namespace qv::ui
