/*
 * Writes the application's stylesheet from a palette and installs it for the whole screen.
 * buildAppTheme runs writeRules twice: once plain for the wanted brightness, and once with every
 * selector put under a theme class, so that a subtree bearing the class shows the opposite
 * brightness. installAppTheme loads that text into a new provider, swaps it for the previous one
 * and records both provider and brightness in a single static state. ensureAppTheme and
 * installedBrightness read that state, so it has to change together with the screen's provider.
 */
#include "app/ui_kit/ui_kit_theme.h"

#include <gdkmm/screen.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>
#include <gtkmm/widget.h>

#include <sstream>
#include <vector>

namespace qv::ui {
namespace {

// Writes rules, each selector of a list prefixed with the scope (for themed subtrees).
class Sheet {
 public:
  // A scoping prefix must end in a space: ".qv-theme-dark " and "label" join to ".qv-theme-dark
  // label", a label inside the scope. Without the space the two would run together into a
  // different selector.
  explicit Sheet(std::string prefix) : prefix_(std::move(prefix)) {}
  // Splits the list at its commas because a prefix put before the whole list would scope only the
  // first selector: "menu, .menu" has to become ".qv-theme-dark menu, .qv-theme-dark .menu". A
  // selector must therefore hold no comma of its own, for instance inside parentheses.
  void add(std::string_view selectors, const std::string& body) {
    std::string list;
    std::size_t start = 0;
    // The last piece has no comma after it, so comma becomes the size and start ends one past it.
    // For "a,b" (size 3) start runs 0, 2, 4 and the loop stops.
    while (start <= selectors.size()) {
      std::size_t comma = selectors.find(',', start);
      if (comma == std::string_view::npos) comma = selectors.size();
      std::string_view one = selectors.substr(start, comma - start);
      while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
      // Skips the empty piece that a trailing or doubled comma leaves, which would otherwise put
      // the bare prefix into the list.
      if (!one.empty()) {
        if (!list.empty()) list += ", ";
        list += prefix_;
        list += one;
      }
      start = comma + 1;
    }
    out_ << list << " {" << body << "}\n";
  }
  std::string str() const { return out_.str(); }

 private:
  std::string prefix_;
  std::ostringstream out_;
};

// The text ends in a semicolon, so further declarations can follow it directly: font(13.5, 400)
// gives a size of 13.5px and a weight of 400.
std::string font(double px, int weight) {
  std::ostringstream s;
  s << "font-family: Montserrat; font-size: " << px << "px; font-weight: " << weight << ";";
  return s.str();
}

// The order of the rules is part of their meaning: between selectors of equal specificity the
// later one wins, and many rules below rely on that. b must be the brightness p belongs to, since
// it picks the fixed colours that do not come from the palette.
void writeRules(Sheet& s, const AppPalette& p, Brightness b) {
  const bool dark = b == Brightness::dark;
  const AppColor white{1, 1, 1, 1};
  const AppColor black{0, 0, 0, 1};
  const std::string text = p.text.css();

  // Whole theme: font, page, text colour, no stock gradients or shadows.
  s.add("*", "font-family: Montserrat; -gtk-icon-shadow: none; text-shadow: none;");
  s.add("window, .background, dialog, messagedialog", "background-color: " + p.page.css() + "; color: " + text + ";");
  // Lets a label follow the colour of the widget around it. A "qv-fg-" class on the label itself
  // still wins, because a class outranks an element name.
  s.add("label", "color: inherit;");
  s.add("separator", "background-color: " + p.border.css() + "; min-width: 1px; min-height: 1px;");
  s.add("label selection, entry selection, textview text selection",
        "background-color: " + p.accent.withOpacity(0.3).css() + "; color: " + text + ";");

  // Colour classes of the shared widgets.
  struct Named {
    const char* name;
    AppColor colour;
  };
  const std::vector<Named> named{
      {"accent", p.accent}, {"sidebar", p.sidebar}, {"panel", p.panel}, {"page", p.page},
      {"surface", p.surface}, {"own-bubble", p.ownBubble}, {"on-own-bubble", p.onOwnBubble},
      {"other-bubble", p.otherBubble}, {"text", p.text}, {"muted", p.muted}, {"border", p.border},
      {"soft-fill", p.softFill}, {"selected-fill", p.selectedFill}, {"unread", p.unread},
      {"placeholder", p.placeholder}, {"danger", p.danger}, {"white", white},
      {"alert", status::alert}, {"success", status::success},
      {"muted-text", AppColor::fromHex(dark ? "#A6B3C6" : "#56657A")},
      {"menu-icon", p.muted.withOpacity(0.85)}, {"menu-text", p.text.withOpacity(0.88)},
      {"amber", AppColor::fromHex("#F2A900")}};
  for (const auto& n : named) {
    // setColourClass in ui_kit_text.cpp finds the class to replace by this "qv-fg-" prefix, so the
    // two must change together. Each entry yields a pair: "muted" gives .qv-fg-muted and
    // .qv-bg-muted.
    s.add(std::string(".qv-fg-") + n.name, "color: " + n.colour.css() + ";");
    s.add(std::string(".qv-bg-") + n.name, "background-color: " + n.colour.css() + ";");
  }

  // Text fields.
  const std::string fieldFill = dark ? "#1F2A3C" : "#FFFFFF";
  // GTK's min-height covers the content alone, so the field is at least 18 + 2 x 14 padding + 2 x
  // 1 border = 48 px tall. The variants below change these numbers to reach other heights.
  s.add("entry, textview.qv-field",
        "background-color: " + fieldFill + "; background-image: none; color: " + text +
            "; border: 1px solid " + p.border.css() + "; border-radius: 10px; padding: 14px; min-height: 18px;"
            " box-shadow: none; font-size: 13.5px; caret-color: " + p.accent.css() + ";");
  // The inset shadow thickens the edge inwards, so a field does not change size when it takes the
  // focus.
  s.add("entry:focus, textview.qv-field:focus-within",
        "border-color: " + p.accent.css() + "; box-shadow: inset 0 0 0 1px " + p.accent.withOpacity(0.6).css() + ";");
  s.add("entry placeholder, entry image", "color: " + p.muted.css() + ";");
  // No vertical padding here: 34 px plus the inherited 2 px of border make 36 px. The compact
  // entry below comes to 32 px in the same way.
  s.add("entry.qv-search-box", "padding: 0 30px 0 32px; min-height: 34px; font-size: 13px;");
  s.add("entry.qv-compact-entry", "padding: 0 6px; min-height: 30px;");
  // Beside a form's 40 px dropdowns and picker fields, as tall as they are.
  s.add("entry.qv-row-entry", "padding: 0 12px; min-height: 38px;");
  // A heading edited in place: no frame until it has the focus.
  s.add("entry.qv-heading-entry", "background-color: transparent; border-color: transparent; border-radius: 0; padding: 4px 0;");
  // The ring has to be taken away here: the unfocused heading rule sets no box-shadow, so the one
  // from entry:focus would still show. Only the bottom edge then marks the focus.
  s.add("entry.qv-heading-entry:focus", "border-color: transparent; border-bottom-color: " + p.accent.css() + "; box-shadow: none;");
  // A field that is part of a box with its own border: a checklist line's title, a search over a list.
  s.add("entry.qv-bare-entry, entry.qv-bare-entry:focus",
        "border: none; box-shadow: none; background-color: transparent; padding: 6px 4px; min-height: 22px;");
  s.add("textview.qv-field text", "background-color: " + fieldFill + "; color: " + text + ";");
  // Multi-line fields: the frame draws the rounded border and the fill; the view inside is clear,
  // so no square corner shows over the rounding.
  s.add("scrolledwindow.qv-field, scrolledwindow.qv-field.frame",
        "border: 1px solid " + p.border.css() + "; border-radius: 10px; background-color: " + fieldFill + ";");
  // As specific as the .frame selector above (two classes and an element), so on a framed window
  // it wins only by standing after it.
  s.add("scrolledwindow.qv-field.qv-focused", "border-color: " + p.accent.css() + ";");
  s.add("scrolledwindow.qv-field textview, scrolledwindow.qv-field textview text",
        "background-color: transparent; color: " + text + "; padding: 0;");
  // Text views inside a decoration that draws their box (the editor dialogs' fields).
  s.add("textview.qv-bare-field, textview.qv-bare-field text", "background-color: transparent; color: " + text + ";");

  // Buttons: outlined by default, text buttons flat, raised ones filled with the accent.
  s.add("button",
        "background-color: " + p.surface.css() + "; background-image: none; color: " + text +
            "; border: 1px solid " + p.border.css() + "; border-radius: 10px; box-shadow: none; padding: 6px 14px;"
            " min-height: 28px; " + font(13.5, 400) + " transition: background-color 120ms ease-out;");
  s.add("button:hover", "background-color: " + p.surface.mix(p.accent, 0.06).css() + ";");
  s.add("button:disabled", "opacity: 0.55;");
  s.add("button.flat", "background-color: transparent; border-color: transparent;");
  // button.flat is as specific as button:hover and comes later, so it also holds under the
  // pointer. Without this rule a flat button would show no hover fill.
  s.add("button.flat:hover", "background-color: " + p.softFill.css() + ";");
  s.add("button.suggested-action, button.qv-filled",
        "background-color: " + p.accent.css() + "; color: #FFFFFF; border: none; min-height: 44px; min-width: 64px;"
        " padding: 0 18px; " + font(14.5, 500));
  s.add("button.suggested-action:hover, button.qv-filled:hover", "background-color: " + p.accent.mix(white, 0.1).css() + ";");
  // Stands after button:hover with the same specificity, so the danger fill stays while the
  // pointer is over the button.
  s.add("button.destructive-action", "background-color: " + p.danger.css() + "; color: #FFFFFF; border: none;");
  // A filled button that completes a step for good (the warehouse's export), in the success colour.
  s.add("button.qv-filled.qv-filled-success", "background-color: " + status::success.css() + ";");
  s.add("button.qv-filled.qv-filled-success:hover", "background-color: " + status::success.mix(white, 0.1).css() + ";");
  // Outranks a "qv-fg-" class on the label itself (a class and two elements against one class), so
  // the text is white whichever colour class the label was made with.
  s.add("button.suggested-action label, button.destructive-action label, button.qv-filled label", "color: #FFFFFF;");
  // A filled button in the success green (delivery hand-overs).
  s.add("button.qv-filled.qv-success", "background-color: " + status::success.css() + ";");
  s.add("button.qv-filled.qv-success:hover", "background-color: " + status::success.mix(white, 0.1).css() + ";");
  // The zero minimums undo the 28 px height of the general button rule, leaving the button as
  // large as its icon plus padding and border.
  s.add("button.qv-icon-button", "padding: 4px; min-height: 0; min-width: 0; border-color: transparent; background-color: transparent;");
  s.add("button.qv-icon-button:hover", "background-color: " + p.softFill.css() + ";");
  // A button that paints its own face: nothing of GTK's around it.
  s.add("button.qv-bare-button, button.qv-bare-button:hover",
        "padding: 0; min-height: 0; min-width: 0; border: none; box-shadow: none; background: none;");

  // Compact buttons (dialogs, side panels).
  s.add(".qv-compact button", "min-height: 40px; padding-left: 14px; padding-right: 14px;");
  s.add(".qv-compact button.flat", "padding-left: 12px; padding-right: 12px;");
  // Only the left and right paddings are set, so the vertical padding of the filled rule above,
  // which is 0, stays in force. The smaller font replaces that rule's 14.5 px.
  s.add(".qv-compact button.suggested-action, .qv-compact button.qv-filled, .qv-compact button.destructive-action",
        "min-height: 40px; min-width: 0; padding-left: 16px; padding-right: 16px; " + font(13.5, 500));
  // The 40 px of ".qv-compact button" ties with button.qv-icon-button in specificity and comes
  // later, so without this rule icon buttons would grow to that height.
  s.add(".qv-compact button.qv-icon-button", "min-height: 0; padding: 4px;");
  // A dialog's foot: the height is the widget's own (kDialogButtonHeight), the same with a border or without.
  s.add("button.qv-dialog-button, .qv-compact button.qv-dialog-button", "min-height: 0; padding-top: 0; padding-bottom: 0;");

  // Menus and popup menus: below their anchor, surface fill, thin outline.
  // In dark the shadow hardly shows: a lighter edge parts a menu from the surface under it.
  const std::string floatingEdge = dark ? p.muted.withOpacity(0.5).css() : p.border.css();
  s.add("menu, .menu, .context-menu",
        "background-color: " + p.surface.css() + "; border: 1px solid " + floatingEdge +
            "; border-radius: 10px; padding: 6px 0; box-shadow: 0 4px 12px " +
            black.withOpacity(dark ? 0.5 : 0.18).css() + ";");
  s.add("menu.qv-square-menu", "border-radius: 0; box-shadow: none;");
  s.add("menu menuitem, .menu menuitem",
        "min-height: 34px; padding: 0 12px; color: " + p.text.withOpacity(0.88).css() + "; " + font(13.5, 300));
  s.add("menu menuitem:hover", "background-color: " + p.softFill.css() + ";");
  s.add("menu separator", "margin: 4px 6px; background-color: " + p.border.css() + ";");
  s.add("popover, popover.background",
        "background-color: " + p.surface.css() + "; border: 1px solid " + floatingEdge +
            "; border-radius: 12px; box-shadow: 0 4px 12px " + black.withOpacity(dark ? 0.5 : 0.18).css() + ";");
  // The reply-suggestion chip's menu: the palette's border, no inner spacing.
  s.add("popover.qv-suggest-menu", "border: 1px solid " + p.border.css() + "; padding: 0;");
  // Makes the combo box lower than a plain button: 22 + 2 x 6 padding + 2 x 1 border = 36 px
  // against 28 + 12 + 2 = 42 px.
  s.add("combobox button, combobox box.linked button", "min-height: 22px;");

  // Chips.
  s.add(".qv-chip", "background-color: " + p.surface.css() + "; border: 1px solid " + p.border.css() +
                        "; border-radius: 9px; padding: 4px 10px; color: " + text + "; " + font(12.5, 400));
  // Changes the fill alone, so a chip keeps its size when it is selected and its neighbours do not
  // move.
  s.add(".qv-chip.qv-selected", "background-color: " + p.accent.withOpacity(0.14).css() + ";");

  // Tooltips.
  s.add("tooltip, tooltip.background, .qv-tooltip",
        std::string("background-color: ") + (dark ? "#2A364B" : "#0A1E3F") +
            "; border-radius: 6px; border: none; box-shadow: none; padding: 4px 8px;");
  s.add("tooltip label, tooltip *, .qv-tooltip-text", "color: #FFFFFF; font-family: Montserrat; font-size: 12px;");

  // Scroll bars.
  s.add("scrollbar", "background-color: transparent; border: none;");
  s.add("scrollbar slider", "min-width: 6px; min-height: 6px; border-radius: 3px; border: none; background-color: " +
                                p.muted.withOpacity(0.35).css() + ";");
  // Names a class on top of the plain slider's selector and so outranks it; the slider is thicker
  // here, 8 px instead of 6, and its radius of 4 keeps the ends round.
  s.add("scrollbar.qv-horizontal-area slider", "min-height: 8px; min-width: 18px; border-radius: 4px; background-color: " +
                                                   p.text.withOpacity(0.28).css() + ";");

  // Check boxes, radio buttons and switches in the accent.
  s.add("check, radio", "background-image: none; background-color: " + AppColor::fromHex(fieldFill).css() +
                            "; border: 1px solid " + p.muted.withOpacity(0.6).css() + "; color: #FFFFFF;");
  s.add("check:checked, radio:checked", "background-color: " + p.accent.css() + "; border-color: " + p.accent.css() + ";");
  s.add("switch", "background-image: none; background-color: " + p.border.css() + "; border-radius: 10px;");
  s.add("switch:checked", "background-color: " + p.accent.css() + ";");
  s.add("switch slider", "background-image: none; background-color: #FFFFFF; border-radius: 10px;");

  // Dialogs.
  s.add(".qv-dialog", "background-color: " + p.surface.css() + "; border-radius: 16px;");
  s.add(".qv-dialog.qv-form-dialog", "border-radius: 18px;");
  s.add(".qv-dialog.qv-date-picker", "border-radius: 12px;");
  s.add(".qv-dialog.qv-dialog-solid", "border-radius: 0;");
  s.add(".qv-dialog-decoration", "background-color: transparent;");

  // Shared widgets. Hover fills follow the "qv-hovered" class that the hover regions set.
  const std::string soft = p.softFill.css();
  s.add(".qv-nav-pill", "border-radius: 11px; background-color: transparent; transition: background-color 140ms ease-out;");
  s.add(".qv-hovered .qv-nav-pill", "background-color: " + soft + ";");
  // The second selector keeps a selected pill in its own fill under the pointer: with three
  // classes it outranks the hover rule, which ties with the first selector at two.
  s.add(".qv-nav-pill.qv-selected, .qv-hovered .qv-nav-pill.qv-selected",
        "background-color: " + p.accent.withOpacity(0.14).css() + ";");
  const std::string folderSelected = dark ? white.withOpacity(0.10).css() : std::string("#D5E1F3");
  s.add(".qv-folder", "border-radius: 8px; background-color: transparent; transition: background-color 120ms ease-out;");
  // The child combinator lights only a folder placed directly in the hovered region. The pill rule
  // above has none and reaches a pill at any depth, so putting a box in between would break this
  // one but not that one.
  s.add(".qv-hovered > .qv-folder", "background-color: " + soft + ";");
  s.add(".qv-folder.qv-selected, .qv-hovered > .qv-folder.qv-selected", "background-color: " + folderSelected + ";");
  s.add(".qv-option-row", "border-radius: 8px; background-color: transparent; transition: background-color 100ms ease-out;");
  s.add(".qv-hovered > .qv-option-row", "background-color: " + soft + ";");
  s.add(".qv-option-tile", "border-radius: 8px; background-color: " + p.accent.withOpacity(0.10).css() + ";");
  s.add(".qv-key-cap", "background-color: " + soft + "; border: 1px solid " + p.border.css() +
                           "; border-radius: 6px; padding: 3px 7px;");
  s.add(".qv-segments", "background-color: " + soft + "; border-radius: 9px; padding: 2px;");
  s.add(".qv-theme-segment", "border-radius: 7px; background-color: transparent; transition: all 140ms ease-out;");
  s.add(".qv-theme-segment.qv-selected", "background-color: " + p.surface.css() + "; box-shadow: 0 1px 3px " +
                                             black.withOpacity(0.12).css() + ";");
  s.add(".qv-bordered-row", "border: 1px solid " + p.border.css() + "; border-radius: 10px; padding: 10px 12px;");
  s.add(".qv-check-tile", "border: 1px solid " + p.border.css() + "; border-radius: 9px; padding: 7px 10px 7px 8px;"
                          " transition: all 120ms ease-out;");
  s.add(".qv-check-tile.qv-selected", "background-color: " + p.accent.withOpacity(0.07).css() +
                                          "; border-color: " + p.accent.withOpacity(0.55).css() + ";");
  s.add(".qv-option-card", "border: 1px solid " + p.border.css() + "; border-radius: 12px; padding: 12px;"
                           " transition: all 140ms ease-out;");
  // The border stays 1 px wide and the inset shadow adds 0.4 px inside it, so the outline looks
  // heavier when selected without moving the card's content.
  s.add(".qv-option-card.qv-selected", "background-color: " + p.accent.withOpacity(0.08).css() +
                                           "; border: 1px solid " + p.accent.css() + "; box-shadow: inset 0 0 0 0.4px " +
                                           p.accent.css() + ";");
  s.add("menuitem.qv-menu-entry", "min-height: 34px; padding: 0 12px;");
  // Takes the submenu arrow out of the entry entirely: no picture, and no minimum size or margin
  // that would keep a gap for it.
  s.add("menuitem.qv-menu-entry arrow", "-gtk-icon-source: none; min-width: 0; min-height: 0; margin: 0;");
  s.add("menu separator.qv-menu-divider, separator.qv-menu-divider",
        "min-height: 1px; margin: 4px 6px; background-color: " + p.border.css() + ";");
  s.add(".qv-divider", "background-color: " + p.border.css() + "; min-height: 1px; min-width: 1px;");
  s.add(".qv-card", "background-color: " + p.surface.css() + "; border: 1px solid " + p.border.css() + "; border-radius: 8px;");
  s.add(".qv-compact-action", "min-height: 32px; padding: 0 14px; border-radius: 6px; " + font(13, 400));
  s.add(".qv-compact-action.qv-outlined", "background-color: " + p.surface.css() + "; border: 1px solid " + p.border.css() + ";");
  // Repeats the sizes of the base rule on purpose. On a button, button.qv-filled outranks the
  // single class .qv-compact-action and would bring back 44 px of height and its own font; two
  // classes outrank it in turn.
  s.add(".qv-compact-action.qv-filled", "min-height: 32px; min-width: 0; padding: 0 14px; border-radius: 6px; " + font(13, 400));
  const std::string buttonText = p.text.withOpacity(0.85).css();
  s.add(".qv-settings-button", "min-height: 30px; padding: 0 12px; border-radius: 6px; background-image: none; "
                               "box-shadow: none; background-color: " + p.surface.css() + "; border: 1px solid " +
                               p.border.css() + ";");
  s.add(".qv-settings-button label", "color: " + buttonText + ";");
  s.add(".qv-settings-button.qv-destructive", "border-color: " + p.danger.withOpacity(0.45).css() + ";");
  // Has one class more than the label rule above, so the danger colour replaces the muted button
  // text.
  s.add(".qv-settings-button.qv-destructive label", "color: " + p.danger.css() + ";");
  s.add(".qv-settings-button:disabled", "opacity: 0.5;");
  s.add(".qv-settings-title-bar", "border-bottom: 1px solid " + p.border.css() + ";");
  s.add(".qv-settings-menu-column", "background-color: " + p.panel.css() + "; border-right: 1px solid " + p.border.css() + ";");
  s.add(".qv-settings-menu-item", "border-radius: 8px; transition: background-color 120ms ease-out;");
  s.add(".qv-hovered > .qv-settings-menu-item", "background-color: " + soft + ";");
  // Ties with the hover rule above at two classes and wins by coming after it, so a selected item
  // keeps its fill under the pointer. Moving it up would let the hover fill show instead.
  s.add(".qv-settings-menu-item.qv-selected", "background-color: " + p.selectedFill.css() + ";");
  s.add(".qv-settings-badge", "background-color: " + p.accent.withOpacity(0.10).css() + "; border-radius: 8px; padding: 1px 6px;");
  s.add(".qv-settings-footer", "color: " + p.muted.withOpacity(0.8).css() + ";");
  s.add(".qv-dialog-header", "border-bottom: 1px solid " + p.border.css() + "; padding: 14px 12px 14px 20px;");
  s.add(".qv-dialog-footer", "border-top: 1px solid " + p.border.css() + "; padding: 12px 18px 14px 22px;");
  s.add(".qv-dialog-side", "background-color: " + p.panel.css() + "; border-left: 1px solid " + p.border.css() + ";");
  s.add(".qv-glyph-tile", "border-radius: 10px; background-color: " + p.accent.withOpacity(0.12).css() + ";");
  s.add(".qv-snack", "background-color: " + (dark ? p.surface.mix(white, 0.12) : AppColor::fromHex("#1B2333")).css() +
                         "; color: #FFFFFF; border-radius: 8px; padding: 12px 16px; box-shadow: 0 2px 8px " +
                         black.withOpacity(0.25).css() + ";");
  s.add(".qv-snack.qv-error", "background-color: " + status::alert.css() + ";");
  s.add(".qv-snack label", "color: #FFFFFF; font-size: 13.5px;");
  s.add(".qv-snack-action, .qv-snack .qv-icon-button", "padding: 2px 8px; min-height: 0; border: none; background: none;");
  // A radius of 12 px is half of the 24 px minimum size, which makes the button a full circle as
  // long as its content does not stretch it.
  s.add(".qv-round-overlay-button", "min-width: 24px; min-height: 24px; padding: 0; border-radius: 12px; border: none; "
                                    "background-image: none; background-color: " + black.withOpacity(0.54).css() + ";");
  s.add(".qv-tabs", "border-bottom: 1px solid " + p.border.css() + "; padding: 0 14px;");
  // The transparent edge holds the place of the selected tab's line: 9 px of padding + 2 px of
  // edge equal the 11 px above the text. Selecting a tab then only recolours the edge and the text
  // stays put.
  s.add(".qv-tab", "padding: 11px 10px 9px 10px; border-bottom: 2px solid transparent;");
  s.add(".qv-tab.qv-selected", "border-bottom: 2px solid " + p.accent.css() + ";");
  s.add(".qv-tab-badge", "background-color: " + p.accent.withOpacity(0.14).css() + "; border-radius: 8px; padding: 1px 6px;");
  s.add(".qv-segmented-choice", "background-color: " + p.panel.css() + "; border: 1px solid " + p.border.css() +
                                    "; border-radius: 8px; padding: 2px;");
  s.add(".qv-module-tile", "border-radius: 12px;");
  s.add(".qv-row-button", "border-radius: 8px; transition: background-color 120ms ease-out;");
  s.add(".qv-hovered > .qv-row-button", "background-color: " + soft + ";");
}

// What is installed now. Until the first install the provider is null and the brightness is just
// its default, so the provider tells whether the brightness means anything.
struct Installed {
  Glib::RefPtr<Gtk::CssProvider> provider;
  Brightness brightness = Brightness::light;
};

// The state is built on the first call and shared by all callers after that. It has no lock, and
// like the GTK calls around it belongs to the GTK thread.
Installed& installed() {
  static Installed state;
  return state;
}

}  // namespace

Brightness brightnessForMode(ThemeMode mode, bool systemPrefersDark) {
  switch (mode) {
    case ThemeMode::light:
      return Brightness::light;
    case ThemeMode::dark:
      return Brightness::dark;
    // Leaves the switch for the last line, the one place where the system's preference counts; a
    // fixed light or dark mode ignores it.
    case ThemeMode::system:
      break;
  }
  return systemPrefersDark ? Brightness::dark : Brightness::light;
}

bool systemPrefersDark() {
  auto settings = Gtk::Settings::get_default();
  // There are no settings without a default screen; light is assumed then.
  if (!settings) return false;
  if (settings->property_gtk_application_prefer_dark_theme().get_value()) return true;
  const Glib::ustring theme = settings->property_gtk_theme_name().get_value();
  // Some themes are dark by name alone, with the preference above unset. The name is lowercased
  // first, so "Adwaita-dark" and "Arc-Dark" both match, while a theme called just "dark" is too
  // short at 4 characters.
  return theme.size() >= 5 && theme.lowercase().find("dark") != Glib::ustring::npos;
}

std::string buildAppTheme(Brightness brightness) {
  const Brightness other = brightness == Brightness::dark ? Brightness::light : Brightness::dark;
  Sheet main("");
  writeRules(main, AppPalette::forBrightness(brightness), brightness);
  // The prefix adds a class to every selector, so inside the scope each rule outranks its plain
  // twin from the main sheet. It names the opposite brightness: a light application theme carries
  // the .qv-theme-dark rules.
  Sheet scoped(other == Brightness::dark ? ".qv-theme-dark " : ".qv-theme-light ");
  writeRules(scoped, AppPalette::forBrightness(other), other);
  // The scoped rules reach only what lies inside the widget bearing the class. This sheet has no
  // prefix and names that widget itself, giving it the text colour that the labels within inherit.
  Sheet self("");
  // The scope's own widget takes the page colour of its brightness.
  self.add(other == Brightness::dark ? ".qv-theme-dark" : ".qv-theme-light",
           "color: " + AppPalette::forBrightness(other).text.css() + ";");
  return "/* generated application theme */\n" + main.str() + scoped.str() + self.str();
}

void installAppTheme(Brightness brightness) {
  auto screen = Gdk::Screen::get_default();
  auto& state = installed();
  auto provider = Gtk::CssProvider::create();
  // Loaded before anything else changes: if this throws, the screen, the recorded brightness and
  // the state all stay as they were.
  provider->load_from_data(buildAppTheme(brightness));
  detail::setInstalledBrightness(brightness);
  if (screen) {
    // The previous provider has to go, or each change of theme would leave one more full
    // stylesheet active on the screen. It is found through the state, which is why the state is
    // updated only afterwards.
    if (state.provider) Gtk::StyleContext::remove_provider_for_screen(screen, state.provider);
    Gtk::StyleContext::add_provider_for_screen(screen, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  state.provider = provider;
  state.brightness = brightness;
}

void ensureAppTheme(Brightness brightness) {
  const Installed& state = installed();
  // The provider is checked too because a fresh state already says light: by the brightness alone,
  // asking for light at the start would install nothing. A repeated call with the same brightness
  // does no work.
  if (!state.provider || state.brightness != brightness) installAppTheme(brightness);
}

// Answers light before the first install.
Brightness installedBrightness() { return installed().brightness; }

void compactButtonTheme(Gtk::Widget& widget) { widget.get_style_context()->add_class("qv-compact"); }

// The late night slot forces dark; at other times the sign-in page follows the brightness of the
// context widget.
Brightness signInTheme(const Gtk::Widget& context, bool lateNightSlot) {
  return lateNightSlot ? Brightness::dark : brightnessOf(context);
}

void applyCss(Gtk::Widget& widget, const std::string& css) {
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(css);
  // A provider added to a widget's own style context styles that widget and not its children. The
  // priority one above the theme's makes these rules win whatever the specificity of the theme's
  // selectors. Calls add up: css from an earlier call stays attached.
  widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

}  // namespace qv::ui
