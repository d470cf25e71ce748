/*
 * Holds one ticket's last answer, reads it through small getters and sends the ticket's actions.
 * An action goes from runAction to the call's answer, a notice and then load; the end of that load
 * clears busy_ and calls onActionDone_. The callbacks hold life_ weakly, and it carries the
 * object's own address, so an answer that comes after destruction finds nothing to lock.
 * CareStaffSearch uses the same guard and adds a counter that drops answers to earlier searches.
 */
#include "app/channels/care/care_ticket_detail.h"

#include <utility>

#include "app/core/core_desktop_json.h"
#include "app/channels/care/care_api.h"
#include "app/channels/care/care_values.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_errors.h"

namespace qv::care {

using core::translateText;

// life_ stores the address of this object, so the object must stay where it was built; the deleted
// copy operations keep that true.
CareTicketDetail::CareTicketDetail(Scope& scope, std::string ticketId, std::function<void()> onChange,
                                   std::function<void()> onActionDone, CareNotify notify)
    : scope_(&scope),
      ticketId_(std::move(ticketId)),
      onChange_(std::move(onChange)),
      onActionDone_(std::move(onActionDone)),
      notify_(std::move(notify)),
      life_(std::make_shared<CareTicketDetail*>(this)) {}

CareTicketDetail::~CareTicketDetail() = default;

void CareTicketDetail::changed() {
  if (onChange_) onChange_();
}

void CareTicketDetail::setResponseType(const std::string& value) {
  responseType_ = value;
  changed();
}

Json CareTicketDetail::ticket() const { return data_ ? objectAt(*data_, "ticket") : Json::object(); }

std::vector<Json> CareTicketDetail::thread() const { return data_ ? core::jsonMapsAt(*data_, "thread") : std::vector<Json>{}; }

// Only a JSON true counts: a missing key reads as null and gives false, as does the number 1 or
// the text "true".
bool CareTicketDetail::canEdit() const { return data_ && data_->value("can_edit", Json()) == Json(true); }

bool CareTicketDetail::isMine() const {
  const Json assignee = objectAt(ticket(), "assignee");
  // Needed before the comparison: with no assignee and no "me" in the answer, both sides would be
  // the text of null and would match.
  if (assignee.empty()) return false;
  return textOf(assignee.value("id", Json())) == textOf(data_ ? data_->value("me", Json()) : Json());
}

std::vector<Json> CareTicketDetail::otherStatuses() const {
  std::vector<Json> out;
  if (!data_) return out;
  const std::string current = textOf(ticket().value("status", Json()));
  // With open, resolved and closed offered and the ticket at resolved, the result is open, closed.
  for (Json& status : core::jsonMapsAt(*data_, "statuses")) {
    if (textOf(status.value("value", Json())) != current) out.push_back(std::move(status));
  }
  return out;
}

std::vector<Json> CareTicketDetail::responseTypes() const {
  return data_ ? core::jsonMapsAt(*data_, "response_types") : std::vector<Json>{};
}

void CareTicketDetail::load(std::function<void()> then) {
  std::weak_ptr<CareTicketDetail*> life = life_;
  callCareApi(*scope_, "ticket", {{"ticket_id", ticketId_}}, [life, then = std::move(then)](server::Outcome outcome) {
    auto held = life.lock();
    if (!held) return;
    CareTicketDetail& detail = **held;
    if (outcome.ok()) {
      // An answer that is not an object is stored as an empty one, because the getters call
      // value() on data_, which throws on anything but an object.
      detail.data_ = outcome.value.is_object() ? outcome.value : Json::object();
      detail.error_.reset();
    } else {
      detail.error_ = server::errorText(*outcome.failure);
    }
    // During an action's reload this runs while busy_ is still true; the continuation passed by
    // runAction then clears it and reports once more.
    detail.changed();
    if (then) then();
  });
}

void CareTicketDetail::runAction(const std::string& action, const Json& params,
                                 const std::optional<std::string>& successText, std::function<void()> afterSuccess) {
  // An action asked for while another is pending is dropped without a notice, and its afterSuccess
  // never runs.
  if (busy_) return;
  busy_ = true;
  changed();
  Json body{{"ticket_id", ticketId_}};
  if (params.is_object()) {
    // Params are copied over the body, so a "ticket_id" among them would replace the ticket's own.
    for (auto it = params.begin(); it != params.end(); ++it) body[it.key()] = it.value();
  }
  std::weak_ptr<CareTicketDetail*> life = life_;
  callCareApi(*scope_, action, std::move(body),
              [life, successText, afterSuccess = std::move(afterSuccess)](server::Outcome outcome) {
                auto held = life.lock();
                if (!held) return;
                CareTicketDetail& detail = **held;
                // A failed action ends here: no reload, no afterSuccess and no onActionDone_, so a
                // reply's text is not cleared and can be sent again.
                if (!outcome.ok()) {
                  if (detail.notify_) detail.notify_(server::errorText(*outcome.failure), true);
                  detail.busy_ = false;
                  detail.changed();
                  return;
                }
                std::string text;
                if (successText) {
                  text = *successText;
                } else {
                  text = outcome.value.is_object() ? textOf(outcome.value.value("message", Json())) : std::string();
                  if (text.empty()) text = translateText("Đã lưu");
                }
                if (detail.notify_) detail.notify_(text, false);
                if (afterSuccess) afterSuccess();
                // The list refreshes only once the ticket is loaded again; busy ends with that load.
                detail.load([life] {
                  auto kept = life.lock();
                  if (!kept) return;
                  CareTicketDetail& shown = **kept;
                  // load runs this after a failed reload too, so busy_ cannot stay set because of
                  // one, and onActionDone_ still runs since the action itself succeeded.
                  shown.busy_ = false;
                  shown.changed();
                  if (shown.onActionDone_) shown.onActionDone_();
                });
              });
}

void CareTicketDetail::claim() {
  runAction("ticket_assign", {{"me", "1"}}, translateText("Bạn đã nhận xử lý ticket này"));
}

void CareTicketDetail::assign(const std::optional<Json>& person) {
  if (!person) return;
  // The empty id only picks another notice; the call is still made, with an empty "user_id".
  const std::string id = textOf(person->value("id", Json()));
  const std::string text = id.empty() ? translateText("Đã bỏ phân công")
                                      : translateText("Đã giao cho {name}", {{"name", textOf(person->value("name", Json()))}});
  runAction("ticket_assign", {{"user_id", id}}, text);
}

void CareTicketDetail::setStatus(const Json& statusEntry) {
  // No success text is given, so the notice comes from the answer's "message".
  runAction("ticket_status", {{"status", textOf(statusEntry.value("value", Json()))}}, std::nullopt);
}

// True means the text passed the check, not that it was sent; clearReply is what marks a
// successful send. The trimmed text is sent, not the typed one.
bool CareTicketDetail::reply(const std::string& text, std::function<void()> clearReply) {
  const std::string content = trimmedText(text);
  if (content.empty()) {
    if (notify_) notify_(translateText("Chưa nhập nội dung trả lời"), true);
    return false;
  }
  runAction("ticket_reply", {{"content", content}, {"response_type", responseType_}}, translateText("Đã gửi trả lời"),
            std::move(clearReply));
  return true;
}

CareStaffSearch::CareStaffSearch(Scope& scope, std::function<void()> onChange)
    : scope_(&scope), onChange_(std::move(onChange)), life_(std::make_shared<CareStaffSearch*>(this)) {}

CareStaffSearch::~CareStaffSearch() = default;

void CareStaffSearch::search(const std::string& query) {
  // Numbers this search. If search 1 is answered after search 2 has started, its mine is 1 while
  // latest_ is 2, and the answer is dropped whether it succeeded or failed.
  const int mine = ++latest_;
  Json params = Json::object();
  const std::string trimmed = trimmedText(query);
  if (!trimmed.empty()) params["q"] = trimmed;
  std::weak_ptr<CareStaffSearch*> life = life_;
  callCareApi(*scope_, "staff", std::move(params), [life, mine](server::Outcome outcome) {
    auto held = life.lock();
    if (!held) return;
    CareStaffSearch& search = **held;
    if (search.latest_ != mine) return;
    if (outcome.ok()) {
      search.people_ = core::jsonMapsAt(outcome.value, "users");
      search.error_.reset();
    } else {
      // people_ is left alone, so the previous result remains beside the error.
      search.error_ = server::errorText(*outcome.failure);
    }
    if (search.onChange_) search.onChange_();
  });
}

}  // namespace qv::care
