// A video block: a YouTube video or Short, a video file or a stream of the company server, kept in
// the document as one raw HTML block whose anchor carries its settings. Here its record, the
// recognition of what the user pasted, the writer and the reader of its markup.
#pragma once

#include <optional>
#include <string>

namespace qv::editor {

struct VideoBlock {
  std::string kind;  // "youtube", "mp4" or "hls"; empty before a source is chosen
  // The video id for YouTube, else the address as entered (may start with "/").
  std::string src;
  bool isShort = false;
  std::string poster;
  std::string posterId;
  std::string posterSize = "original";
  std::string title;
  std::string caption;
  std::string width = "800";  // pixels or "full"
  std::string ratio = "16:9";
  std::string align = "center";
  std::string mode = "inline";  // or "popup"

  // The address a reader opens.
  std::string publicUrl() const;
  bool operator==(const VideoBlock&) const = default;
};

struct VideoSource {
  std::string kind;
  std::string src;
  bool isShort = false;
  bool operator==(const VideoSource&) const = default;
};

std::optional<VideoSource> detectVideoSource(const std::string& text);
// The 11-character id of a bare id or of a YouTube address.
std::optional<std::string> youTubeVideoId(const std::string& text);
std::string youTubeThumbnail(const std::string& id);
// "YouTube", "YouTube Shorts", "HLS" or the translated label of a file.
std::string videoSourceLabel(const std::string& kind, bool isShort);
// 16:9 unless one of the other three.
double videoRatioValue(const std::string& ratio);

// baseUrl (the account's server, may be empty) makes addresses that start with one "/" absolute.
std::string videoBlockHtml(const VideoBlock& block, const std::string& baseUrl);
std::optional<VideoBlock> videoBlockFromHtml(const std::string& html);
// The edited anchor in place of the old one; the rest of the kept block stays.
std::string replaceVideoAnchor(const std::string& blockHtml, const std::string& anchorHtml);

// A kept raw block holding a video anchor; one that starts as a call-to-action block.
bool isVideoBlockHtml(const std::string& html);
bool isCtaBlockHtml(const std::string& html);

}  // namespace qv::editor
