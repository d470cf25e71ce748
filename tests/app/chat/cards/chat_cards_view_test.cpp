// Message cards in real windows over a real account: every kind in both themes, the audit card's
// folded stock lines, a report's table and the copy of its Markdown (read back by xclip), the bill
// glyph, and the actions: a task opens in the tasks section, an admin link is asked of the
// scripted server and opened through the real URL launcher plug-in with a stand-in "xdg-open"
// first on PATH that records its arguments; only http and https reach it.
// The location card: its tiles asked of a scripted tile server, its redraw on the clock, the
// poles and missing coordinates.
#include <glib/gstdio.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <quorvel/engine.h>

#include <fstream>
#include <sstream>

#include "app/chat/cards/cards_actions.h"
#include "app/chat/cards/cards_call_summary.h"
#include "app/chat/cards/cards_location.h"
#include "app/chat/cards/cards_map_preview.h"
#include "app/chat/cards/cards_view.h"
#include "app/chat/conversations/conversations_holders.h"
#include "app/core/core_desktop_open.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_long_text.h"
#include "engine/toolkit/toolkit_channel.h"
#include "tests/app/shell/shell_inbox_test_support.h"
#include "tests/support/temp/test_recording_program.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_engine_view.h"
#include "url_launcher/url_launcher_plugin.h"

namespace qv::cards {
namespace {

using qv::test::findByName;
using qv::test::findByText;
using shell::test::localMillis;

// One id serves as both the client's and the server's, so a test can find its message by a short
// word. The body stays unset, not empty, when none is given. The fixed 09:41 matters to the call
// summary test, which counts the start of a call back from it.
store::MessageRow cardMessage(const std::string& id, const std::string& extra, const std::string& body = "") {
  store::MessageRow m;
  m.clientId = id;
  m.serverId = id;
  m.conversationId = "c1";
  m.senderId = "u2";
  m.createdAt = localMillis(2026, 3, 15, 9, 41);
  m.extra = extra;
  if (!body.empty()) m.body = body;
  return m;
}

// A place shared live from the fixture's start (10:45): updated two minutes before, for 30 more.
constexpr const char* kLiveLocation = R"({"card": "location", "lat": 10.7769, "lng": 106.7009, "live": true,
                                         "address": "Chợ Bến Thành, Quận 1", "live_until": "2026-03-15 11:15:00",
                                         "updated_at": "2026-03-15T10:43:00"})";

// One message of every card kind.
std::vector<store::MessageRow> everyKind() {
  // The audit holds seven stock lines because the card folds after five. The "[]" entry is no
  // object and so gives the general notice. The report's Markdown has a table and a footnote,
  // whose source must survive copying unchanged.
  return {
      cardMessage("trigger", R"({"card": "trigger_notification", "trigger_key": "task_assigned", "sender_name": "Lan Anh",
                                 "related_type": "task", "related_id": "42"})",
                  "Công việc: Gọi lại khách\nHạn: 16/03\nTrạng thái: **Đang làm**"),
      cardMessage("approval", R"({"card": "task_approval_request", "obj_id": "7", "requester_name": "Minh",
                                  "obj_title": "Duyệt báo giá tháng 3", "status_name": "Chờ duyệt",
                                  "project_name": "Bán hàng"})"),
      cardMessage("approved", R"({"card": "task_approval", "approved": true, "approver_name": "Bình", "obj_id": "7",
                                  "obj_title": "Báo giá tháng 3"})"),
      cardMessage("rejected", R"({"card": "lead_approval", "approved": false, "approver_name": "Bình", "obj_id": "9",
                                  "obj_title": "Lead Công ty Hoa Sen", "reason": "Thiếu số điện thoại"})"),
      cardMessage("delivery", R"({"card": "delivery_assigned", "order_uid": "DH-1024", "source_label": "Đơn bán",
                                  "store_from_name": "Kho Quận 7", "store_to_name": "Cửa hàng Thủ Đức",
                                  "delivery_staff_name": "Trần Văn Tài", "recipient_name": "Chị Hoa",
                                  "recipient_phone": "0901 234 567", "shipping_address": "12 Lê Lợi, Quận 1",
                                  "detail_url": "/admin/deliveries/5"})"),
      cardMessage("order", R"({"card": "order", "order_uid": "A-88", "order_total": 1250000, "bill_type": "Bán lẻ",
                               "order_status": "Đã thanh toán", "items_count": 3, "payment_method": "Tiền mặt"})"),
      cardMessage("audit", R"({"card": "inventory_audit", "agency_name": "Chi nhánh 2", "auditor_name": "Hùng",
                               "deficit_count": 2, "surplus_count": 1, "items": [
        {"product_name": "Sản phẩm 1", "qty_system": 10, "qty_actual": 7, "delta": -3},
        {"product_name": "Sản phẩm 2", "qty_system": 4, "qty_actual": 6.5, "delta": 2.5},
        {"product_name": "Sản phẩm 3", "qty_system": 5, "qty_actual": 5},
        {"product_name": "Sản phẩm 4", "qty_system": 1, "qty_actual": 0, "delta": -1},
        {"product_name": "Sản phẩm 5", "qty_system": 8, "qty_actual": 8, "delta": 0},
        {"product_name": "Sản phẩm 6", "qty_system": 2, "qty_actual": 2, "delta": 0},
        {"product_name": "Sản phẩm 7", "qty_system": 3, "qty_actual": 3, "delta": 0}]})"),
      cardMessage("bill", R"({"card": "pos_bill_confirm", "order_uid": "B-17", "sender_name": "Quầy 1",
                              "needs_confirm": true})",
                  "Tổng: 450.000 ₫\nGhi chú: khách lấy hoá đơn"),
      cardMessage("campaign", R"({"card": "content_campaign", "trigger_name": "Bài viết chờ duyệt",
                                  "article_id": "3", "project_id": "p1", "campaign_id": "k2"})",
                  "Bài: 10 món quà Tết ý nghĩa"),
      cardMessage("report", R"({"card": "ai_report", "trigger_name": "Báo cáo doanh số tuần", "generated_at": "08:00",
                                "provider": "AI nội bộ", "project_id": "p1",
                                "content_md": "## Tổng quan\n\nDoanh số **tăng 12 %** so với tuần trước.\n\n- Miền Bắc: 420 triệu\n- Miền Nam: 610 triệu\n\n| Kênh | Đơn |\n|---|---|\n| Web | 120 |\n| Cửa hàng | 96 |\n\nGhi chú thêm.[^1]\n\n[^1]: Số liệu đến 07:00."})"),
      cardMessage("generic", "[]", "Hệ thống bảo trì lúc 22:00\nNgười phụ trách: Đội IT"),
      cardMessage("location", kLiveLocation),
  };
}

// The four tiles around 10.7769, 106.7009 at zoom 16 (columns 52191, 52192; rows 30793, 30794).
const std::vector<std::string> kTilePaths = {"16/52191/30793.png", "16/52192/30793.png", "16/52191/30794.png",
                                             "16/52192/30794.png"};

// Adds a tile server and ways to show cards to the shell window fixture. The server is ready once
// the fixture is constructed, but a test must open the account before it shows a card, because the
// cards take their providers from the account's scope.
class CardViewTest : public shell::test::ShellWindowTest {
 protected:
  // Four cards of 400 px, three gaps of 14 and the margin of 14 take 1656 px, which fits into the
  // width of 1720.
  CardViewTest() : shell::test::ShellWindowTest(1720, 1000) {
    // A tile server of its own, as the map's is another host than the account's.
    const std::filesystem::path folder = tileFixtures_.path() / "files" / "tiles";
    // One shade for each entry of kTilePaths, at the same index, so both lists must keep the same
    // length. The last byte is alpha, which has no effect because the pictures are made without an
    // alpha channel.
    const guint32 shades[] = {0xEEF1E6FF, 0xE4EADBFF, 0xDCE8F2FF, 0xF3EDE1FF};
    for (std::size_t i = 0; i < kTilePaths.size(); ++i) {
      const std::filesystem::path file = folder / kTilePaths[i];
      std::filesystem::create_directories(file.parent_path());
      // The picture belongs to this loop and is released after it is saved. In the save call the
      // first null declines error details and the second ends the list of options.
      GdkPixbuf* tile = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 256, 256);
      gdk_pixbuf_fill(tile, shades[i]);
      EXPECT_TRUE(gdk_pixbuf_save(tile, file.c_str(), "png", nullptr, nullptr));
      g_object_unref(tile);
    }
    qv::test::TestServer::Options options;
    options.fixtures = tileFixtures_.path().string();
    // Started only after the files are written. The folder given is the parent of "files/tiles",
    // which is why that part appears in the address handed to the map and in the paths recorded.
    tiles_.emplace(options);
  }

  // The account opened with the map pointed at the tile server.
  void openWithTiles() { open(localMillis(2026, 3, 15, 10, 45), {override(mapTileServerProvider, tiles_->url("files/tiles/"))}); }

  // The cards in a grid of four columns inside a message bar host.
  Gtk::Widget& showCards(const std::vector<store::MessageRow>& messages) {
    // Managed widgets belong to the container they are put into, so each one must be added to its
    // parent. Notices that a card raises are shown by this host, and the tests look for them under
    // the widget returned here.
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_row_spacing(14);
    grid->set_column_spacing(14);
    grid->set_margin_start(14);
    grid->set_margin_top(14);
    int i = 0;
    for (const auto& m : messages) {
      auto* card = Gtk::make_managed<MessageCardView>(m, false);
      // Without this a short card would be stretched to the height of the tallest one in its grid
      // row.
      card->set_valign(Gtk::ALIGN_START);
      card->set_size_request(400, -1);
      // The scope exists only once the account is open, so calling showCards before open would
      // have none to give.
      card->setScope(fixture().scope.get());
      // Fills the rows from left to right: the sixth card, i = 5, goes to column 1 of row 1.
      grid->attach(*card, i % 4, i / 4);
      ++i;
    }
    host->add(*grid);
    show(*host);
    settle();
    return *host;
  }

  // The location card of one message, shown in the window.
  LocationCard& showLocation(const store::MessageRow& message, bool own = false) {
    auto* view = Gtk::make_managed<MessageCardView>(message, own);
    view->set_valign(Gtk::ALIGN_START);
    view->set_halign(Gtk::ALIGN_START);
    showView(view);
    // The view wraps the card that suits the message, so the cast also checks that a location
    // message was given a location card. ASSERT cannot be used in a function that returns a value,
    // so a mismatch is only recorded here.
    auto* card = dynamic_cast<LocationCard*>(view->get_child());
    EXPECT_NE(card, nullptr);
    return *card;
  }

  // The paths the tile server was asked for, sorted (the fetches run side by side), and their
  // User-Agent headers.
  std::vector<std::string> tilePathsAsked() {
    // Repeats are kept, so a tile fetched twice makes the list longer and fails a comparison with
    // the expected paths.
    std::vector<std::string> paths;
    for (const Json& r : tiles_->requests()) paths.push_back(r.value("path", ""));
    std::sort(paths.begin(), paths.end());
    return paths;
  }
  std::vector<std::string> userAgents() {
    std::vector<std::string> agents;
    for (const Json& r : tiles_->requests()) agents.push_back(r["headers"].value("user-agent", ""));
    return agents;
  }

  // Declared before the server so that the folder is made first and removed last; the server reads
  // its files from it for as long as it runs.
  qv::test::TempFolder tileFixtures_{"qv-tiles"};
  std::optional<qv::test::TestServer> tiles_;
};

// The glyph alone in the icon font at 48 px.
Glib::RefPtr<Pango::Layout> glyphLayout(Gtk::Widget& widget, char32_t glyph) {
  // The size is absolute, so 48 means pixels whatever the resolution of the screen. That lets the
  // callers compare ink in pixels and fit the glyph on a small surface.
  auto layout = widget.create_pango_layout(ui::iconText(glyph));
  Pango::FontDescription font;
  font.set_family(ui::kIconFontFamily);
  font.set_absolute_size(48 * PANGO_SCALE);
  layout->set_font_description(font);
  return layout;
}

// The share of inked pixels in the glyph's ink box, drawn at 48 px; -1 when the icon font has no
// glyph for it.
double glyphInkShare(Gtk::Widget& widget, char32_t glyph) {
  // A surface of 96 px leaves room for a glyph of 48 px drawn 10 px in from the corner, including
  // ink that reaches beyond its logical box.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 96, 96);
  auto cr = Cairo::Context::create(surface);
  auto layout = glyphLayout(widget, glyph);
  // Checked before drawing, since Pango would otherwise draw a box in place of the missing glyph
  // and that box would be measured.
  if (layout->get_unknown_glyphs_count() > 0) return -1;
  Pango::Rectangle ink, logical;
  layout->get_pixel_extents(ink, logical);
  cr->move_to(10, 10);
  layout->show_in_cairo_context(cr);
  // Cairo requires a flush before the pixels are read directly, or drawing still pending could be
  // missed.
  surface->flush();
  int inked = 0, total = 0;
  // The ink box is relative to the point where the layout was drawn, so the same 10 px are added
  // to find it on the surface.
  for (int y = 10 + ink.get_y(); y < 10 + ink.get_y() + ink.get_height(); ++y) {
    for (int x = 10 + ink.get_x(); x < 10 + ink.get_x() + ink.get_width(); ++x) {
      // A pixel takes four bytes, stored in the machine's byte order; on a little-endian machine
      // the fourth is alpha. Rows are stepped by the stride, which may be larger than the width
      // times four.
      const unsigned char alpha = surface->get_data()[y * surface->get_stride() + x * 4 + 3];
      // Only pixels covered by more than about half count, which keeps the soft edges from
      // inflating the share.
      inked += alpha > 128 ? 1 : 0;
      ++total;
    }
  }
  // A glyph without ink has an empty box; it gives 0 instead of a division by zero.
  return total == 0 ? 0 : double(inked) / total;
}

// Joins the window fixture with a theme parameter, so the test below runs once for each
// brightness.
class CardLookTest : public CardViewTest, public ::testing::WithParamInterface<ui::Brightness> {};

TEST_P(CardLookTest, EveryKindIsDrawnAndTheAuditCardFoldsItsStockLines) {
  // The theme is put in place before the window's contents are built, so the cards are drawn in it
  // from the start.
  ui::installAppTheme(GetParam());
  openWithTiles();
  Gtk::Widget& host = showCards(everyKind());
  EXPECT_NE(findByText(&host, "Tổng tiền: 1.250.000 ₫"), nullptr);
  // With seven stock lines the card shows the first five and sums up the rest as two more; the
  // checks after the loop make sure that the sixth and seventh are not merely out of sight.
  for (const char* shown : {"Sản phẩm 1", "Sản phẩm 5", "… 2 dòng khác", "10 → 7  (-3)"}) {
    EXPECT_NE(findByText(&host, shown), nullptr) << shown;
  }
  EXPECT_EQ(findByText(&host, "Sản phẩm 6"), nullptr);
  EXPECT_EQ(findByText(&host, "Sản phẩm 7"), nullptr);
  EXPECT_NE(findByText(&host, "Thông báo"), nullptr);
  EXPECT_NE(findByName(&host, "Xem đầy đủ"), nullptr);
  // Holds only because the account is opened at 10:45: the update was at 10:43 and the sharing
  // ends at 11:15.
  EXPECT_NE(findByText(&host, "Cập nhật 2 phút trước · còn 30 phút"), nullptr);
  // The tiles are fetched in the background, so the screenshot has to wait until all four were
  // asked for.
  ASSERT_TRUE(waitFor([&] { return tilePathsAsked().size() == kTilePaths.size(); }));
  settle();
  // The theme is part of the picture's name, so the second run does not overwrite the first.
  qv::test::saveScreenshot(window(), qv::test::screenshotPath(GetParam() == ui::Brightness::dark ? "cards-dark"
                                                                                                 : "cards-light"));
}

INSTANTIATE_TEST_SUITE_P(Themes, CardLookTest, ::testing::Values(ui::Brightness::light, ui::Brightness::dark));

// A report's Markdown shows its table as a grid, in the card and in the whole text; "Chép" copies
// the Markdown as the server wrote it, read back by another X client.
TEST_F(CardViewTest, AReportShowsItsTableAndCopiesItsMarkdownAsWritten) {
  open();
  std::vector<store::MessageRow> report;
  for (const store::MessageRow& m : everyKind()) {
    if (m.clientId == "report") report.push_back(m);
  }
  Gtk::Widget& host = showCards(report);
  for (const char* cell : {"Kênh", "Cửa hàng", "96"}) EXPECT_NE(findByText(&host, cell), nullptr) << cell;
  ASSERT_TRUE(qv::test::click(*findByName(&host, "Xem đầy đủ")));
  // The card's header says the title too: the dialog is the window of that name.
  ui::FullTextDialog* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] {
    // The dialog is a window of its own, not a child of the host, so the search is not tied to the
    // host. The cast then passes over the card's header, which bears the same name.
    for (Gtk::Widget* named : qv::test::findAllByName(nullptr, "Báo cáo doanh số tuần")) {
      if (auto* window = dynamic_cast<ui::FullTextDialog*>(named)) dialog = window;
    }
    return dialog != nullptr;
  }));
  for (const char* cell : {"Kênh", "Cửa hàng", "96"}) EXPECT_NE(findByText(dialog, cell), nullptr) << cell;
  ASSERT_TRUE(qv::test::click(*findByName(dialog, "Chép")));
  // The notice of the copy appears in the host and not in the dialog. Waiting for it ensures that
  // the clipboard is read only after the copy was made.
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Đã chép") != nullptr; }));
  // The table's bars, the asterisks and the footnote mark must all come back, which shows that the
  // source is copied and not the text as rendered.
  EXPECT_EQ(qv::test::clipboardOfTheDisplay(),
            std::optional<std::string>("## Tổng quan\n\nDoanh số **tăng 12 %** so với tuần trước.\n\n- Miền Bắc: 420 "
                                       "triệu\n- Miền Nam: 610 triệu\n\n| Kênh | Đơn |\n|---|---|\n| Web | 120 |\n| "
                                       "Cửa hàng | 96 |\n\nGhi chú thêm.[^1]\n\n[^1]: Số liệu đến 07:00."));
  // Closes the dialog so that this window does not stay open after the test.
  ASSERT_TRUE(qv::test::click(*findByName(dialog, "Đóng")));
}

TEST_F(CardViewTest, TheBillGlyphDrawsAReceiptRatherThanASolidBlock) {
  open();
  // The empty label only lends its Pango context for measuring the glyph.
  auto* label = Gtk::make_managed<Gtk::Label>("");
  show(*label);
  // The solid receipt silhouette inks nearly all of its box; a receipt with lines far less.
  const double share = glyphInkShare(*label, ui::glyph::cardBill);
  // The lower bound also catches the two special results: -1 for a glyph missing from the font and
  // 0 for one without ink.
  EXPECT_GT(share, 0.1);
  EXPECT_LT(share, 0.6);
}

// The glyph's ink height at 48 px.
int glyphInkHeight(Gtk::Widget& widget, char32_t glyph) {
  // Gives 0 for a glyph the font lacks, so that the height of Pango's replacement box is never
  // taken for the glyph's own.
  auto layout = glyphLayout(widget, glyph);
  Pango::Rectangle ink, logical;
  layout->get_pixel_extents(ink, logical);
  return layout->get_unknown_glyphs_count() > 0 ? 0 : ink.get_height();
}

TEST_F(CardViewTest, TheRowBulletIsAsLargeAsTheOtherRowGlyphs) {
  open();
  auto* label = Gtk::make_managed<Gtk::Label>("");
  show(*label);
  // A row without a glyph of its own is marked as plainly as the others, not by a speck.
  const int note = glyphInkHeight(*label, ui::glyph::cardNote);
  // Needed for the next check to mean anything: with a height of 0 the bullet would pass as 0 >=
  // 0.
  ASSERT_GT(note, 0);
  // The bullet must reach at least 60 % of the note glyph's height. The division cuts down, so a
  // note 24 px high asks for 14 px.
  EXPECT_GE(glyphInkHeight(*label, ui::glyph::cardBullet), note * 6 / 10);
}

TEST_F(CardViewTest, TheMapAsksItsFourTilesOfTheTileServerWithTheClientsName) {
  openWithTiles();
  // Uses the long key names with the coordinates as texts, so the map also depends on the reader
  // accepting that form.
  LocationCard& card = showLocation(cardMessage("place", R"({"card": "location", "latitude": "10.7769",
                                                           "longitude": "106.7009", "accuracy": 12.6})"));
  ASSERT_NE(card.map(), nullptr);
  // Waits for pictures that have loaded, not just for requests, so the lists compared below are
  // complete.
  ASSERT_TRUE(waitFor([&] { return card.map()->loadedTiles() == 4; }));
  std::vector<std::string> expected;
  for (const std::string& tile : kTilePaths) expected.push_back("/files/tiles/" + tile);
  // tilePathsAsked returns sorted paths, and kTilePaths is not in that order: 52191/30794 sorts
  // before 52192/30793. Without this sort the comparison would fail on order alone.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(tilePathsAsked(), expected);
  // Four equal entries check both that each request carries the name and that no fifth request was
  // made.
  EXPECT_EQ(userAgents(), std::vector<std::string>(4, kMapUserAgent));
  EXPECT_EQ(card.shownTitle(), "Vị trí đã chia sẻ");
  EXPECT_EQ(card.shownStatus(), "Chính xác đến 13 m");
  EXPECT_NE(findByName(&card, "Xem"), nullptr);
  EXPECT_NE(findByName(&card, "Chỉ đường"), nullptr);
}

TEST_F(CardViewTest, ALiveCardIsRedrawnEveryMinuteOnTheClock) {
  openWithTiles();
  LocationCard& card = showLocation(cardMessage("live", kLiveLocation));
  EXPECT_TRUE(card.shownLive());
  EXPECT_EQ(card.shownStatus(), "Cập nhật 2 phút trước · còn 30 phút");
  EXPECT_EQ(card.shownTitle(), "Chợ Bến Thành, Quận 1");
  EXPECT_NE(findByText(&card, "TRỰC TIẾP"), nullptr);
  // Stops one second short of the redraw, so the unchanged text shows that the card follows its
  // own interval and does not redraw on every movement of the clock.
  clock_->advance(kLocationRedrawMs - 1000);
  settle();
  EXPECT_EQ(card.shownStatus(), "Cập nhật 2 phút trước · còn 30 phút");
  clock_->advance(1000);
  settle();
  // A minute later both figures have moved: 10:46 is three minutes after the update and 29 before
  // the end.
  EXPECT_EQ(card.shownStatus(), "Cập nhật 3 phút trước · còn 29 phút");
  EXPECT_NE(findByText(&card, "Cập nhật 3 phút trước · còn 29 phút"), nullptr);
  // At the end of the sharing the next tick shows a stopped trip.
  clock_->advance(29 * kLocationRedrawMs);
  settle();
  EXPECT_FALSE(card.shownLive());
  EXPECT_EQ(card.shownStatus(), "Đã dừng chia sẻ · vừa xong");
  EXPECT_NE(findByText(&card, "ĐÃ DỪNG"), nullptr);
}

TEST_F(CardViewTest, APoleIsDrawnAndMissingCoordinatesShowAPlainBubble) {
  openWithTiles();
  // At longitude 0 x is exactly 32768 with no fraction, so the block spans columns 32767 and
  // 32768. At the pole its upper row lies outside the map, which leaves two of the four tiles to
  // ask for.
  LocationCard& pole = showLocation(cardMessage("pole", R"({"card": "location", "lat": 90, "lng": 0})"));
  ASSERT_NE(pole.map(), nullptr);
  // Only the row inside the map is asked for; the other stays grey.
  ASSERT_TRUE(waitFor([&] { return tilePathsAsked().size() == 2; }));
  EXPECT_EQ(tilePathsAsked(), (std::vector<std::string>{"/files/tiles/16/32767/0.png", "/files/tiles/16/32768/0.png"}));
  settle();
  EXPECT_TRUE(pole.get_mapped());

  // The window holds a single child, so the old card has to be removed before another is shown.
  // The reference to the removed card must not be used after this.
  window().remove();
  // A longitude alone is not a place: without a latitude no map is made and a plain label takes
  // its place. This message is also shown as the user's own.
  LocationCard& missing = showLocation(cardMessage("nowhere", R"({"card": "location", "lng": 106.7})"), true);
  EXPECT_EQ(missing.map(), nullptr);
  EXPECT_NE(findByText(&missing, "Vị trí"), nullptr);
  window().remove();
  LocationCard& withText =
      showLocation(cardMessage("text", R"({"card": "location", "lat": "gần chợ"})", "Gặp ở cổng chợ"));
  // When the message has a text, the bubble shows that text in place of the plain label.
  EXPECT_NE(findByText(&withText, "Gặp ở cổng chợ"), nullptr);
}

TEST_F(CardViewTest, ACardWithoutAnActionTakesNoTaps) {
  open();
  Gtk::Widget& host = showCards({cardMessage("order", R"({"card": "order", "order_uid": "A-1"})")});
  // A card becomes a button only when it has an action; this order carries nothing to open.
  EXPECT_EQ(qv::test::findByRole(&host, ATK_ROLE_PUSH_BUTTON), nullptr);
}

TEST_F(CardViewTest, ATaskCardOpensTheTaskInTheTasksSection) {
  open();
  Gtk::Widget& host = showCards({cardMessage("task", R"({"card": "trigger_notification", "related_type": "task",
                                                         "related_id": "42"})")});
  ASSERT_NE(findByName(&host, "Mở công việc"), nullptr);
  ASSERT_TRUE(qv::test::click(*findByName(&host, "Mở công việc")));
  settle();
  // The tap has two effects that must both occur: the task is chosen and the section changes.
  // Either alone would leave the user without the task in view.
  EXPECT_EQ(fixture().scope->read(selectedTaskIdProvider), std::optional<std::string>("42"));
  EXPECT_EQ(fixture().scope->read(chat::currentSectionProvider), core::NavSection::tasks);
}

// The card does name a recording, but callRecordingOpenerProvider is not set in this test, and the
// id alone must not make the card a button.
TEST_F(CardViewTest, ACallSummaryWithNothingToOpenItsRecordingOffersNoReplay) {
  open(localMillis(2026, 3, 15, 10, 45));
  Gtk::Widget& host = showCards({cardMessage("call", R"({"card": "call_summary", "duration": 600, "recording_id": "r7"})",
                                             "Biên bản cuộc gọi\n\nChốt giá giao tháng 4")});
  EXPECT_NE(findByText(&host, "Chốt giá giao tháng 4"), nullptr);
  EXPECT_EQ(findByText(&host, "Xem lại"), nullptr);
  EXPECT_EQ(qv::test::findByRole(&host, ATK_ROLE_PUSH_BUTTON), nullptr);
}

TEST_F(CardViewTest, ACallSummaryShowsTheMinutesCardAndATapOpensItsRecording) {
  open(localMillis(2026, 3, 15, 10, 45));
  // The opener keeps a reference to this list, so it has to live as long as the cards may call the
  // opener.
  std::vector<std::string> opened;
  // Set before the cards are built, because a card that has no opener offers no replay.
  fixture().scope->set(callRecordingOpenerProvider,
                       std::make_shared<const CallRecordingOpener>(
                           [&opened](Gtk::Widget&, const std::string& id) { opened.push_back(id); }));
  // Four cards cover the four badges, and only the first and the third name a recording. The third
  // also carries a start of its own, so its time is not counted back from the message.
  Gtk::Widget& host = showCards(
      {cardMessage("call", R"({"card": "call_summary", "duration": 600, "speakers": 2, "todo_count": 3,
                               "recording_id": "r7"})",
                   "Biên bản cuộc gọi\n\nChốt giá giao tháng 4"),
       cardMessage("failed", R"({"card": "call_summary", "status": "failed", "preview": "missing openai_api_key"})"),
       cardMessage("restricted", R"({"card": "call_summary", "restricted": true, "duration": 5400,
                                     "started_at": "2026-03-14 14:05:00", "recording_id": "r8"})"),
       cardMessage("plain", R"({"card": "call_summary", "preview": "Trao đổi nhanh về lịch giao hàng."})")});
  // Posted at 09:41 after a ten-minute call: it began at 09:31.
  for (const char* shown : {"Biên bản cuộc gọi  ·  09:31 hôm nay", "10 phút · 2 người nói", "Chốt giá giao tháng 4",
                            "3 việc cần làm", "Chưa tạo được — mở để thử lại", "09:41"}) {
    EXPECT_NE(findByText(&host, shown), nullptr) << shown;
  }
  EXPECT_EQ(findByText(&host, "Thông báo"), nullptr) << "not the generic card";
  EXPECT_NE(findByText(&host, "Giới hạn người xem"), nullptr);
  EXPECT_NE(findByText(&host, "Lời thoại + video"), nullptr);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("cards-call-light"));
  // A card with a recording is a tap target named by its link.
  Gtk::Widget* tap = nullptr;
  for (Gtk::Widget* button : qv::test::findAllByRole(&host, ATK_ROLE_PUSH_BUTTON)) {
    if (findByText(button, "3 việc cần làm")) tap = button;
  }
  ASSERT_NE(tap, nullptr);
  EXPECT_EQ(qv::test::accessibleName(*tap), "Xem lại");
  ASSERT_TRUE(qv::test::click(*tap));
  settle();
  // Exactly one entry: the tap opens the recording once, with the id from the card's JSON.
  EXPECT_EQ(opened, std::vector<std::string>{"r7"});
  // The cards without a recording take no taps.
  EXPECT_EQ(qv::test::findAllByRole(&host, ATK_ROLE_PUSH_BUTTON).size(), 2u);
}

// The URL launcher plug-in of a hidden engine view, and a recording "xdg-open" first on PATH.
class CardLinkTest : public CardViewTest {
 protected:
  void SetUp() override {
    // Stops here if the base fixture failed, since the lines below would otherwise run on a
    // fixture that was not fully set up.
    ASSERT_NO_FATAL_FAILURE(CardViewTest::SetUp());
    plugins_.emplace();
    plugins_->add("UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar);
    // Made in the set-up so that it is already first on PATH when a test opens a link.
    opener_.emplace("xdg-open");
  }
  void TearDown() override {
    // The recording program goes first. The base is torn down while the plug-in view still exists,
    // and the view is dropped last.
    opener_.reset();
    CardViewTest::TearDown();
    plugins_.reset();
  }
  // Empty until the program has run, which lets a test tell "not opened" from "opened with other
  // arguments". It may be called only between SetUp and TearDown.
  std::optional<std::string> recorded() const { return opener_->recorded(); }
  // The "web_link" requests' paths.
  std::vector<std::string> askedPaths() {
    // Several actions share this one address, so the path alone does not identify a request; the
    // action in the body does.
    std::vector<std::string> paths;
    for (const Json& r : fixture().server.requests()) {
      // Requests without an object as their body are skipped first, because the fields below are
      // looked up by key.
      if (r.value("path", "") != "/api/v1/app/api-task" || !r.contains("body") || !r["body"].is_object()) continue;
      const Json& body = r["body"];
      if (body.value("action", "") != kWebLinkAction) continue;
      // The parameters may be nested under "params" or lie directly in the body; both forms are
      // read.
      const Json params = body.contains("params") ? body["params"] : body;
      paths.push_back(params.value("path", ""));
    }
    return paths;
  }
  // Scripts the answer of "web_link": the envelope with data, or an error envelope.
  void answerWith(const Json& envelope) {
    // The rule matches the address and the action together, so other calls to the same address are
    // not given this answer.
    Json rule = Json::object();
    rule["path"] = "/api/v1/app/api-task";
    rule["action"] = kWebLinkAction;
    // The HTTP status is 200 for refusals too: success or error is told by the envelope, and that
    // is where the app has to look.
    rule["status"] = 200;
    rule["body"] = envelope;
    fixture().server.script(Json::array({rule}));
  }
  // Wraps the address the way a successful answer does: a status beside a data object that holds
  // the url.
  void answerWithUrl(const std::string& url) {
    Json data = Json::object();
    data["url"] = url;
    Json envelope = Json::object();
    envelope["status"] = "success";
    envelope["data"] = data;
    answerWith(envelope);
  }
  // The related type and id make the admin path /admin/orders/42, which the tests expect to be
  // asked for. The account must be open, as with showCards.
  Gtk::Widget& showOrderNotice() {
    return showCards({cardMessage("notice", R"({"card": "trigger_notification", "related_type": "order",
                                                 "related_id": "42"})")});
  }

  // Optional, so that both can be made after the base's set-up and dropped in the order TearDown
  // chooses.
  std::optional<qv::test::PluginHostView> plugins_;
  std::optional<qv::test::RecordingProgram> opener_;
};

TEST_F(CardLinkTest, AnAdminLinkIsAskedOfTheServerAndOpenedInTheBrowser) {
  open();
  // Scripted before the click, so the answer is in place when the request arrives.
  answerWithUrl("https://admin.example.test/admin/orders/42");
  Gtk::Widget& host = showOrderNotice();
  ASSERT_TRUE(qv::test::click(*findByName(&host, "Xem chi tiết")));
  // The browser program runs as a separate process, so its record appears some time after the
  // click.
  ASSERT_TRUE(waitFor([&] { return recorded().has_value(); }));
  // The record gives the number of arguments on its first line, then each argument on a line of
  // its own. The address must arrive whole, as a single argument.
  EXPECT_EQ(*recorded(), "1\nhttps://admin.example.test/admin/orders/42\n");
  EXPECT_EQ(askedPaths(), std::vector<std::string>{"/admin/orders/42"});
}

// Takes the address the server answers with as its parameter, so each scheme is reported as a test
// of its own.
class UnsafeLinkTest : public CardLinkTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnsafeLinkTest, AnAddressThatIsNotAWebPageReachesNoOpener) {
  const std::string url = GetParam();
  open();
  answerWithUrl(url);
  Gtk::Widget& host = showOrderNotice();
  ASSERT_TRUE(qv::test::click(*findByName(&host, "Xem chi tiết")));
  // The notice is the sign that the answer was handled. Checking the opener only after it keeps
  // the test from passing merely because the answer had not arrived yet.
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Không mở được liên kết: " + url) != nullptr; }));
  EXPECT_EQ(askedPaths(), std::vector<std::string>{"/admin/orders/42"});
  // The link was asked for as usual; it is the address in the answer that is refused, before any
  // program is started.
  EXPECT_FALSE(recorded().has_value());
}

TEST_F(CardLinkTest, TheDirectionsButtonOpensTheDirectionsInTheBrowser) {
  openWithTiles();
  // The whole number 10 shows that the address in the browser uses the same form as the link
  // rules, 10.0. No answer is scripted, because the card builds this address itself from its
  // coordinates.
  LocationCard& card = showLocation(cardMessage("place", R"({"card": "location", "lat": 10, "lng": 106.7009})"));
  ASSERT_TRUE(qv::test::click(*findByName(&card, "Chỉ đường")));
  ASSERT_TRUE(waitFor([&] { return recorded().has_value(); }));
  EXPECT_EQ(*recorded(), "1\nhttps://www.google.com/maps/dir/?api=1&destination=10.0,106.7009\n");
}

// One scheme that runs script and one that names a local file; neither is http or https.
INSTANTIATE_TEST_SUITE_P(Schemes, UnsafeLinkTest, ::testing::Values("javascript:alert(1)", "file:///etc/passwd"));

TEST_F(CardLinkTest, AFailedAskShowsTheServersReason) {
  open();
  Json refusal = Json::object();
  // An error envelope carries a message and no data, so there is no address to open.
  refusal["status"] = "error";
  refusal["message"] = "Không có quyền";
  answerWith(refusal);
  Gtk::Widget& host = showOrderNotice();
  ASSERT_TRUE(qv::test::click(*findByName(&host, "Xem chi tiết")));
  // Waits for the request first, so a failure shows whether the question was never sent or its
  // refusal was not displayed.
  ASSERT_TRUE(waitFor([&] { return !askedPaths().empty(); }));
  // The server's own words must reach the user through the message bar of the host.
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Không có quyền") != nullptr; }));
  EXPECT_FALSE(recorded().has_value());
}

}  // namespace
}  // namespace qv::cards
