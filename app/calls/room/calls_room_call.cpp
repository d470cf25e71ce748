/*
 * Makes changed copies of a call: copyWith starts from the whole old call and lays each set member
 * of Changes over it, through one take overload for optional fields and one for plain ones.
 */
#include "app/calls/room/calls_room_call.h"

namespace qv::calls {
namespace {

template <class T>
void take(std::optional<T>& field, const std::optional<T>& change) {
  if (change) field = change;
}

template <class T>
void take(T& field, const std::optional<T>& change) {
  if (change) field = *change;
}

}  // namespace

AppCall AppCall::copyWith(const Changes& c) const {
  AppCall next = *this;
  take(next.callId, c.callId);
  take(next.phase, c.phase);
  take(next.connectedAt, c.connectedAt);
  take(next.muted, c.muted);
  take(next.cameraOn, c.cameraOn);
  take(next.endReason, c.endReason);
  take(next.mediaNotice, c.mediaNotice);
  take(next.ringingUserIds, c.ringingUserIds);
  take(next.unreachedCount, c.unreachedCount);
  take(next.recording, c.recording);
  take(next.recordingStartedBy, c.recordingStartedBy);
  take(next.recordingStartedAt, c.recordingStartedAt);
  take(next.canRecord, c.canRecord);
  // Has to follow the take of recordingStartedAt: run earlier, the reset would be undone by a
  // start given beside the flag.
  if (c.clearRecordingStartedAt) next.recordingStartedAt.reset();
  return next;
}

std::optional<std::string> AppCall::shownNotice() const {
  if (!mediaNotice || mediaNotice->empty()) return std::nullopt;
  return mediaNotice;
}

}  // namespace qv::calls
