// One care ticket without widgets: its load, the reply, status and assignment actions (one at a
// time) and the staff search of the assignment picker. What arrives after the owner is gone is
// dropped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::care {

// A notice for the person: its text (translated) and whether it tells of a failure.
using CareNotify = std::function<void(const std::string& text, bool error)>;

class CareTicketDetail {
 public:
  // onChange: after every change of what the detail shows. onActionDone: after a successful action
  // and the ticket's reload (the list and the counts load again). notify: the action notices.
  CareTicketDetail(Scope& scope, std::string ticketId, std::function<void()> onChange,
                   std::function<void()> onActionDone, CareNotify notify);
  ~CareTicketDetail();
  CareTicketDetail(const CareTicketDetail&) = delete;
  CareTicketDetail& operator=(const CareTicketDetail&) = delete;

  const std::string& ticketId() const { return ticketId_; }
  const std::optional<Json>& data() const { return data_; }
  const std::optional<std::string>& error() const { return error_; }
  bool busy() const { return busy_; }
  const std::string& responseType() const { return responseType_; }
  void setResponseType(const std::string& value);

  // Reads of the answer.
  Json ticket() const;
  std::vector<Json> thread() const;
  bool canEdit() const;
  // The assignee is not empty and its "id" is the answer's "me".
  bool isMine() const;
  // The offered statuses other than the ticket's own, in order.
  std::vector<Json> otherStatuses() const;
  std::vector<Json> responseTypes() const;

  // Loads the ticket; a failure keeps the answer already shown. then runs after either.
  void load(std::function<void()> then = {});
  // Runs action with {"ticket_id"} and params; successText, else the answer's "message", else
  // "Đã lưu". afterSuccess runs before the reload (the reply box clears there).
  void runAction(const std::string& action, const Json& params, const std::optional<std::string>& successText,
                 std::function<void()> afterSuccess = {});
  void claim();
  // The picker's result: a person, {"id": ""} to remove the assignment, none when closed.
  void assign(const std::optional<Json>& person);
  void setStatus(const Json& statusEntry);
  // False (and an error notice) for a text that is empty after trimming; clearReply runs once sent.
  bool reply(const std::string& text, std::function<void()> clearReply);

 private:
  void changed();

  Scope* scope_;
  std::string ticketId_;
  std::function<void()> onChange_;
  std::function<void()> onActionDone_;
  CareNotify notify_;
  std::optional<Json> data_;
  std::optional<std::string> error_;
  bool busy_ = false;
  std::string responseType_ = "answer";
  std::shared_ptr<CareTicketDetail*> life_;
};

// The assignment picker's staff search: only the latest search's answer fills the list.
class CareStaffSearch {
 public:
  CareStaffSearch(Scope& scope, std::function<void()> onChange);
  ~CareStaffSearch();
  CareStaffSearch(const CareStaffSearch&) = delete;
  CareStaffSearch& operator=(const CareStaffSearch&) = delete;

  // None until the first answer.
  const std::optional<std::vector<Json>>& people() const { return people_; }
  const std::optional<std::string>& error() const { return error_; }
  void search(const std::string& query);

 private:
  Scope* scope_;
  std::function<void()> onChange_;
  std::optional<std::vector<Json>> people_;
  std::optional<std::string> error_;
  int latest_ = 0;
  std::shared_ptr<CareStaffSearch*> life_;
};

}  // namespace qv::care
