// The avatar of a user by id, as the account menu and its button show it. For now it draws the
// given name's initials; the local users table lookup (name and downloaded picture) comes with
// the conversations.
#pragma once

#include <string>

#include "app/ui_kit/ui_kit_avatar.h"

namespace qv::shell {

// Drawn at once (not on a later rebuild), so a clickable row around it stays on top of it.
class StoredUserAvatar : public ui::UserAvatar {
 public:
  StoredUserAvatar(std::string userId, double size, const std::string& name);
  const std::string& userId() const { return userId_; }

 private:
  std::string userId_;
};

}  // namespace qv::shell
