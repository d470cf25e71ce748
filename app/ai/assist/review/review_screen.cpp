/*
 * Shows the AI answers to be reviewed, with a filter above them and a pager below. The shared
 * filter provider holds state, period, search text and page; every control writes to it through
 * patchFilter(), and build() watches it and draws the header and list from its value. Counts and
 * rows come from two separate loads, so either can arrive first. A row opens the detail dialog,
 * and a saved review there triggers a refresh. The free functions read the server's answer and
 * compute the next filter.
 */
#include "app/ai/assist/review/review_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/ai/assist/review/review_detail_dialog.h"
#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ai/platform/hub/ai_hub_slots.h"
#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/ai/platform/pieces/pieces_review_row.h"
#include "app/ai/platform/shared/ai_shared_holders.h"
#include "app/ai/platform/shared/ai_shared_loaders.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_debounced_search.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {

using core::translateText;

namespace {

constexpr int kPhoneSide = 14;
constexpr int kWideSide = 28;
constexpr int kStateCardWidth = 128;
constexpr int kSearchWidth = 240;
constexpr int kSearchHeight = 34;

// The state serves both as the filter's "status" value and as the key in the counts; the label is
// stored untranslated.
struct StateCard {
  const char* state;
  const char* label;
};
constexpr StateCard kStateCards[] = {
    {"pending", "Chờ duyệt"}, {"approved", "Đã duyệt"}, {"corrected", "Đã sửa"}, {"rejected", "Từ chối"}};

// Whatever is missing or of the wrong type counts as 0, so the cards can be drawn before the
// counts have loaded. With {"by_status": {"pending": 3}} "pending" gives 3 and "rejected" gives 0.
long long countOf(const Json& stats, const std::string& state) {
  const Json byStatus = stats.is_object() ? stats.value("by_status", Json()) : Json();
  if (!byStatus.is_object()) return 0;
  const Json count = byStatus.value(state, Json());
  return count.is_number() ? count.get<long long>() : 0;
}

// The label over the count in the state's colour (the accent for corrected answers); the
// filter's state has an accent border.
Gtk::Widget* stateCard(const StateCard& card, long long count, bool selected, std::function<void()> onTap) {
  const std::string label = translateText(card.label);
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::toggleButton, std::move(onTap));
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 2,
      [selected](const ui::AppPalette& p) {
        return ui::BoxDecoration{p.surface, selected ? p.accent : p.border, selected ? 1.5 : 1.0, 10};
      },
      ui::Padding{12, 8, 12, 8});
  box->set_size_request(kStateCardWidth, -1);
  auto* caption = ui::makeText(label, 11.5, 400, "qv-fg-muted", true);
  caption->set_xalign(0);
  box->content().pack_start(*caption, false, false);
  const std::string state = card.state;
  Gtk::Label* number = state == "corrected"
                           ? ui::makeText(std::to_string(count), 20, 600, "qv-fg-accent")
                           : ui::makeColouredText(std::to_string(count), 20, 600, ReviewStatusLabels::colour(state), false);
  number->set_xalign(0);
  box->content().pack_start(*number, false, false);
  region->add(*box);
  region->set_name(selected ? "state-selected" : "state");
  return region;
}

// A button that leads nowhere is disabled, not left out, so the pager keeps its shape on the first
// and last page.
Gtk::Button* pagerButton(const std::string& label, bool enabled, std::function<void()> onTap) {
  auto* button = Gtk::make_managed<Gtk::Button>(label);
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_sensitive(enabled);
  button->signal_clicked().connect(std::move(onTap));
  return button;
}

}  // namespace

// A "data" member that is not null takes precedence, even when it holds no items; "items" is read
// only without it.
std::vector<Json> reviewItemsOf(const Json& answer) {
  if (!answer.is_object()) return {};
  const auto data = answer.find("data");
  if (data != answer.end() && !data->is_null()) return core::jsonMapList(*data);
  return memberMaps(answer, "items");
}

// Without a numeric "total" the number of items in this answer stands in for it.
long long reviewTotalOf(const Json& answer) {
  const Json total = answer.is_object() ? answer.value("total", Json()) : Json();
  if (total.is_number()) return total.get<long long>();
  return static_cast<long long>(reviewItemsOf(answer).size());
}

// Example: 20 items shown of 45 need a pager, 12 of 12 on page 1 do not. Beyond page 1 it is
// always shown, so that there is a way back.
bool reviewPagerShown(int page, std::size_t shownItems, long long total) {
  return static_cast<long long>(shownItems) < total || page > 1;
}

// Any change other than a page change returns to page 1, since the old page may not exist in the
// new result. From {"status": "pending", "page": 3}, the patch {"q": "x"} gives page 1 with the
// status kept, while {"page": 4} changes the page alone.
Json patchedReviewFilter(const Json& filter, const Json& patch) {
  Json next = filter.is_object() ? filter : Json::object();
  for (const auto& [key, value] : patch.items()) next[key] = value;
  if (!patch.contains("page")) next["page"] = 1;
  return next;
}

AiReviewScreen::AiReviewScreen() { setAccessible(*this, translateText("Duyệt câu trả lời AI"), AccessibleRole::panel); }

// The patch is applied to the filter as it is now, not as it was when the control was built, so
// changes made in between are not lost.
void AiReviewScreen::patchFilter(const Json& patch) {
  scope().set(aiReviewFilterProvider, patchedReviewFilter(scope().read(aiReviewFilterProvider), patch));
}

void AiReviewScreen::openDetail(const Json& item) {
  Scope* scope = findScope();
  if (!scope) return;
  const std::string id = memberText(item, "id");
  showAiReviewDetail(*this, *scope, id, [this](bool changed) {
    if (!changed) return;
    // The callback runs when the dialog closes, possibly much later, so the scope is looked up
    // again. A dialog closed without a saved review causes no reload.
    if (Scope* live = findScope()) bumpAiAssistRefresh(*live);
  });
}

Gtk::Widget* AiReviewScreen::build() {
  const Json filter = watch(aiReviewFilterProvider);
  // A missing or non-numeric period falls back to 7 days, here for the counts and in header() for
  // the selected segment; the two defaults have to agree.
  const int days = filter.value("days", Json(7)).is_number() ? filter.value("days", Json(7)).get<int>() : 7;
  const AiMapLoad stats = watch(aiReviewStatsProvider(days));
  const int side = ui::isPhoneLayout(*this) ? kPhoneSide : kWideSide;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // Counts that have not arrived are passed on as an empty object and appear as zeros, so the
  // filter can be used straight away.
  column->pack_start(*header(filter, stats.value.value_or(Json::object()), side), false, false);
  column->pack_start(*list(filter, side), true, true);
  return column;
}

Gtk::Widget* AiReviewScreen::header(const Json& filter, const Json& stats, int side) {
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  head->set_margin_start(side);
  head->set_margin_end(side);
  head->set_margin_top(18);
  head->set_margin_bottom(12);
  auto* title = ui::makeText(translateText("Duyệt câu trả lời AI"), 18, 600, "qv-fg-text", true);
  title->set_xalign(0);
  head->pack_start(*title, false, false);
  auto* line = ui::makeWrappedText(
      translateText("Câu AI đã trả khách trên các kênh: duyệt / từ chối / sửa lại — bản sửa được đưa vào kho ví dụ để AI học."),
      12.5, 400, "qv-fg-muted", 3);
  line->set_xalign(0);
  head->pack_start(*line, false, false);

  auto* controls = Gtk::make_managed<ui::WrapRow>(8, 8);
  controls->set_margin_top(10);
  const std::string status = memberText(filter, "status");
  for (const StateCard& card : kStateCards) {
    const std::string state = card.state;
    controls->add(*stateCard(card, countOf(stats, state), status == state, [this, state, status] {
      // Tapping the selected card clears the filter: with "pending" active, a tap on "pending"
      // sets an empty status, a tap on "rejected" switches to that one.
      patchFilter({{"status", status == state ? "" : state}});
    }));
  }
  const int days = filter.value("days", Json(7)).is_number() ? filter.value("days", Json(7)).get<int>() : 7;
  auto* period = Gtk::make_managed<ui::SegmentedChoice<int>>(
      days, [this](int chosen) { patchFilter({{"days", chosen}}); },
      std::vector<ui::SegmentedChoice<int>::Option>{{1, ui::glyph::clock, translateText("Hôm nay")},
                                                    {7, ui::glyph::aiReports, translateText("7 ngày")},
                                                    {30, ui::glyph::aiReports, translateText("30 ngày")}});
  period->set_valign(Gtk::ALIGN_CENTER);
  controls->add(*period);
  // The field opens with the filter's search, so the list never stays filtered by a text the
  // user can no longer see.
  const std::string q = memberText(filter, "q");
  // Searching changes the filter and so rebuilds this header. The key keeps the same field through
  // that, with the text being typed; the search captured here is only its initial text.
  auto& search = keyed<ui::DebouncedSearchField>("search", [this, q] {
    auto* field = Gtk::make_managed<ui::DebouncedSearchField>(
        translateText("Tìm câu hỏi / câu trả lời…"), q,
        [this](const std::string& text) { patchFilter({{"q", text}}); }, kSearchWidth);
    field->set_size_request(kSearchWidth, kSearchHeight);
    field->set_valign(Gtk::ALIGN_CENTER);
    return field;
  });
  controls->add(search);
  head->pack_start(*controls, false, false);
  return head;
}

Gtk::Widget* AiReviewScreen::list(const Json& filter, int side) {
  const AiMapLoad load = watch(aiReviewListProvider);
  if (load.firstLoad()) return ui::buildCentredSpinner();
  // An error takes over the view only when there are no rows to show; after a failed reload the
  // earlier answer stays visible if the load still holds it.
  if (!load.value && load.error) {
    return buildAiNoticePanel(ui::glyph::errorMark, translateText("Không tải được"), *load.error);
  }
  const Json answer = load.value.value_or(Json::object());
  const std::vector<Json> items = reviewItemsOf(answer);
  if (items.empty()) {
    return buildAiNoticePanel(ui::glyph::aiReview, translateText("Không có câu trả lời nào"),
                              translateText("Đổi bộ lọc / khoảng ngày để xem thêm."));
  }
  auto& scroller = keyed<Gtk::ScrolledWindow>("rows", [] {
    auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    return scroll;
  });
  // The scroller is kept under its key and may still hold the rows of the last build, which have
  // to go before new ones are added.
  if (scroller.get_child()) scroller.remove();
  auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  rows->set_margin_start(side);
  rows->set_margin_end(side);
  rows->set_margin_bottom(24);
  for (const Json& item : items) {
    // The item is copied into the handler, as the vector it comes from ends with this call.
    rows->pack_start(*Gtk::make_managed<AiReviewRow>(item, [this, item] { openDetail(item); }), false, false);
  }
  const int page = filter.value("page", Json(1)).is_number() ? filter.value("page", Json(1)).get<int>() : 1;
  const long long total = reviewTotalOf(answer);
  if (reviewPagerShown(page, items.size(), total)) {
    auto* pager = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    pager->set_halign(Gtk::ALIGN_CENTER);
    // The button is disabled on page 1, so it cannot ask for page 0.
    pager->pack_start(*pagerButton(translateText("‹ Trước"), page > 1, [this, page] { patchFilter({{"page", page - 1}}); }),
                      false, false);
    pager->pack_start(*ui::makeText(translateText("Trang {page} · {total} câu",
                                                  {{"page", std::to_string(page)}, {"total", std::to_string(total)}}),
                                    12.5, 400, "qv-fg-muted"),
                      false, false);
    // There is a next page while the pages so far do not cover the total: with 20 per page and 45
    // answers, page 2 allows it (40 < 45) and page 3 does not (60). The cast makes the product a
    // long long, so a large page number does not overflow an int.
    pager->pack_start(*pagerButton(translateText("Sau ›"), static_cast<long long>(page) * kReviewPageSize < total,
                                   [this, page] { patchFilter({{"page", page + 1}}); }),
                      false, false);
    rows->pack_start(*pager, false, false);
  }
  scroller.add(*rows);
  return &scroller;
}

Gtk::Widget* buildAiReviewList() { return Gtk::make_managed<AiReviewScreen>(); }

}  // namespace qv::ai
