// The image library dialog in a real window with real pointer and key events, over the account's
// real worker and API client against the scripted server on loopback: what a confirm gives, the
// search pause on the clock, an older load's late answer, the upload of picked files, and the
// video dialog taking its cover from the library.
#include "app/editor/tools/editor_image_library_dialog.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/scrollbar.h>
#include <gtkmm/scrolledwindow.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/editor/blocks/editor_blocks_video_dialog.h"
#include "app/server/server_api_client.h"
#include "app/ui_kit/ui_kit_opening_fade.h"
#include "app/server/server_worker_handle.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/server/test_server.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

using nlohmann::json;
using server::test::kWaitGuardSeconds;
using server::test::SharedManualClock;

// Connects a dialog to a scripted server through a real worker, database and API client. SetUp
// builds that chain, open() puts the dialog on top, and the tests then use the helpers to click,
// wait and read the requests the server recorded. Time comes from a manual clock, so pauses end
// only when a test advances it.
class ImageLibraryDialogTest : public test::UiTest {
 protected:
  // The account needs the server's address, so server must stay declared before account: members
  // are built in declaration order, whatever the order written here.
  explicit ImageLibraryDialogTest(bool demo = false)
      : UiTest(1320, 900), server(qv::test::TestServer::Options{"", demo, ""}), account(server.baseUrl()) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }

  void SetUp() override {
    UiTest::SetUp();
    handle = server::test::spawnAndWait(account.start());
    ASSERT_TRUE(handle);
    // Waiting for the worker's start and then resetting the server leaves the record empty, so
    // that index 0 in the tests means the dialog's first request.
    ASSERT_TRUE(server::test::waitForChatStart(server));
    server.reset();
    database = store::connectChatDatabase(account.database->connectPort());
    client = std::make_shared<server::ApiClient>(*database, *handle);
  }

  void TearDown() override {
    // A dialog deletes itself after finishing, so tests set the pointer to null once they have
    // seen the answer; one left set would be deleted twice. A dialog still open is closed and
    // deleted before the worker and client go, because its callbacks use them.
    if (dialog && !dialog->finished()) dialog->model().close();
    if (dialog) delete dialog;
    dialog = nullptr;
    test::waitForIdle();
    // The worker is stopped while the database and client still exist. The client is released
    // before the database it was built on.
    if (handle) server::test::stopAndWait(*handle);
    client.reset();
    database.reset();
    UiTest::TearDown();
  }

  // The account's library, whose answers are counted as they reach the dialog.
  ImageLibraryServer library() {
    ImageLibraryServer real = imageLibraryServer(client, server.baseUrl());
    // Only the two functions replaced below differ from the real library; the rest of the copy is
    // used as it is.
    ImageLibraryServer counted = real;
    // The real function is captured by value because `real` ends with this method, while the
    // dialog calls it later.
    counted.call = [this, call = real.call](const std::string& action, json params, server::OutcomeCallback done) {
      call(action, std::move(params), [this, done = std::move(done)](server::Outcome outcome) {
        // Failures count as well as successes. A test can thus wait for an answer that must change
        // nothing, which the dialog itself would give no sign of.
        ++answers;
        done(std::move(outcome));
      });
    };
    // Stands in for the file chooser and answers at once, so `picked` must be filled before the
    // upload button is clicked.
    counted.pickFiles = [this](std::function<void(std::vector<std::string>)> done) { done(picked); };
    return counted;
  }

  // Opens the dialog over the given parent or, without one, over the test's own window. A
  // suggestion title makes it start on the suggestions; an empty one makes it start by loading all
  // images.
  void open(const std::string& suggestionTitle = "", Gtk::Window* parent = nullptr) {
    ImageLibraryOptions options;
    options.title = "Chèn ảnh từ thư viện";
    options.suggestionTitle = suggestionTitle;
    dialog = new ImageLibraryDialog(parent ? parent : &window(), library(), options, [this](LibraryAnswer a) { answer = std::move(a); });
  }

  // The requests to the image library's module with this action.
  std::vector<json> requestsFor(const std::string& action) {
    std::vector<json> out;
    for (const json& request : server.requests()) {
      // The library's requests share one path and differ in the action alone. Reading with a
      // default keeps a request without these keys from throwing.
      if (request.value("path", "") == "/api/v1/app/api-ai" && request.value("action", "") == action) {
        out.push_back(request);
      }
    }
    return out;
  }

  // The control once it is drawn, so a pointer can reach it.
  Gtk::Widget& shown(const std::string& name) {
    Gtk::Widget* widget = nullptr;
    EXPECT_TRUE(test::waitUntil([&] {
      // The lookup is repeated on each turn because the control may be built or rebuilt meanwhile.
      // GTK reports a width of 1 before layout, so a wider one means the control has its place.
      widget = test::findByName(dialog, name);
      return widget && widget->get_is_drawable() && widget->get_allocated_width() > 1;
    })) << "not shown: " << name;
    // The method returns a reference and so cannot use ASSERT; throwing ends the test before a
    // null pointer is used.
    if (!widget) throw std::runtime_error("not shown: " + name);
    return *widget;
  }

  void clickOn(const std::string& name) { ASSERT_TRUE(test::click(shown(name))) << name; }

  // The count alone could match the images of the previous load, so loading must be over too. The
  // limit is converted from seconds to milliseconds.
  bool gridShows(std::size_t items) {
    return test::waitUntil([&] { return dialog->model().items().size() == items && !dialog->model().loading(); },
                           kWaitGuardSeconds * 1000);
  }

  // Declared first, so the manual clock is in force before the server and worker are built and is
  // removed only after they are gone.
  SharedManualClock manual;
  ScopedClock scoped{manual};
  qv::test::TestServer server;
  server::test::TestAccount account;
  std::unique_ptr<server::WorkerHandle> handle;
  std::unique_ptr<store::ChatDatabase> database;
  std::shared_ptr<server::ApiClient> client;
  ImageLibraryDialog* dialog = nullptr;
  // The outer optional tells that the dialog has answered, the inner one whether that answer holds
  // images.
  std::optional<LibraryAnswer> answer;
  std::vector<std::string> picked;
  int answers = 0;
};

TEST_F(ImageLibraryDialogTest, ChosenTilesConfirmWithAltsAndALinkWinsOverThem) {
  open();
  ASSERT_TRUE(gridShows(3));
  const json first = requestsFor("images").at(0)["body"];
  // Filters that are not set are left out of the request altogether, whereas an empty search is
  // sent as an empty q.
  for (const char* key : {"favorite", "tag", "shape"}) EXPECT_FALSE(first.contains(key)) << key;
  EXPECT_EQ(first["q"], "");
  EXPECT_EQ(first["page"], 1);
  EXPECT_EQ(first["limit"], 48);
  EXPECT_EQ(requestsFor("image_tags").size(), 1u);

  clickOn("photo.JPEG");
  clickOn("bien-hoi-an.png");
  // The confirm button's text carries the number chosen, so finding it proves that both clicks
  // counted.
  shown("Chèn 2 ảnh");
  clickOn("Bộ ảnh cạnh nhau");
  ASSERT_TRUE(dialog->model().gallery());
  // A link typed in the footer counts as one image and hides the gallery choice.
  ASSERT_TRUE(test::typeText(dialog->linkField(), "https://cdn.example.vn/bia.png"));
  // Two tiles are still chosen here, but the link replaces them: the count drops from 2 to 1 and
  // the button loses its number.
  EXPECT_EQ(dialog->model().count(), 1u);
  test::waitForIdle();
  EXPECT_EQ(test::findByName(dialog, "Bộ ảnh cạnh nhau"), nullptr);
  clickOn("Chèn");
  ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
  ASSERT_TRUE(answer->has_value());
  ASSERT_EQ((*answer)->size(), 1u);
  const json& link = (**answer)[0];
  EXPECT_EQ(link["id"], "link");
  EXPECT_EQ(link["url"], "https://cdn.example.vn/bia.png");
  EXPECT_EQ(link["alt"], "Ảnh từ link");
  // The gallery choice was switched on above, yet it does not apply to a link.
  EXPECT_EQ(link["gallery"], false);
  dialog = nullptr;  // it deletes itself once finished
}

TEST_F(ImageLibraryDialogTest, OneImageTakesItsFileNameAndTwoMakeAGallery) {
  struct Case {
    std::vector<std::string> tiles;
    bool gallery;
    std::vector<PickedLibraryImage> expected;
  };
  // A single photo without a text of its own gets its file name without the extension as alt. In
  // the pair, the second image brings its own alt instead, and both are marked as gallery images.
  const std::vector<Case> cases = {
      {{"photo.JPEG"}, false, {{"/files/photo.JPEG", "photo", false}}},
      {{"photo.JPEG", "bien-hoi-an.png"},
       true,
       {{"/files/photo.JPEG", "photo", true}, {"/files/bien-hoi-an.png", "Biển Hội An lúc chiều", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tiles.size());
    // Without this the wait below would end at once on the answer of the previous case.
    answer.reset();
    open();
    ASSERT_TRUE(gridShows(3));
    for (const std::string& tile : c.tiles) clickOn(tile);
    if (c.gallery) clickOn("Bộ ảnh cạnh nhau");
    clickOn(c.tiles.size() > 1 ? "Chèn " + std::to_string(c.tiles.size()) + " ảnh" : "Chèn");
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(pickedImagesOf(*answer), c.expected);
    dialog = nullptr;
    // Lets the finished dialog delete itself before the next case opens another.
    test::waitForIdle();
  }
}

TEST_F(ImageLibraryDialogTest, ADoubleClickConfirmsWithThatImageAloneAndNoGallery) {
  open();
  ASSERT_TRUE(gridShows(3));
  // Two other tiles and the gallery are chosen first, so the answer shows that a double click sets
  // all of that aside.
  clickOn("photo.JPEG");
  clickOn("ban-thiet-ke.png");
  clickOn("Bộ ảnh cạnh nhau");
  // The alt field is empty with several chosen, so the image goes with its file name.
  ASSERT_TRUE(test::doubleClick(shown("bien-hoi-an.png")));
  ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(pickedImagesOf(*answer),
            (std::vector<PickedLibraryImage>{{"/files/bien-hoi-an.png", "bien-hoi-an", false}}));
  dialog = nullptr;
}

TEST_F(ImageLibraryDialogTest, TypingOnSuggestionsWaitsThePauseThenSearchesAllImages) {
  open("Biển miền Trung");
  ASSERT_TRUE(gridShows(1));
  EXPECT_EQ(requestsFor("image_suggest").at(0)["body"]["title"], "Biển miền Trung");
  ASSERT_TRUE(test::typeText(dialog->searchField(), "bien"));
  // One millisecond short of the pause, nothing has been sent and the suggestions still stand; the
  // next millisecond sets off the search.
  manual.advance(kLibrarySearchPauseMs - 1);
  test::waitForIdle();
  EXPECT_TRUE(requestsFor("images").empty());
  EXPECT_EQ(dialog->model().tab(), "suggest");
  manual.advance(1);
  ASSERT_TRUE(gridShows(3));
  EXPECT_EQ(dialog->model().tab(), "all");
  const std::vector<json> searches = requestsFor("images");
  // Four typed letters give one request, since the pause runs from the last of them.
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_EQ(searches[0]["body"]["q"], "bien");
}

TEST_F(ImageLibraryDialogTest, ASlowAnswerOfAnOlderLoadChangesNothing) {
  // The suggestions are held back for 1500 ms. Their one image and has_more differ from what the
  // favourites give, so using them late would show in the count, the tab or the paging.
  server.script(json::array({{{"path", "/api/v1/app/api-ai"},
                              {"action", "image_suggest"},
                              {"delayMs", 1500},
                              {"status", 200},
                              {"body",
                               {{"status", "success"},
                                {"data", {{"items", json::array({{{"id", 777}, {"name", "cu.png"}}})},
                                          {"has_more", true}}}}}}}));
  open("Biển");
  // The suggestion request must have reached the server before the tab changes, otherwise there
  // would be no older load to overtake.
  ASSERT_TRUE(test::waitUntil([&] { return !requestsFor("image_suggest").empty(); }, kWaitGuardSeconds * 1000));
  clickOn("Yêu thích");
  ASSERT_TRUE(gridShows(3));
  EXPECT_EQ(requestsFor("images").at(0)["body"]["favorite"], true);
  // Tags, favourites and the late suggestions have all answered.
  ASSERT_TRUE(test::waitUntil([&] { return answers == 3; }, kWaitGuardSeconds * 1000));
  test::waitForIdle();
  EXPECT_EQ(dialog->model().items().size(), 3u);
  EXPECT_FALSE(dialog->model().hasMore());
  EXPECT_EQ(dialog->model().tab(), "fav");
  EXPECT_EQ(test::findByName(dialog, "cu.png"), nullptr);
}

TEST_F(ImageLibraryDialogTest, TheNextPageComesWhenItsCellIsInViewAndAddsOnlyNewImages) {
  // This answers the first images request only, because of times; the second page comes from the
  // server's usual library. Id 101 is sent as a string here, and libraryImageId gives text for
  // both kinds.
  server.script(json::array({{{"path", "/api/v1/app/api-ai"},
                              {"action", "images"},
                              {"times", 1},
                              {"status", 200},
                              {"body",
                               {{"status", "success"},
                                {"data", {{"items", json::array({{{"id", "101"}, {"name", "bien-hoi-an.png"}},
                                                                 {{"id", 104}, {"name", "moi.png"}}})},
                                          {"has_more", true}}}}}}}));
  open();
  // Two images leave the next page's cell in view, so page 2 is loaded without scrolling. It
  // repeats 101, which is dropped, and adds two: 2 + 2 = 4.
  ASSERT_TRUE(gridShows(4));
  const std::vector<json> pages = requestsFor("images");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1]["body"]["page"], 2);
  std::vector<std::string> ids;
  for (const json& item : dialog->model().items()) ids.push_back(libraryImageId(item));
  // Images of the first page keep their places and new ones follow in the order received.
  EXPECT_EQ(ids, (std::vector<std::string>{"101", "104", "102", "103"}));
  EXPECT_FALSE(dialog->model().hasMore());
}

TEST_F(ImageLibraryDialogTest, FailuresShowTheirTextAndKeepWhatIsShown) {
  // The failure is scripted for one request, so the switch to favourites below loads normally and
  // takes the message away. The upload succeeds by status but brings no images, which the dialog
  // has to treat as a failure.
  server.script(json::array({{{"path", "/api/v1/app/api-ai"},
                              {"action", "images"},
                              {"times", 1},
                              {"status", 422},
                              {"body", {{"message", "Thư viện đang bảo trì"}}}},
                             {{"path", "/api/v1/app/api-ai"},
                              {"action", "image_upload"},
                              {"status", 200},
                              {"body", {{"status", "success"}, {"data", {{"items", json::array()}}}}}}}));
  open();
  // A failed load shows its text in the empty grid.
  ASSERT_TRUE(test::waitUntil([&] { return test::findByText(dialog, "Thư viện đang bảo trì") != nullptr; }));
  clickOn("Yêu thích");
  ASSERT_TRUE(gridShows(3));
  EXPECT_EQ(test::findByText(dialog, "Thư viện đang bảo trì"), nullptr);
  clickOn("photo.JPEG");
  // An upload answered without images names the failure above the footer; grid and choice stay.
  const qv::test::TempFolder folder{"qv-library"};
  const std::filesystem::path file = folder.path() / "anh.png";
  std::ofstream(file, std::ios::binary) << "PNG";
  // The upload click reads this list immediately.
  picked = {file.string()};
  clickOn("Tải lên kho");
  ASSERT_TRUE(test::waitUntil([&] { return test::findByText(dialog, "Không tải được ảnh") != nullptr; },
                              kWaitGuardSeconds * 1000));
  EXPECT_EQ(dialog->model().items().size(), 3u);
  EXPECT_EQ(dialog->model().chosen().size(), 1u);
  EXPECT_EQ(dialog->model().tab(), "fav");
}

TEST_F(ImageLibraryDialogTest, TwelvePickedFilesSendOneUploadOfTheFirstTen) {
  const qv::test::TempFolder folder{"qv-library"};
  for (int i = 1; i <= 12; ++i) {
    // The files are numbered from 1 and picked in that order, so the names sent show which ten
    // were taken.
    const std::filesystem::path path = folder.path() / ("anh-" + std::to_string(i) + ".png");
    std::ofstream(path, std::ios::binary) << "PNG" << i;
    picked.push_back(path.string());
  }
  open();
  ASSERT_TRUE(gridShows(3));
  // The total is waited for separately, since the check after the upload counts on from 128.
  ASSERT_TRUE(test::waitUntil([&] { return dialog->model().total() == 128; }));
  clickOn("Tải lên kho");
  // The server answers the upload with two images, however many files it receives: 3 + 2 = 5.
  ASSERT_TRUE(gridShows(5));
  const std::vector<json> uploads = requestsFor("image_upload");
  ASSERT_EQ(uploads.size(), 1u);
  const json& files = uploads[0]["files"];
  ASSERT_EQ(files.size(), 10u);
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i]["field"], "files");
    // Index 0 is anh-1 and index 9 is anh-10, so the last two picked files are the ones left out.
    EXPECT_EQ(files[i]["filename"], "anh-" + std::to_string(i + 1) + ".png");
  }
  EXPECT_EQ(uploads[0]["fields"][0], json({{"name", "action"}, {"value", "image_upload"}}));
  // The new images come first and are chosen; the library counts them.
  EXPECT_EQ(libraryImageId(dialog->model().items()[0]), "901");
  EXPECT_EQ(dialog->model().chosen().size(), 2u);
  // The two new images are added to the known total, 128 + 2.
  EXPECT_EQ(dialog->model().total(), 130);
  shown("Chèn 2 ảnh");
}

// The demo's library at the three window widths in both themes, two images chosen.
class ImageLibraryPicturesTest : public ImageLibraryDialogTest {
 protected:
  // The flag starts the server with its demo content, whose counts differ from the other tests: 7
  // images, 5 tags and 3 suggestions for the title used.
  ImageLibraryPicturesTest() : ImageLibraryDialogTest(true) {}
};

TEST_F(ImageLibraryPicturesTest, TheDemoLibraryAtThreeWidthsInBothThemes) {
  const std::pair<int, int> sizes[] = {{1320, 900}, {900, 760}, {600, 820}};
  for (const ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    // The theme is set before the dialog is built, so the picture shows it from the start.
    ui::installAppTheme(theme);
    for (const auto& [width, height] : sizes) {
      SCOPED_TRACE(width);
      // Each size gets a parent of its own. The dialog over it is cancelled and gone before the
      // parent leaves scope at the end of the turn.
      Gtk::Window parent;
      parent.set_default_size(width, height);
      parent.show_all();
      test::waitForIdle();
      open("Du lịch miền Trung", &parent);
      ASSERT_TRUE(gridShows(3));
      // Chosen through the state: at 600 px the tiles may lie below the visible part of the grid.
      dialog->model().tap(dialog->model().items()[0]);
      dialog->model().tap(dialog->model().items()[2]);
      // The condition is never true, so this waits the full 700 ms on purpose and its result is
      // ignored.
      test::waitUntil([] { return false; }, 700);  // the pictures arrive and are drawn
      test::waitForIdle();
      const std::string name = std::string("editor-library-") + (theme == ui::Brightness::dark ? "dark" : "light") +
                               "-" + std::to_string(width);
      EXPECT_TRUE(test::saveScreenshot(*dialog, test::screenshotPath(name)));
      clickOn("Huỷ");
      // Cancelling answers as well, so the answer has to be cleared before the next size.
      ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
      answer.reset();
      dialog = nullptr;
      test::waitForIdle();
    }
  }
}

TEST_F(ImageLibraryPicturesTest, TheNarrowTagRowShowsTagNamesAndScrollsToItsLastChip) {
  Gtk::Window parent;
  parent.set_default_size(600, 820);
  parent.show_all();
  test::waitForIdle();
  open("", &parent);
  ASSERT_TRUE(gridShows(7));
  // Tags come by a request of their own and may arrive after the images.
  ASSERT_TRUE(test::waitUntil([&] { return dialog->model().tags().size() == 5; }));
  // The names as the server gives them, diacritics and all.
  for (const char* name : {"#Du lịch", "#Sản phẩm", "#Nhân sự", "#Thiết kế", "#Chiến dịch Tết"}) {
    ASSERT_TRUE(test::waitUntil([&] { return test::findByName(dialog, name) != nullptr; })) << name;
  }
  // The server also has a plain form of each tag name, which must not appear on a chip.
  EXPECT_EQ(test::findByName(dialog, "#du-lich"), nullptr);
  Gtk::ScrolledWindow* row = dialog->tabRow();
  ASSERT_NE(row, nullptr);
  auto adjustment = row->get_hadjustment();
  // The chips are laid out a frame after their names arrive.
  ASSERT_TRUE(test::waitUntil([&] {
    return row->get_hscrollbar()->get_mapped() && adjustment->get_upper() > adjustment->get_page_size();
  })) << adjustment->get_upper() << " of " << adjustment->get_page_size();
  Gtk::Widget& last = shown("#Chiến dịch Tết");
  // Takes the chip's left edge in the row's coordinates and asks that both edges lie inside. A
  // chip 120 wide at x = 560 in a row of 600 would end at 680 and is not whole.
  const auto wholeInRow = [&] {
    int x = 0, y = 0;
    last.translate_coordinates(*row, 0, 0, x, y);
    return x >= 0 && x + last.get_allocated_width() <= row->get_allocated_width();
  };
  // If the chip were whole already, the scrolling below would prove nothing.
  EXPECT_FALSE(wholeInRow());
  // The wheel over the row moves it sideways until the last chip stands whole.
  for (int turn = 0; turn < 20 && !wholeInRow(); ++turn) {
    // One notch at a time, for at most 20 turns, so a row that does not move fails the check after
    // the loop instead of hanging.
    ASSERT_TRUE(test::scrollWheel(*row, 1));
    test::waitForIdle();
  }
  ASSERT_TRUE(wholeInRow());
  clickOn("#Chiến dịch Tết");
  // The tab's key is the tag name with a prefix, while the request carries the name alone.
  ASSERT_TRUE(test::waitUntil([&] { return dialog->model().tab() == "tag:Chiến dịch Tết"; }));
  ASSERT_TRUE(test::waitUntil([&] {
    const auto loads = requestsFor("images");
    // The last request is read, because the load made on opening is recorded too and has no tag.
    return !loads.empty() && loads.back()["body"].value("tag", "") == "Chiến dịch Tết";
  }));
}

// The image library dialog open now over the window, or null.
ImageLibraryDialog* openLibraryDialog() {
  // Other windows are open at the same time, the video dialog among them, so the type decides. A
  // library dialog that is hidden is passed over.
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (auto* library = dynamic_cast<ImageLibraryDialog*>(window); library && library->get_visible()) return library;
  }
  return nullptr;
}

TEST_F(ImageLibraryDialogTest, TheVideoDialogsLibraryTakesTheFirstPickedImageAsItsCover) {
  // The block starts with a stored cover: an address and the image id that belongs to it. Picking
  // another image must replace the address and drop the id, or the two would name different
  // pictures.
  VideoBlock existing;
  existing.kind = "youtube";
  existing.src = "abcdefghijk";
  existing.poster = "https://cdn.example.vn/image/0123456789abcdef01234567/original.jpg";
  existing.posterId = "0123456789abcdef01234567";
  std::optional<VideoDialogResult> result;
  // The picker runs on the same counted library as the other tests, so its requests reach the
  // scripted server.
  ImagePicker picker = [this](Gtk::Widget& context, const std::string& title, PickedImagesDone done) {
    pickImagesFromLibrary(context, library(), title, std::move(done));
  };
  auto* video = new VideoDialog(&window(), picker, ui::RichEditorTheme::of(ui::AppPalette::light()), existing, "",
                                [&](std::optional<VideoDialogResult> r) { result = std::move(r); });
  video->present();
  test::waitForFrame(*video);
  // The opening fade follows the manual clock and would not end without this step.
  manual.advance(ui::kDialogOpeningMs);
  auto* title = dynamic_cast<Gtk::Entry*>(test::findByName(video, "Tiêu đề video"));
  auto* cover = dynamic_cast<Gtk::Entry*>(test::findByName(video, "Link ảnh bìa"));
  ASSERT_TRUE(title && cover);
  ASSERT_TRUE(test::typeText(*title, "  Biển miền Trung "));
  Gtk::Widget* open = test::findByName(video, "Thư viện ảnh");
  ASSERT_NE(open, nullptr) << "a dialog given a picker offers the library";
  ASSERT_TRUE(test::click(*open));
  ASSERT_TRUE(test::waitUntil([&] { return openLibraryDialog() != nullptr; }));
  // Handing the dialog to the fixture lets gridShows, clickOn and TearDown work on it, although
  // open() did not create it.
  dialog = openLibraryDialog();
  ASSERT_TRUE(gridShows(1));
  EXPECT_EQ(requestsFor("image_suggest").at(0)["body"]["title"], "Biển miền Trung") << "the title trimmed";
  clickOn("goi-y-bien.png");
  clickOn("Chèn");
  dialog = nullptr;  // it deletes itself once finished
  // The picked address reaches the entry through the picker's callback after the library has
  // closed, hence the wait.
  ASSERT_TRUE(test::waitUntil([&] { return cover->get_text() == "/files/goi-y-bien.png"; }));
  EXPECT_EQ(video->state().cover, "/files/goi-y-bien.png");
  EXPECT_TRUE(video->state().block.posterId.empty()) << "the stored cover image is no longer the cover";
  ASSERT_TRUE(test::click(*test::findByName(video, "Lưu")));
  ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(result->block.has_value());
  // Checked once more on the saved result, since the state shown in the dialog and the block
  // handed to the caller could differ.
  EXPECT_EQ(result->block->poster, "/files/goi-y-bien.png");
  EXPECT_TRUE(result->block->posterId.empty());
}

}  // namespace
}  // namespace qv::editor
