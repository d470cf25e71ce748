/*
 * Derives what chat views show from shared state, and changes which conversation is open by
 * writing to the scope. The selected flag and the user id watch another holder, so they follow its
 * changes. The two functions write the settable holders that such watchers depend on.
 */
#include "app/chat/conversations/conversations_holders.h"

#include <memory>

#include "app/session/session_chat_actions.h"
#include "app/session/session_holders.h"
#include "engine/toolkit/toolkit_holder_keep.h"
#include "engine/toolkit/toolkit_timer.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {

const HolderFamily<bool> conversationSelectedProvider{
    "conversationSelectedProvider",
    [](Ref& ref, const std::string& id) { return ref.watch(openConversationIdProvider) == id; }, WhenUnheard::stop};

const Holder<std::string> currentUserIdProvider{
    "currentUserIdProvider", [](Ref& ref) { return ref.watch(session::chatActionsProvider)->userId(); }};

const Holder<std::int64_t> minuteClockProvider{"minuteClockProvider", [](Ref& ref) {
                                                 // The returned time is the first value; later ones
                                                 // arrive through emit. The timer is a local, so
                                                 // keepWhileComputed takes it over to let it outlast
                                                 // this call.
                                                 auto emit = ref.emitter<std::int64_t>();
                                                 Timer tick;
                                                 tick.startPeriodic(kMinuteClockStepMs, [emit] { emit(nowMillis()); });
                                                 keepWhileComputed(ref, std::move(tick));
                                                 return nowMillis();
                                               }};

void openConversation(Scope& scope, const std::string& conversationId) {
  scope.set(openConversationIdProvider, std::optional<std::string>(conversationId));
  scope.set(currentSectionProvider, core::NavSection::chats);
}

void closeConversationIfOpen(Scope& scope, const std::string& conversationId) {
  // An empty optional equals no string, so nothing happens when no conversation is open.
  if (scope.read(openConversationIdProvider) == conversationId) {
    scope.set(openConversationIdProvider, std::optional<std::string>());
  }
}

}  // namespace qv::chat
