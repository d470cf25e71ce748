/*
 * Supplies the two figures behind the storage gauge, bytes used and bytes allowed, as holders that
 * follow the chat database, plus the arithmetic that turns them into a fraction. Both holders
 * watch the database holder, so a change of database starts new queries.
 */
#include "app/shell/shell_media_usage.h"

#include <algorithm>
#include <cstdio>
#include "app/session/session_holders.h"
#include "app/shell/shell_support.h"
#include "app/store/store_database.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::shell {

std::int64_t mediaCapFromSetting(const std::optional<std::string>& value) {
  return settings::wholeNumberSetting(value, kDefaultMediaCapBytes);
}

std::int64_t totalMediaBytes(const std::vector<store::AttachmentKindUsage>& usage) {
  std::int64_t total = 0;
  for (const auto& kind : usage) total += kind.localBytes + kind.thumbBytes;
  return total;
}

double mediaUsageFraction(std::int64_t used, std::int64_t cap) {
  // Returning early keeps a zero cap out of the division and a negative one from giving a
  // meaningless share.
  if (cap <= 0) return 0;
  // The division is done in doubles, as whole numbers would give 0 for 3 of 4 instead of 0.75. Use
  // above the cap, such as 5 of 4, stops at 1.
  return std::clamp(static_cast<double>(used) / static_cast<double>(cap), 0.0, 1.0);
}

using Bytes = std::optional<std::int64_t>;

// Both holders show their previous value until the first result of a new watch.
const Holder<Bytes> localMediaUsageProvider{"localMediaUsageProvider", [](Ref& ref) -> Bytes {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<Bytes>();
  keepWatch(ref, database->attachmentsDao().usageByKind(
                     std::nullopt, [emit](db::DbOutcome<std::vector<store::AttachmentKindUsage>> outcome) {
                       // A failed query emits nothing, so the last total stays; the cap's holder
                       // instead emits on failure too.
                       if (outcome.ok()) emit(totalMediaBytes(outcome.value()));
                     }));
  return ref.previous<Bytes>().value_or(std::nullopt);
}};

const Holder<Bytes> mediaCapBytesProvider{"mediaCapBytesProvider", [](Ref& ref) -> Bytes {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<Bytes>();
  keepWatch(ref, database->settingsDao().watchValue(kMediaCapKey, [emit](db::DbOutcome<store::OptText> outcome) {
    // An unreadable setting counts as a missing one.
    emit(mediaCapFromSetting(outcome.ok() ? outcome.value() : std::nullopt));
  }));
  return ref.previous<Bytes>().value_or(std::nullopt);
}};

}  // namespace qv::shell
