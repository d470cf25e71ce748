// Mail bodies made fit to show: the parts of a mail's HTML that never render taken out, character
// references of plain texts decoded, a readable plain text derived from the HTML, and the view
// of one body, which keeps remote pictures back until the reader asks for them.
#pragma once

#include <gtkmm/box.h>

#include <string>

#include "platform/json/platform_json.h"

namespace qv::documents {

// The trimmed HTML without comments, without script, style, head, title and meta elements and
// all they hold (up to their first closing tag), and without lone meta and link tags; "" for
// blank HTML. An element never closed stays: the sanitiser of the view takes it out.
std::string cleanMailHtml(const std::string& html);

// The named references of a short table, and decimal and hexadecimal references, decoded; then
// the invisible characters (zero-width space, joiners, byte order mark, soft hyphen, combining
// grapheme joiner) dropped. A text without "&" comes back unchanged. References to 0, to
// surrogates and past U+10FFFF, unknown names and numbers too large stay as written.
std::string decodeHtmlEntities(const std::string& text);

// The plain text of a message map: its "body_html" with line breaks for <br> and block ends and
// "• " before list items, tags removed, references decoded; without HTML its decoded
// "body_text", else its "snippet".
std::string htmlBodyToText(const Json& message);

// What the body view draws of a message: the cleaned HTML with nested tables flattened, passed
// through the one sanitiser, and, unless remote pictures are allowed, without its pictures. With
// a textLimit (bytes) only the part up to that much text is kept.
struct MailBodyHtml {
  std::string html;         // "" when the message has no HTML to draw
  int blockedPictures = 0;  // pictures held back
  bool drawsNothing = true; // neither text nor a picture is left
  bool clipped = false;     // the text limit cut it
};
MailBodyHtml mailBodyHtml(const Json& message, bool allowRemotePictures, std::size_t textLimit = 0);

// One message body: the HTML on a white card in the light theme whatever the application's
// theme (the plain text when the HTML cannot be drawn), or the selectable plain text when the
// message has no HTML. Of a very long mail it first draws the beginning, with "Hiện toàn bộ thư". A mail with remote pictures first shows "Đã chặn ảnh từ xa trong thư
// này." with "Hiện ảnh", which draws it again with its pictures (for this view only).
class MailBodyView : public Gtk::Box {
 public:
  explicit MailBodyView(Json message);
  bool showsRemotePictures() const { return allowPictures_; }
  // As the "Hiện ảnh" button does.
  void showRemotePictures();
  // As "Hiện toàn bộ thư" does.
  void showWholeMessage();

 private:
  void build();

  Json message_;
  bool allowPictures_ = false;
  bool showWhole_ = false;
};

}  // namespace qv::documents
