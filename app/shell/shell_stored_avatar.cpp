/*
 * Hands the name and size to the base avatar, leaves its two optional arguments empty, and keeps
 * the id.
 */
#include "app/shell/shell_stored_avatar.h"

namespace qv::shell {

StoredUserAvatar::StoredUserAvatar(std::string userId, double size, const std::string& name)
    : ui::UserAvatar(name, std::nullopt, std::nullopt, size), userId_(std::move(userId)) {}

}  // namespace qv::shell
