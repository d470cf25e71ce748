/*
 * Keeps one flag in a process-wide static and two in an object tied to the session; markOf hands
 * out a reference to the right one, so setting, testing and taking a mark share one lookup.
 */
#include "app/documents/common/documents_common_resume.h"

#include <memory>

#include "app/session/session_holders.h"

namespace qv::documents {
namespace {

// The two Google marks belong to the open account: a new session starts without them.
struct AccountMarks {
  bool googleAccountCard = false;
  bool googleConnections = false;
};

// Watching the session is what clears both marks: a new session reruns this builder, which hands
// out a fresh AccountMarks.
const Holder<std::shared_ptr<AccountMarks>> accountMarksProvider{"accountResumeMarksProvider", [](Ref& ref) {
                                                                   ref.watch(session::sessionProvider);
                                                                   return std::make_shared<AccountMarks>();
                                                                 }};

bool& adAccountMark() {
  static bool mark = false;
  return mark;
}

bool& markOf(Scope& scope, ResumeMark mark) {
  switch (mark) {
    case ResumeMark::adAccountConnect:
      return adAccountMark();
    case ResumeMark::googleAccountCard:
      return scope.read(accountMarksProvider)->googleAccountCard;
    case ResumeMark::googleConnections:
      break;
  }
  return scope.read(accountMarksProvider)->googleConnections;
}

}  // namespace

void setResumeMark(Scope& scope, ResumeMark mark) { markOf(scope, mark) = true; }

bool resumeMarkSet(Scope& scope, ResumeMark mark) { return markOf(scope, mark); }

bool takeResumeMark(Scope& scope, ResumeMark mark) {
  // Must be a reference: the reset below has to reach the stored mark, not a copy.
  bool& flag = markOf(scope, mark);
  const bool wasSet = flag;
  flag = false;
  return wasSet;
}

}  // namespace qv::documents
