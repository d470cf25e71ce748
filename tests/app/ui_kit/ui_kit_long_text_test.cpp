// The long-text preview in a real window: a long report is cut to its height and faded, a short
// one shown whole; the full-text dialog copies the raw Markdown (read back from the display's
// clipboard by another X client, xclip), says so in the screen's message bar and stays open.
#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>

#include <gtkmm/container.h>
#include <gtkmm/drawingarea.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_long_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "platform/markdown/platform_markdown.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

class LongTextTest : public test::UiTest {
 protected:
  explicit LongTextTest(int width = 520, int height = 640) : test::UiTest(width, height) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }

  LongText text(const std::string& markdown) {
    return LongText{"Báo cáo tuần", fixed::cardPurple, std::make_shared<const std::string>(markdown),
                    [](const std::string& raw) { return markdown::markdownToHtmlText(raw); }};
  }
};

std::string longMarkdown() {
  std::string md = "## Tổng quan\n\n";
  for (int i = 1; i <= 30; ++i) md += "- Dòng số " + std::to_string(i) + " của **báo cáo**\n";
  return md;
}

TEST_F(LongTextTest, ALongTextIsCutToItsHeightAndAShortOneIsShownWhole) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  auto* longOne = Gtk::make_managed<LongTextPreview>(text(longMarkdown()));
  auto* shortOne = Gtk::make_managed<LongTextPreview>(text("Một dòng."));
  column->pack_start(*longOne, false, false);
  column->pack_start(*shortOne, false, false);
  show(*column);
  EXPECT_EQ(longOne->cap().get_allocated_height(), 280);
  EXPECT_TRUE(longOne->cap().cutOff());
  EXPECT_LT(shortOne->cap().get_allocated_height(), 280);
  EXPECT_FALSE(shortOne->cap().cutOff());
  screenshot("long-text-preview-light");
}

// A cut-off child is drawn whole down to 85 % of the cap, then fades evenly to the surface below
// by its foot, with no seam where the fade begins and nothing of it under the cap.
TEST_F(LongTextTest, ACutOffChildIsOpaqueAboveItsFadeAndFadesEvenlyToItsFoot) {
  constexpr int kCap = 200, kFadeTop = 170;
  Gtk::Box* surface = test::makeBlackBackdrop();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  surface->pack_start(*column, false, false);
  auto* cap = Gtk::make_managed<FadingHeightCap>(kCap);
  auto* tall = Gtk::make_managed<Gtk::DrawingArea>();
  tall->set_size_request(100, 3 * kCap);
  tall->signal_draw().connect([](const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->set_source_rgb(1, 0, 0);
    cr->paint();
    return true;
  });
  cap->add(*tall);
  column->pack_start(*cap, false, false);
  show(*surface);
  ASSERT_TRUE(cap->cutOff());
  ASSERT_EQ(cap->get_allocated_height(), kCap);
  for (int y : {0, kFadeTop / 2, kFadeTop - 1}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(test::pixelAt(*cap, 50, y), (std::array<int, 3>{255, 0, 0}));
  }
  int lastRed = 255;
  for (int y = kFadeTop; y < kCap; ++y) {
    SCOPED_TRACE(y);
    const std::array<int, 3> at = test::pixelAt(*cap, 50, y);
    EXPECT_EQ(at[1], 0);
    EXPECT_EQ(at[2], 0);
    // Each row lets through a thirtieth more of the surface, give or take rounding.
    const double expected = 255.0 * (1.0 - (y + 0.5 - kFadeTop) / (kCap - kFadeTop));
    EXPECT_NEAR(at[0], expected, 3.0);
    EXPECT_LE(at[0], lastRed);
    lastRed = at[0];
  }
  EXPECT_EQ(test::pixelAt(*surface, 50, kCap + 5), (std::array<int, 3>{0, 0, 0}));
}

// A Markdown table is a grid: each column's cells start at one x whatever their widths.
TEST_F(LongTextTest, ATableIsDrawnAsAGridWhoseColumnsLineUp) {
  auto* preview = Gtk::make_managed<LongTextPreview>(
      text("Trước bảng.\n\n| Kênh | Đơn |\n|---|---|\n| Web | 120 |\n| Cửa hàng lớn | 96 |\n\nSau bảng."));
  show(*preview);
  const auto leftOf = [&](const char* shown) {
    Gtk::Widget* cell = test::findByText(preview, shown);
    EXPECT_NE(cell, nullptr) << shown;
    int x = -1, y = -1;
    if (cell) cell->translate_coordinates(*preview, 0, 0, x, y);
    return x;
  };
  EXPECT_EQ(leftOf("Kênh"), leftOf("Web"));
  EXPECT_EQ(leftOf("Web"), leftOf("Cửa hàng lớn"));
  EXPECT_EQ(leftOf("Đơn"), leftOf("120"));
  EXPECT_EQ(leftOf("120"), leftOf("96"));
  Gtk::Widget* widest = test::findByText(preview, "Cửa hàng lớn");
  ASSERT_NE(widest, nullptr);
  EXPECT_GT(leftOf("96"), leftOf("Cửa hàng lớn") + widest->get_allocated_width()) << "the columns do not overlap";
  // Short cells keep to one line, the bold header included.
  for (const char* cell : {"Kênh", "Đơn", "Cửa hàng lớn"}) {
    EXPECT_EQ(test::findByText(preview, cell)->get_allocated_height(), test::findByText(preview, "120")->get_allocated_height())
        << cell;
  }
  auto* shown = dynamic_cast<RichHtmlBody*>(preview->cap().get_child());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->shownText().find("│"), std::string::npos) << "no bars drawn as text";
  EXPECT_NE(shown->shownText().find("Sau bảng."), std::string::npos);
  screenshot("long-text-table-light");
}

TEST_F(LongTextTest, CopyPutsTheRawMarkdownOnTheClipboardAndTheDialogStaysOpen) {
  const std::string markdown = "Doanh số **tăng 12 %**.[^1]\n\n[^1]: Đến 07:00.";
  auto* host = Gtk::make_managed<MessageBarHost>();
  auto* preview = Gtk::make_managed<LongTextPreview>(text(markdown));
  preview->set_valign(Gtk::ALIGN_START);
  host->add(*preview);
  show(*host);
  Gtk::Widget* more = test::findByName(host, "Xem đầy đủ");
  ASSERT_NE(more, nullptr);
  ASSERT_TRUE(test::click(*more));
  Gtk::Widget* dialog = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (dialog = test::findByName(nullptr, "Báo cáo tuần")) != nullptr; }));
  // The dialog shows the rendered report: the footnote is a note, not the raw marker.
  EXPECT_EQ(test::findByText(dialog, "Doanh số **tăng 12 %**.[^1]"), nullptr);
  Gtk::Widget* copy = test::findByName(dialog, "Chép");
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(test::click(*copy));
  ASSERT_TRUE(test::waitUntil([&] { return test::findByText(host, "Đã chép") != nullptr; }));
  EXPECT_EQ(test::clipboardOfTheDisplay(), std::optional<std::string>(markdown));
  EXPECT_TRUE(dialog->get_mapped());
  test::saveScreenshot(*dialog, test::screenshotPath("full-text-dialog-light"));
  ASSERT_TRUE(test::click(*test::findByName(dialog, "Đóng")));
  EXPECT_TRUE(test::waitUntil([&] { return test::findByName(nullptr, "Báo cáo tuần") == nullptr; }));
}

// Room around the dialog: a click on the window beside it lands outside it.
class WideLongTextTest : public LongTextTest {
 protected:
  WideLongTextTest() : LongTextTest(1200, 900) {}

  FullTextDialog* openDialog(LongTextPreview& preview) {
    Gtk::Widget* more = test::findByName(&preview, "Xem đầy đủ");
    if (!more || !test::click(*more)) return nullptr;
    Gtk::Widget* found = nullptr;
    test::waitUntil([&] { return (found = test::findByName(nullptr, "Báo cáo tuần")) != nullptr && found->get_mapped(); });
    return dynamic_cast<FullTextDialog*>(found);
  }
};

TEST_F(WideLongTextTest, TheDialogClosesOnAClickOutsideAndNotWhenAnotherWindowTakesTheFocus) {
  auto* preview = Gtk::make_managed<LongTextPreview>(text(longMarkdown()));
  preview->set_valign(Gtk::ALIGN_START);
  show(*preview);
  FullTextDialog* dialog = openDialog(*preview);
  ASSERT_NE(dialog, nullptr);
  dialog->present();
  ASSERT_TRUE(test::waitUntil([&] { return dialog->has_toplevel_focus(); }));

  // Another program's window takes the focus, as Alt+Tab does.
  Gtk::Window other;
  other.set_default_size(200, 200);
  other.move(1500, 50);
  other.show();
  other.present();
  ASSERT_TRUE(test::waitUntil([&] { return other.has_toplevel_focus(); }));
  test::waitForIdle();
  ASSERT_NE(test::findByName(nullptr, "Báo cáo tuần"), nullptr) << "losing the focus closed the dialog";
  other.hide();

  // A press on the window beside the dialog closes it.
  ASSERT_TRUE(test::dragPointer(window(), 20, 450, 20, 450));
  EXPECT_TRUE(test::waitUntil([&] { return test::findByName(nullptr, "Báo cáo tuần") == nullptr; }));
}

TEST_F(WideLongTextTest, AHugeTextIsPreviewedByItsHeadAndShownWholeInTheDialog) {
  std::string huge;
  for (int i = 0; i < 40000; ++i) huge += "chữ" + std::to_string(i % 10) + "xx ";
  auto* preview = Gtk::make_managed<LongTextPreview>(text(huge));
  preview->set_valign(Gtk::ALIGN_START);
  show(*preview);
  auto* shown = dynamic_cast<RichHtmlBody*>(preview->cap().get_child());
  ASSERT_NE(shown, nullptr);
  EXPECT_LE(shown->shownText().size(), LongTextPreview::kShownBytes);
  EXPECT_EQ(shown->shownText().rfind("chữ0xx chữ1xx", 0), 0u);
  EXPECT_TRUE(preview->cap().cutOff());

  FullTextDialog* dialog = openDialog(*preview);
  ASSERT_NE(dialog, nullptr);
  std::vector<Gtk::Widget*> pending{dialog};
  RichHtmlBody* whole = nullptr;
  while (!pending.empty() && !whole) {
    Gtk::Widget* at = pending.back();
    pending.pop_back();
    whole = dynamic_cast<RichHtmlBody*>(at);
    if (auto* container = dynamic_cast<Gtk::Container*>(at)) {
      for (Gtk::Widget* child : container->get_children()) pending.push_back(child);
    }
  }
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->shownText() + " ", huge) << "all of it but the last space";
  ASSERT_TRUE(test::click(*test::findByName(dialog, "Đóng")));
}

// A long text of many lines opens on its first screen and shows all of it right after.
TEST_F(WideLongTextTest, ALongReportOpensOnItsHeadAndThenShowsItsWholeText) {
  std::string report;
  for (int i = 1; i <= 3000; ++i) report += "- Dòng số " + std::to_string(i) + " của báo cáo\n";
  auto* preview = Gtk::make_managed<LongTextPreview>(text(report));
  preview->set_valign(Gtk::ALIGN_START);
  show(*preview);
  FullTextDialog* dialog = openDialog(*preview);
  ASSERT_NE(dialog, nullptr);
  auto body = [&]() -> RichHtmlBody* {
    std::vector<Gtk::Widget*> pending{dialog};
    while (!pending.empty()) {
      Gtk::Widget* at = pending.back();
      pending.pop_back();
      if (auto* found = dynamic_cast<RichHtmlBody*>(at)) return found;
      if (auto* container = dynamic_cast<Gtk::Container*>(at)) {
        for (Gtk::Widget* child : container->get_children()) pending.push_back(child);
      }
    }
    return nullptr;
  };
  ASSERT_NE(body(), nullptr);
  EXPECT_NE(body()->shownText().find("Dòng số 1 của báo cáo"), std::string::npos);
  EXPECT_TRUE(test::waitUntil([&] {
    RichHtmlBody* shown = body();
    return shown && shown->shownText().find("Dòng số 3000 của báo cáo") != std::string::npos;
  })) << "the whole text follows its first screen";
  dialog->copyRaw();
  EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), report);
  ASSERT_TRUE(test::click(*test::findByName(dialog, "Đóng")));
}

// A word without spaces is shaped in stretches to be quick; it wraps into the same lines, letter for
// letter, as when shaped whole, and its text is unchanged.
TEST_F(LongTextTest, ALongWordWrapsIntoTheSameLinesWhetherShapedInStretchesOrWhole) {
  std::string word;
  for (int i = 0; i < 1200; ++i) word += "Quorvel0123456789"[i % 17];
  auto* view = Gtk::make_managed<RichHtmlBody>("<p>Mở " + word + " xong</p>", RichEditorTheme::of(window()),
                                               [](const std::string&) {}, true);
  view->set_size_request(400, -1);
  view->set_valign(Gtk::ALIGN_START);
  show(*view);
  EXPECT_EQ(view->shownText(), "Mở " + word + " xong");
  const auto lineStarts = [&] {
    std::vector<int> starts;
    Gtk::TextIter at = view->get_buffer()->begin();
    do starts.push_back(at.get_offset());
    while (view->forward_display_line(at));
    return starts;
  };
  const std::vector<int> inStretches = lineStarts();
  ASSERT_GT(inStretches.size(), 10u);
  ASSERT_TRUE(view->get_buffer()->get_tag_table()->lookup("shaping-piece")) << "the word was shaped whole";
  view->get_buffer()->remove_tag_by_name("shaping-piece", view->get_buffer()->begin(), view->get_buffer()->end());
  test::waitForIdle();
  EXPECT_EQ(lineStarts(), inStretches);
}

// A preview lays out only the head of a text that its lines can show: cut there, the text wraps
// into the same first lines as the head the preview laid out before, and still runs past them.
TEST_F(LongTextTest, TheHeadThatFillsThePreviewsLinesWrapsAsTheLongerHeadDoes) {
  constexpr int kWidth = 480, kLines = 15;
  constexpr double kPx = 14.5;
  const auto repeated = [](const std::string& piece, std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += piece;
    return text;
  };
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"one letter", std::string(5000, 'a')},
      {"narrow letters", repeated("il", 5000)},
      {"wide letters", repeated("WM", 5000)},
      {"Vietnamese words", repeated("Những người dùng đã gửi tin nhắn rất dài ", 5000)},
      {"short lines", repeated("dòng ngắn\n", 5000)},
      {"spaces between words", repeated("chữ      cách   xa ", 5000)},
  };
  RichEditorTheme theme = RichEditorTheme::of(window());
  theme.baseSize = kPx;
  const auto linesOf = [&](const std::string& text, std::size_t limit) {
    std::string html = "<p>";
    for (char c : text) html += c == '\n' ? std::string("<br>") : std::string(1, c);
    auto* view = Gtk::make_managed<RichHtmlBody>(html + "</p>", theme, [](const std::string&) {}, true, limit);
    view->set_size_request(kWidth, -1);
    view->set_valign(Gtk::ALIGN_START);
    if (window().get_child()) window().remove();
    show(*view);
    std::vector<int> starts;
    Gtk::TextIter at = view->get_buffer()->begin();
    do starts.push_back(at.get_offset());
    while (view->forward_display_line(at));
    return starts;
  };
  for (const auto& c : cases) {
    const std::size_t filling =
        plainTextBytesFilling(window(), c.text, kPx, kWidth, kLines, LongTextPreview::kShownBytes);
    const std::vector<int> before = linesOf(c.text, LongTextPreview::kShownBytes);
    const std::vector<int> after = linesOf(c.text.substr(0, filling), LongTextPreview::kShownBytes);
    // Past the lines shown, where the longer head reaches past them.
    const std::size_t compared = std::min(before.size(), static_cast<std::size_t>(kLines) + 1);
    ASSERT_GE(after.size(), compared) << c.name << ": the head ends within the lines shown";
    EXPECT_EQ(std::vector<int>(after.begin(), after.begin() + compared),
              std::vector<int>(before.begin(), before.begin() + compared))
        << c.name;
  }
  EXPECT_LT(plainTextBytesFilling(window(), std::string(5000, 'a'), kPx, kWidth, kLines, LongTextPreview::kShownBytes),
            1200u)
      << "the head of letters was not cut to what shows";
}

}  // namespace
}  // namespace qv::ui
