// The pictures and files of messages in real windows over a real account: failure views and
// retry, the grid of many pictures, file tiles in each download state, and the media store's
// files, download requests and access times against the account's database.
#include <gdkmm/pixbuf.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <filesystem>

#include "app/chat/media/media_file_tile.h"
#include "app/chat/media/media_grid.h"
#include "app/chat/media/media_image_tile.h"
#include "app/chat/media/media_store.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/chat/media/media_test_support.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::chat {
namespace {

namespace fs = std::filesystem;
using store::AttachmentState;
using qv::test::findAllByText;
using qv::test::findAllByName;
using qv::test::findByName;
using qv::test::findByText;

using test::allOf;

// Every test calls open() first, since the helpers below reach the session, scope and database
// through fixture(). Rows handed straight to a tile need not be in the database; a row must be
// stored only when the media store or the worker has to find it by id.
class MediaViewsTest : public shell::test::ShellWindowTest {
 protected:
  MediaViewsTest() : shell::test::ShellWindowTest(720, 560) {}

  fs::path mediaFolder() { return fixture().session->folders().tmpDir(); }
  // A real picture file of one colour.
  std::string writePicture(const std::string& name, int w, int h, guint32 rgba) {
    // The pixbuf has an alpha channel, so fill() reads rgba with alpha in the lowest byte:
    // 0x2F6FEDFF is 2F6FED, fully opaque.
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, w, h);
    pixbuf->fill(rgba);
    const std::string path = (mediaFolder() / name).string();
    // The format is given by name, so the file is a PNG whatever its extension, even when a test
    // calls it report.pdf.
    pixbuf->save(path, "png");
    return path;
  }
  // An 800 × 600 image row with no addresses, no files and default states; each test sets only
  // what its case is about.
  store::AttachmentRow picture(const std::string& id) {
    store::AttachmentRow row;
    row.id = id;
    row.messageId = "m1";
    row.conversationId = "c1";
    row.kind = store::AttachmentKind::image;
    row.width = 800;
    row.height = 600;
    return row;
  }
  // Stores only what a download needs to know: addresses, paths, kind, name and the two states.
  // Message and conversation are always m1 and c1, whatever the row says, and width, height, size
  // and blurhash are not written.
  void storeAttachment(const store::AttachmentRow& a) {
    // The nine placeholders are filled in column order, skipping the two fixed ids, so a new
    // column needs its value at the same place in the list below.
    sql("INSERT INTO attachments (id, message_id, conversation_id, kind, name, thumb_url, remote_url, thumb_path, "
        "local_path, state, thumb_state, local_bytes, thumb_bytes, pinned) VALUES (?, 'm1', 'c1', ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)",
        {a.id, std::int64_t{static_cast<int>(a.kind)}, a.name ? db::DbValue(*a.name) : db::DbValue(),
         a.thumbUrl ? db::DbValue(*a.thumbUrl) : db::DbValue(), a.remoteUrl ? db::DbValue(*a.remoteUrl) : db::DbValue(),
         a.thumbPath ? db::DbValue(*a.thumbPath) : db::DbValue(), a.localPath ? db::DbValue(*a.localPath) : db::DbValue(),
         std::int64_t{static_cast<int>(a.state)}, std::int64_t{static_cast<int>(a.thumbState)}});
  }
  // What ensureFile reported: a path when there is a file to show, otherwise an error text.
  struct Ensured {
    std::optional<std::string> path;
    std::string error;
  };
  // Turns the callback of ensureFile into a return value. An empty result means no answer came in
  // time, which differs from an answer without a path, so tests assert has_value() before they
  // look inside.
  std::optional<Ensured> ensure(MediaStore& media, const std::string& id, store::MediaVariant variant) {
    std::optional<Ensured> out;
    media.ensureFile(id, variant, [&](std::optional<std::string> path, const std::string& error) {
      out = Ensured{std::move(path), error};
    });
    waitFor([&] { return out.has_value(); });
    return out;
  }
  std::shared_ptr<MediaStore> mediaStore() { return fixture().scope->read(mediaStoreProvider); }
};

// Shows what make builds, inside the account's scope.
class Host : public View {
 public:
  // make is only kept here and runs in build(), so pointers that a test's lambda fills in, such as
  // expiredTile, are null until the view has been built.
  explicit Host(std::function<Gtk::Widget*()> make) : make_(std::move(make)) {}

 protected:
  Gtk::Widget* build() override {
    Gtk::Widget* made = make_();
    // Alignment to the start keeps the content at its own size; with GTK's default of filling, the
    // tiles could be stretched to the window and the picture would not show their real layout.
    made->set_halign(Gtk::ALIGN_START);
    made->set_valign(Gtk::ALIGN_START);
    made->set_margin_start(16);
    made->set_margin_top(16);
    return made;
  }

 private:
  std::function<Gtk::Widget*()> make_;
};

TEST_F(MediaViewsTest, AFailedThumbnailShowsWhyAndRetriesThroughTheMediaStore) {
  open();
  // Two kinds of failure side by side: a1 has a thumbnail address under /zalo/ and expects the
  // wording about Zalo, a2 has only a plain remote address and expects the general one.
  store::AttachmentRow expired = picture("a1");
  expired.thumbState = AttachmentState::failed;
  // A closed port on loopback: the download fails at once, with no network.
  expired.thumbUrl = "http://127.0.0.1:9/zalo/thumb/a1.jpg";
  store::AttachmentRow plain = picture("a2");
  plain.thumbState = AttachmentState::failed;
  plain.remoteUrl = "http://127.0.0.1:9/files/a2.jpg";
  // Copied after the state and address are set, so a3 fails for the same reason as a1 and differs
  // only in id and, below, in tile size.
  store::AttachmentRow small = expired;
  small.id = "a3";
  // Only a1 is stored, because only a1 is retried and its row is read back at the end.
  storeAttachment(expired);
  ChatImageTile* expiredTile = nullptr;
  auto& host = showView(Gtk::make_managed<Host>([&] {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    expiredTile = Gtk::make_managed<ChatImageTile>(expired, ChatImageTileOptions{});
    column->pack_start(*expiredTile, false, false);
    column->pack_start(*Gtk::make_managed<ChatImageTile>(plain, ChatImageTileOptions{}), false, false);
    ChatImageTileOptions cell;
    cell.size = ImageSize{108, 108};
    cell.radius = 6;
    column->pack_start(*Gtk::make_managed<ChatImageTile>(small, cell), false, false);
    return column;
  }));
  settle();
  // 800 × 600 is brought to a width of 300, and the height follows: 600 × 300 / 800 = 225.
  EXPECT_EQ(expiredTile->displaySize(), (ImageSize{300, 225}));
  EXPECT_NE(findByText(expiredTile, "Ảnh đã hết hạn trên Zalo"), nullptr);
  EXPECT_NE(findByText(expiredTile, "Thử lại"), nullptr);
  EXPECT_NE(findByText(&host, "Không tải được ảnh"), nullptr);
  // A cell too small for the column has only the button, with the reason as its tooltip.
  Gtk::Widget* small_button = findByName(&host, "Ảnh đã hết hạn trên Zalo — thử tải lại");
  ASSERT_NE(small_button, nullptr);
  // The two labels belong to a1 and a2; the 108 × 108 cell has no room for one.
  EXPECT_EQ(findAllByText(&host, "Thử lại").size(), 2u);

  // Retry loads anew through the media store, which asks the worker for the thumbnail.
  EXPECT_EQ(expiredTile->pictureKey(), "a1#0");
  // The text is found on the label, and the button is the label's parent.
  auto* again = dynamic_cast<Gtk::Button*>(findByText(expiredTile, "Thử lại")->get_parent());
  ASSERT_NE(again, nullptr);
  again->clicked();
  settle();
  // The number after # goes up with the retry, so the new load has a key of its own and is not
  // taken for the failed one.
  EXPECT_EQ(expiredTile->pictureKey(), "a1#1");
  // The worker was asked again and failed again, so the reason is back.
  EXPECT_TRUE(waitFor([&] { return findByText(expiredTile, "Ảnh đã hết hạn trên Zalo") != nullptr; }));
  EXPECT_EQ(rows("SELECT thumb_state FROM attachments WHERE id = 'a1'")[0].integer("thumb_state"),
            std::int64_t{static_cast<int>(AttachmentState::failed)});
}

TEST_F(MediaViewsTest, TwelvePicturesShowNineTilesTheLastWithTheRest) {
  open();
  const guint32 colours[] = {0x2F6FEDFF, 0xE8710AFF, 0x1F9D55FF, 0x8B5CF6FF};
  std::vector<store::AttachmentRow> items;
  for (int i = 0; i < 12; ++i) {
    store::AttachmentRow row = picture("p" + std::to_string(i));
    // Rows 2, 5, 8 and 11 get only a blurhash. Of the nine that are shown, 2, 5 and 8 are
    // therefore placeholders and six have a file.
    if (i % 3 == 2) {
      row.blurhash = "LEHV6nWB2yk8pyo0adR*.7kCMdnj";  // still on its way: the placeholder shows
    } else {
      row.thumbPath = writePicture("p" + std::to_string(i) + ".png", 160, 120, colours[i % 4]);
      row.thumbState = AttachmentState::done;
    }
    items.push_back(row);
  }
  store::AttachmentRow single = picture("s1");
  single.width = 1000;
  single.height = 500;
  single.localPath = writePicture("s1.png", 1000, 500, 0xC2255CFF);
  single.state = AttachmentState::done;
  auto& host = showView(Gtk::make_managed<Host>([&] {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
    row->pack_start(*buildMediaGrid(items, {}, false), false, false);
    row->pack_start(*buildMediaGrid({single}, {}, true), false, false);
    return row;
  }));
  std::vector<ChatImageTile*> tiles;
  ASSERT_TRUE(waitFor([&] {
    // Collected anew on each try, so the list left behind for tileOf is the one that met the
    // condition.
    tiles = allOf<ChatImageTile>(&host);
    int shown = 0;
    for (auto* tile : tiles) shown += tile->showsPicture();
    // Nine grid tiles and the single one make 10; six grid pictures and the single one make 7 that
    // show a picture.
    return tiles.size() == 10 && shown == 7;
  })) << "the six grid pictures with files and the single one decode";
  // Gives null for an id without a tile, which is how the test tells that p9 was left out.
  auto tileOf = [&](const std::string& id) -> ChatImageTile* {
    for (auto* tile : tiles) {
      if (tile->attachment().id == id) return tile;
    }
    return nullptr;
  };
  // An assertion that stops the test, since p8 is searched for its text just below.
  ASSERT_NE(tileOf("p8"), nullptr);
  EXPECT_EQ(tileOf("p9"), nullptr) << "at most nine tiles";
  // 12 pictures less 9 tiles leave 3, and the count is written on the last tile, p8.
  EXPECT_NE(findByText(tileOf("p8"), "+3"), nullptr);
  EXPECT_EQ(findAllByText(&host, "+3").size(), 1u);
  // A picture alone keeps its proportions: 1000 × 500 at a width of 300 is 150 high.
  EXPECT_EQ(tileOf("s1")->displaySize(), (ImageSize{300, 150}));
  // In the grid each cell is square, although p0's row says 800 × 600.
  EXPECT_EQ(tileOf("p0")->displaySize(), (ImageSize{108, 108}));
  settle();
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("image-grid-light"));
}

TEST_F(MediaViewsTest, AFileTileFollowsItsDownloadAndATapAsksTheWorker) {
  open();
  store::AttachmentRow file;
  file.id = "f1";
  file.kind = store::AttachmentKind::file;
  file.name = "Report.PDF";
  // Sizes are shown in units of 1024 bytes, so this reads as exactly 245 KB.
  file.size = 245 * 1024;
  // A path the scripted server does not know: the download ends as failed.
  file.remoteUrl = fixture().server.baseUrl() + "/files/missing-report.pdf";
  storeAttachment(file);
  // The loading and finished rows keep the id f1 but are given only to their tiles. The database
  // holds just the row that is not downloaded yet, which is the one the tap acts on.
  store::AttachmentRow loading = file;
  loading.state = AttachmentState::downloading;
  store::AttachmentRow here = file;
  here.state = AttachmentState::done;
  // A file really exists at this path; its content is a small PNG, which does not matter to the
  // tile's text.
  here.localPath = writePicture("report.pdf", 4, 4, 0xFFFFFFFF);
  // Without a name the tile falls back to the general title "Tệp", which is looked for below.
  store::AttachmentRow nameless;
  nameless.id = "f2";
  nameless.kind = store::AttachmentKind::audio;
  FileTile* first = nullptr;
  auto& host = showView(Gtk::make_managed<Host>([&] {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    first = Gtk::make_managed<FileTile>(file, false);
    column->pack_start(*first, false, false);
    column->pack_start(*Gtk::make_managed<FileTile>(loading, false), false, false);
    column->pack_start(*Gtk::make_managed<FileTile>(here, false), false, false);
    // The bubble colour is painted around the tile as in a message of our own, so the screenshot
    // shows the white glyph on the background it is meant for.
    auto* own = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [](const ui::AppPalette& p) {
      return ui::BoxDecoration{p.ownBubble, ui::status::clear, 0, 16};
    }, ui::Padding{4, 4, 4, 4});
    own->content().pack_start(*Gtk::make_managed<FileTile>(here, true), false, false);
    column->pack_start(*own, false, false);
    column->pack_start(*Gtk::make_managed<FileTile>(nameless, false), false, false);
    column->pack_start(*buildFileBadgeTile(std::string("bang-gia.xlsx")), false, false);
    return column;
  }));
  settle();
  EXPECT_NE(findByText(first, "245 KB · Bấm để tải"), nullptr);
  EXPECT_NE(findByText(&host, "245 KB · Đang tải…"), nullptr);
  // Once for the plain tile and once for the same file in the own bubble.
  EXPECT_EQ(findAllByText(&host, "245 KB · Đã có trên máy · bấm để mở").size(), 2u);
  EXPECT_NE(findByName(&host, "Hiện trong thư mục"), nullptr);
  EXPECT_NE(findByText(&host, "Tệp"), nullptr);
  // The folder glyph is white on the own bubble's accent and keeps the muted grey elsewhere.
  const auto foregroundOf = [](Gtk::Widget* button) -> std::optional<guint32> {
    auto* glyph = dynamic_cast<Gtk::Label*>(dynamic_cast<Gtk::Bin*>(button)->get_child());
    // The list still belongs to the label and is not released here; the iterator is ours and is
    // destroyed before returning.
    PangoAttrList* list = glyph ? gtk_label_get_attributes(glyph->gobj()) : nullptr;
    if (!list) return std::nullopt;
    PangoAttrIterator* it = pango_attr_list_get_iterator(list);
    // A new iterator stands at the first range of the text, which is enough for a label holding a
    // single glyph.
    auto* colour = reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(it, PANGO_ATTR_FOREGROUND));
    std::optional<guint32> rgb;
    // Pango keeps 16 bits for each channel and the upper 8 are used: 0xFFFF >> 8 is 0xFF, so white
    // becomes 0xFFFFFF.
    if (colour) rgb = (guint32(colour->color.red >> 8) << 16) | (guint32(colour->color.green >> 8) << 8) | (colour->color.blue >> 8);
    pango_attr_iterator_destroy(it);
    return rgb;
  };
  const auto folders = findAllByName(&host, "Hiện trong thư mục");
  // Only the two tiles of the finished file offer the folder button; they come in the order they
  // were packed, the plain one first.
  ASSERT_EQ(folders.size(), 2u);
  // No foreground attribute at all: the grey does not come from the label's own attributes.
  EXPECT_EQ(foregroundOf(folders[0]), std::nullopt);
  EXPECT_EQ(foregroundOf(folders[1]), std::optional<guint32>(0xFFFFFF));
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("file-tile-light"));

  // A tap asks the worker for the original, which takes it up and records how it went.
  first->activate();
  EXPECT_TRUE(waitFor([&] {
    return rows("SELECT state FROM attachments WHERE id = 'f1'")[0].integer("state") ==
           std::int64_t{static_cast<int>(AttachmentState::failed)};
  }));
}

TEST_F(MediaViewsTest, TheMediaStoreServesFilesAsksForMissingOnesAndRecordsUse) {
  open();
  auto media = mediaStore();
  store::AttachmentRow thumbOnly = picture("t1");
  thumbOnly.localPath = writePicture("t1.png", 8, 8, 0x000000FF);  // the original serves a thumbnail too
  thumbOnly.state = AttachmentState::done;
  storeAttachment(thumbOnly);
  // Neither a file nor an address, so nothing can be served and the download has nowhere to go.
  store::AttachmentRow nothing = picture("t2");
  storeAttachment(nothing);

  auto served = ensure(*media, "t1", store::MediaVariant::thumb);
  ASSERT_TRUE(served.has_value());
  // The thumbnail was asked for, yet the path is the original's, since the row has no thumbnail
  // file.
  EXPECT_EQ(served->path, thumbOnly.localPath);
  auto again = ensure(*media, "t1", store::MediaVariant::original);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->path, thumbOnly.localPath);

  auto missingRow = ensure(*media, "nope", store::MediaVariant::thumb);
  ASSERT_TRUE(missingRow.has_value());
  // An id without a row is answered with an error that names it, so the caller is not left
  // waiting.
  EXPECT_EQ(missingRow->error, "attachment nope không tồn tại");

  // No thumbnail link: the original is asked for; without any address the worker fails it.
  auto failed = ensure(*media, "t2", store::MediaVariant::thumb);
  ASSERT_TRUE(failed.has_value());
  EXPECT_FALSE(failed->path.has_value());
  EXPECT_EQ(failed->error, "Tải t2 thất bại");
  EXPECT_EQ(rows("SELECT thumb_state FROM attachments WHERE id = 't2'")[0].integer("thumb_state"), 0)
      << "the thumbnail was not what was asked for";

  // Two uses within 5 s are written once, with the time of the flush.
  EXPECT_FALSE(rows("SELECT last_access_at FROM attachments WHERE id = 't1'")[0].integer("last_access_at").has_value());
  // The test's clock is moved by the whole flush delay, so the pending write falls due without any
  // real waiting.
  clock_->advance(MediaStore::kTouchFlushMs);
  // Read after the advance: the row must carry the time of the flush, not the earlier time of the
  // two uses.
  const std::int64_t flushed = nowMillis();
  EXPECT_TRUE(waitFor([&] { return rows("SELECT last_access_at FROM attachments WHERE id = 't1'")[0].integer("last_access_at") == flushed; }));
}

}  // namespace
}  // namespace qv::chat
