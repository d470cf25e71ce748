// The group operations started from the info panel: rename, add members, a new group from a
// direct conversation, a direct chat with a member and removing a member. Each asks what it
// needs (a dialog, the people picker), then runs its worker request with runActionWithToast;
// answers that come after the panel is gone send nothing.
#pragma once

#include <gtkmm/entry.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_text_prompt.h"

namespace qv::chat {

// "Đổi tên nhóm": a field filled with the title; Enter or "Lưu" answer its text, "Huỷ" none.
class RenameGroupDialog : public ui::TextPromptDialog {
 public:
  RenameGroupDialog(Gtk::Window* parent, const std::string& title, Done done);
};

// The trimmed answer is sent when it is not empty and differs from the title.
void renameGroupDialogSubmit(Gtk::Widget& panel, const std::string& conversationId, const std::string& title);
// The picker in the add-members mode with the members excluded; "Đã thêm {length} thành viên".
void addMembersFlow(Gtk::Widget& panel, const std::string& conversationId, std::set<std::string> memberIds);
// The picker in the create-group mode with the other participants chosen; the new group opens.
void newGroupFlow(Gtk::Widget& panel, std::set<std::string> otherIds);
// The direct conversation with the member opens.
void messageMemberFlow(Gtk::Widget& panel, const std::string& userId);
// At once, without asking; "Đã xoá {p} khỏi nhóm".
void removeMemberFlow(Gtk::Widget& panel, const std::string& conversationId, const std::string& userId,
                      const std::string& name);

}  // namespace qv::chat
