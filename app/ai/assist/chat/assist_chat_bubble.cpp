/*
 * Turns one AssistantMessage into the widgets of a chat row. buildAssistantBubble() picks one of
 * three bodies (an error, the user's plain text, or the assistant's rendered answer with an
 * optional waiting line) and puts footChips() under a finished answer. Nothing here keeps state
 * between calls: a changed message is shown by building its widgets again. The widgets are
 * managed, so the container they are packed into owns them.
 */
#include "app/ai/assist/chat/assist_chat_bubble.h"

#include <gtkmm/button.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include "app/ai/platform/pieces/pieces_ai_text.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_agents.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {

using core::translateText;

namespace {

// No wider than the bubble's limit, however wide its text would like to be; a rendered answer
// takes the whole limit where there is room, so its paragraphs and tables are not squeezed.
class BubbleBox : public ui::PaintedBox {
 public:
  BubbleBox(bool rendered, Look look) : ui::PaintedBox(Gtk::ORIENTATION_VERTICAL, 6, std::move(look), {12, 9, 12, 9}),
                                        rendered_(rendered) {}

 protected:
  // The natural width is what separates the two kinds: text that would like 1200 px gets 760 and
  // text of 180 px stays at 180, while a rendered answer asks for 760 even if it is short.
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    ui::PaintedBox::get_preferred_width_vfunc(minimum, natural);
    natural = rendered_ ? kBubbleMaxWidth : std::min(natural, kBubbleMaxWidth);
    // GTK expects a minimum no larger than the natural width, so lowering the latter to 760 must
    // pull a minimum of, say, 900 down with it.
    minimum = std::min(minimum, natural);
  }

 private:
  bool rendered_;
};

// A text of any length, wrapped and never cut.
Gtk::Label* wrapped(const std::string& text, double size, const char* colour) {
  auto* label = ui::makeText(text, size, 400, colour);
  label->set_line_wrap(true);
  // WORD_CHAR breaks inside a word when the word alone is wider than the line, as a long web
  // address can be.
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_xalign(0);
  return label;
}

Gtk::Widget* chip(char32_t glyph, const std::string& text, const char* colour, const std::string& tooltip) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 4,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, p.border, 1, 6}; }, ui::Padding{7, 2, 7, 2});
  box->content().pack_start(*ui::makeIcon(glyph, 12, colour), false, false);
  box->content().pack_start(*ui::makeText(text, 11.5, 400, colour), false, false);
  if (!tooltip.empty()) box->set_tooltip_text(tooltip);
  setAccessible(*box, text, AccessibleRole::label);
  return box;
}

Gtk::Widget* footChips(const AssistantMessage& message) {
  auto* row = Gtk::make_managed<ui::WrapRow>(6, 4);
  row->set_margin_top(6);
  for (const AssistantToolCall& call : message.toolTrace) {
    row->add(*chip(call.ok ? ui::glyph::agentToolCall : ui::glyph::agentToolError, call.name,
                   call.ok ? "qv-fg-muted" : "qv-fg-alert", toolCallTooltip(call)));
  }
  for (const std::string& source : message.sources) row->add(*chip(ui::glyph::agentSource, source, "qv-fg-muted", ""));
  if (!message.content.empty()) {
    Gtk::Button* copy = ui::makeIconButton(ui::glyph::copy, 14, translateText("Chép"));
    copy->set_tooltip_text(translateText("Chép"));
    // The handler keeps its own copy of the text, because message is only a reference and the
    // click comes after this call has returned.
    const std::string content = message.content;
    copy->signal_clicked().connect([copy, content] {
      Gtk::Clipboard::get()->set_text(content);
      ui::showFloatingNotice(*copy, translateText("Đã chép"));
    });
    row->add(*copy);
  }
  return row;
}

}  // namespace

Gtk::Widget* buildAssistantBubble(const AssistantMessage& message, const std::optional<std::string>& status,
                                  bool toolsOff) {
  const bool mine = message.fromUser();
  // An empty placeholder counts as not rendered, so a bubble with just the waiting line stays
  // narrow instead of asking for 760 px.
  const bool rendered = !mine && !message.error && !message.content.empty();
  auto* bubble = Gtk::make_managed<BubbleBox>(rendered, [mine](const ui::AppPalette& p) {
    return mine ? ui::BoxDecoration{p.accent, p.accent.withOpacity(0), 0, 12}
                : ui::BoxDecoration{p.surface, p.border, 1, 12};
  });
  bubble->set_halign(mine ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  Gtk::Box& inside = bubble->content();
  // An error wins over the content: text already received is not drawn beside it.
  if (message.error) {
    inside.pack_start(*wrapped(*message.error, 13, "qv-fg-alert"), false, false);
  } else if (mine) {
    Gtk::Label* text = wrapped(message.content, 13.5, "qv-fg-white");
    text->set_selectable(true);
    inside.pack_start(*text, false, false);
  } else {
    if (!message.content.empty()) {
      inside.pack_start(*Gtk::make_managed<ui::RichHtmlView>(aiMarkdownToHtml(message.content)), false, false);
    }
    if (message.streaming) {
      auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->set_size_request(14, 14);
      spinner->start();
      line->pack_start(*spinner, false, false);
      // A non-empty streamed status comes first; a status of nullopt or "" falls back to a text
      // chosen by toolsOff.
      const std::string shown = status && !status->empty() ? *status
                                : toolsOff ? translateText("AI đang trả lời…")
                                           : translateText("AI đang tra dữ liệu và trả lời…");
      line->pack_start(*ui::makeText(shown, 12.5, 400, "qv-fg-muted", true), false, false);
      inside.pack_start(*line, false, false);
    }
  }
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*bubble, false, false);
  // The last test keeps an answer with no tools, sources or text from getting an empty row with
  // its 6 px margin.
  if (!mine && !message.streaming && !message.error &&
      (!message.toolTrace.empty() || !message.sources.empty() || !message.content.empty())) {
    Gtk::Widget* chips = footChips(message);
    chips->set_halign(Gtk::ALIGN_START);
    column->pack_start(*chips, false, false);
  }
  column->set_margin_bottom(mine ? 16 : 8);
  return column;
}

}  // namespace qv::ai
