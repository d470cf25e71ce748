// The send-attachments preview in a real window: its titles, the picture tiles and file rows,
// removing files, the caption and what it answers (it sends nothing itself).
#include <gdk/gdkkeysyms.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/textview.h>

#include <filesystem>
#include <fstream>

#include "app/chat/media/media_send_preview.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "tests/app/chat/chat_input_method_test_support.h"
#include "tests/app/shell/shell_window_test_support.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::chat {
namespace {

using qv::test::findAllByName;
using qv::test::findByText;

// Each test writes its files into the temporary folder, opens the dialog over a plain window and
// reads what the dialog answered from answer_.
class SendPreviewTest : public shell::test::ThemedWindowTest {
 protected:
  SendPreviewTest() : shell::test::ThemedWindowTest(700, 760) {}

  std::string picture(const std::string& name) {
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 640, 400);
    pixbuf->fill(0x3A7BD5FF);
    const std::string path = (folder_.path() / name).string();
    pixbuf->save(path, "png");
    return path;
  }
  std::string pdf(const std::string& name) {
    const std::string path = (folder_.path() / name).string();
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // the dialog can look at it. The 9 bytes of header and 2048 of filling make 2057 bytes, which
    // the row shows as 2.0 KB.
    std::ofstream(path) << "%PDF-1.4\n" << std::string(2048, 'x');
    return path;
  }
  // The dialog needs a shown window to open over, so a label stands in for the conversation first.
  // The callback only stores the answer; tests look at it through answered() and answer_.
  SendAttachmentsDialog& open(std::vector<std::string> files, std::optional<std::string> title) {
    show(*Gtk::make_managed<Gtk::Label>("Cuộc trò chuyện"));
    auto* dialog = showSendAttachmentsDialog(window(), std::move(files), std::move(title),
                                             [this](std::optional<SendAttachmentsResult> r) { answer_ = std::move(r); });
    qv::test::waitForIdle();
    return *dialog;
  }
  bool answered() const { return answer_.has_value(); }

  qv::test::TempFolder folder_{"qv-send-preview"};
  // The outer optional tells whether an answer came, the inner one what it was: outer empty means
  // still open, outer set with inner empty means closed without sending, and both set means files
  // and caption to send.
  std::optional<std::optional<SendAttachmentsResult>> answer_;
};

TEST(SendPreviewTitleTest, TheTitleCountsPicturesFilesOrItems) {
  // These paths need not exist, as the kind is told from the name alone. The upper-case .JPG still
  // counts as a picture, which is why it makes a mixed title together with the PDF.
  EXPECT_EQ(sendAttachmentsTitle({"/a/x.png"}), "Gửi 1 ảnh");
  EXPECT_EQ(sendAttachmentsTitle({}), "Gửi 0 ảnh") << "none counts as pictures";
  EXPECT_EQ(sendAttachmentsTitle({"/a/b.pdf", "/a/c.zip"}), "Gửi 2 tệp");
  EXPECT_EQ(sendAttachmentsTitle({"/a/x.JPG", "/a/b.pdf"}), "Gửi 2 mục");
}

TEST_F(SendPreviewTest, APictureAndAPdfShowTheirTileAndRowAndRemovingThePdfLeavesThePicture) {
  const std::string png = picture("capture-1.png");
  const std::string doc = pdf("bao-gia.pdf");
  SendAttachmentsDialog& dialog = open({png, doc}, std::string("Lan Anh"));
  EXPECT_NE(findByText(&dialog, "Gửi 2 mục"), nullptr);
  EXPECT_NE(findByText(&dialog, "tới Lan Anh"), nullptr);
  EXPECT_NE(findByText(&dialog, "bao-gia.pdf"), nullptr);
  // Read off the interface thread, so it comes a moment after the row.
  EXPECT_TRUE(qv::test::waitUntil([&] { return findByText(&dialog, "2.0 KB") != nullptr; })) << "its size on disk";
  qv::test::saveScreenshot(dialog, qv::test::screenshotPath("send-attachments-light"));
  // The widgets come in tree order with the picture tile ahead of the file row, so back() below is
  // the PDF's button.
  const std::vector<Gtk::Widget*> removes = findAllByName(&dialog, "Bỏ");
  ASSERT_EQ(removes.size(), 2u) << "the tile's and the row's";
  ASSERT_TRUE(qv::test::click(*removes.back()));
  qv::test::waitForIdle();
  EXPECT_EQ(dialog.body().items(), std::vector<std::string>{png});
  EXPECT_NE(findByText(&dialog, "Gửi 1 ảnh"), nullptr);
  EXPECT_EQ(findByText(&dialog, "bao-gia.pdf"), nullptr);

  ui::NoteField* caption = dialog.body().captionField();
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(caption->view().has_focus()) << "the caption takes the keys at once";
  // The caption grows to two lines and ends in two spaces. The answer expected below keeps the
  // line break inside it and drops the spaces at its end.
  ASSERT_TRUE(qv::test::typeText(caption->view(), "Ảnh"));
  ASSERT_TRUE(qv::test::pressKey(caption->view(), GDK_KEY_Return, GDK_SHIFT_MASK));
  ASSERT_TRUE(qv::test::typeText(caption->view(), "chụp  "));
  EXPECT_FALSE(answered()) << "Shift+Enter is a line break";
  ASSERT_TRUE(qv::test::pressKey(caption->view(), GDK_KEY_Return));
  ASSERT_TRUE(qv::test::waitUntil([&] { return answered(); }));
  ASSERT_TRUE(answer_->has_value());
  EXPECT_EQ(**answer_, (SendAttachmentsResult{"Ảnh\nchụp", {png}}));
  EXPECT_TRUE(std::filesystem::exists(doc)) << "a removed file stays where it was";
}

TEST_F(SendPreviewTest, WithNothingLeftSendDoesNothingAndClosingAnswersNone) {
  const std::string doc = pdf("a.pdf");
  SendAttachmentsDialog& dialog = open({doc}, std::nullopt);
  EXPECT_NE(findByText(&dialog, "Gửi 1 tệp"), nullptr);
  ASSERT_TRUE(qv::test::click(*findAllByName(&dialog, "Bỏ").front()));
  qv::test::waitForIdle();
  EXPECT_NE(findByText(&dialog, "Gửi 0 ảnh"), nullptr);
  // The text may belong to a label inside the button, so the parents are climbed to the nearest
  // Gtk::Button, whose sensitivity is what counts.
  Gtk::Widget* send = findByText(&dialog, "Gửi");
  for (Gtk::Widget* up = send; up; up = up->get_parent()) {
    if (auto* button = dynamic_cast<Gtk::Button*>(up)) {
      EXPECT_FALSE(button->get_sensitive());
      break;
    }
  }
  // Enter in the caption does not pass through the button, so the greyed button alone would not
  // prove that this way is closed too.
  ASSERT_TRUE(qv::test::pressKey(dialog.body().captionField()->view(), GDK_KEY_Return));
  qv::test::waitForIdle();
  EXPECT_FALSE(answered()) << "Enter sends nothing without files";
  ASSERT_TRUE(qv::test::pressKey(dialog.body().captionField()->view(), GDK_KEY_Escape));
  ASSERT_TRUE(qv::test::waitUntil([&] { return answered(); }));
  // The answer has come but holds no result, which is how closing differs from sending.
  EXPECT_FALSE(answer_->has_value());
}

// A real input method composes in the caption: Enter commits its letter and Escape ends its
// sequence, neither sends nor closes; the next Enter sends the caption with the letter in it.
TEST_F(SendPreviewTest, KeysOfAComposingInputMethodStayWithTheCaption) {
  const std::string png = picture("composed.png");
  SendAttachmentsDialog& dialog = open({png}, std::string("Kho"));
  Gtk::TextView& caption = dialog.body().captionField()->view();
  ASSERT_TRUE(qv::test::typeText(caption, "Caf"));
  // The hex digits e9 are the code of é, so the Enter that follows turns "Caf" into "Café" and
  // must not reach the dialog as its send key.
  ASSERT_TRUE(qv::test::startHexComposition(caption, "e9"));
  ASSERT_TRUE(qv::test::pressKey(caption, GDK_KEY_Return));
  EXPECT_FALSE(answered()) << "Enter committed the composed letter";
  EXPECT_EQ(dialog.body().captionField()->text(), "Café");
  // A sequence is left open with one digit. Escape drops it, so no trace of the 2 may appear in
  // the caption sent at the end.
  ASSERT_TRUE(qv::test::startHexComposition(caption, "2"));
  ASSERT_TRUE(qv::test::pressKey(caption, GDK_KEY_Escape));
  EXPECT_FALSE(answered()) << "Escape ended the composition only";
  ASSERT_TRUE(qv::test::pressKey(caption, GDK_KEY_Return));
  ASSERT_TRUE(qv::test::waitUntil([&] { return answered(); }));
  ASSERT_TRUE(answer_->has_value());
  EXPECT_EQ(**answer_, (SendAttachmentsResult{"Café", {png}}));
}

TEST_F(SendPreviewTest, ASpacesOnlyCaptionComesBackEmpty) {
  const std::string png = picture("one.png");
  SendAttachmentsDialog& dialog = open({png}, std::string("Kho"));
  dialog.body().captionField()->setText("   ");
  // Calling send() directly leaves out the keys, and the answer is expected before it returns, so
  // there is no wait here. An empty caption does not hold the files back.
  dialog.body().send();
  ASSERT_TRUE(answered());
  EXPECT_EQ(**answer_, (SendAttachmentsResult{"", {png}}));
}

}  // namespace
}  // namespace qv::chat
