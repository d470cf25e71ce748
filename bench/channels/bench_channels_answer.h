// The made-up channel list answer the benchmark hands in: n channels of six platforms with
// Vietnamese names, their flags, counters, managers and last message times.
#pragma once

#include <vector>

#include "platform/json/platform_json.h"

namespace qv::bench::channels {

// {"summary": {...}, "platform_counts": {...}, "channels": [...]} of n channels. Of every ten
// names one holds "zalo", one "zal" without it, one "za" without that and one "z" alone, so each
// longer search prefix lets fewer channels through.
Json channelListAnswer(int n);

// n channels waiting for activation, as "pending" lists them: id, name, platform, subtitle and
// whether each is connected.
std::vector<Json> pendingChannelItems(int n);

// The searches typed into the field one after the other: longer and back to empty.
std::vector<const char*> searchKeystrokes();

}  // namespace qv::bench::channels
