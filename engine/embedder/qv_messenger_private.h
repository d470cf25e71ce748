// What the engine's own parts use of the messenger beyond its public interface.
#pragma once

#include "quorvel/engine.h"

// Hands a call that is being handled to the channel's handler of now (one that has just replaced
// the handler running), or answers "not implemented" when there is none.
void qv_messenger_dispatch_now(QvMessenger* messenger, QvMethodCall* call);
