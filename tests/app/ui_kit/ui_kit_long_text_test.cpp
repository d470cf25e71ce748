// The long-text preview in a real window: a long report is cut to its height and faded, a short
// one shown whole; the full-text dialog copies the raw Markdown (read back from the display's
// clipboard by another X client, xclip), says so in the screen's message bar and stays open.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <optional>

#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_long_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "platform/markdown/platform_markdown.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

class LongTextTest : public test::UiTest {
 protected:
  LongTextTest() : test::UiTest(520, 640) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }

  LongText text(const std::string& markdown) {
    return LongText{"Báo cáo tuần", fixed::cardPurple, markdown, markdown::markdownToHtmlText(markdown)};
  }

  // The clipboard as another X client reads it.
  static std::optional<std::string> clipboardOfTheDisplay() {
    GSubprocess* process = g_subprocess_new(
        GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE), nullptr, "xclip", "-o",
        "-selection", "clipboard", nullptr);
    if (!process) return std::nullopt;
    struct Read {
      bool done = false;
      std::optional<std::string> text;
    } read;
    g_subprocess_communicate_utf8_async(
        process, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* out = static_cast<Read*>(data);
          gchar* text = nullptr;
          if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &text, nullptr, nullptr) && text) {
            out->text = text;
          }
          g_free(text);
          out->done = true;
        },
        &read);
    test::waitUntil([&] { return read.done; }, 20'000);
    g_object_unref(process);
    return read.text;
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
  EXPECT_EQ(clipboardOfTheDisplay(), std::optional<std::string>(markdown));
  EXPECT_TRUE(dialog->get_mapped());
  test::saveScreenshot(*dialog, test::screenshotPath("full-text-dialog-light"));
  ASSERT_TRUE(test::click(*test::findByName(dialog, "Đóng")));
  EXPECT_TRUE(test::waitUntil([&] { return test::findByName(nullptr, "Báo cáo tuần") == nullptr; }));
}

}  // namespace
}  // namespace qv::ui
