/*
 * Picks a picture for a conversation, a message sender or a stored user and hands it to the shared
 * avatar widgets. The views call watch inside build, so a change in a watched row builds them
 * again. ConversationAvatar keeps one frame holding both a person picture and a mosaic, and
 * switches which is visible; the other two views return a new widget from each build. SenderAvatar
 * can fall back to the conversation's picture, by its file or by nesting a ConversationAvatar. The
 * mosaic's faces come from groupAvatarMembersProvider, keyed by conversation id.
 */
#include "app/chat/conversations/conversations_avatars.h"

#include <gtkmm/box.h>

#include <algorithm>
#include <tuple>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/ui_kit/ui_kit_avatar.h"

namespace qv::chat {

using store::ConversationType;

// Watches both the member list and the signed-in id, so a change in either computes the faces
// again.
const HolderFamily<AvatarMembers> groupAvatarMembersProvider{
    "groupAvatarMembersProvider", [](Ref& ref, const std::string& conversationId) {
      const MemberList members = ref.watch(conversationMembersProvider(conversationId));
      const std::string self = ref.watch(currentUserIdProvider);
      AvatarMembers shown;
      for (const auto& [user, role] : members) {
        if (user.id != self) shown.push_back({user.id, user.name, user.avatarPath});
      }
      // The partition has to come before the cut to 4, or a member with a file further down would
      // be lost. With six others of whom only the 5th and 6th have files, the result is 5, 6, 1,
      // 2: stable, so member order holds within each half.
      std::stable_partition(shown.begin(), shown.end(), [](const AvatarMember& member) { return member.avatarPath.has_value(); });
      if (shown.size() > 4) shown.resize(4);
      return shown;
    },
    WhenUnheard::stop};

// The widget is managed, so the container it is added to owns it; callers must not delete it. The
// id sets only the colour, never the text.
ui::UserAvatar* userAvatar(const std::string& id, std::optional<std::string> name, std::optional<std::string> file,
                           std::optional<std::string> address, double size) {
  auto* avatar = Gtk::make_managed<ui::UserAvatar>(std::move(name), std::move(file), std::move(address), size);
  avatar->setColourKey(id);
  avatar->set_size_request(static_cast<int>(size), static_cast<int>(size));
  return avatar;
}

namespace {

// An empty text counts as absent, like none.
bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// A group without a picture of its own stands as its members' mosaic.
bool showsMembers(const store::ConversationRow& conversation) {
  return conversation.type == ConversationType::group && !conversation.avatarPath;
}

}  // namespace

ConversationAvatar::ConversationAvatar(store::ConversationRow conversation, double size)
    : conversation_(std::move(conversation)), size_(size) {
  set_size_request(static_cast<int>(size), static_cast<int>(size));
}

// Compares only the fields listed in the tie. When they are equal the stored row is left as it
// was, so a field that build starts to draw must be added here too, or its change will not show.
void ConversationAvatar::setConversation(const store::ConversationRow& conversation) {
  const auto shown = [](const store::ConversationRow& row) {
    return std::tie(row.id, row.type, row.title, row.avatarPath, row.memberCount);
  };
  if (shown(conversation) == shown(conversation_)) return;
  // user_ is null until the first build, and mosaic_ still tells what that build showed. Both the
  // old and the new state must be without a mosaic; otherwise the visible widget has to be
  // switched, which only build does.
  conversation_ = conversation;
  // A person after a person needs no new watch: the picture changes in place.
  if (user_ && !mosaic_ && !showsMembers(conversation_)) {
    user_->setColourKey(conversation_.id);
    return user_->show(conversation_.title, conversation_.avatarPath, std::nullopt);
  }
  // Reached for any change to or from a mosaic, also from one group to another, because build must
  // watch the members of the new conversation id.
  rebuildNow();
}

// user_ and group_ are assigned while the frame is made, so they may be used only after the
// keyedRoot call. Everything that depends on the conversation is set below it, since the frame
// outlives a single conversation.
Gtk::Widget* ConversationAvatar::build() {
  mosaic_ = showsMembers(conversation_);
  // Both pictures stay, one shown: a recycled row goes from a person to a group and back.
  auto& frame = keyedRoot<Gtk::Box>("frame", [this] {
    auto* made = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    user_ = userAvatar(conversation_.id, std::nullopt, std::nullopt, std::nullopt, size_);
    // Keeps a show_all on a parent from revealing both pictures at once; visibility is decided at
    // the end of build alone.
    user_->set_no_show_all(true);
    made->pack_start(*user_, true, true);
    group_ = Gtk::make_managed<ui::GroupAvatar>(std::vector<ui::GroupMember>{}, 0, size_);
    group_->set_size_request(static_cast<int>(size_), static_cast<int>(size_));
    group_->set_no_show_all(true);
    made->pack_start(*group_, true, true);
    return made;
  });
  if (mosaic_) {
    std::vector<ui::GroupMember> members;
    for (const AvatarMember& member : watch(groupAvatarMembersProvider(conversation_.id))) {
      members.push_back({member.name, member.avatarPath, member.id});
    }
    // The full member count goes along because the list has at most 4 faces and leaves out the
    // signed-in user.
    group_->show(std::move(members), static_cast<int>(conversation_.memberCount));
  } else {
    user_->setColourKey(conversation_.id);
    user_->show(conversation_.title, conversation_.avatarPath, std::nullopt);
  }
  user_->set_visible(!mosaic_);
  group_->set_visible(mosaic_);
  return &frame;
}

SenderAvatar::SenderAvatar(std::string senderId, std::string conversationId)
    : senderId_(std::move(senderId)), conversationId_(std::move(conversationId)) {
  set_size_request(34, 34);
}

// Both rows are watched before the first return, so a row that arrives later builds the picture
// again whichever branch was taken. An "ext:" sender uses its own name or picture first, then the
// conversation's. For the others the order is the user's own file, the file of a conversation that
// is not a group, then initials.
Gtk::Widget* SenderAvatar::build() {
  constexpr double kSize = 34;
  const std::optional<store::ConversationRow> conversation = watch(conversationByIdProvider(conversationId_));
  const std::optional<store::UserRow> user = watch(userByIdProvider(senderId_));
  if (senderId_.starts_with("ext:")) {
    // An outside contact without data of its own is shown with its conversation's picture.
    if (user && (hasText(user->name) || hasText(user->avatarUrl))) {
      // The address is passed only when there is no downloaded file, so the file wins over it.
      return userAvatar(senderId_, user->name.value_or(""), user->avatarPath,
                        user->avatarPath ? std::nullopt : user->avatarUrl, kSize);
    }
    if (!conversation) return userAvatar(senderId_, std::string(), std::nullopt, std::nullopt, kSize);
    return Gtk::make_managed<ConversationAvatar>(*conversation, kSize);
  }
  const std::optional<std::string> userName = user ? user->name : std::nullopt;
  const bool userHasFile = user && user->avatarPath;
  // Outside a group the partner's picture is the conversation's.
  if (!userHasFile && conversation && conversation->type != ConversationType::group && conversation->avatarPath) {
    // Groups are excluded above because their picture stands for the group, not for this sender.
    // The user's name is still preferred to the title, so a stored name can appear with the
    // conversation's file.
    return userAvatar(senderId_, userName ? userName : conversation->title, conversation->avatarPath, std::nullopt, kSize);
  }
  std::optional<std::string> name = userName ? userName : (conversation ? conversation->title : std::nullopt);
  return userAvatar(senderId_, name.value_or(""), user ? user->avatarPath : std::nullopt, std::nullopt, kSize);
}

StoredUserAvatar::StoredUserAvatar(std::string userId, double size, std::string fallbackName)
    : userId_(std::move(userId)), size_(size), fallbackName_(std::move(fallbackName)) {
  set_size_request(static_cast<int>(size), static_cast<int>(size));
}

Gtk::Widget* StoredUserAvatar::build() {
  const std::optional<store::UserRow> user = watch(userByIdProvider(userId_));
  // The fallback name also serves a stored user whose name is none; a stored but empty name is
  // kept as it is.
  const std::optional<std::string> name = user && user->name ? user->name : std::optional<std::string>(fallbackName_);
  return userAvatar(userId_, name, user ? user->avatarPath : std::nullopt, std::nullopt, size_);
}

}  // namespace qv::chat
