// The care tickets list without widgets: its filters, the pages loaded so far, paging and the
// search pause. Every reload starts a new generation; a page answer of an older one is dropped,
// and so is one that arrives after the list is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json.h"

namespace qv::care {

struct CareTicketFilters {
  std::string status = "waiting";  // empty: every status
  std::string scope = "all";       // "all", "mine" or "unassigned"
  bool complaintsOnly = false;
  std::string search;  // as typed
  bool operator==(const CareTicketFilters&) const = default;
};

// The "tickets" parameters of a page: page, per_page, then only the filters that narrow.
Json careTicketsParams(const CareTicketFilters& filters, int page);

// The status chips in their order: key and label (not translated).
struct CareStatusChoice {
  const char* key;
  const char* label;
};
const std::vector<CareStatusChoice>& careStatusChoices();

// The summary's whole number under "counts" key; 0 when absent, not a number or no summary.
std::int64_t careCount(const std::optional<Json>& summary, const std::string& key);

// What ends the list: a ring while a page loads, the shown count at the end, else "Tải thêm".
enum class CareListFooter { loading, end, loadMore };

class CareTicketList {
 public:
  static constexpr int kPageSize = 30;
  static constexpr std::int64_t kSearchPauseMs = 350;
  static constexpr double kLoadAheadPx = 300;

  // onChange runs after every change of what the list shows.
  CareTicketList(Scope& scope, std::function<void()> onChange);
  ~CareTicketList();
  CareTicketList(const CareTicketList&) = delete;
  CareTicketList& operator=(const CareTicketList&) = delete;

  const CareTicketFilters& filters() const { return filters_; }
  const std::vector<Json>& tickets() const { return tickets_; }
  int pagesLoaded() const { return pagesLoaded_; }
  std::int64_t total() const { return total_; }
  bool hasMore() const { return hasMore_; }
  bool loading() const { return loading_; }
  const std::optional<std::string>& error() const { return error_; }
  int generation() const { return generation_; }
  const std::optional<std::string>& selectedId() const { return selectedId_; }
  CareListFooter footer() const;
  // "Đã hiện {n} / {total} ticket", translated.
  std::string footerText() const;

  // Starts over with the current filters; the selection stays.
  void reload();
  // The next page, unless one is loading or there is no more.
  void loadMore();
  // A scroll position within kLoadAheadPx of the end asks for the next page.
  void scrolledTo(double position, double maxExtent);
  void setStatus(const std::string& key);
  void toggleComplaints();
  // "mine" or "unassigned": that scope, or back to "all" when it is the current one.
  void toggleScope(const std::string& scope);
  // Keeps the text and reloads once typing pauses for kSearchPauseMs.
  void setSearch(const std::string& text);
  void select(std::optional<std::string> ticketId);

 private:
  void changed();

  Scope* scope_;
  std::function<void()> onChange_;
  CareTicketFilters filters_;
  std::vector<Json> tickets_;
  int pagesLoaded_ = 0;
  std::int64_t total_ = 0;
  bool hasMore_ = true;
  bool loading_ = false;
  std::optional<std::string> error_;
  int generation_ = 0;
  std::optional<std::string> selectedId_;
  void cancelSearchPause();

  Clock* pauseClock_ = nullptr;  // the clock the pending search pause runs on
  TimerId searchPause_ = 0;
  std::shared_ptr<CareTicketList*> life_;
};

// The text form of a ticket's "id": the id its selection and detail calls use.
std::string careTicketId(const Json& ticket);

}  // namespace qv::care
