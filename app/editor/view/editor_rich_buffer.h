// Mirrors a rich-text document into a text area's buffer: characters at the same offsets (the
// document's final line end left out, U+2028 kept as a break inside its paragraph, an embed as a
// child anchor), formats as tags. What the user types or deletes in the buffer becomes a change
// of the document; a change made elsewhere (a command, undo) is shown again.
#pragma once

#include <gtkmm/textbuffer.h>
#include <gtkmm/textchildanchor.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/view/editor_rich_styles.h"
#include "engine/toolkit/toolkit_text_area.h"
#include "platform/richtext/richtext_document.h"

namespace qv::editor {

// The widget that shows an embed at its offset, or null for none; locate answers the embed's
// offset at the time it is asked, nothing once the embed is gone.
using RichEmbedFactory =
    std::function<Gtk::Widget*(const richtext::Embed& embed, const richtext::Attributes& attributes, std::size_t offset,
                               std::function<std::optional<std::size_t>()> locate)>;

// What a line's tags say about it, for the marks painted beside it.
struct RichLineMarks {
  std::string list;  // "bullet", "ordered", "checked", "unchecked" or empty
  int indent = 0;
  bool quote = false;
  bool code = false;
};

// The formats of the line that holds the offset: those of its line end.
richtext::Attributes lineFormatAt(const richtext::DocumentController& document, std::size_t offset);

class RichBufferMirror {
 public:
  RichBufferMirror(TextArea& view, richtext::DocumentController& document, RichDocumentStyles styles,
                   RichEmbedFactory embeds);
  ~RichBufferMirror();
  RichBufferMirror(const RichBufferMirror&) = delete;
  RichBufferMirror& operator=(const RichBufferMirror&) = delete;

  // Shows the document whole: its text again when that changed, else only its formats.
  void render();
  RichLineMarks marksOf(const Gtk::TextIter& lineStart) const;
  // Tags give whole left margins: they follow a change of the view's own.
  void refreshMargins();
  // Room below the last line. A tag of that line gives it: with a bottom margin of the view, GTK
  // lays out every line of a long buffer at once and holds the window for a second.
  void setEndSpace(int pixels);
  const RichDocumentStyles& styles() const { return styles_; }

 private:
  Glib::RefPtr<Gtk::TextTag> tag(const std::string& name);
  Glib::RefPtr<Gtk::TextTag> makeTag(const std::string& name);
  int marginOf(const std::string& value) const;
  // Fills the buffer (not yet shown) and lists the embeds' widgets for their anchors.
  void insertContent(std::vector<std::pair<Gtk::Widget*, Glib::RefPtr<Gtk::TextChildAnchor>>>& children);
  void connectBuffer();
  // The embed's widget for the anchor at offset, or null.
  Gtk::Widget* buildEmbed(const richtext::Op& op, std::size_t offset, const Glib::RefPtr<Gtk::TextChildAnchor>& anchor);
  // Builds again the widgets of the embeds in [from, to) and on the lines whose line end lies
  // there, since a widget keeps the attributes it was built with.
  void rebuildEmbeds(std::size_t from, std::size_t to);
  // Puts an embed's widget at its anchor, its line laid out again whenever the widget's height changes.
  void showEmbed(Gtk::Widget& widget, const Glib::RefPtr<Gtk::TextChildAnchor>& anchor);
  // Shows one change of the shown document in the buffer range it touches; false when the
  // buffer did not come out as the document, which is then shown whole.
  bool showChange(const richtext::Delta& change);
  // Re-applies the tags of the lines that [from, to) touches.
  void styleLines(std::size_t from, std::size_t to);
  void applyTags(std::size_t from, const richtext::Delta& slice);
  void showSelection();
  // Moves the end space's tag to the line that is last now.
  void keepEndSpace();

  void onInserted(const Gtk::TextIter& end, const Glib::ustring& text);
  void onErasing(const Gtk::TextIter& start, const Gtk::TextIter& end);
  void onErased();
  void onMarkSet(const Glib::RefPtr<Gtk::TextMark>& mark);
  void onDocumentChanged();

  TextArea& view_;
  Glib::RefPtr<Gtk::TextBuffer> buffer_;
  // Counts the buffers shown; an embed's locator answers only for the buffer it was made in.
  std::shared_ptr<std::uint64_t> bufferGeneration_ = std::make_shared<std::uint64_t>(0);
  richtext::DocumentController& document_;
  RichDocumentStyles styles_;
  RichEmbedFactory embeds_;
  std::map<std::string, Glib::RefPtr<Gtk::TextTag>> tags_;
  Glib::RefPtr<Gtk::TextTag> endSpaceTag_;
  Glib::RefPtr<Gtk::TextTag> relayoutTag_;
  // Where the line carrying the end space starts.
  Glib::RefPtr<Gtk::TextMark> endSpaceLine_;
  // The revision of the document the buffer shows.
  std::uint64_t shownRevision_ = 0;
  // Set while a change runs from one side to the other, so it does not come back.
  bool syncing_ = false;
  std::size_t erasingFrom_ = 0;
  std::size_t erasingTo_ = 0;
  int listener_ = 0;
  std::vector<sigc::connection> connections_;
  sigc::connection keyPress_;
};

}  // namespace qv::editor
