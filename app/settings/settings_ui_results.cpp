/*
 * Lays out settings search results as one card per section, with the matched parts of each text
 * marked. The constructor builds everything once from the arguments: heading and count, then the
 * groups, whose rows get their texts from matchMarkup through markupLabel. Nothing is updated
 * afterwards, so another query, language or palette needs a new widget.
 */
#include "app/settings/settings_ui_results.h"

#include <glibmm/markup.h>
#include <gtkmm/label.h>

#include <algorithm>

#include "app/settings/settings_ui_section_pages.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::settings {
namespace {

using ui::translateText;

// Expects valid Pango markup, with any plain text in it already escaped. The label is created
// empty and filled afterwards, so the markup is parsed instead of shown as written.
Gtk::Label* markupLabel(const std::string& markup, double sizePx, const std::string& colour, bool ellipsize) {
  auto* label = ui::makeText("", sizePx, 400, colour, ellipsize);
  label->set_markup(markup);
  label->set_xalign(0);
  return label;
}

Gtk::Widget* resultRow(const SettingsIndexEntry& entry, const std::vector<std::string>& words,
                       const std::string& titleMatch, const std::function<void(const SettingsIndexEntry&)>& onOpen) {
  // Entry and callback are copied into the handler, which outlives the caller's result list. An
  // empty callback makes the tap do nothing.
  auto* region = Gtk::make_managed<ui::HoverRegion>(entry.title, AccessibleRole::pushButton, [entry, onOpen] {
    if (onOpen) onOpen(entry);
  });
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->get_style_context()->add_class("qv-row-button");
  row->set_margin_start(14);
  row->set_margin_end(12);
  row->set_margin_top(10);
  row->set_margin_bottom(10);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->pack_start(*markupLabel(matchMarkup(entry.title, words, titleMatch), 14, "qv-fg-text", false), false, false);
  // The group and subtitle are joined before matching, so both can be marked; without a subtitle
  // no separator is left dangling.
  const std::string line = entry.subtitle.empty() ? entry.group : entry.group + " · " + entry.subtitle;
  texts->pack_start(*markupLabel(matchMarkup(line, words, "weight=\"600\""), 12.5, "qv-fg-muted", true), false, false);
  row->pack_start(*texts, true, true);
  auto* chevron = ui::makeIcon(ui::glyph::chevronRight, 16, "qv-fg-muted");
  chevron->set_valign(Gtk::ALIGN_CENTER);
  row->pack_end(*chevron, false, false);
  region->add(*row);
  return region;
}

}  // namespace

// Cuts the text into matched and unmatched runs and wraps the matched ones in a span with the
// given attributes. The attributes go in unescaped, so they must be well-formed markup.
std::string matchMarkup(const std::string& text, const std::vector<std::string>& words,
                        const std::string& matchAttributes) {
  std::string markup;
  for (const MatchRun& run : highlightMatches(text, words)) {
    // Escaping comes after the split, run by run; done earlier, a search for “amp” could match
    // inside an escaped ampersand and break it.
    const std::string escaped = Glib::Markup::escape_text(run.text);
    markup += run.matched ? "<span " + matchAttributes + ">" + escaped + "</span>" : escaped;
  }
  return markup;
}

SettingsSearchResults::SettingsSearchResults(const std::string& query, const std::vector<std::string>& words,
                                             const std::vector<SettingsIndexEntry>& results, bool compact,
                                             const ui::AppPalette& palette,
                                             std::function<void(const SettingsIndexEntry&)> onOpen)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  const int sides = compact ? 16 : 28;
  set_margin_start(sides);
  set_margin_end(sides);
  set_margin_top(compact ? 12 : 24);
  set_margin_bottom(20);
  std::string trim = query;
  // Trims the copy shown in the heading: “  pin ” becomes “pin”. With blanks alone the first erase
  // empties the string, and the second then starts at npos + 1, which is 0, and is harmless.
  trim.erase(0, trim.find_first_not_of(" \t\n\r\f\v"));
  trim.erase(trim.find_last_not_of(" \t\n\r\f\v") + 1);
  auto* heading = ui::makeText(translateText("Kết quả cho “{trim}”", {{"trim", trim}}), 19, 500);
  heading->set_xalign(0);
  ui::setFont(*heading, 19, 500, nullptr, -0.3);
  pack_start(*heading, false, false);
  const std::string count =
      results.empty() ? translateText("Không tìm thấy tuỳ chọn nào. Thử từ khác, ví dụ: “pin”, “hình nền”, “thông báo”.")
                      : translateText("{length} tuỳ chọn · Enter để mở kết quả đầu tiên",
                                      {{"length", std::to_string(results.size())}});
  auto* countLabel = ui::makeText(count, 12.5, 400, "qv-fg-muted");
  countLabel->set_xalign(0);
  countLabel->set_line_wrap(true);
  countLabel->set_margin_top(4);
  countLabel->set_margin_bottom(18);
  pack_start(*countLabel, false, false);

  // Groups in the order their sections first occur in the results.
  std::vector<SettingsSection> order;
  // Sections A, B, A give the order A, B, and the A card holds the first and third result. The
  // first row shown is therefore still the first result, the one the line above promises for
  // Enter.
  for (const auto& r : results) {
    if (std::find(order.begin(), order.end(), r.section) == order.end()) order.push_back(r.section);
  }
  // Pango takes the background's opacity as a separate attribute, so only the first seven
  // characters of the hex text, the length of #rrggbb, are kept.
  const std::string titleMatch = "weight=\"600\" background=\"" + palette.accent.withOpacity(1).hex().substr(0, 7) +
                                 "\" bgalpha=\"14%\"";
  for (SettingsSection section : order) {
    auto* groupHeading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    groupHeading->set_margin_bottom(8);
    groupHeading->pack_start(*ui::makeIcon(settingsSectionGlyph(section), 15, "qv-fg-muted"), false, false);
    groupHeading->pack_start(*ui::makeText(settingsSectionLabel(section), 14.5, 500), false, false);
    pack_start(*groupHeading, false, false);
    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    card->get_style_context()->add_class("qv-card");
    card->set_margin_bottom(18);
    bool first = true;
    for (const auto& r : results) {
      if (r.section != section) continue;
      // The divider goes before each row but the first, so the card neither starts nor ends with
      // one.
      if (!first) card->pack_start(*ui::buildDivider(), false, false);
      first = false;
      card->pack_start(*resultRow(r, words, titleMatch, onOpen), false, false);
    }
    pack_start(*card, false, false);
  }
}

}  // namespace qv::settings
