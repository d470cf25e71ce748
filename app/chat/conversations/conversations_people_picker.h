// The one people picker: a new chat (one person, or several for a group), a new group, or new
// members of a group. It shows the cached list at once, replaces it with the server's answer,
// filters by typed text (in the add-members mode it also asks the server after 350 ms of quiet),
// and returns the chosen ids in choice order with the group name. It sends no conversation
// request itself.
#pragma once

#include <gtkmm/entry.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/chat/conversations/conversations_member_candidates.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

using PickDone = std::function<void(std::optional<MemberPickResult>)>;

class AddMembersBody : public View {
 public:
  AddMembersBody(PickerMode mode, std::set<std::string> excluded, std::set<std::string> preselected,
                 std::function<void(std::optional<MemberPickResult>)> finish);
  ~AddMembersBody() override;

  bool canConfirm() const;
  bool showsGroupName() const;
  // The people listed now, in their order.
  std::vector<MemberCandidate> listed() const;
  std::vector<std::string> selectedIds() const;
  // Adds a person who is not excluded, or takes them out.
  void toggle(const MemberCandidate& person);
  void confirm();
  // The fields, made in the first build.
  Gtk::Entry* searchField() const { return search_; }
  Gtk::Entry* groupNameField() const { return groupName_; }

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;

 private:
  void startFirstLoad();
  void finishWith(std::optional<MemberPickResult> result);
  void applyPreselection();
  void onSearchEdited();
  Gtk::Widget* header();
  Gtk::Widget* chosenChips();
  Gtk::Widget* groupChips();
  Gtk::Widget* list();
  Gtk::Widget* row(const MemberCandidate& person);
  Gtk::Widget* footer();

  PickerMode mode_;
  std::set<std::string> excluded_;
  std::set<std::string> preselected_;
  std::function<void(std::optional<MemberPickResult>)> finish_;
  Gtk::Entry* search_ = nullptr;
  Gtk::Entry* groupName_ = nullptr;
  std::string searchText_;  // trimmed
  std::vector<std::string> order_;  // chosen ids, in choice order
  std::map<std::string, MemberCandidate> selected_;
  std::vector<MemberCandidate> candidates_;
  std::optional<std::vector<MemberCandidate>> searchResults_;
  std::optional<std::string> groupFilter_;
  bool loading_ = true;
  std::optional<std::string> loadError_;
  bool closed_ = false;
  bool started_ = false;
  Timer searchTimer_;
};

class AddMembersDialog : public ui::AnswerDialog<std::optional<MemberPickResult>> {
 public:
  AddMembersDialog(Gtk::Window* parent, Scope& scope, PickerMode mode, std::set<std::string> excluded,
                   std::set<std::string> preselected, PickDone done);
  ~AddMembersDialog() override;
  AddMembersBody& body() { return *body_; }

 private:
  AddMembersBody* body_;
};

// Opens the picker over the window of context, with the scope around it; done gets none when it
// is closed without confirming.
AddMembersDialog* showAddMembersDialog(Gtk::Widget& context, PickerMode mode, PickDone done,
                                       std::set<std::string> excluded = {}, std::set<std::string> preselected = {});

}  // namespace qv::chat
