/*
 * Pasted text is turned into a kind and a source, a VideoBlock into one styled anchor, and such an
 * anchor back into a VideoBlock. The reader depends on the data- attributes and the wc-video class
 * names that the writer sets, so the two have to change together. Reading is lenient: a missing or
 * empty setting falls back to a default, and only a missing anchor gives no block. The last
 * functions search the raw block text with patterns, so the markup around the anchor is never
 * parsed and rewritten.
 */
#include "app/editor/blocks/editor_blocks_video.h"

#include <cstdlib>

#include "app/core/core_translate.h"
#include "app/editor/html/editor_html_style.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "platform/richtext/richtext_dom.h"
#include "platform/richtext/richtext_html_convert.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {
namespace {

using richtext::escapeHtmlText;
using richtext::Pattern;
using richtext::RegexMatch;

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The scheme is compared in lower case; a leading "/" also passes, so paths on the account's
// server are accepted.
bool looksLikeUrl(const std::string& text) {
  const std::string lower = lowerText(text);
  return startsWith(lower, "http://") || startsWith(lower, "https://") || startsWith(text, "/");
}

// Only a path with a single leading "/" gets the base. "//host/a.mp4" names its own host and stays
// as it is, and so does everything when the base is empty.
std::string absoluteUrl(const std::string& url, const std::string& baseUrl) {
  const std::string text = trimText(url);
  if (baseUrl.empty() || !startsWith(text, "/") || startsWith(text, "//")) return text;
  // Slashes at the end of the base are dropped because the path brings its own; a base ending in
  // "/" and "/v/a.mp4" meet with one slash.
  std::string base = baseUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + text;
}

// The value goes in unescaped, so callers escape whatever text comes from the block.
std::string attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + value + "\"";
}

// The picture sits in url('...') inside a style attribute: a bare quote would end the url and a
// bare # would start a fragment. Only these four characters are encoded.
std::string encodePlayMark(const std::string& svg) {
  std::string out;
  for (char c : svg) {
    switch (c) {
      case '<': out += "%3C"; break;
      case '>': out += "%3E"; break;
      case '\'': out += "%27"; break;
      case '#': out += "%23"; break;
      default: out += c;
    }
  }
  return out;
}

// An empty tag accepts any element. Class names are compared whole, so "wc-video__poster" does not
// count as "wc-video".
richtext::DomNode* firstWithClass(const richtext::DomNode& root, const std::string& tag, const std::string& name) {
  for (richtext::DomNode* node : root.descendants()) {
    if (!node->isElement() || (!tag.empty() && node->tag() != tag)) continue;
    for (const std::string& item : node->classList()) {
      if (item == name) return node;
    }
  }
  return nullptr;
}

const char* const kRatios[] = {"16:9", "9:16", "4:3", "1:1"};

bool knownRatio(const std::string& ratio) {
  for (const char* known : kRatios) {
    if (ratio == known) return true;
  }
  return false;
}

}  // namespace

// The server's base is not applied here, so a file kept as "/v/a.mp4" comes back as that path.
std::string VideoBlock::publicUrl() const {
  if (kind != "youtube") return src;
  return isShort ? "https://www.youtube.com/shorts/" + src : "https://www.youtube.com/watch?v=" + src;
}

std::optional<std::string> youTubeVideoId(const std::string& input) {
  static const Pattern bare("^[A-Za-z0-9_-]{11}$");
  // The id may follow "v=" directly or after other parameters. Case is ignored for the address,
  // while the captured id keeps the case it was typed in, which matters because ids are
  // case-sensitive.
  static const Pattern address(
      R"re((?:(?:youtube(?:-nocookie)?\.com/(?:watch\?(?:v=|[^#]*?&v=)|embed/|shorts/|live/|v/))|youtu\.be/)([A-Za-z0-9_-]{11}))re",
      Pattern::kCaseless);
  const std::string text = trimText(input);
  if (bare.matches(text)) return text;
  RegexMatch match;
  if (address.find(text, match)) return match.group(1);
  return std::nullopt;
}

// The tests run from the most specific form to the least. Once text looks like a playlist or a
// file it is settled there: "clip.mp4" without a scheme or leading "/" gives nothing and is not
// tried as YouTube.
std::optional<VideoSource> detectVideoSource(const std::string& input) {
  static const Pattern hlsId("^[0-9a-fA-F]{24}$");
  // The ending must be followed by "?", "#" or the end of the text, so "/a.m3u8?t=1" matches and
  // "/a.m3u8x" does not.
  static const Pattern playlist(R"re(\.m3u8(?:[?#]|$))re", Pattern::kCaseless);
  static const Pattern file(R"re(\.(?:mp4|webm|m4v|mov|ogv)(?:[?#]|$))re", Pattern::kCaseless);
  const std::string text = trimText(input);
  if (text.empty()) return std::nullopt;
  const std::string lower = lowerText(text);
  if (startsWith(lower, "hls:")) {
    // The id is cut from the original text rather than the lower-case copy, so its letters stay as
    // typed.
    const std::string id = trimText(text.substr(4));
    if (!hlsId.matches(id)) return std::nullopt;
    // This is a path without a host; videoBlockHtml() puts the base before it.
    return VideoSource{"hls", "/api/stream/hls/" + id + "/playlist.m3u8", false};
  }
  RegexMatch match;
  // An address under the stream path counts as HLS even without the .m3u8 ending.
  if (playlist.find(text, match) || lower.find("/api/stream/hls/") != std::string::npos) {
    if (!looksLikeUrl(text)) return std::nullopt;
    return VideoSource{"hls", text, false};
  }
  if (file.find(text, match)) {
    if (!looksLikeUrl(text)) return std::nullopt;
    return VideoSource{"mp4", text, false};
  }
  if (const auto id = youTubeVideoId(text)) {
    // Only the address tells a Short from a video, so a bare id is taken as an ordinary video.
    return VideoSource{"youtube", *id, lower.find("/shorts/") != std::string::npos};
  }
  return std::nullopt;
}

std::string youTubeThumbnail(const std::string& id) { return "https://i.ytimg.com/vi/" + id + "/hqdefault.jpg"; }

std::string videoSourceLabel(const std::string& kind, bool isShort) {
  if (kind == "youtube") return isShort ? "YouTube Shorts" : "YouTube";
  if (kind == "hls") return "HLS";
  return core::translateText("File video");
}

// Width divided by height, so 9:16 is 9 / 16 = 0.5625.
double videoRatioValue(const std::string& ratio) {
  if (ratio == "9:16") return 0.5625;
  if (ratio == "4:3") return 4.0 / 3.0;
  if (ratio == "1:1") return 1.0;
  return 16.0 / 9.0;
}

std::string videoBlockHtml(const VideoBlock& block, const std::string& baseUrl) {
  const bool youtube = block.kind == "youtube";
  // A YouTube source is an id, not an address, so the base must not touch it.
  const std::string srcOut = youtube ? block.src : absoluteUrl(block.src, baseUrl);
  const std::string posterOut = absoluteUrl(block.poster, baseUrl);
  const std::string ratio = knownRatio(block.ratio) ? block.ratio : "16:9";
  std::optional<int> width;
  if (block.width != "full") {
    char* end = nullptr;
    const long parsed = std::strtol(block.width.c_str(), &end, 10);
    // The whole text has to be a number: "640" gives 640, while "640px" or an empty width gives
    // 800. Without a width, which means "full", no max-width is written.
    width = (end != block.width.c_str() && *end == '\0') ? static_cast<int>(parsed) : 800;
  }
  const std::string href = youtube ? block.publicUrl() : srcOut;
  // The auto margin takes up the free space, so a left-aligned block has it on the right.
  const std::string margin = block.align == "left"    ? "16px auto 16px 0"
                             : block.align == "right" ? "16px 0 16px auto"
                                                      : "16px auto";
  std::string style = "display:block;position:relative;width:100%;";
  if (width) style += "max-width:" + std::to_string(*width) + "px;";
  // The ratio becomes CSS syntax here, "16:9" turning into 16/9; it reserves the height before the
  // cover has loaded.
  style += "margin:" + margin + ";aspect-ratio:" + replaceAllText(ratio, ":", "/") +
           ";background:" + std::string(ui::richBlock::htmlVideoBackdrop) +
           ";border-radius:12px;overflow:hidden;text-decoration:none;line-height:0;";

  // These attributes hold the settings for videoBlockFromHtml(); the style is never read back.
  // Width and ratio are written after the fallbacks above, so an unreadable value does not survive
  // a save.
  std::string html = "<a" + attribute("class", "wc-video") + attribute("href", escapeHtmlText(href)) +
                     attribute("target", "_blank") + attribute("rel", "noopener") +
                     attribute("data-wc-video", escapeHtmlText(block.kind)) +
                     attribute("data-src", escapeHtmlText(srcOut)) + attribute("data-ratio", ratio) +
                     attribute("data-width", width ? std::to_string(*width) : "full") +
                     attribute("data-align", block.align.empty() ? "center" : escapeHtmlText(block.align)) +
                     attribute("data-mode", block.mode == "popup" ? "popup" : "inline");
  if (block.isShort) html += attribute("data-short", "1");
  if (!block.posterId.empty()) {
    html += attribute("data-poster-id", escapeHtmlText(block.posterId)) +
            attribute("data-poster-size", block.posterSize.empty() ? "original" : escapeHtmlText(block.posterSize));
  }
  if (!block.title.empty()) html += attribute("title", escapeHtmlText(block.title));
  html += attribute("style", style) + ">";
  if (!posterOut.empty()) {
    html += "<img" + attribute("class", "wc-video__poster") + attribute("src", escapeHtmlText(posterOut)) +
            attribute("alt", escapeHtmlText(block.title)) + attribute("loading", "lazy") +
            attribute("style", "display:block;width:100%;height:100%;max-width:none;object-fit:cover;margin:0;border:0;") +
            ">";
  }
  // Single quotes inside the SVG keep it from closing the double-quoted style attribute;
  // encodePlayMark() then hides them from the url.
  const std::string mark = encodePlayMark(
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><path fill='" + std::string(ui::richBlock::htmlWhite) +
      "' d='M8 5.5v13l11-6.5z'/></svg>");
  // The disc is 72 px wide, so margins of -36 px centre it on the 50 % point. The arrow character
  // is made invisible by zero size and a transparent colour.
  html += "<span" + attribute("class", "wc-video__play") + attribute("aria-hidden", "true") +
          attribute("style",
                    "position:absolute;left:50%;top:50%;width:72px;height:72px;margin:-36px 0 0 -36px;border-radius:50%;"
                    "background:" + std::string(ui::richBlock::htmlPlayDisc) + " url('data:image/svg+xml," +
                        mark +
                        "') 56% 50%/30px no-repeat;box-shadow:0 6px 24px " + std::string(ui::richBlock::htmlPlayShadow) +
                        ";font-size:0;line-height:0;"
                        "color:transparent;overflow:hidden;") +
          ">&#9654;</span>";
  if (!block.caption.empty()) {
    html += "<span" + attribute("class", "wc-video__cap") +
            attribute("style",
                      "position:absolute;left:0;right:0;bottom:0;padding:32px 16px 12px;background:linear-gradient(" +
                          std::string(ui::richBlock::htmlCaptionShadeTop) + "," +
                          std::string(ui::richBlock::htmlCaptionShadeBottom) +
                          ");color:" + std::string(ui::richBlock::htmlWhite) +
                          ";font-size:15px;font-weight:600;line-height:1.4;text-align:left;") +
            ">" + escapeHtmlText(block.caption) + "</span>";
  }
  return html + "</a>";
}

std::optional<VideoBlock> videoBlockFromHtml(const std::string& html) {
  const auto root = richtext::parseHtmlFragment(html);
  const richtext::DomNode* anchor = firstWithClass(*root, "a", "wc-video");
  if (anchor == nullptr) return std::nullopt;
  VideoBlock block;
  block.kind = lowerText(anchor->attributeOr("data-wc-video"));
  const std::string src0 = anchor->attributeOr("data-src");
  const std::string href = anchor->attributeOr("href");
  if (block.kind == "youtube") {
    // The id is looked for in data-src and then in the link; if neither has one the block is still
    // returned, with an empty source.
    block.src = youTubeVideoId(src0).value_or(youTubeVideoId(href).value_or(""));
    block.isShort = anchor->attributeOr("data-short") == "1" || href.find("/shorts/") != std::string::npos;
  } else {
    block.src = src0.empty() ? href : src0;
  }
  const std::string ratio = anchor->attributeOr("data-ratio");
  block.ratio = knownRatio(ratio) ? ratio : "16:9";
  const auto orDefault = [anchor](const char* name, const char* fallback) {
    const std::string value = anchor->attributeOr(name);
    return value.empty() ? std::string(fallback) : value;
  };
  // The width stays text and is not checked here; videoBlockHtml() turns an unreadable one into
  // 800.
  block.width = orDefault("data-width", "800");
  block.align = orDefault("data-align", "center");
  block.mode = anchor->attributeOr("data-mode") == "popup" ? "popup" : "inline";
  block.title = anchor->attributeOr("title");
  if (const richtext::DomNode* poster = firstWithClass(*anchor, "", "wc-video__poster")) {
    block.poster = poster->attributeOr("src");
    // The writer puts the title into the cover's alt too, so it can be recovered from there.
    if (block.title.empty()) block.title = poster->attributeOr("alt");
  }
  block.posterId = anchor->attributeOr("data-poster-id");
  block.posterSize = orDefault("data-poster-size", "original");
  // Without a stored id, the cover's own address may reveal it: "/image/", 24 hexadecimal digits,
  // "/thumbnail.webp" gives those digits and "thumbnail". Sizes other than the three kept ones,
  // such as "big", become "original".
  if (block.posterId.empty()) {
    static const Pattern stored(
        "/image/([0-9a-f]{24})/(original|thumbnail|small|icon|big|thumbnailfix)\\.(?:jpg|png|avif|webp)",
        Pattern::kCaseless);
    RegexMatch match;
    if (stored.find(block.poster, match)) {
      block.posterId = match.group(1);
      const std::string size = lowerText(match.group(2));
      block.posterSize = (size == "original" || size == "thumbnail" || size == "small") ? size : "original";
    }
  }
  if (const richtext::DomNode* caption = firstWithClass(*anchor, "", "wc-video__cap")) {
    block.caption = trimText(caption->textContent());
  }
  return block;
}

std::string replaceVideoAnchor(const std::string& blockHtml, const std::string& anchorHtml) {
  // The (?s) lets the match run over line breaks, and the lazy .*? stops at the first closing tag,
  // so later links in the block stay.
  static const Pattern anchor(R"re((?s)<a\b[^>]*\bclass\s*=\s*(?:"[^"]*\bwc-video\b[^"]*"|'[^']*\bwc-video\b[^']*')[^>]*>.*?</a>)re",
                              Pattern::kCaseless);
  RegexMatch match;
  // With no anchor to replace, the new anchor becomes the whole block.
  if (!anchor.find(blockHtml, match)) return anchorHtml;
  return blockHtml.substr(0, match.start) + anchorHtml + blockHtml.substr(match.end);
}

bool isVideoBlockHtml(const std::string& html) {
  // The underscore is a word character, so \b keeps "wc-video__play" from matching. The closing
  // tag is not required.
  static const Pattern anchor(R"re(<a\b[^>]*\bclass\s*=\s*(?:"[^"]*\bwc-video\b[^"]*"|'[^']*\bwc-video\b[^']*'))re",
                              Pattern::kCaseless);
  return anchor.matches(html);
}

bool isCtaBlockHtml(const std::string& html) {
  // Only white space may come before the div, so a call-to-action block further inside other
  // markup does not count.
  static const Pattern start(R"re(^\s*<div\b[^>]*\bdata-wc-cta\b)re", Pattern::kCaseless);
  return start.matches(html) && lowerText(html).find("wc-cta") != std::string::npos;
}

}  // namespace qv::editor
