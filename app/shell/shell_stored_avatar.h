// The avatar of a user by id, as the account menu and its button show it: the stored user's
// name and downloaded picture (app/chat/conversations), the account's name until it is stored.
#pragma once

#include "app/chat/conversations/conversations_avatars.h"

namespace qv::shell {

using chat::StoredUserAvatar;

}  // namespace qv::shell
