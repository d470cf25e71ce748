// The pictures of conversations, message senders and stored users, from the local rows only: a
// downloaded avatar file when there is one, a group's member mosaic until its own file arrives,
// initials otherwise. Each view watches its rows, so a downloaded file or a new name shows by itself.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ui {
class GroupAvatar;
class UserAvatar;
}  // namespace qv::ui

namespace qv::chat {

// A group's members for its mosaic: at most 4, never the signed-in user, those with a downloaded
// avatar first; each face's initials take their colour from the member's id.
struct AvatarMember {
  std::string id;
  std::optional<std::string> name;
  std::optional<std::string> avatarPath;
  bool operator==(const AvatarMember&) const = default;
};
using AvatarMembers = std::vector<AvatarMember>;
extern const HolderFamily<AvatarMembers> groupAvatarMembersProvider;

// A picture of size px whose initials take their colour from id (a person's or a conversation's),
// so two people with the same initials differ.
ui::UserAvatar* userAvatar(const std::string& id, std::optional<std::string> name, std::optional<std::string> file,
                           std::optional<std::string> address, double size);

class ConversationAvatar : public View {
 public:
  ConversationAvatar(store::ConversationRow conversation, double size);
  // Shows another conversation in place (a recycled row); built again only when what the
  // picture shows differs.
  void setConversation(const store::ConversationRow& conversation);
  // True while the member mosaic stands for the group.
  bool showsMosaic() const { return mosaic_; }

 protected:
  Gtk::Widget* build() override;

 private:
  store::ConversationRow conversation_;
  double size_;
  bool mosaic_ = false;
  ui::UserAvatar* user_ = nullptr;
  ui::GroupAvatar* group_ = nullptr;
};

// The picture beside another sender's messages, 34 px.
class SenderAvatar : public View {
 public:
  SenderAvatar(std::string senderId, std::string conversationId);

 protected:
  Gtk::Widget* build() override;

 private:
  std::string senderId_;
  std::string conversationId_;
};

// A stored user's picture; the fallback name's initials while the user is not stored.
class StoredUserAvatar : public View {
 public:
  StoredUserAvatar(std::string userId, double size, std::string fallbackName);
  const std::string& userId() const { return userId_; }

 protected:
  Gtk::Widget* build() override;

 private:
  std::string userId_;
  double size_;
  std::string fallbackName_;
};

}  // namespace qv::chat
