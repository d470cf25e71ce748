// A two-letter query overtaken by the next keystroke, and the ordinary read that follows it: how
// long that read waits on the database worker beyond its own cost.
#pragma once

#include <string>

#include "app/store/store_database.h"

namespace qv::bench {

struct TypingWait {
  double readAlone = 0;  // median of the read on an idle worker, ms
  // What the read took after the overtaken query, less readAlone: the median for each moment the
  // keystroke came at, the largest of them, ms.
  double waited = 0;
  double queryAlone = 0; // median of the two-letter query itself when nobody overtakes it, ms
};

// Runs rounds of: the palette's search for text, the next keystroke a moment later, then a message
// page read of conversationId.
TypingWait measureTypingWait(store::ChatDatabase& database, const std::string& text, const std::string& conversationId,
                             int runs);

}  // namespace qv::bench
