// The AI platform's building blocks in real windows: the saved badge and the sticker stand-in on
// the message list's pictures, an AI report's body and its "Chép", and the channel pieces' rules
// (a disabled toggle row, the view switch, numbered steps, the stat tile's empty value).
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/clipboard.h>

#include "app/ai/platform/pieces/pieces_ai_text.h"
#include "app/ai/platform/pieces/pieces_channel_list.h"
#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/ai/platform/pieces/pieces_message.h"
#include "app/chat/cards/cards_view.h"
#include "app/chat/media/media_image_tile.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_choice_card.h"
#include "app/ui_kit/ui_kit_delayed_tooltip.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_long_text.h"
#include "tests/app/ai/ai_test_widgets.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::ai {
namespace {

using qv::test::findByName;
using qv::test::findByText;

using test::firstOf;

// A text of blanks has to give an empty string and not an empty paragraph. In the output, every
// block ends with a line break, the last one too, and no blank line is left between blocks: two
// paragraphs come back as exactly two lines.
TEST(AiText, MarkdownBecomesHtmlAndABlankTextNothing) {
  EXPECT_EQ(aiMarkdownToHtml("   \n "), "");
  const std::string html = aiMarkdownToHtml("# Tuần\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n- một");
  EXPECT_NE(html.find("<h1>"), std::string::npos);
  EXPECT_NE(html.find("<table>"), std::string::npos);
  EXPECT_NE(html.find("<li>"), std::string::npos);
  EXPECT_TRUE(html.ends_with("\n"));
  EXPECT_EQ(aiMarkdownToHtml("Phần một\n\nPhần hai"), "<p>Phần một</p>\n<p>Phần hai</p>\n");
}

class PiecesTest : public shell::test::ShellWindowTest {
 protected:
  PiecesTest() : shell::test::ShellWindowTest(640, 520) {}
  // This override hides the base's set-up, so it has to call it itself, and does so before open().
  void SetUp() override {
    shell::test::ShellWindowTest::SetUp();
    open();
  }
  // A picture on this machine, as a downloaded original.
  store::AttachmentRow downloadedPicture() {
    const std::string path = (fixture().dir.path() / "picture.png").string();
    auto pixels = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 400, 300);
    // The fill reads as red, green, blue, alpha, so the picture's green is 0x66, which is 102. The
    // badge test below relies on that number: it looks for a green above 130, which this picture
    // can't supply by itself.
    pixels->fill(0x3366aaff);
    pixels->save(path, "png");
    store::AttachmentRow row{};
    row.id = "a1";
    row.messageId = "m1";
    row.conversationId = "c1";
    row.kind = store::AttachmentKind::image;
    // These match the size of the file written above. A row whose size disagrees with its picture
    // would lay out one shape and draw another.
    row.width = 400;
    row.height = 300;
    row.localPath = path;
    row.state = store::AttachmentState::done;
    row.thumbState = store::AttachmentState::none;
    return row;
  }
  // Replaces whatever the window shows with one tile, so a test can call it in a loop. The old
  // tree is destroyed before the new one is shown, so a tile reference from an earlier call must
  // not be used after the next one. The tile gets its scope before it is shown. Packing without
  // expand or fill leaves it at its own height instead of stretching it down the window.
  chat::ChatImageTile& showTile(store::AttachmentRow row, chat::ChatImageTileOptions options) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto* tile = Gtk::make_managed<chat::ChatImageTile>(std::move(row), std::move(options));
    box->pack_start(*tile, false, false);
    auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    root->pack_start(*box, false, false);
    tile->setScope(fixture().scope.get());
    if (Gtk::Widget* shown = window().get_child()) gtk_widget_destroy(shown->gobj());
    show(*root);
    settle();
    return *tile;
  }
};

TEST_F(PiecesTest, ADownloadedPictureShowsTheSavedBadgeOnlyWhenDrawnWideEnough) {
  struct Case {
    int width;
    bool badge;
  };
  // Heights follow as three quarters of the width: 40 gives 30 and 200 gives 150. The limit itself
  // isn't pinned here, just that it lies above 40 and at or below 200.
  for (const Case& c : {Case{40, false}, Case{200, true}}) {
    SCOPED_TRACE(c.width);
    chat::ChatImageTileOptions options;
    options.size = chat::ImageSize{c.width, c.width * 3 / 4};
    chat::ChatImageTile& tile = showTile(downloadedPicture(), options);
    SavedOnDeviceBadge* badge = firstOf<SavedOnDeviceBadge>(tile);
    EXPECT_EQ(badge != nullptr, c.badge);
    // The narrow case ends here. If the badge is missing in the wide case, the check above has
    // already failed, and this keeps the lines below from using a null pointer.
    if (!badge) continue;
    // GTK 3 reports a width of 1 for a widget that has not been laid out yet, so measuring before
    // this wait would give a meaningless position.
    ASSERT_TRUE(waitFor([&] { return badge->get_allocated_width() > 1; }));
    int x = 0, y = 0;
    badge->translate_coordinates(tile, 0, 0, x, y);
    // The circle is 6 px from the picture's right and bottom edges.
    const int circleRight = x + badge->get_allocated_width() - SavedOnDeviceBadge::kShadow;
    // The badge's allocation reaches past its circle by kShadow to make room for the shadow, so
    // that margin comes off before the gap to the picture's edge is measured. For the wide case
    // the circle has to end at x 194 and y 144 of the 200 by 150 tile.
    const int circleBottom = y + badge->get_allocated_height() - SavedOnDeviceBadge::kShadow;
    EXPECT_EQ(c.width - circleRight, 6);
    EXPECT_EQ(c.width * 3 / 4 - circleBottom, 6);
    // The sample lies 8 px left of the circle's right edge and 2 px above its foot, and index 1 is
    // the green channel. The picture below has a green of 102, so a value above 130 has to come
    // from the badge.
    EXPECT_EQ(qv::test::pixelAt(tile, circleRight - 8, circleBottom - 2)[1] > 130, true) << "green at its foot";
    ui::DelayedTooltip* tip = ui::delayedTooltipOf(*badge);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), "Đã lưu trên máy");
    tip->restart();
    // The test clock moves by hand: 399 ms must leave the tip closed and 1 ms more must open it.
    // That pins the delay to exactly 400 ms without any real waiting.
    clock_->advance(399);
    settle();
    EXPECT_EQ(tip->shown(), nullptr);
    clock_->advance(1);
    EXPECT_TRUE(waitFor([&] { return tip->shown() != nullptr; })) << "after 400 ms";
    screenshot("saved-badge-200-light");
    tip->hide();
  }
}

TEST_F(PiecesTest, AStickerThatFailsShowsItsStandIn) {
  store::AttachmentRow row = downloadedPicture();
  row.localPath.reset();
  row.state = store::AttachmentState::none;
  row.thumbState = store::AttachmentState::failed;
  chat::ChatImageTileOptions options;
  options.sticker = true;
  options.size = chat::ImageSize{120, 120};
  chat::ChatImageTile& tile = showTile(row, options);
  ASSERT_TRUE(waitFor([&] { return findByText(&tile, "😊 Sticker") != nullptr; }));
  EXPECT_EQ(firstOf<SavedOnDeviceBadge>(tile), nullptr);
}

TEST_F(PiecesTest, AnAiReportsCopyPutsTheRawMarkdownOnTheClipboard) {
  const std::string markdown = "# Doanh số tuần\n\n- Tăng **12 %**\n- 40 đơn mới";
  store::MessageRow message{};
  message.clientId = "k1";
  message.conversationId = "c1";
  message.senderId = "9";
  message.kind = store::MessageKind::system;
  // The card's kind and content travel as JSON text in the message's extra field. The Markdown is
  // stored there unrendered, which is why the copy can return it character for character.
  message.extra = Json{{"card", "ai_report"}, {"trigger_name", "Báo cáo tuần"}, {"content_md", markdown}}.dump();
  auto* host = Gtk::make_managed<ui::MessageBarHost>();
  auto* card = Gtk::make_managed<cards::MessageCardView>(message, false);
  // Without this the card would be stretched to the full height of its host.
  card->set_valign(Gtk::ALIGN_START);
  host->add(*card);
  card->setScope(fixture().scope.get());
  show(*host);
  settle();
  CardBodyPreview* body = firstOf<CardBodyPreview>(*card);
  ASSERT_NE(body, nullptr);
  Gtk::Widget* more = findByName(body, "Xem đầy đủ");
  ASSERT_NE(more, nullptr);
  ASSERT_TRUE(qv::test::click(*more));
  ui::FullTextDialog* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] {
    // A dialog is a window of its own and not a child of the card, so it has to be looked for
    // among the toplevels. The mapped check skips a dialog that exists but is not on the screen
    // yet.
    for (Gtk::Window* shown : Gtk::Window::list_toplevels()) {
      if (auto* found = dynamic_cast<ui::FullTextDialog*>(shown); found && found->get_mapped()) dialog = found;
    }
    return dialog != nullptr;
  }));
  Gtk::Widget* copy = findByName(dialog, "Chép");
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(qv::test::click(*copy));
  // The clipboard answers later, from the main loop, while waitFor runs it. The optional tells "no
  // answer yet" from an answer that is an empty text, which a plain string could not.
  std::optional<std::string> copied;
  Gtk::Clipboard::get()->request_text([&](const Glib::ustring& text) { copied = text; });
  ASSERT_TRUE(waitFor([&] { return copied.has_value(); }));
  // The heading mark, the list dashes and the asterisks must all survive, so copying the rendered
  // text would fail here.
  EXPECT_EQ(*copied, markdown);
  ASSERT_TRUE(qv::test::click(*findByName(dialog, "Đóng")));
}

TEST_F(PiecesTest, ADisabledToggleRowIgnoresItsSwitchAndIsDrawnFaint) {
  std::vector<bool> changes;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* off = Gtk::make_managed<SettingToggleRow>(ui::glyph::settings, "Tự trả lời", "Khi nhân viên vắng", true,
                                                  [&](bool v) { changes.push_back(v); }, false, false);
  auto* on = Gtk::make_managed<SettingToggleRow>(ui::glyph::settings, "Gợi ý", "Cho nhân viên", false,
                                                 [&](bool v) { changes.push_back(v); }, true, true);
  column->pack_start(*off, false, false);
  column->pack_start(*on, false, false);
  show(*column);
  settle();
  // The click itself has to succeed, so the empty list after it shows that the row dropped the
  // change and not that the click missed.
  ASSERT_TRUE(qv::test::click(off->toggle()));
  EXPECT_TRUE(changes.empty());
  // GTK 3 keeps opacity in steps of 1/255, so 0.5 reads back as 128/255, about 0.502. An exact
  // comparison would fail; the full opacity checked at the end of this test is stored exactly.
  EXPECT_NEAR(off->get_opacity(), 0.5, 0.01);
  EXPECT_TRUE(off->toggle().value()) << "it still shows its value";
  ASSERT_TRUE(qv::test::click(on->toggle()));
  EXPECT_EQ(changes, std::vector<bool>{true});
  EXPECT_EQ(on->get_opacity(), 1);
}

TEST_F(PiecesTest, TheViewSwitchReportsTheChosenSegmentAlsoWhenItIsSelected) {
  std::vector<bool> reported;
  auto* view = Gtk::make_managed<ViewModeSwitch>(true, [&](bool grid) { reported.push_back(grid); });
  show(*view);
  settle();
  // The switch starts on the grid, so this click changes nothing in the selection and must still
  // be reported. A switch that reported just real changes would leave the list with the single
  // value false.
  ASSERT_TRUE(qv::test::click(view->segment(true)));
  ASSERT_TRUE(qv::test::click(view->segment(false)));
  EXPECT_EQ(reported, (std::vector<bool>{true, false}));
  EXPECT_EQ(view->segment(true).get_tooltip_text(), "Dạng lưới");
}

// A selection change eases each piece over its own time instead of jumping, and the chosen
// segment of the switch casts its shadow just below its edge.
TEST_F(PiecesTest, TheChannelPiecesEaseToANewSelectionAndTheChosenSegmentCastsAShadow) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  // The callback uses the very variable that its own construction fills, so the pointer has to
  // exist first and be captured by reference. Capturing it by value would keep the null. The
  // callback runs on a click, long after the assignment.
  ViewModeSwitch* view = nullptr;
  view = Gtk::make_managed<ViewModeSwitch>(true, [&](bool grid) { view->setGrid(grid); });
  auto* tile = Gtk::make_managed<ChannelStatTile>(ui::glyph::channels, ui::status::success, std::string("3"),
                                                  "Đang hoạt động", false, [] {});
  auto* chip = Gtk::make_managed<PlatformFilterChip>(std::nullopt, "Mọi nền tảng", 7, false, [] {});
  column->pack_start(*view, false, false);
  column->pack_start(*tile, false, false);
  column->pack_start(*chip, false, false);
  show(*column);
  settle();

  // A segment drawn on white with room around it: the shade of the row just below its edge, and
  // of a row out of the shadow's reach (0 for white, 255 for black).
  auto shadeBelow = [&](bool grid, int rowsBelow) {
    ui::ChoiceCard& card = view->segmentCard(grid);
    const int w = card.get_allocated_width(), h = card.get_allocated_height();
    // The surface leaves 10 px of white on each side of the card, so a shadow has somewhere to
    // fall. Rows more than 10 below the edge would lie outside the image.
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, w + 20, h + 20);
    auto cr = Cairo::Context::create(surface);
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    cr->translate(10, 10);
    gtk_widget_draw(GTK_WIDGET(card.gobj()), cr->cobj());
    surface->flush();
    // The card's last row is 10 + h - 1, so rowsBelow 1 is the first row beneath it. Rows are
    // stepped by the stride because Cairo may pad them, and the sample is taken at the middle of
    // the card, away from its rounded corners.
    const unsigned char* pixel = surface->get_data() + (10 + h + rowsBelow - 1) * surface->get_stride() + (10 + w / 2) * 4;
    return 255 - pixel[1];
  };
  auto shadowUnder = [&](bool grid) {
    // Three things must hold together: a visible shade right under the chosen segment, pure white
    // under the other one, and pure white again 8 rows down, so the shadow stays short.
    return shadeBelow(grid, 1) >= 8 && shadeBelow(!grid, 1) == 0 && shadeBelow(grid, 8) == 0;
  };
  EXPECT_TRUE(shadowUnder(true)) << shadeBelow(true, 1) << " against " << shadeBelow(false, 1);

  // Half-way through its time, each piece shows a look between its two.
  struct Case {
    std::string name;
    // The card is a reference, so the copy of the case that the loop makes still watches the live
    // widget.
    ui::ChoiceCard& card;
    std::int64_t easeMs;
    std::function<void()> change;
  };
  const ui::AppPalette& palette = ui::AppPalette::of(*column);
  // ASSERT_TRUE may stand in the first lambda because it returns nothing. A failure there leaves
  // the lambda and not the test, so the checks after c.change() still run.
  for (Case c : {Case{"switch", view->segmentCard(false), 150, [&] { ASSERT_TRUE(qv::test::click(view->segment(false))); }},
                 Case{"tile", tile->card(), 150, [&] { tile->setSelected(true); }},
                 Case{"chip", chip->card(), 120, [&] { chip->setSelected(true); }}}) {
    SCOPED_TRACE(c.name);
    const ui::BoxDecoration before = c.card.shownDecoration();
    c.change();
    // Both times are even, so two halves make the whole: 75 + 75 for 150 ms and 60 + 60 for 120
    // ms. A piece with a longer ease would still be running at the second check.
    clock_->advance(c.easeMs / 2);
    settle();
    const ui::BoxDecoration midway = c.card.shownDecoration();
    EXPECT_TRUE(c.card.running());
    EXPECT_NE(midway, before);
    clock_->advance(c.easeMs / 2);
    settle();
    EXPECT_FALSE(c.card.running());
    EXPECT_NE(c.card.shownDecoration(), midway);
    if (c.name == "tile") {
      // The limits themselves are excluded: a border that had jumped to 1.4, or had not yet moved
      // from 1, fails.
      EXPECT_GT(midway.borderWidth, 1.0);
      EXPECT_LT(midway.borderWidth, 1.4);
      EXPECT_DOUBLE_EQ(c.card.shownDecoration().borderWidth, 1.4);
    } else if (c.name == "chip") {
      EXPECT_GT(midway.fill.a, 0);
      EXPECT_EQ(c.card.shownDecoration().fill, palette.accent.withOpacity(0.10));
    } else {
      EXPECT_GT(midway.shadow.colour.a, 0);
      EXPECT_LT(midway.shadow.colour.a, 0.08);
    }
  }
  // The loop follows the list segment's card. The shadow leaving the grid segment is checked here
  // for the first time, by waiting until the picture has turned round.
  EXPECT_TRUE(waitFor([&] { return shadowUnder(false); })) << "the shadow moved under the list segment";
  screenshot("channel-pieces-selected-light");
}

// A look without a shadow paints only its own fill: a see-through fill on white stays light.
TEST(BoxDecorationTest, ALookWithoutAShadowPaintsNothingUnderItsFill) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 40, 40);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  // A tenth of green 0.4 over white gives 0.4 × 0.1 + 0.9 = 0.94, about 240 of 255. A black layer
  // of 0.08 painted underneath would bring that down to about 221 and below the limit of 230.
  const ui::BoxDecoration look{ui::AppColor{0.2, 0.4, 0.9, 0.1}, ui::status::clear, 1, 6};
  ui::paintDecoration(cr, 5, 5, 30, 30, look);
  surface->flush();
  const unsigned char* middle = surface->get_data() + 20 * surface->get_stride() + 20 * 4;
  EXPECT_GT(middle[1], 230) << "the green channel in the middle of the box";
}

TEST_F(PiecesTest, StepsAreNumberedAndAStatTileWithoutAValueShowsADash) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->pack_start(*Gtk::make_managed<NumberedSteps>(
                         std::vector<std::string>{"Mở trang", "Chọn kênh", "Dán mã", "Lưu lại"}),
                     false, false);
  // A missing value and a "0" are different things: the first shows a dash, the second its digit.
  auto* empty = Gtk::make_managed<ChannelStatTile>(ui::glyph::channels, ui::status::success, std::nullopt, "Tổng kênh",
                                                   false, [] {});
  auto* zero = Gtk::make_managed<ChannelStatTile>(ui::glyph::channels, ui::status::success, std::string("0"),
                                                  "Cần xử lý", true, [] {});
  column->pack_start(*empty, false, false);
  column->pack_start(*zero, false, false);
  // An empty list of steps must build and show without trouble.
  column->pack_start(*Gtk::make_managed<NumberedSteps>(std::vector<std::string>{}), false, false);
  show(*column);
  settle();
  for (const char* n : {"1", "2", "3", "4"}) EXPECT_NE(findByText(column, n), nullptr) << n;
  EXPECT_EQ(findByText(column, "5"), nullptr);
  EXPECT_NE(findByText(empty, "–"), nullptr);
  EXPECT_NE(findByText(zero, "0"), nullptr);
  screenshot("channel-pieces-light");
}

TEST_F(PiecesTest, ThePersonaSectionWritesEveryChangeIntoTheSettingsCopy) {
  // The section edits this object in place, so the test reads the results here and not from the
  // section.
  Json adv = Json::object();
  int changed = 0;
  auto* section = Gtk::make_managed<ChannelPersonaSection>(adv, [&] { ++changed; });
  show(*section);
  settle();
  EXPECT_NE(findByText(section, "Persona & mục tiêu"), nullptr);
  EXPECT_NE(findByText(section, "1. Hỏi nhu cầu khách.\n2. Tìm sản phẩm phù hợp.\n3. Kiểm tra tồn kho trước khi báo giá.\n"
                                "4. Không tự bịa giá / khuyến mãi.\n5. Không chắc chắn → chuyển nhân viên."),
            nullptr);
  section->personaField().grab_focus();
  ASSERT_TRUE(qv::test::typeText(section->personaField(), "Linh"));
  EXPECT_EQ(adv.value("agent_persona", ""), "Linh");
  section->personaField().get_buffer()->set_text("");
  // A field that was emptied must keep its key with an empty text. Had the key been removed, this
  // lookup would add a null, which does not equal "".
  EXPECT_EQ(adv["agent_persona"], "") << "a cleared field stores the empty text";
  EXPECT_GT(changed, 0);
  // The goals shown above are a default text. Showing them must not store them, so the key stays
  // absent until the user edits that field.
  EXPECT_FALSE(adv.contains("agent_goals"));
  EXPECT_NE(channelPersonaKey(1), channelPersonaKey(2)) << "each load of the settings starts the fields again";
}

}  // namespace
}  // namespace qv::ai
