// The review of AI answers: counts by state for the period, the period, a search, and the page of
// answers as rows with a pager; a row opens its answer's detail.
#pragma once

#include <string>

#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

// The answers on one page of the review list.
inline constexpr int kReviewPageSize = 30;

// The list answer's items ("data", else "items"; maps only) and its total (the items' count when
// absent).
std::vector<Json> reviewItemsOf(const Json& answer);
long long reviewTotalOf(const Json& answer);
// The pager shows when the page holds fewer than total or is past the first.
bool reviewPagerShown(int page, std::size_t shownItems, long long total);
// The filter with patch put over it; back to page 1 unless the patch names a page.
Json patchedReviewFilter(const Json& filter, const Json& patch);

class AiReviewScreen : public View {
 public:
  AiReviewScreen();
  void patchFilter(const Json& patch);
  // The detail of item's answer as a modal dialog; a saved review reads the list and counts again.
  void openDetail(const Json& item);

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* header(const Json& filter, const Json& stats, int side);
  Gtk::Widget* list(const Json& filter, int side);
};

}  // namespace qv::ai
