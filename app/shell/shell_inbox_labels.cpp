/*
 * Publishes the label counts of the current chat database as a live list, where a failed query
 * emits nothing and so leaves the last list standing.
 */
#include "app/shell/shell_inbox_labels.h"

#include "app/session/session_holders.h"
#include "app/shell/shell_support.h"
#include "app/store/store_database.h"
#include "app/store/store_label_queries.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::shell {

using LabelList = std::vector<std::pair<std::string, int>>;

const Holder<LabelList> labelCountsProvider{"labelCountsProvider", [](Ref& ref) -> LabelList {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<LabelList>();
  keepWatch(ref, store::watchLabelCounts(*database, [emit](db::DbOutcome<store::LabelCounts> outcome) {
              if (outcome.ok()) emit(outcome.value());
            }));
  // Shown until the new watch first answers; the list is empty only when there was none before.
  return ref.previous<LabelList>().value_or(LabelList{});
}};

}  // namespace qv::shell
