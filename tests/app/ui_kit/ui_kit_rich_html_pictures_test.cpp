// Pictures and tables of the read-only HTML view in real windows: pictures fetched over real HTTP
// from the scripted server and drawn, named by their alt, which stands in when the address fails;
// pictures at the account's server's own paths, found through the scope of the window they are
// shown in, and inside table cells; table cells that span rows and columns and keep their links and
// formats, tapped with the real pointer.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_account_server.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_html_picture.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_rich_video_preview.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_window_scope.h"
#include "tests/server/test_server.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

namespace fs = std::filesystem;

constexpr guint32 kRed = 0xD5573AFF;
constexpr guint32 kGreen = 0x2E9E5BFF;
constexpr guint32 kBlue = 0x3A6FD5FF;
constexpr std::array<int, 3> kRedPixel{0xD5, 0x57, 0x3A};
constexpr std::array<int, 3> kGreenPixel{0x2E, 0x9E, 0x5B};
constexpr std::array<int, 3> kBluePixel{0x3A, 0x6F, 0xD5};

void savePicture(const fs::path& path, int width, int height, guint32 colour) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, colour);
  EXPECT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr));
  g_object_unref(pixbuf);
}

class RichHtmlPicturesTest : public test::UiTest {
 protected:
  RichHtmlPicturesTest() : test::UiTest(520, 700) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
    fs::create_directories(fixtures_.path() / "files");
    savePicture(fixtures_.path() / "files" / "chart.png", 160, 80, kRed);
    savePicture(fixtures_.path() / "files" / "wide.png", 1600, 200, kRed);
    savePicture(fixtures_.path() / "files" / "slow.png", 60, 40, kRed);
    savePicture(fixtures_.path() / "files" / "own.png", 90, 60, kGreen);
    savePicture(fixtures_.path() / "files" / "relative.png", 90, 60, kBlue);
    savePicture(fixtures_.path() / "files" / "cell.png", 1200, 300, kGreen);
    savePicture(fixtures_.path() / "files" / "local.png", 90, 60, kRed);
    test::TestServer::Options options;
    options.fixtures = fixtures_.path().string();
    server_.emplace(options);
  }

  HtmlPicture* pictureNamed(Gtk::Widget& root, const std::string& alt) {
    return dynamic_cast<HtmlPicture*>(test::findByName(&root, alt));
  }

  // Shows html in the fixture's window as the screen of an account of the scripted server.
  RichHtmlView& showInAccount(const std::string& html) {
    account_.emplace(std::vector<HolderOverride>{override(core::accountServerBaseProvider, server_->baseUrl())});
    rememberWindowScope(window(), *account_);
    auto* view = Gtk::make_managed<RichHtmlView>(html);
    show(*view);
    return *view;
  }

  test::TempFolder fixtures_{"qv-html-pictures"};
  std::optional<test::TestServer> server_;
  std::optional<Scope> account_;  // outlives the window, which points at it
};

TEST_F(RichHtmlPicturesTest, APictureIsDrawnNamedByItsAltWhichStandsInWhenItFails) {
  const std::string html = "<p>Trước ảnh</p><p><img src=\"" + server_->url("files/chart.png") +
                           "\" alt=\"Biểu đồ doanh thu\"></p><p><img src=\"" + server_->url("files/wide.png") +
                           "\" alt=\"Ảnh rộng\"></p><p><img src=\"" + server_->url("files/none.png") +
                           "\" alt=\"Ảnh không tải được\"></p><p><img src=\"" + server_->url("files/slow.png") +
                           "\" alt=\"Ảnh đến chậm\"></p>";
  // The slow picture is answered well after the view is shown.
  server_->script(Json::array({{{"path", "/files/slow.png"}, {"delayMs", 1500}}}));
  auto* view = Gtk::make_managed<RichHtmlView>(html);
  show(*view);
  RichHtmlBody* body = view->body();
  ASSERT_NE(body, nullptr);
  HtmlPicture* slow = pictureNamed(*body, "Ảnh đến chậm");
  ASSERT_NE(slow, nullptr);
  // While it comes, its alt stands in; once there, the picture takes the alt's place.
  ASSERT_EQ(slow->state(), HtmlPicture::State::loading);
  EXPECT_TRUE(test::findByText(slow, "Ảnh đến chậm") && test::findByText(slow, "Ảnh đến chậm")->get_mapped());
  ASSERT_TRUE(test::waitUntil([&] { return slow->state() == HtmlPicture::State::loaded; }, 20'000));
  test::waitForIdle();
  EXPECT_EQ(test::findByText(slow, "Ảnh đến chậm"), nullptr);
  EXPECT_EQ(test::pixelAt(*slow, 20, 20), (std::array<int, 3>{0xD5, 0x57, 0x3A}));
  HtmlPicture* chart = pictureNamed(*body, "Biểu đồ doanh thu");
  HtmlPicture* wide = pictureNamed(*body, "Ảnh rộng");
  HtmlPicture* broken = pictureNamed(*body, "Ảnh không tải được");
  ASSERT_TRUE(chart && wide && broken);
  EXPECT_EQ(test::accessibleRole(*chart), ATK_ROLE_IMAGE);
  ASSERT_TRUE(test::waitUntil([&] {
    return chart->state() == HtmlPicture::State::loaded && wide->state() == HtmlPicture::State::loaded &&
           broken->state() == HtmlPicture::State::failed;
  }, 20'000));
  test::waitForIdle();

  // The picture's own pixels, at its own size, the corners rounded off.
  EXPECT_EQ(chart->get_allocated_width(), 160);
  EXPECT_EQ(chart->get_allocated_height(), 80);
  EXPECT_EQ(test::pixelAt(*chart, 80, 40), (std::array<int, 3>{0xD5, 0x57, 0x3A}));
  EXPECT_NE(test::pixelAt(*chart, 0, 0), (std::array<int, 3>{0xD5, 0x57, 0x3A}));
  EXPECT_EQ(test::findByText(chart, "Biểu đồ doanh thu"), nullptr) << "the alt gives way to the picture";

  // A picture wider than the text is drawn as wide as the text, its shape kept.
  const int room = body->get_allocated_width() - body->get_left_margin() - body->get_right_margin();
  EXPECT_EQ(wide->get_allocated_width(), room);
  EXPECT_NEAR(wide->get_allocated_height(), room / 8.0, 1);
  EXPECT_EQ(test::pixelAt(*wide, room / 2, 10), (std::array<int, 3>{0xD5, 0x57, 0x3A}));
  // The lines below follow the picture's drawn height, not the one it had before it was narrowed.
  int wideX = 0, wideY = 0, brokenX = 0, brokenY = 0;
  wide->translate_coordinates(*body, 0, 0, wideX, wideY);
  broken->translate_coordinates(*body, 0, 0, brokenX, brokenY);
  EXPECT_GE(brokenY, wideY + wide->get_allocated_height());
  EXPECT_LT(brokenY, wideY + wide->get_allocated_height() + 30);

  // A failed address shows the alt, as the text did before.
  Gtk::Widget* alt = test::findByText(broken, "Ảnh không tải được");
  ASSERT_NE(alt, nullptr);
  EXPECT_TRUE(alt->get_mapped());
  EXPECT_EQ(body->shownText().find("[Ảnh"), std::string::npos);
  screenshot("richhtml-pictures-light");
}

TEST_F(RichHtmlPicturesTest, PicturesAtTheServersOwnPathsAreDrawnAndNoOtherSchemeIsRead) {
  const std::string local = (fixtures_.path() / "files" / "local.png").string();
  struct Case {
    std::string src;
    std::string alt;
    std::optional<std::array<int, 3>> drawn;  // none: its alt stays
  };
  const std::vector<Case> cases = {
      {"/files/own.png", "Ảnh ở máy chủ", kGreenPixel},
      {"files/relative.png", "Ảnh đường dẫn tương đối", kBluePixel},
      {"file://" + local, "Ảnh tệp", std::nullopt},
      // A local file's path is a path on the server, which has no such file; never read from disk.
      {local, "Ảnh tệp trần", std::nullopt},
      {"javascript:alert(1)", "Ảnh kịch bản", std::nullopt},
      {"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGNgYGAAAAAEAAH2FzhVAAAAAElFTkSuQmCC",
       "Ảnh dữ liệu", std::nullopt},
      {"/files/../files/own.png", "Ảnh ra ngoài", std::nullopt},
      {"//127.0.0.1:" + std::to_string(server_->port()) + "/files/own.png", "Ảnh không giao thức", std::nullopt},
  };
  std::string html;
  for (const Case& c : cases) html += "<p><img src=\"" + c.src + "\" alt=\"" + c.alt + "\"></p>";
  RichHtmlBody* body = showInAccount(html).body();
  ASSERT_NE(body, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    HtmlPicture* picture = pictureNamed(*body, c.alt);
    ASSERT_NE(picture, nullptr);
    const HtmlPicture::State expected = c.drawn ? HtmlPicture::State::loaded : HtmlPicture::State::failed;
    ASSERT_TRUE(test::waitUntil([&] { return picture->state() == expected; }, 20'000));
    test::waitForIdle();
    if (c.drawn) {
      EXPECT_EQ(picture->get_allocated_width(), 90);
      EXPECT_EQ(test::pixelAt(*picture, 45, 30), *c.drawn);
      EXPECT_EQ(test::findByText(picture, c.alt), nullptr);
    } else {
      Gtk::Widget* alt = test::findByText(picture, c.alt);
      ASSERT_NE(alt, nullptr);
      EXPECT_TRUE(alt->get_mapped());
    }
  }
  // Only the two server paths reached the server.
  std::vector<std::string> asked;
  for (const Json& request : server_->requests()) {
    const std::string path = request.value("path", "");
    if (path.rfind("/files/", 0) == 0) asked.push_back(path);
  }
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"/files/own.png", "/files/relative.png"}));
  screenshot("richhtml-server-pictures-light");

  // Outside an account's screens the same path has no server to come from.
  Gtk::Window elsewhere;
  elsewhere.set_default_size(300, 200);
  auto* outside = Gtk::make_managed<RichHtmlView>("<p><img src=\"/files/own.png\" alt=\"Ảnh ngoài tài khoản\"></p>");
  elsewhere.add(*outside);
  elsewhere.show_all();
  HtmlPicture* lone = pictureNamed(*outside, "Ảnh ngoài tài khoản");
  ASSERT_NE(lone, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return lone->state() == HtmlPicture::State::failed; }));
  EXPECT_NE(test::findByText(lone, "Ảnh ngoài tài khoản"), nullptr);
}

TEST_F(RichHtmlPicturesTest, AVideoCoverAtTheServersOwnPathIsDrawnInItsPreview) {
  account_.emplace(std::vector<HolderOverride>{override(core::accountServerBaseProvider, server_->baseUrl())});
  rememberWindowScope(window(), *account_);
  auto* preview = Gtk::make_managed<RichVideoPreview>("/files/own.png", "An toàn khi san lấp mặt bằng");
  preview->set_size_request(240, 135);
  preview->set_halign(Gtk::ALIGN_START);
  preview->set_valign(Gtk::ALIGN_START);
  show(*preview);
  ASSERT_TRUE(test::waitUntil([&] { return preview->hasThumbnail(); }, 20'000));
  test::waitForIdle();
  // The cover fills the tile above the caption's shade; the play disc keeps the middle.
  EXPECT_EQ(test::pixelAt(*preview, 30, 20), kGreenPixel);
  screenshot("video-preview-server-cover-light");
}

TEST_F(RichHtmlPicturesTest, APictureInACellIsDrawnAtMostAsWideAsTheCellBetweenItsLines) {
  RichHtmlBody* body = showInAccount(
                           "<table><tr><th>Hạng mục</th><th>Bản vẽ</th></tr>"
                           "<tr><td>Móng</td><td><b>Trước <img src=\"/files/cell.png\" alt=\"Bản vẽ móng\"> sau</b>"
                           "</td></tr>"
                           "<tr><td>Ảnh tệp</td><td><img src=\"file:///etc/a.png\" alt=\"Ảnh tệp trong ô\"></td></tr>"
                           "</table>")
                           .body();
  ASSERT_NE(body, nullptr);
  HtmlPicture* picture = pictureNamed(*body, "Bản vẽ móng");
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return picture->state() == HtmlPicture::State::loaded; }, 20'000));
  test::waitForIdle();
  const auto bounds = [&](Gtk::Widget& widget) {
    int x = 0, y = 0;
    widget.translate_coordinates(*body, 0, 0, x, y);
    return std::array<int, 4>{x, y, x + widget.get_allocated_width(), y + widget.get_allocated_height()};
  };
  // The text before and after it stays bold on lines of their own, above and below.
  auto* before = dynamic_cast<Gtk::Label*>(test::findByText(body, "Trước"));
  auto* after = dynamic_cast<Gtk::Label*>(test::findByText(body, "sau"));
  ASSERT_TRUE(before && after);
  EXPECT_NE(before->get_label().raw().find("<b>"), std::string::npos);
  EXPECT_NE(after->get_label().raw().find("<b>"), std::string::npos);
  EXPECT_LE(bounds(*before)[3], bounds(*picture)[1]);
  EXPECT_GE(bounds(*after)[1], bounds(*picture)[3]);
  // The 1200 px picture is narrowed to a cell's width, its shape kept, and sits in its column.
  Gtk::Widget* header = test::findByText(body, "Bản vẽ");
  ASSERT_NE(header, nullptr);
  const int width = picture->get_allocated_width();
  EXPECT_LT(width, 1200);
  EXPECT_LT(width, body->get_allocated_width() / 2);
  EXPECT_NEAR(picture->get_allocated_height(), width / 4.0, 1);
  EXPECT_EQ(bounds(*picture)[0], bounds(*header)[0]);
  EXPECT_EQ(test::pixelAt(*picture, width / 2, picture->get_allocated_height() / 2), kGreenPixel);
  // A cell's picture of another scheme is its alt text there.
  EXPECT_EQ(pictureNamed(*body, "Ảnh tệp trong ô"), nullptr);
  Gtk::Widget* fileAlt = test::findByText(body, "Ảnh tệp trong ô");
  ASSERT_NE(fileAlt, nullptr);
  EXPECT_TRUE(fileAlt->get_mapped());
  screenshot("richhtml-cell-picture-light");
}

// The labels of the body's cells by their text.
Gtk::Label* cell(RichHtmlBody& body, const std::string& text) {
  return dynamic_cast<Gtk::Label*>(test::findByText(&body, text));
}

TEST_F(RichHtmlPicturesTest, CellsSpanTheirColumnsAndRowsAndKeepTheirLinksAndFormats) {
  const char* html =
      "<table><tr><th colspan=\"2\">Doanh thu quý ba</th><th>Ghi chú</th></tr>"
      "<tr><td rowspan=\"2\">Web</td><td><a href=\"https://quorvel.example/q3\">Báo cáo <b>đầy đủ</b></a></td>"
      "<td><i>tăng</i></td></tr>"
      "<tr><td>96</td><td>giảm</td></tr></table>";
  std::vector<std::string> opened;
  auto* body = Gtk::make_managed<RichHtmlBody>(html, RichEditorTheme::of(AppPalette::light()),
                                               [&](const std::string& url) { opened.push_back(url); });
  show(*body);
  Gtk::Label* header = cell(*body, "Doanh thu quý ba");
  Gtk::Label* web = cell(*body, "Web");
  Gtk::Label* link = cell(*body, "Báo cáo đầy đủ");
  Gtk::Label* ninety = cell(*body, "96");
  Gtk::Label* note = cell(*body, "Ghi chú");
  ASSERT_TRUE(header && web && link && ninety && note)
      << [&] { std::string all; for (auto* w : test::findAllByRole(body, ATK_ROLE_LABEL)) all += "|" + std::string(dynamic_cast<Gtk::Label*>(w) ? dynamic_cast<Gtk::Label*>(w)->get_text().raw() : "?"); return all; }();
  const auto bounds = [&](Gtk::Widget& widget) {
    int x = 0, y = 0;
    widget.translate_coordinates(*body, 0, 0, x, y);
    return std::array<int, 4>{x, y, x + widget.get_allocated_width(), y + widget.get_allocated_height()};
  };
  // The header covers the first two columns; the third starts past it.
  EXPECT_EQ(bounds(*header)[0], bounds(*web)[0]);
  EXPECT_GE(bounds(*header)[2], bounds(*link)[2]);
  EXPECT_LT(bounds(*header)[2], bounds(*note)[0]);
  // "Web" covers two rows, so "96" takes the second column of the last.
  EXPECT_EQ(bounds(*ninety)[0], bounds(*link)[0]);
  EXPECT_GT(bounds(*ninety)[1], bounds(*web)[1]);
  EXPECT_EQ(bounds(*cell(*body, "giảm"))[0], bounds(*note)[0]);

  // The formats inside a cell stay: "đầy đủ" is drawn bold inside the link.
  const std::string text = link->get_text();
  const guint bold = static_cast<guint>(text.find("đầy"));
  struct Run {
    guint start, end;
    int weight;
  };
  std::vector<Run> weights;
  pango_attr_list_filter(
      pango_layout_get_attributes(link->get_layout()->gobj()),
      +[](PangoAttribute* attribute, gpointer data) {
        if (attribute->klass->type == PANGO_ATTR_WEIGHT) {
          static_cast<std::vector<Run>*>(data)->push_back(
              {attribute->start_index, attribute->end_index, reinterpret_cast<PangoAttrInt*>(attribute)->value});
        }
        return FALSE;
      },
      &weights);
  EXPECT_TRUE(std::any_of(weights.begin(), weights.end(), [&](const Run& run) {
    return run.weight >= PANGO_WEIGHT_BOLD && run.start <= bold && run.end >= text.size();
  }));
  EXPECT_TRUE(std::none_of(weights.begin(), weights.end(), [&](const Run& run) { return run.start == 0; }))
      << "the cell's own text is not bold";

  // A tap on the cell's link runs the body's handler with its address.
  int x = 0, y = 0;
  link->get_layout_offsets(x, y);
  const Gtk::Allocation area = link->get_allocation();
  ASSERT_TRUE(test::dragPointer(*link, x - area.get_x() + 4, y - area.get_y() + 6, x - area.get_x() + 4,
                                y - area.get_y() + 6));
  ASSERT_TRUE(test::waitUntil([&] { return !opened.empty(); }));
  EXPECT_EQ(opened, std::vector<std::string>{"https://quorvel.example/q3"});
  screenshot("richhtml-table-spans-light");
}

}  // namespace
}  // namespace qv::ui
