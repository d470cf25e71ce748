/*
 * Builds the widgets that approval views are put together from: panels, chips, tiles, captions,
 * decision buttons, the dialog frame and attachment chips. Most of them rest on two boxes,
 * approvalPanel, which takes its colours from the current palette, and tintedBox, which is drawn
 * from one given colour. The builders keep no state, and the widgets they return are managed, so
 * the caller has to place them in a container that will own them. Text values come out of the
 * item's JSON through approvalField. A click on an attachment chip resolves its address with the
 * account's base address before anything is opened.
 */
#include "app/approvals/approvals_ui_pieces.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <memory>

#include "app/approvals/approvals_values.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::approvals {

using core::translateText;

// Splits 0xRRGGBB into fractions with full opacity: 0xFB923C gives 251, 146 and 60 over 255, about
// 0.98, 0.57 and 0.24. Bits above the lowest 24 are ignored, so an alpha byte has no effect.
AppColor approvalColour(std::uint32_t rgb) {
  return AppColor{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1};
}

AppColor approvalBorderColor(const Gtk::Widget& context) {
  return ui::approvalBorderColorFor(ui::AppPalette::of(context));
}

// A tone without a colour of its own falls back to the muted text colour of the context's palette,
// so an unknown tone still gives readable text.
AppColor approvalToneColor(const Gtk::Widget& context, const std::string& tone) {
  if (const auto rgb = approvalToneRgb(tone)) return approvalColour(*rgb);
  return ui::AppPalette::of(context).muted;
}

// The look is a function of the palette rather than a fixed colour. It runs after this call has
// returned, which is why radius and filled are captured by value. An unfilled panel keeps its
// border and is clear inside.
ui::PaintedBox* approvalPanel(double radius, ui::Padding padding, bool filled, Gtk::Orientation orientation,
                              int spacing) {
  return Gtk::make_managed<ui::PaintedBox>(
      orientation, spacing,
      [radius, filled](const ui::AppPalette& palette) {
        ui::BoxDecoration look;
        look.fill = filled ? ui::panelSurfaceColorFor(palette) : ui::status::clear;
        look.border = ui::approvalBorderColorFor(palette);
        look.radius = radius;
        return look;
      },
      padding);
}

ui::PaintedBox* tintedBox(const AppColor& colour, double opacity, double radius, ui::Padding padding,
                          Gtk::Orientation orientation, int spacing) {
  return Gtk::make_managed<ui::PaintedBox>(orientation, spacing, ui::tintedLook(colour, opacity, radius), padding);
}

// The size is a GTK size request, hence a minimum: larger content makes the tile grow. The tile is
// aligned to the top, so beside taller text it stays level with the first line instead of
// stretching.
ui::PaintedBox* tintedTile(Gtk::Widget& content, const AppColor& colour, double opacity, int size, double radius) {
  ui::PaintedBox* tile = tintedBox(colour, opacity, radius);
  tile->set_size_request(size, size);
  content.set_halign(Gtk::ALIGN_CENTER);
  content.set_valign(Gtk::ALIGN_CENTER);
  tile->content().pack_start(content, true, true);
  tile->set_valign(Gtk::ALIGN_START);
  return tile;
}

namespace {
ui::PaintedBox* tintedPill(const AppColor& colour, double opacity, double radius, ui::Padding padding) {
  return tintedBox(colour, opacity, radius, padding, Gtk::ORIENTATION_HORIZONTAL, 5);
}

// Upper-cases whole UTF-8 characters, so "đề" becomes "ĐỀ", which a byte-by-byte conversion would
// not manage. GLib allocates the result, so it is copied and then freed; g_free accepts null.
std::string upper(const std::string& text) {
  gchar* up = g_utf8_strup(text.c_str(), -1);
  std::string out = up ? up : text;
  g_free(up);
  return out;
}

// One line measured with its letter spacing; cut at the end only when its room is smaller.
Gtk::Label* capsLabel(const std::string& text, double size, int weight, double spacing, bool cut = false) {
  auto* label = Gtk::make_managed<Gtk::Label>(upper(text));
  ui::setFont(*label, size, weight, nullptr, spacing);
  ui::setColourClass(*label, "qv-fg-muted");
  label->set_single_line_mode(true);
  // A label that can be cut also shrinks below its text width. Without this the whole text is its
  // minimum width, which is what chips in a wrapping row rely on.
  if (cut) label->set_ellipsize(Pango::ELLIPSIZE_END);
  label->set_xalign(0);
  return label;
}
}  // namespace

Gtk::Widget* buildApprovalTypeChip(const std::string& label, const AppColor& colour) {
  auto* chip = tintedPill(colour, 0.13, 5, {7, 2, 7, 2});
  auto* text = ui::makeColouredText(upper(label), 10, 600, colour);
  // The text was made without letter spacing, so the font is set once more with the same size and
  // weight plus 0.4 spacing.
  ui::setFont(*text, 10, 600, nullptr, 0.4);
  ui::setTextColour(*text, colour);
  chip->content().pack_start(*text, false, false);
  chip->set_valign(Gtk::ALIGN_CENTER);
  chip->set_halign(Gtk::ALIGN_START);
  return chip;
}

Gtk::Widget* buildApprovalStatusChip(const std::string& label, const AppColor& colour) {
  auto* chip = tintedPill(colour, 0.12, 6, {8, 3, 9, 3});
  auto* dot = ui::makeColouredText("●", 7, 400, colour, false);
  chip->content().pack_start(*dot, false, false);
  chip->content().pack_start(*ui::makeColouredText(label, 11, 500, colour), false, false);
  chip->set_valign(Gtk::ALIGN_CENTER);
  return chip;
}

// The value takes valueColour when one is given and the normal text colour otherwise. The extra
// text is optional and follows in a smaller, muted font.
Gtk::Widget* buildApprovalMetaChip(char32_t glyph, const std::string& caption, const std::string& value,
                                   std::optional<AppColor> valueColour, const std::string& extra) {
  auto* chip = approvalPanel(7, {8, 4, 9, 4}, false, Gtk::ORIENTATION_HORIZONTAL, 5);
  chip->content().pack_start(*ui::makeIcon(glyph, 12, "qv-fg-muted"), false, false);
  // A chip keeps its words whole: the row wraps instead.
  chip->content().pack_start(*capsLabel(caption, 9.5, 600, 0.4), false, false);
  Gtk::Label* shown = valueColour ? ui::makeColouredText(value, 12, 500, *valueColour, false)
                                  : ui::makeText(value, 12, 500, "qv-fg-text");
  chip->content().pack_start(*shown, false, false);
  if (!extra.empty()) chip->content().pack_start(*ui::makeText(extra, 11.5, 400, "qv-fg-muted"), false, false);
  // The accessible name uses the caption as it was passed in, not the upper-case form on screen.
  setAccessible(*chip, caption + ": " + value, AccessibleRole::label);
  return chip;
}

// A filled tile with a one-line caption over a value of at most two lines. The caption may be cut
// here, unlike in the meta chip, because a tile has to fit the width it is given.
Gtk::Widget* buildApprovalFieldTile(const std::string& label, const std::string& value) {
  auto* tile = approvalPanel(9, {10, 8, 10, 8}, true, Gtk::ORIENTATION_VERTICAL, 3);
  tile->content().pack_start(*capsLabel(label, 9.5, 600, 0.4, true), false, false);
  auto* shown = ui::makeText(value, 12.5, 500, "qv-fg-text");
  ui::setLineHeight(*shown, 1.35);
  shown->set_line_wrap(true);
  // Breaking inside a word is allowed when it does not fit, so a long value without spaces cannot
  // force the tile wider.
  shown->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  shown->set_lines(2);
  shown->set_ellipsize(Pango::ELLIPSIZE_END);
  shown->set_xalign(0);
  tile->content().pack_start(*shown, false, false);
  // Counts characters, not bytes, since accented Vietnamese letters take two or three bytes each.
  // A value of 60 characters gets no tooltip and one of 61 does.
  if (g_utf8_strlen(value.c_str(), -1) > 60) {
    // GTK's own tooltip wait is the half second asked for.
    tile->set_tooltip_text(value);
  }
  return tile;
}

Gtk::Widget* buildApprovalStatTile(const Json& figure) {
  auto* tile = approvalPanel(10, {12, 10, 12, 10}, true, Gtk::ORIENTATION_VERTICAL, 4);
  tile->content().pack_start(*capsLabel(approvalField(figure, "label"), 9.5, 600, 0.4, true), false, false);
  auto* value = ui::makeText(approvalField(figure, "value"), 15, 600, "qv-fg-text", true);
  value->set_selectable(true);
  value->set_xalign(0);
  // A figure without a tone keeps the normal text colour; the object check comes first so that
  // other JSON kinds are not searched for a key.
  if (figure.is_object() && figure.contains("tone")) {
    const std::string tone = approvalField(figure, "tone");
    // The palette is looked up on the label at each style update, so the tone follows a theme
    // change. The handler belongs to the label it captures, so the raw pointer stays valid for as
    // long as the handler can run.
    value->signal_style_updated().connect([value, tone] { ui::setTextColour(*value, approvalToneColor(*value, tone)); });
  }
  tile->content().pack_start(*value, false, false);
  return tile;
}

Gtk::Widget* buildApprovalFieldCaption(const std::string& text) { return capsLabel(text, 10.5, 600, 0.5); }

Gtk::Widget* buildApprovalHintLine(const std::string& text, bool error) {
  Gtk::Label* label = error ? ui::makeColouredText(text, 12.5, 400, ui::status::alert, false)
                            : ui::makeText(text, 12.5, 400, "qv-fg-muted");
  label->set_line_wrap(true);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_margin_start(10);
  label->set_margin_end(10);
  label->set_margin_top(12);
  label->set_margin_bottom(12);
  return label;
}

// Returns null when there is nothing to say, so the caller must test the result before packing it.
// Checking wins over a reason: (true, "x") gives the spinner line, (false, "x") gives "KPI: x" and
// (false, "") gives null.
Gtk::Widget* buildKpiCheckLine(bool checking, const std::string& reason) {
  if (!checking && reason.empty()) return nullptr;
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  if (checking) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(13, 13);
    // A GTK spinner stays still until it is started.
    spinner->start();
    row->pack_start(*spinner, false, false);
    row->pack_start(*ui::makeText(translateText("Đang kiểm tra KPI…"), 12, 400, "qv-fg-muted"), false, false);
    return row;
  }
  row->pack_start(*ui::makeIcon(ui::glyph::approvalKpi, 14, "qv-fg-muted"), false, false);
  // Just the prefix is translated; the reason is appended as it was received.
  auto* text = ui::makeText(translateText("KPI: ") + reason, 12, 400, "qv-fg-muted");
  text->set_line_wrap(true);
  text->set_xalign(0);
  // The text takes the remaining width of the row, which is where it wraps; the icon keeps its own
  // size.
  row->pack_start(*text, true, true);
  return row;
}

Gtk::Widget* buildSmallSpinner(std::optional<AppColor> colour) {
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(14, 14);
  // GTK draws the spinner in the widget's CSS text colour, so this tints it, for example to show
  // up on a filled button. Without a colour it follows the theme.
  if (colour) ui::applyCss(*spinner, "* { color: " + colour->css() + "; }");
  spinner->start();
  return spinner;
}

Gtk::Widget* buildApprovalSectionCaption(const std::string& text) {
  auto* label = capsLabel(text, 10.5, 700, 0.5);
  label->set_margin_bottom(8);
  return label;
}

namespace {
// A line one pixel high that asks for no width of its own and fills what its container gives it.
// The border colour is read at each draw, so a theme change needs no further handling.
class ApprovalDivider : public Gtk::DrawingArea {
 public:
  ApprovalDivider() { set_size_request(-1, 1); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    ui::setSource(cr, approvalBorderColor(*this));
    cr->rectangle(0, 0, get_allocated_width(), 1);
    cr->fill();
    return true;
  }
};
}  // namespace

Gtk::Widget* buildApprovalDivider() { return Gtk::make_managed<ApprovalDivider>(); }

// Shows the item's title, cut after three lines, over the requester and the amount. The amount
// comes as finished text from the caller and is not formatted here.
Gtk::Widget* buildApprovalSummaryCard(const Json& item, const std::string& amountText) {
  auto* card = approvalPanel(10, {14, 12, 14, 12}, true, Gtk::ORIENTATION_VERTICAL, 8);
  auto* title = ui::makeText(approvalField(item, "title"), 13.5, 500, "qv-fg-text");
  ui::setLineHeight(*title, 1.4);
  title->set_line_wrap(true);
  title->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  title->set_lines(3);
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  title->set_xalign(0);
  card->content().pack_start(*title, false, false);
  const std::string name = approvalRequester(item);
  // With neither a requester nor an amount the row is not added at all, so the card does not end
  // in an empty row with its 8 px of spacing.
  if (!name.empty() || !amountText.empty()) {
    // The two facts sit side by side with 16 px between them and wrap onto separate lines, 4 px
    // apart, when the card is narrow.
    auto* lines = Gtk::make_managed<ui::WrapRow>(16, 4);
    auto line = [](char32_t glyph, const std::string& label, const std::string& value, std::optional<AppColor> colour) {
      auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
      auto* icon = ui::makeIcon(glyph, 13, "qv-fg-muted");
      icon->set_margin_end(5);
      box->pack_start(*icon, false, false);
      box->pack_start(*ui::makeText(label + ": ", 12.5, 400, "qv-fg-muted"), false, false);
      box->pack_start(*(colour ? ui::makeColouredText(value, 12.5, 600, *colour) : ui::makeText(value, 12.5, 600, "qv-fg-text", true)),
                      false, false);
      return box;
    };
    if (!name.empty()) lines->add(*line(ui::glyph::members, translateText("Người gửi"), name, std::nullopt));
    if (!amountText.empty()) {
      lines->add(*line(ui::glyph::cardMoney, translateText("Số tiền"), amountText, ui::status::success));
    }
    card->content().pack_start(*lines, false, false);
  }
  return card;
}

Gtk::Widget* buildApprovalTypeLine(const Json& item) {
  auto* row = Gtk::make_managed<ui::WrapRow>(8, 4);
  const ApprovalTypeInfo info = approvalTypeInfo(approvalTypeKey(item));
  row->add(*buildApprovalTypeChip(info.label, approvalColour(info.rgb)));
  // Trimmed before the test, so a code of nothing but spaces adds no blank label after the type
  // chip.
  const std::string code = core::trimmedText(approvalField(item, "code"));
  if (!code.empty()) row->add(*ui::makeText(code, 11.5, 400, "qv-fg-muted", true));
  return row;
}

// Given content takes the place of the glyph. A filled button keeps its label beside the content,
// while an outlined one shows the content alone, as with a spinner during a running decision.
// Without content the label is shown in both styles.
Gtk::Button* buildDecisionButton(const std::string& name, const std::string& label, const AppColor& colour,
                                 bool filled, std::optional<char32_t> glyph, std::function<void()> onTap,
                                 Gtk::Widget* content) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_name("approval-" + name);
  auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  const AppColor ink = filled ? ui::status::white : colour;
  if (content) {
    inside->pack_start(*content, false, false);
  } else if (glyph) {
    auto* icon = ui::makeColouredIcon(*glyph, 15, ink);
    inside->pack_start(*icon, false, false);
  }
  if (!content || filled) inside->pack_start(*ui::makeColouredText(label, 13, 600, ink), false, false);
  inside->set_halign(Gtk::ALIGN_CENTER);
  button->add(*inside);
  // The theme may paint buttons with a background image, which would cover the colour, so it is
  // switched off in both styles. The filled style has a border too, which keeps both the same
  // size.
  const std::string css = filled ? "button { background-image: none; background-color: " + colour.css() +
                                       "; border: 1px solid " + colour.css() + "; border-radius: 8px; padding: 5px 14px; }"
                                 : "button { background-image: none; background-color: transparent; border: 1px solid " +
                                       colour.withOpacity(0.5).css() + "; border-radius: 8px; padding: 5px 14px; }";
  ui::applyCss(*button, css);
  // Set in every case, because an outlined button with content has no visible label to take a name
  // from.
  setAccessible(*button, label, AccessibleRole::pushButton);
  // An empty function is not connected, since calling one throws std::bad_function_call. Such a
  // button can be clicked without effect.
  if (onTap) button->signal_clicked().connect(std::move(onTap));
  return button;
}

Gtk::Widget* buildApprovalNote(const std::string& text) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->pack_start(*ui::makeIcon(ui::glyph::info, 14, "qv-fg-muted"), false, false);
  auto* label = ui::makeText(text, 12, 400, "qv-fg-muted");
  label->set_line_wrap(true);
  label->set_xalign(0);
  row->pack_start(*label, true, true);
  row->set_name("approval-note");
  return row;
}

// Gathers the settings shared by approval dialogs and leaves the caller the glyph, accent, title,
// body, actions, width and note. The type chip and code of the item go under the title.
ui::RichDialogFrame* buildApprovalDialogFrame(char32_t glyph, const AppColor& accent, const std::string& title,
                                              const Json& item, Gtk::Widget& body, std::vector<Gtk::Widget*> actions,
                                              int maxWidth, Gtk::Widget* note, std::function<void()> onClose) {
  ui::RichDialogFrameOptions options;
  options.icon = glyph;
  options.title = title;
  options.accent = accent;
  options.actions = std::move(actions);
  options.footerNote = note;
  options.underTitle = buildApprovalTypeLine(item);
  options.footerStackBelow = 600;
  // The frame adds no padding around the body, so the body has to bring its own margins.
  options.padLeft = options.padRight = 0;
  options.padTop = options.padBottom = 0;
  options.maxWidth = maxWidth;
  options.maxHeight = 720;
  return Gtk::make_managed<ui::RichDialogFrame>(body, std::move(options), std::move(onClose));
}

void showApprovalNotice(Gtk::Widget& context, const std::string& text, bool error) {
  ui::showFloatingNotice(context, text, error, 420);
}

namespace {
// Gives an empty string when the widget has no scope around it, when that scope is disposed or
// when there is no account. The disposed test comes before the read, so a late click does not read
// from a scope that is shutting down.
std::string accountBase(Gtk::Widget& context) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return {};
  session::AccountSession* account = scope->read(session::sessionProvider);
  return account ? account->latestAccount().baseUrl : std::string();
}
}  // namespace

// The attachment's address and the account's base address are judged together, at the time of the
// click. If they yield no target, nothing is opened.
void openApprovalAttachment(Gtk::Widget& context, const Json& attachment) {
  const auto target = approvalAttachmentTarget(approvalField(attachment, "url"), accountBase(context));
  if (target) core::openExternally(*target, [](const std::string&) {});
}

Gtk::Widget* buildAttachmentChips(const std::vector<Json>& attachments, std::size_t limit, int gap) {
  auto* row = Gtk::make_managed<ui::WrapRow>(gap, gap);
  // A limit of 0 means no limit. With 5 attachments a limit of 2 gives 2 chips, and with 3
  // attachments a limit of 10 gives 3.
  const std::size_t count = limit == 0 ? attachments.size() : std::min(limit, attachments.size());
  for (std::size_t i = 0; i < count; ++i) {
    // Copied because the click handler needs it long after the caller's vector may be gone.
    const Json attachment = attachments[i];
    std::string name = approvalField(attachment, "name");
    // An attachment without a name gets a general word instead, so the chip still has something to
    // show and an accessible name.
    if (name.empty()) name = translateText("Tệp");
    auto* chip = Gtk::make_managed<Gtk::Button>();
    chip->set_relief(Gtk::RELIEF_NONE);
    chip->set_name("approval-attachment");
    auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    inside->pack_start(*ui::makeIcon(ui::glyph::attachment, 13, "qv-fg-accent"), false, false);
    inside->pack_start(*ui::makeText(name, 12, 500, "qv-fg-accent", true), false, false);
    chip->add(*inside);
    setAccessible(*chip, name, AccessibleRole::pushButton);
    // The chip passes itself as the context, from which the scope and the account are found. It
    // owns the handler, so the captured pointer is valid whenever the handler runs.
    chip->signal_clicked().connect([chip, attachment] { openApprovalAttachment(*chip, attachment); });
    row->add(*chip);
  }
  return row;
}

}  // namespace qv::approvals
