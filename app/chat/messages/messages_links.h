// Web addresses in message text: where they are, the selectable text that makes them clickable,
// and the rules that open a tapped link (chat text: only http and https; a mail body also
// mailto and tel).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_measured_labels.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::chat {

// One piece of a text: plain, or a link whose trailing punctuation was left out.
struct TextSpan {
  std::string text;
  bool link = false;
  bool operator==(const TextSpan&) const = default;
};
// The text cut into plain and link spans in order; joined they give the text back.
std::vector<TextSpan> linkSpans(const std::string& text);
// The text as HTML for the HTML view: escaped, line feeds as <br>, its links as <a href>. With
// shownAtLeast, only the head of the text that holds that many bytes other than white space, a
// link reaching past it kept whole: a view that collapses white space and shows at most that many
// bytes shows from it what it would show from the whole text.
std::string linkedTextHtml(const std::string& text, std::size_t shownAtLeast = std::string::npos);
// The first link of the text, none when it has none.
std::optional<std::string> firstLinkOf(const std::string& text);

// Opens an http or https address in the browser (the parsed URI, its scheme in lower case);
// anything else is ignored. done, when given, runs once the opener has finished or was skipped.
void openWebLink(const std::string& text, std::function<void()> done = {});
// The mail body's rule: http(s), mailto: and tel: links are opened whole, others ignored; the tap
// always counts as handled.
bool openMailBodyLink(const std::string& text, std::function<void()> done = {});

// A message's text, selectable and copied with Ctrl+C, with every web address underlined in
// linkColour; a tap on one opens it with openWebLink. roomMarkup, when given, ends the label
// after the text (space kept for what is drawn over it) and is never copied. A right click goes
// on to the message's own menu. It measures itself as a wrapping label does: a page of new
// messages would otherwise shape each text again at every break to find its narrowest width.
class LinkifiedText : public ui::WrappingLabel {
 public:
  LinkifiedText(const std::string& text, double sizePx, const ui::AppColor& textColour, const ui::AppColor& linkColour,
                const std::string& roomMarkup = {});
  // Shows another text in place of the one it has, as the constructor would.
  void setText(const std::string& text, const ui::AppColor& textColour, const ui::AppColor& linkColour,
               const std::string& roomMarkup = {});
  // The links in order, as they are opened.
  const std::vector<std::string>& links() const { return links_; }
  // Opens link number index as a tap on it would.
  void tapLink(std::size_t index);
  // The selected part of the text, room left out.
  std::string selectedText();

 protected:
  bool on_button_press_event(GdkEventButton* event) override;

 private:
  std::vector<std::string> links_;
  long textChars_ = 0;
};

}  // namespace qv::chat
