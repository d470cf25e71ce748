// The editor's picture upload against a recording worker call: the file written to tmp, the
// upload_files request it sends, and the address read from the reply.
#include "app/editor/view/editor_image_upload.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::editor {
namespace {

// The flag tells an answer that has arrived from the default one, so the wait below does not
// depend on what the answer holds.
struct Upload {
  ImageUploadAnswer answer;
  bool done = false;
};

class EditorImageUploadTest : public ::testing::Test {
 protected:
  // Runs one upload from start to end: the fake worker call records the request and replies at
  // once, while the uploader's own answer may come later through the main loop. The wait keeps the
  // local result in place until the callback has filled it.
  Upload upload(PastedImage image, server::Outcome reply) {
    Upload result;
    auto uploader = imageLibraryUploader(folder_.path() / "tmp", [&, reply](const server::WorkerRequest& request,
                                                                            server::OutcomeCallback done) {
      // Holds the latest request; it stays empty when the uploader gives up before calling the
      // worker.
      sent_ = request;
      done(reply);
    });
    uploader(std::move(image), [&](ImageUploadAnswer answer) {
      result.answer = std::move(answer);
      result.done = true;
    });
    EXPECT_TRUE(test::pumpUntil([&] { return result.done; }));
    return result;
  }

  // Each test gets its own folder. The tmp folder inside it is not made by the fixture, so the
  // uploader has to create it.
  test::TempFolder folder_;
  std::optional<server::WorkerRequest> sent_;
};

// Follows the whole path of a picture that exists only in memory: bytes to a file in tmp, that
// file's path to the worker, and the first item's url back as the answer.
TEST_F(EditorImageUploadTest, PastedBytesAreWrittenToTmpAndSentToTheImageLibrary) {
  const Upload result = upload(PastedImage::fromBytes("PNGDATA", "paste-1700000000000.png"),
                               server::Outcome::of(Json{{"items", {{{"url", "https://cdn.example/p.png"}}}}}));
  EXPECT_EQ(result.answer.url, "https://cdn.example/p.png");
  EXPECT_TRUE(result.answer.ok());
  ASSERT_TRUE(sent_);
  EXPECT_EQ(sent_->kind, "upload_files");
  EXPECT_EQ(sent_->fields["modulePath"], "api/v1/app/api-ai");
  EXPECT_EQ(sent_->fields["fileField"], "files");
  // The request carries a path and not the bytes, so the file must be complete before the request
  // goes out.
  const std::string path = sent_->fields["files"][0].get<std::string>();
  EXPECT_EQ(path, (folder_.path() / "tmp" / "paste-1700000000000.png").string());
  // Read as binary, so that the comparison covers the exact bytes.
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  EXPECT_EQ(content.str(), "PNGDATA");
}

TEST_F(EditorImageUploadTest, ANameCannotLeaveTmpAndAFailedOrEmptyReplyGivesItsReason) {
  // Only the last part of the name is used, so ../../evil.png lands in tmp as evil.png. The reply
  // here is a success without an address, which still has to count as a failure.
  const Upload escaped = upload(PastedImage::fromBytes("x", "../../evil.png"), server::Outcome::of(Json::object()));
  EXPECT_FALSE(escaped.answer.ok());
  EXPECT_EQ(escaped.answer.failure, "máy chủ không trả về địa chỉ của ảnh");
  EXPECT_EQ(sent_->fields["files"][0].get<std::string>(), (folder_.path() / "tmp" / "evil.png").string());
  // A picture that already has a file is sent under its own path, with no copy in tmp. The path
  // need not exist, because the worker is what would read it, and here that is a stub.
  const Upload failed = upload(PastedImage::fromFile("/nonexistent/a.png", "a.png"),
                               server::Outcome::failed(server::NetworkFailure{"no server"}));
  EXPECT_FALSE(failed.answer.ok());
  EXPECT_EQ(failed.answer.failure, "no server");
  EXPECT_EQ(sent_->fields["files"][0], "/nonexistent/a.png");
  // The server's own words reach the user as they are, without the status code 422.
  const Upload refused = upload(PastedImage::fromFile("/home/u/a.png", "a.png"),
                                server::Outcome::failed(server::ApiFailure{"Ảnh quá lớn", 422}));
  EXPECT_EQ(refused.answer.failure, "Ảnh quá lớn");
}

TEST_F(EditorImageUploadTest, BytesThatCannotBeWrittenAreNotSent) {
  // The tmp folder's place is taken by a file, so the picture cannot be written there.
  std::ofstream(folder_.path() / "tmp") << "not a folder";
  sent_.reset();
  // The reply would be a success, so a failure here can only come from the writing step.
  const Upload result = upload(PastedImage::fromBytes("PNGDATA", "paste-1.png"),
                               server::Outcome::of(Json{{"items", {{{"url", "https://cdn.example/p.png"}}}}}));
  EXPECT_FALSE(result.answer.ok());
  EXPECT_EQ(result.answer.failure, "không ghi được tệp ảnh vào thư mục tạm");
  EXPECT_FALSE(sent_);
}

// Uploads run one after the other: the next starts when the previous one has its answer. The test
// holds the answers back to look at the state in between.
TEST(DroppedImages, OnlyPicturesOfAnyCaseAreUploadedInOrderAndEachAddressInserted) {
  RichEditorController controller;
  std::vector<std::string> sent;
  std::vector<std::function<void(ImageUploadAnswer)>> waiting;
  controller.uploadImage = [&](PastedImage image, std::function<void(ImageUploadAnswer)> done) {
    // Name and path are joined in one string, so a single comparison checks both.
    sent.push_back(image.name + "@" + image.path.value_or(""));
    // The callback is kept instead of called, so each upload stays open until the test answers it.
    waiting.push_back(std::move(done));
  };
  std::vector<bool> told;
  bool shown = true;
  // The text file and the name without an extension are passed over; A.PNG and b.JpEg count as
  // pictures whatever their case.
  uploadDroppedImages(controller, {"/home/u/notes.txt", "/home/u/A.PNG", "/home/u/noext", "/home/u/b.JpEg", "/home/u/c.webp"},
                      [&](bool on) { told.push_back(on); }, [&] { return shown; });
  EXPECT_EQ(told, std::vector<bool>{true});
  // Three pictures qualify, yet only the first has gone out while its answer is open.
  ASSERT_EQ(sent, std::vector<std::string>{"A.PNG@/home/u/A.PNG"});
  waiting[0](ImageUploadAnswer::of("https://img.example.vn/a.png"));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], "b.JpEg@/home/u/b.JpEg");
  // A failure is shown but does not end the run: the third picture is sent all the same.
  waiting[1](ImageUploadAnswer::failed("Ảnh quá lớn"));
  EXPECT_EQ(controller.uploadFailure.value(), "Ảnh quá lớn");
  ASSERT_EQ(sent.size(), 3u);
  waiting[2](ImageUploadAnswer::failed("mất kết nối"));
  EXPECT_EQ(controller.uploadFailure.value(), "mất kết nối");
  // One true at the start and one false at the end cover the whole run, not each picture.
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  const auto& ops = controller.documentController().document().ops();
  ASSERT_TRUE(ops.front().isEmbedInsert());
  EXPECT_EQ(ops.front().embed->data, "https://img.example.vn/a.png");
  // The inserted embed takes one position and the closing line end the other, so the two failed
  // pictures left nothing behind.
  EXPECT_EQ(controller.documentController().length(), 2u);

  told.clear();
  // With no picture among the files the run never starts, so the busy notice is not given at all.
  uploadDroppedImages(controller, {"/home/u/notes.txt"}, [&](bool on) { told.push_back(on); }, [&] { return shown; });
  EXPECT_TRUE(told.empty());
  uploadDroppedImages(controller, {"/home/u/d.gif"}, [&](bool on) { told.push_back(on); }, [&] { return shown; });
  EXPECT_FALSE(controller.uploadFailure.value()) << "a new run starts without the last failure";
  // The editor is gone before the answer comes: nothing is inserted, the length stays 2, and the
  // closing false is not reported either.
  shown = false;
  waiting.back()(ImageUploadAnswer::of("https://img.example.vn/d.gif"));
  EXPECT_EQ(told, std::vector<bool>{true});
  EXPECT_EQ(controller.documentController().length(), 2u);
}

}  // namespace
}  // namespace qv::editor
