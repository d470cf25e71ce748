/*
 * Builds the controllers for the call room and for join requests from the account session, and
 * connects the former to notifications and the window. Each factory starts its controller before
 * handing it out and registers its disposal with the same ref.
 */
#include "app/calls/room/calls_room_provider.h"

#include "app/core/core_window_manager.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/settings/settings_desktop_notifier.h"
#include "app/settings/settings_notification_prefs_store.h"

namespace qv::calls {

const Holder<std::shared_ptr<CallRoomController>> callRoomProvider{
    "callRoomProvider", [](Ref& ref) {
      session::AccountSession* session = ref.watch(session::sessionProvider);
      Scope* scope = &ref.scope();
      CallRoomServices services;
      services.worker = &session->worker();
      services.currentUserId = session->userId();
      // Holds the scope's address, so the scope must outlive this callback. The preferences are
      // read at each question, so a change counts from the next one on.
      services.callsMayRing = [scope] { return settings::currentNotificationPrefs(*scope).ringsForCalls(); };
      // The ring tone plays on its own, so the notice asks for no sound.
      services.notify = [](const std::string& title, const std::string& body, const Json& payload) {
        settings::desktopNotifier().show(title, body, payload, false);
      };
      // The order matters: a minimised or hidden window has to be back on screen before it can
      // take the focus.
      services.bringForward = [] { core::window::callInOrder({{"restore"}, {"show"}, {"focus"}}, [] {}); };
      auto controller =
          std::make_shared<CallRoomController>(ref.watch(session::apiClientProvider), std::move(services));
      controller->start();
      // The callback shares ownership, so the controller still exists when dispose runs.
      ref.onDispose([controller] { controller->dispose(); });
      return controller;
    }};

const Holder<std::shared_ptr<JoinRequestsController>> joinRequestsProvider{
    "joinRequestsProvider", [](Ref& ref) {
      session::AccountSession* session = ref.watch(session::sessionProvider);
      auto controller =
          std::make_shared<JoinRequestsController>(ref.watch(session::apiClientProvider), &session->worker());
      controller->start();
      ref.onDispose([controller] { controller->dispose(); });
      return controller;
    }};

}  // namespace qv::calls
