/*
 * Builds the page requests of the ticket list, appends their answers and keeps the paging state. A
 * filter change ends in reload, which empties the list, raises generation_ and asks for page 1
 * through loadMore. Search text waits for a timer first, and both that timer and the page call
 * hold life_ weakly.
 */
#include "app/channels/care/care_ticket_list.h"

#include <utility>

#include "app/channels/care/care_api.h"
#include "app/channels/care/care_values.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_errors.h"

namespace qv::care {

// The default filters for page 1 give page 1, per_page 30 and status "waiting"; the scope "all"
// adds no parameter. The search is trimmed here, so blank text sends no "q".
Json careTicketsParams(const CareTicketFilters& filters, int page) {
  Json params{{"page", page}, {"per_page", CareTicketList::kPageSize}};
  if (!filters.status.empty()) params["status"] = filters.status;
  if (filters.complaintsOnly) params["complaint"] = "1";
  if (filters.scope == "mine") params["mine"] = "1";
  if (filters.scope == "unassigned") params["unassigned"] = "1";
  const std::string query = trimmedText(filters.search);
  if (!query.empty()) params["q"] = query;
  return params;
}

const std::vector<CareStatusChoice>& careStatusChoices() {
  // The last choice has an empty key, which careTicketsParams leaves out of the request.
  static const std::vector<CareStatusChoice> choices{{"waiting", "Chờ xử lý"},     {"open", "Mới mở"},
                                                     {"in_progress", "Đang xử lý"}, {"resolved", "Đã giải quyết"},
                                                     {"closed", "Đã đóng"},         {"", "Tất cả"}};
  return choices;
}

std::int64_t careCount(const std::optional<Json>& summary, const std::string& key) {
  if (!summary || !summary->is_object()) return 0;
  const auto counts = summary->find("counts");
  if (counts == summary->end() || !counts->is_object()) return 0;
  const auto value = counts->find(key);
  if (value == counts->end() || !value->is_number()) return 0;
  // A fractional count is cut toward zero: 4.7 gives 4.
  return value->is_number_float() ? static_cast<std::int64_t>(value->get<double>()) : value->get<std::int64_t>();
}

std::string careTicketId(const Json& ticket) { return textOf(ticket.is_object() ? ticket.value("id", Json()) : Json()); }

CareTicketList::CareTicketList(Scope& scope, std::function<void()> onChange)
    : scope_(&scope), onChange_(std::move(onChange)), life_(std::make_shared<CareTicketList*>(this)) {}

CareTicketList::~CareTicketList() { cancelSearchPause(); }

void CareTicketList::cancelSearchPause() {
  // The timer is cancelled on the clock that started it, as its id belongs to that clock; 0 stands
  // for no pending timer.
  if (pauseClock_ && searchPause_ != 0) pauseClock_->cancelTimer(searchPause_);
  pauseClock_ = nullptr;
  searchPause_ = 0;
}

CareListFooter CareTicketList::footer() const {
  // Tested first because hasMore_ stays true while a page loads.
  if (loading_) return CareListFooter::loading;
  if (!hasMore_) return CareListFooter::end;
  return CareListFooter::loadMore;
}

std::string CareTicketList::footerText() const {
  return core::translateText("Đã hiện {n} / {total} ticket",
                             {{"n", std::to_string(tickets_.size())}, {"total", std::to_string(total_)}});
}

void CareTicketList::changed() {
  if (onChange_) onChange_();
}

void CareTicketList::reload() {
  // Makes any pending page answer stale. loading_ and hasMore_ must also be reset before loadMore,
  // whose guard would otherwise return without a call.
  ++generation_;
  tickets_.clear();
  pagesLoaded_ = 0;
  hasMore_ = true;
  loading_ = false;
  error_.reset();
  loadMore();
  changed();
}

void CareTicketList::loadMore() {
  if (loading_ || !hasMore_) return;
  loading_ = true;
  const int generation = generation_;
  std::weak_ptr<CareTicketList*> life = life_;
  callCareApi(*scope_, "tickets", careTicketsParams(filters_, pagesLoaded_ + 1), [life, generation](server::Outcome outcome) {
    auto held = life.lock();
    if (!held) return;
    CareTicketList& list = **held;
    // Checked before loading_ is touched, since by now that flag may belong to the newer
    // generation's call.
    if (list.generation_ != generation) return;
    list.loading_ = false;
    if (!outcome.ok()) {
      list.error_ = server::errorText(*outcome.failure);
      // Stops scrolling from repeating a failing call; only reload sets it back to true.
      list.hasMore_ = false;
    } else {
      const Json& answer = outcome.value;
      const Json* tickets = answer.is_object() && answer.contains("tickets") ? &answer["tickets"] : nullptr;
      if (tickets && tickets->is_array()) {
        for (const Json& ticket : *tickets) {
          if (ticket.is_object()) list.tickets_.push_back(ticket);
        }
      }
      ++list.pagesLoaded_;
      const Json total = answer.is_object() ? answer.value("total", Json()) : Json();
      // Without a numeric "total", the tickets held so far are counted: 60 after two full pages.
      list.total_ = total.is_number() ? static_cast<std::int64_t>(total.get<double>())
                                      : static_cast<std::int64_t>(list.tickets_.size());
      list.hasMore_ = answer.is_object() && answer.value("has_more", Json()) == Json(true);
    }
    list.changed();
  });
  changed();
}

void CareTicketList::scrolledTo(double position, double maxExtent) {
  // With an extent of 1000, positions above 700 ask for a page. A list too short to scroll, at 0
  // of 0, asks as well because 0 is above -300.
  if (position > maxExtent - kLoadAheadPx) loadMore();
}

void CareTicketList::setStatus(const std::string& key) {
  filters_.status = key;
  reload();
}

void CareTicketList::toggleComplaints() {
  filters_.complaintsOnly = !filters_.complaintsOnly;
  reload();
}

void CareTicketList::toggleScope(const std::string& scope) {
  filters_.scope = filters_.scope == scope ? "all" : scope;
  reload();
}

void CareTicketList::setSearch(const std::string& text) {
  // Stored at once, so a reload caused by another filter during the pause already uses the new
  // text.
  filters_.search = text;
  // Each keystroke restarts the pause: three typed 100 ms apart cause one reload, 350 ms after the
  // third.
  cancelSearchPause();
  pauseClock_ = &clock();
  searchPause_ = pauseClock_->startTimer(kSearchPauseMs, [life = std::weak_ptr<CareTicketList*>(life_)] {
    auto held = life.lock();
    if (!held) return;
    (*held)->pauseClock_ = nullptr;
    (*held)->searchPause_ = 0;
    (*held)->reload();
  });
}

void CareTicketList::select(std::optional<std::string> ticketId) {
  selectedId_ = std::move(ticketId);
  changed();
}

}  // namespace qv::care
