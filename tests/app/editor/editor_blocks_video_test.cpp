// The video block's rules: what counts as a source, its markup written and read back, and the
// kinds of kept raw blocks.
#include <gtest/gtest.h>

#include "app/editor/blocks/editor_blocks_video.h"

namespace qv::editor {
namespace {

// Each row pairs pasted text with the source it must give, or nullopt. A file address needs a
// leading slash or a scheme, so "clip.mp4" and "x.test/a.m3u8" fail where "/v.mp4" passes. The
// extension is matched without case and before any query or fragment, .webm and .MOV both give the
// kind "mp4", and the address is kept exactly as typed. In the "#&v=" row the id sits in the
// fragment, so it is not read as a parameter.
TEST(VideoBlockRules, SourcesAreRecognisedFromWhatTheUserPastes) {
  struct Case {
    std::string text;
    std::optional<VideoSource> source;
  };
  // The id has exactly 24 hex digits, in both cases. The row that appends a "0" makes it 25 long,
  // which must be refused rather than cut to 24.
  const std::string hex = "0123456789abcdefABCDEF01";
  const std::vector<Case> cases = {
      {"clip.mp4", std::nullopt},
      {"/v.mp4", VideoSource{"mp4", "/v.mp4", false}},
      {"//cdn.test/v.webm?x=1", VideoSource{"mp4", "//cdn.test/v.webm?x=1", false}},
      {"HTTPS://x.test/a.MOV#t", VideoSource{"mp4", "HTTPS://x.test/a.MOV#t", false}},
      {"hls:" + hex, VideoSource{"hls", "/api/stream/hls/" + hex + "/playlist.m3u8", false}},
      {"hls:" + hex + "0", std::nullopt},
      {"https://x.test/live/index.m3u8", VideoSource{"hls", "https://x.test/live/index.m3u8", false}},
      {"x.test/a.m3u8", std::nullopt},
      {"  dQw4w9WgXcQ ", VideoSource{"youtube", "dQw4w9WgXcQ", false}},
      {"https://youtu.be/dQw4w9WgXcQ?t=3", VideoSource{"youtube", "dQw4w9WgXcQ", false}},
      {"https://www.youtube.com/watch?list=x&v=dQw4w9WgXcQ", VideoSource{"youtube", "dQw4w9WgXcQ", false}},
      {"https://www.youtube.com/watch?list=x#&v=dQw4w9WgXcQ", std::nullopt},
      {"https://www.YouTube.com/Shorts/abcdefghijk", VideoSource{"youtube", "abcdefghijk", true}},
      {"https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ", VideoSource{"youtube", "dQw4w9WgXcQ", false}},
      {"", std::nullopt},
      {"hello", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(detectVideoSource(c.text), c.source) << c.text;
}

// The two blocks divide the fields between them: the Short carries the text, layout and isShort,
// the file carries the poster id and size. A field that the writer or the reader forgets makes the
// comparison of whole blocks fail.
TEST(VideoBlockRules, AWrittenBlockReadsBackTheSame) {
  VideoBlock shortClip;
  shortClip.kind = "youtube";
  shortClip.src = "abcdefghijk";
  shortClip.isShort = true;
  shortClip.ratio = "9:16";
  // Quotes, an ampersand and an angle bracket would break an attribute if written raw, so this
  // title comes back equal only when writing escapes it and reading undoes that.
  shortClip.title = "Tiêu đề \"trích\" & <b>";
  shortClip.caption = "Chú thích";
  shortClip.poster = "https://i.ytimg.com/vi/abcdefghijk/hqdefault.jpg";
  shortClip.width = "full";
  shortClip.mode = "popup";
  shortClip.align = "left";
  VideoBlock file;
  file.kind = "mp4";
  file.src = "/media/v.mp4";
  // The reader takes the id and size from the poster's address, so these three fields must agree
  // for the block to come back equal.
  file.posterId = "0123456789abcdef01234567";
  file.posterSize = "thumbnail";
  file.poster = "/image/0123456789abcdef01234567/thumbnail.jpg";
  for (const VideoBlock& block : {shortClip, file}) {
    // The base is empty on purpose: with one, "/media/v.mp4" would be written as an absolute
    // address and the block read back would differ.
    const std::string html = videoBlockHtml(block, "");
    const std::optional<VideoBlock> read = videoBlockFromHtml(html);
    ASSERT_TRUE(read.has_value()) << html;
    EXPECT_EQ(*read, block) << html;
  }
  const std::string shortHtml = videoBlockHtml(shortClip, "https://srv.test/");
  EXPECT_NE(shortHtml.find(" data-short=\"1\""), std::string::npos);
  EXPECT_NE(shortHtml.find("href=\"https://www.youtube.com/shorts/abcdefghijk\""), std::string::npos);
  EXPECT_EQ(shortHtml.find("srv.test"), std::string::npos) << "a YouTube id is never prefixed";
  std::string noShortHref = shortHtml;
  // Seven characters, "shorts/", give way to the ordinary watch form, which leaves data-short as
  // the remaining sign of a Short in the link.
  noShortHref.replace(noShortHref.find("shorts/"), 7, "watch?v=");
  EXPECT_TRUE(videoBlockFromHtml(noShortHref)->isShort) << "data-short alone keeps it a Short";
}

// The block leaves ratio and mode at their defaults, so the expected markup also fixes those as
// 16:9 and inline.
TEST(VideoBlockRules, TheMarkupKeepsItsAttributeOrderAndMakesRootPathsAbsolute) {
  VideoBlock block;
  block.kind = "mp4";
  block.src = "/v.mp4";
  // This is not a number, so the markup falls back to 800 in both data-width and max-width.
  block.width = "1.2.3";
  block.align = "right";
  const std::string html = videoBlockHtml(block, "https://srv.test//");
  // Searching backwards from position 0 can match at the very start alone, so a result of 0 means
  // that the markup begins with this text.
  EXPECT_EQ(html.rfind("<a class=\"wc-video\" href=\"https://srv.test/v.mp4\" target=\"_blank\" rel=\"noopener\" "
                       "data-wc-video=\"mp4\" data-src=\"https://srv.test/v.mp4\" data-ratio=\"16:9\" "
                       "data-width=\"800\" data-align=\"right\" data-mode=\"inline\" style=\"display:block;"
                       "position:relative;width:100%;max-width:800px;margin:16px 0 16px auto;aspect-ratio:16/9;",
                       0),
            0u)
      << html;
  // The picture sits inside url('...'), so its own quotes are written as %27; a raw one would end
  // the url early.
  EXPECT_NE(html.find("url('data:image/svg+xml,%3Csvg xmlns=%27http://www.w3.org/2000/svg%27"), std::string::npos);
  EXPECT_NE(html.find(">&#9654;</span></a>"), std::string::npos);
  EXPECT_EQ(videoBlockHtml(block, "").find("https://"), std::string::npos) << "no base, the path stays";
}

// An address of the form /image/id/size gives the id, with the path matched without case. The name
// "big" maps to the size "original". An unknown name such as "huge" yields no id at all, and the
// size then stays "original".
TEST(VideoBlockRules, PostersOfTheImageStoreGiveTheirIdAndSize) {
  struct Case {
    std::string poster, id, size;
  };
  const std::string id = "0123456789abcdef01234567";
  for (const Case& c : std::vector<Case>{{"/image/" + id + "/thumbnail.webp", id, "thumbnail"},
                                         {"https://s.test/IMAGE/" + id + "/big.jpg", id, "original"},
                                         {"/image/" + id + "/huge.jpg", "", "original"}}) {
    // The anchor is deliberately sparse: a second class, an upper-case kind and no data-src. The
    // reader must still find it, lower the kind and take the title from the picture's alt.
    const auto block = videoBlockFromHtml("<a class=\"x wc-video\" data-wc-video=\"MP4\" href=\"/v.mp4\"><img class=\"wc-video__poster\" src=\"" +
                                          c.poster + "\" alt=\"Alt\"></a>");
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->kind, "mp4");
    EXPECT_EQ(block->src, "/v.mp4") << "the href stands in for a missing data-src";
    EXPECT_EQ(block->title, "Alt");
    EXPECT_EQ(block->posterId, c.id) << c.poster;
    EXPECT_EQ(block->posterSize, c.size) << c.poster;
  }
  EXPECT_FALSE(videoBlockFromHtml("<a class=\"video\">x</a>").has_value());
}

// The old anchor is found despite its upper-case tag, single quotes, second class and unquoted
// href, and the text around it stays. With no such anchor the result is the new one alone, without
// the old paragraph.
TEST(VideoBlockRules, TheEditedAnchorReplacesTheOldOneInsideItsBlock) {
  EXPECT_EQ(replaceVideoAnchor("<p>Trước <A CLASS='wc-video big' href=x><img>old</a> sau</p>", "<a>new</a>"),
            "<p>Trước <a>new</a> sau</p>");
  EXPECT_EQ(replaceVideoAnchor("<p>none</p>", "<a>new</a>"), "<a>new</a>");
}

}  // namespace
}  // namespace qv::editor

#include "app/editor/blocks/editor_blocks_video_dialog.h"

namespace qv::editor {
namespace {

// The cover follows the source as long as it was not set by hand. The order matters: the Short is
// entered first, then a cover is chosen, then the source changes.
TEST(VideoDialogState, AShortTurnsTheFrameUprightAndTakesItsThumbnailUnlessACoverWasChosen) {
  VideoDialogState state(std::nullopt, "Bài viết");
  EXPECT_EQ(state.title, "Bài viết") << "a new block takes the suggested title";
  state.editSource("https://youtube.com/shorts/abcdefghijk");
  EXPECT_EQ(state.block.ratio, "9:16");
  EXPECT_EQ(state.cover, "https://i.ytimg.com/vi/abcdefghijk/hqdefault.jpg");
  state.cover = "https://cdn.test/bia.jpg";
  state.editSource("dQw4w9WgXcQ");
  EXPECT_EQ(state.cover, "https://cdn.test/bia.jpg") << "a chosen cover stays";
  const std::optional<VideoBlock> saved = state.save();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->kind, "youtube");
  EXPECT_EQ(saved->src, "dQw4w9WgXcQ");
  // The second source is a bare id with no sign of a Short, so the flag set by the first one must
  // be cleared.
  EXPECT_FALSE(saved->isShort);
}

// A stored block fills the dialog. Its empty title stays empty, as the suggested title is for new
// blocks.
TEST(VideoDialogState, AnUnrecognisedSourceBlocksSavingUntilTheNextEdit) {
  VideoBlock stored;
  stored.kind = "mp4";
  stored.src = "/v.mp4";
  stored.posterId = "0123456789abcdef01234567";
  stored.poster = "/image/0123456789abcdef01234567/small.jpg";
  VideoDialogState state(stored, "ignored");
  EXPECT_EQ(state.source, "/v.mp4");
  EXPECT_EQ(state.title, "");
  state.editSource("clip.mp4");
  EXPECT_EQ(state.save(), std::nullopt);
  EXPECT_EQ(state.error, "Chưa nhận ra link video — dán link YouTube, file .mp4 hoặc .m3u8");
  // The edit itself clears the error, before any new attempt to save.
  state.editSource("/clip.mp4");
  EXPECT_EQ(state.error, std::nullopt);
  state.cover = "https://cdn.test/other.jpg";
  const std::optional<VideoBlock> saved = state.save();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->posterId, "") << "an id the new cover does not hold is dropped";
}

}  // namespace
}  // namespace qv::editor
