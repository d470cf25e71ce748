// The card at the top of the storage page: the bytes in use, the ring against the cap, the bar
// filled as far as the ring and split by kind, with its legend and the clean-up button; and the pure rules it draws from.
#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/store/store_daos.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::settings {

struct UsageLegendEntry {
  std::string word;  // translated
  ui::AppColor colour;
  std::string text;  // "1.5 MB · 3", or the size alone for the previews
  std::int64_t bytes = 0;
};

// The kinds with at least 1 byte of originals, in the query's order, then the previews when they
// take any space.
std::vector<UsageLegendEntry> usageLegend(const std::vector<store::AttachmentKindUsage>& kinds);
// Originals over the cap within 0 .. 1; 0 without a cap above 0.
double usageRatio(std::int64_t originalBytes, std::int64_t capBytes);
// The flex of each bar segment: at least 1, else its thousandths of the total.
std::vector<int> usageBarFlexes(const std::vector<UsageLegendEntry>& legend, std::int64_t totalBytes);
struct UsageBarSpan {
  double x = 0;
  double width = 0;
};
// Where the segments stand on a bar `width` px wide: together they fill the share of the cap in use
// (`fill`, 0 .. 1, as the ring shows it), split by their flexes with 2 px after each; a segment is
// never narrower than a sliver that can be seen. No flexes, no segments.
std::vector<UsageBarSpan> usageBarSpans(const std::vector<int>& flexes, double fill, double width);
// "Media {p} / giới hạn {p2}".
std::string mediaOfCapText(std::int64_t originalBytes, std::int64_t capBytes);

class MediaUsageCard : public ui::PaintedBox {
 public:
  MediaUsageCard(const std::vector<store::AttachmentKindUsage>& kinds, std::int64_t capBytes,
                 std::function<void()> onClearCache);
  double ratio() const { return ratio_; }

 private:
  double ratio_ = 0;
};

}  // namespace qv::settings
