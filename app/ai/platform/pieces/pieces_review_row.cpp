/*
 * Draws one review item as a card that can be tapped, after small readers have turned its JSON
 * into a state, a source line and a local time. The state goes from reviewStateOf to stateChip,
 * which asks ReviewStatusLabels for its label and its colour. The finished card is added to the
 * HoverRegion base, which receives onTap. localDateTimeOfText is shared with the report card.
 */
#include "app/ai/platform/pieces/pieces_review_row.h"

#include <gtkmm/label.h>

#include <cstdio>
#include <vector>

#include "app/ai/platform/pieces/pieces_agent_roles.h"
#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/core/core_calendar.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_palette_ai_review.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"

namespace qv::ai {

using core::translateText;

// The map is built at the first call and kept for the life of the program, so a later change of
// language does not reach these labels.
const std::map<std::string, std::string>& ReviewStatusLabels::table() {
  static const std::map<std::string, std::string> labels{
      {"pending", translateText("Chờ duyệt")},   {"approved", translateText("Đã duyệt")},
      {"rejected", translateText("Từ chối")},    {"corrected", translateText("Đã sửa")},
      {"skipped", translateText("Bỏ qua")},
  };
  return labels;
}

std::string ReviewStatusLabels::label(const std::string& state) {
  // An empty state is read as "pending" here, in colour() and in reviewStateOf, so a raw state
  // gets a label and a colour that match.
  const std::string key = state.empty() ? "pending" : state;
  const auto it = table().find(key);
  return it == table().end() ? key : it->second;
}

// These keys repeat those of table(). A state added only to the table would get its label but the
// neutral colour, which is also what "skipped" falls through to.
ui::AppColor ReviewStatusLabels::colour(const std::string& state) {
  const std::string key = state.empty() ? "pending" : state;
  if (key == "pending") return ui::aiColour::waiting;
  if (key == "approved") return ui::aiColour::healthy;
  if (key == "rejected") return ui::aiColour::failing;
  if (key == "corrected") return ui::aiReview::corrected;
  return ui::aiReview::neutral;
}

std::string reviewStateOf(const Json& item) {
  const std::string state = memberText(item, "review_status");
  return state.empty() ? "pending" : state;
}

std::string reviewSourceLine(const Json& item) {
  std::vector<std::string> parts{memberText(item, "channel_name")};
  if (const std::string role = memberText(item, "agent_role"); !role.empty()) {
    const std::string label = AgentRoleTemplates::label(role);
    // Keeps what stands before the dash: "Sales — answers on prices" becomes "Sales". Without a
    // dash find() gives npos, and substr then keeps the whole label.
    parts.push_back(label.substr(0, label.find(" — ")));
  }
  // Trimming removes the space left over when one of the two names is empty. With both empty the
  // part becomes empty as well, and the loop below skips it.
  parts.push_back(core::trimmedText(memberText(item, "provider_name") + " " + memberText(item, "model_name")));
  std::string line;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    // The separator depends on line and not on the part's position, so an empty channel leaves no
    // leading dot. Channel "Shop", no role and provider "P" give "Shop · P".
    line += (line.empty() ? "" : " · ") + part;
  }
  return line;
}

// The text becomes milliseconds first and a local date-time second, so the device's time zone
// decides the day shown: a time late in the evening elsewhere may fall on the next day here.
std::optional<core::CalendarDateTime> localDateTimeOfText(const std::string& text) {
  const std::optional<std::int64_t> millis = core::isoTimeMillis(text);
  if (!millis) return std::nullopt;
  return core::TimeZone::local().localDateTimeOf(*millis);
}

// The day comes first here, "03/07 09:05", while formatHourDayMonth puts the hour first, "09:05
// 03/07"; the two are not interchangeable.
std::string reviewRowTime(const std::string& text) {
  const std::optional<core::CalendarDateTime> local = localDateTimeOfText(text);
  if (!local) return "";
  char shown[32];
  std::snprintf(shown, sizeof shown, "%02d/%02d %02d:%02d", local->date.day % 100, local->date.month % 100,
                local->time.hour % 100, local->time.minute % 100);
  return shown;
}

namespace {

// The state's label in its colour on that colour at 14 %.
Gtk::Widget* stateChip(const std::string& state) {
  const ui::AppColor colour = ReviewStatusLabels::colour(state);
  auto* chip = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, ui::tintedLook(colour, 0.14, 6),
                                                 ui::Padding{7, 2, 7, 2});
  chip->set_valign(Gtk::ALIGN_CENTER);
  chip->content().pack_start(*ui::makeColouredText(ReviewStatusLabels::label(state), 11, 500, colour, false), false,
                             false);
  return chip;
}

// The glyph at the top beside the text that wraps.
Gtk::Widget* glyphLine(Gtk::Label* glyph, Gtk::Label* text) {
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  glyph->set_valign(Gtk::ALIGN_START);
  glyph->set_margin_top(1);
  text->set_xalign(0);
  text->set_valign(Gtk::ALIGN_START);
  line->pack_start(*glyph, false, false);
  // The text takes all the width the glyph leaves, so its wrapping follows the width of the card.
  line->pack_start(*text, true, true);
  return line;
}

// The tool's name on the soft panel fill with a hairline; red when the call failed.
class ToolChip : public ui::PaintedBox {
 public:
  // panelDecoration needs the widget itself, so the painter captures this while the base is still
  // to be built. It must not be run before that construction is done.
  explicit ToolChip(const Json& call)
      : ui::PaintedBox(
            Gtk::ORIENTATION_HORIZONTAL, 0, [this](const ui::AppPalette&) { return ui::panelDecoration(*this, 5); },
            ui::Padding{6, 2, 6, 2}) {
    // Only an exact false marks a failure; a call without "success" counts as fine. The call has
    // to be an object, since value() throws on other types.
    const bool failed = call.value("success", Json()) == Json(false);
    const std::string name = memberText(call, "name");
    content().pack_start(*(failed ? ui::makeColouredText(name, 10.5, 400, ui::aiColour::failing, false)
                                  : ui::makeText(name, 10.5, 400, "qv-fg-muted")),
                         false, false);
    set_name(failed ? "tool-failed" : "tool-ok");
  }
};

}  // namespace

AiReviewRow::AiReviewRow(const Json& item, std::function<void()> onTap)
    : ui::HoverRegion(memberText(item, "user_query"), AccessibleRole::pushButton, std::move(onTap)) {
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, ui::surfaceCardLook(12),
                                                 ui::Padding{14, 12, 14, 12});
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(*stateChip(reviewStateOf(item)), false, false);
  auto* source = ui::makeText(reviewSourceLine(item), 11.5, 400, "qv-fg-muted", true);
  source->set_xalign(0);
  // The source line expands and so pushes the time to the far edge. A missing or unreadable time
  // adds no label, and the source line takes that room too.
  header->pack_start(*source, true, true);
  if (const std::string time = reviewRowTime(memberText(item, "created_at")); !time.empty()) {
    header->pack_end(*ui::makeText(time, 11.5, 400, "qv-fg-muted"), false, false);
  }
  card->content().pack_start(*header, false, false);

  auto* question = glyphLine(ui::makeIcon(ui::glyph::person, 14, "qv-fg-muted"),
                             ui::makeWrappedText(memberText(item, "user_query"), 13, 500, "qv-fg-text", 2));
  question->set_margin_top(8);
  card->content().pack_start(*question, false, false);
  auto* answerText = ui::makeWrappedText(memberText(item, "ai_response"), 13, 400, "qv-fg-text", 3);
  ui::setLineHeight(*answerText, 1.4);
  auto* answer = glyphLine(ui::makeIcon(ui::glyph::aiSpark, 14, "qv-fg-accent"), answerText);
  answer->set_margin_top(6);
  card->content().pack_start(*answer, false, false);

  const std::vector<Json> calls = memberMaps(item, "tool_trace");
  // Without tool calls the whole row is left out, so its top margin leaves no gap under the
  // answer.
  if (!calls.empty()) {
    auto* chips = Gtk::make_managed<ui::WrapRow>(4, 0);
    chips->set_margin_top(6);
    for (const Json& call : calls) chips->add(*Gtk::make_managed<ToolChip>(call));
    card->content().pack_start(*chips, false, false);
  }
  // The gap between rows is the card's own margin inside the region, so a list can stack rows
  // without adding spacing.
  card->set_margin_bottom(8);
  add(*card);
}

}  // namespace qv::ai
