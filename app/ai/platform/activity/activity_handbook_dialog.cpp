/*
 * Shows a searchable handbook of AI tool commands in a modal dialog, where clicking a row copies
 * its command. The guide is fetched once through the server client; until it arrives the dialog
 * shows a spinner, and a failed call shows its error text instead. Query, selected tool, guide and
 * error live in state_, and each change to them is followed by rebuild(), which recreates the
 * chips and the sections from that state. The search box and the frame are built once in the
 * constructor and survive every rebuild.
 */
#include "app/ai/platform/activity/activity_handbook_dialog.h"

#include <gtkmm/clipboard.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "app/core/core_desktop_json.h"
#include "app/ai/platform/activity/activity_handbook_rules.h"
#include "app/ai/platform/store/store_job_types.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {

using core::translateText;

namespace {
constexpr int kMaxWidth = 820, kMaxHeight = 720;
// A fixed width for the command side, so that the descriptions line up from row to row.
constexpr int kCommandColumn = 230;
constexpr const char* kMonospace = "Menlo, Consolas, monospace";
constexpr char32_t kGuideGlyph = 0xF14F7;  // book-open-variant

// Only costly and saving tags get a status colour. The plain tone leaves the switch for the muted
// colour, which is looked up through the context widget.
ui::AppColor tagColour(const std::string& tag, const Gtk::Widget& context) {
  switch (guideTagTone(tag)) {
    case GuideTagTone::costly:
      return ui::status::warning;
    case GuideTagTone::saving:
      return ui::status::success;
    case GuideTagTone::plain:
      break;
  }
  return ui::mutedTextColor(context);
}

// get_children() returns a vector of its own, so deleting the widgets does not disturb the loop,
// and each deleted child also leaves the box.
void clearBox(Gtk::Box& box) {
  for (Gtk::Widget* child : box.get_children()) delete child;
}

}  // namespace

// The tool key is stored before the first rebuild(), so that the matching chip and sections are
// chosen from the start. With a parent, the size is 48 pixels less than the parent's, held between
// 320 and the maximum: a 1000 x 700 parent gives 820 x 652. Without one, the maximum is used.
AiHandbookDialog::AiHandbookDialog(Gtk::Window* parent, std::shared_ptr<const server::ApiClient> client,
                                   std::string initialToolKey)
    : AnswerDialog(nullptr, false) {
  state_.selectedTool = std::move(initialToolKey);
  ui::prepareModalWindow(*this, parent);
  const std::string title = translateText("Cẩm nang AI");
  setAccessible(*this, title, AccessibleRole::dialog);
  int width = kMaxWidth, height = kMaxHeight;
  if (parent) {
    int pw = 0, ph = 0;
    parent->get_size(pw, ph);
    width = std::clamp(pw - 48, 320, kMaxWidth);
    height = std::clamp(ph - 48, 320, kMaxHeight);
  }
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  search_ = Gtk::make_managed<ui::SearchBox>(translateText("Tìm lệnh, vd. /compact, model, hạn mức…"), "",
                                             [this](const std::string& text) { setGuideQuery(text); }, -1);
  body->pack_start(*search_, false, false);
  // Keeps the show_all() at the end of the constructor from revealing an empty chip strip;
  // rebuild() alone decides whether it is visible.
  chips_.set_no_show_all(true);
  body->pack_start(chips_, false, false);
  body->pack_start(*ui::buildDivider(), false, false);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // No horizontal scrolling, so long texts have to wrap within the dialog's width.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_shadow_type(Gtk::SHADOW_NONE);
  scroller->add(content_);
  content_.set_margin_top(4);
  content_.set_margin_bottom(4);
  body->pack_start(*scroller, true, true);
  body->set_size_request(width - 40, height - 150);

  ui::RichDialogFrameOptions frame;
  frame.icon = kGuideGlyph;
  frame.title = title;
  frame.subtitle = std::string();
  frame.accent = ui::aiConnect::handbookBadge;
  frame.maxWidth = width;
  frame.maxHeight = height;
  // The body brings its own scroller around content_, which leaves the search box and chips in
  // place while the sections scroll.
  frame.scrollable = false;
  auto* framed = Gtk::make_managed<ui::RichDialogFrame>(*body, frame, [this] { finish(false); });
  framed->closeButton().set_tooltip_text(translateText("Đóng"));
  subtitle_ = framed->subtitle();
  // A copied command's notice shows over the dialog itself.
  noticeHost_ = Gtk::make_managed<ui::MessageBarHost>();
  noticeHost_->add(*framed);
  add(*noticeHost_);
  // Runs once subtitle_ and noticeHost_ are set. There is no guide yet, so this puts the spinner
  // in place before the request below starts.
  rebuild();
  show_all();
  search_->entry().grab_focus();
  loadCliGuide(std::move(client));
}

// Clearing the flag makes a guide answer that arrives later return before it touches any member.
AiHandbookDialog::~AiHandbookDialog() {
  *alive_ = false;
  answerIfUnfinished();
}

void AiHandbookDialog::loadCliGuide(std::shared_ptr<const server::ApiClient> client) {
  if (!client) return;
  server::callAiApi(*client, "cli_guide", Json::object(), [this, alive = alive_](server::Outcome outcome) {
    // The dialog can already be answered while the object still exists, so both conditions are
    // checked. The flag comes first, since finished() may only be called on a living dialog.
    if (!*alive || finished()) return;
    if (outcome.ok()) {
      // An answer that is not an object counts as an empty guide. state_.guide is then set all the
      // same, which ends the spinner.
      state_.guide = outcome.value.is_object() ? outcome.value : Json::object();
    } else {
      state_.error = server::errorText(*outcome.failure);
    }
    rebuild();
  });
}

// Runs for each text the search box reports. rebuild() leaves the search box alone, so typing goes
// on without losing focus or cursor.
void AiHandbookDialog::setGuideQuery(const std::string& query) {
  state_.query = query;
  rebuild();
}

void AiHandbookDialog::selectGuideTool(const Json& tool) {
  state_.selectedTool = mapText(tool, "key");
  rebuild();
}

// The clipboard gets what guideCommandToCopy() makes of the command, while the notice names the
// command as the row shows it.
void AiHandbookDialog::copyGuideCommand(const Json& item) {
  const std::string cmd = mapText(item, "cmd");
  Gtk::Clipboard::get()->set_text(guideCommandToCopy(cmd));
  ui::showFloatingNotice(*noticeHost_, translateText("Đã chép {p}", {{"p", cmd}}));
}

// Recreates everything that depends on state_. An error takes precedence over the guide, and
// without either the spinner is shown. It may run at any moment after construction, including
// before the guide has arrived, so the guide is read through an empty object as fallback.
void AiHandbookDialog::rebuild() {
  if (subtitle_) {
    subtitle_->set_text(state_.guide ? translateText("Claude · ChatGPT · Gemini · Qwen — model, hạn mức, lệnh /, phím "
                                                     "tắt · đối chiếu tài liệu chính thức {p}",
                                                     {{"p", mapText(*state_.guide, "updated")}})
                                     : std::string());
    subtitle_->set_visible(state_.guide.has_value());
  }
  // The normalised query drives both the chips and the sections. Empty means browsing by tool,
  // which also brings the closing note about versions; otherwise the dialog is searching.
  const std::string q = normalisedGuideQuery(state_.query);
  const Json guide = state_.guide.value_or(Json::object());
  clearBox(chips_);
  const bool chips = state_.guide && showsGuideToolChips(guide, q);
  chips_.set_visible(chips);
  if (chips) {
    auto* row = Gtk::make_managed<ui::WrapRow>(6, 6);
    for (const Json& tool : core::jsonMapsAt(guide, "tools")) {
      row->add(*Gtk::make_managed<ui::FilterToggleChip>(mapText(tool, "title"),
                                                        mapText(tool, "key") == state_.selectedTool,
                                                        [this, tool] { selectGuideTool(tool); }));
    }
    chips_.pack_start(*row, true, true);
    // Needed here because chips_ is left out of show_all(), and new GTK 3 widgets start hidden.
    row->show_all();
  }
  clearBox(content_);
  if (state_.error) {
    content_.pack_start(*ui::makeColouredText(*state_.error, 13, 400, ui::status::alert, false), false, false);
  } else if (!state_.guide) {
    content_.pack_start(*ui::buildCentredSpinner(), false, false);
  } else {
    const auto sections = shownGuideSections(guide, q, state_.selectedTool);
    for (const auto& shown : sections) content_.pack_start(*buildSection(shown.section, shown.items, !q.empty()), false, false);
    if (sections.empty()) {
      content_.pack_start(*ui::makeText(translateText("Không tìm thấy nội dung phù hợp"), 13, 400, "qv-fg-muted"),
                          false, false);
    } else if (q.empty()) {
      content_.pack_start(*ui::makeWrappedText(translateText("Lệnh có thể khác theo phiên bản, gói và hệ điều hành — gõ / "
                                                             "(hoặc /help) trong từng công cụ để xem đúng danh sách trên "
                                                             "máy."),
                                               11.5, 400, "qv-fg-muted", 3),
                          false, false);
    }
  }
  // The constructor's show_all() covers only the first build; widgets added by later rebuilds have
  // to be shown here.
  content_.show_all();
}

// The intro is left out while searching, so that results stay close to their section titles. The
// rows share one painted panel.
Gtk::Widget* AiHandbookDialog::buildSection(const Json& section, const std::vector<Json>& items, bool searching) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  box->pack_start(*ui::makeText(mapText(section, "title"), 14, 700), false, false);
  if (const std::string intro = mapText(section, "intro"); !searching && !intro.empty()) {
    auto* label = ui::makeWrappedText(intro, 12.5, 400, "qv-fg-muted", 8);
    ui::setLineHeight(*label, 1.5);
    box->pack_start(*label, false, false);
  }
  auto* rows = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0, [this](const ui::AppPalette&) { return ui::panelDecoration(*this, 10); });
  // Only the first row goes without a divider above it, so three rows get two dividers between
  // them.
  for (std::size_t i = 0; i < items.size(); ++i) rows->content().pack_start(*buildCommandRow(items[i], i == 0), false, false);
  box->pack_start(*rows, false, false);
  return box;
}

// The whole row is one clickable region with the command as its accessible name. The click handler
// keeps a copy of the item, so it does not depend on the vector the rows were built from.
Gtk::Widget* AiHandbookDialog::buildCommandRow(const Json& item, bool first) {
  const std::string cmd = mapText(item, "cmd");
  auto* tap = Gtk::make_managed<ui::HoverRegion>(cmd, AccessibleRole::pushButton, [this, item] { copyGuideCommand(item); });
  auto* outer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  if (!first) outer->pack_start(*ui::buildDivider(), false, false);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->set_margin_start(12);
  row->set_margin_end(12);
  row->set_margin_top(9);
  row->set_margin_bottom(9);
  auto* left = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  left->set_size_request(kCommandColumn, -1);
  auto* command = ui::makeWrappedText(cmd, 12.5, 600, {}, 3);
  ui::setFont(*command, 12.5, 600, kMonospace);
  command->set_xalign(0);
  left->pack_start(*command, false, false);
  // The pill is built only for an item with a tag, and aligned to the start so that it does not
  // stretch across the command column.
  if (const std::string tag = mapText(item, "tag"); !tag.empty()) {
    auto* pill = ui::buildStatusPill(tag, tagColour(tag, *this), false);
    pill->set_halign(Gtk::ALIGN_START);
    left->pack_start(*pill, false, false);
  }
  row->pack_start(*left, false, false);
  auto* desc = ui::makeWrappedText(mapText(item, "desc"), 13, 400, {}, 6);
  ui::setLineHeight(*desc, 1.45);
  desc->set_xalign(0);
  row->pack_start(*desc, true, true);
  outer->pack_start(*row, false, false);
  tap->add(*outer);
  return tap;
}

// The engine is the key of the tool selected at first. If the widget's toplevel is not a window,
// the cast gives null and the dialog opens without a parent at its maximum size.
void openCliHandbook(Gtk::Widget& widget, std::shared_ptr<const server::ApiClient> client, const std::string& engine) {
  new AiHandbookDialog(dynamic_cast<Gtk::Window*>(widget.get_toplevel()), std::move(client), engine);
}

}  // namespace qv::ai
