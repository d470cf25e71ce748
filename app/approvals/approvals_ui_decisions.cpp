/*
 * Takes a button press on a card through its dialog to one request and back to the card. The
 * detail dialog merely returns a choice, which enters the same confirmation or reason dialog as
 * the card's own buttons, and both end in runApprovalAction. Answers come later, when the card may
 * be gone, so each callback carries the card's life token and tests it before using the card
 * reference.
 */
#include "app/approvals/approvals_ui_decisions.h"

#include <memory>

#include "app/approvals/approvals_state.h"
#include "app/approvals/approvals_ui_card.h"
#include "app/approvals/approvals_ui_detail.h"
#include "app/approvals/approvals_ui_dialogs.h"
#include "app/approvals/approvals_ui_pieces.h"
#include "app/approvals/approvals_values.h"
#include "app/core/core_text_trim.h"
#include "app/server/server_api_errors.h"

namespace qv::approvals {

namespace {
// value() throws on a Json that is not an object, so such an item yields a null amount instead.
std::string amountOf(const Json& item) { return approvalAmountText(item.is_object() ? item.value("amount", Json()) : Json()); }

// A disposed scope counts as none; callers then stop without a dialog or a request.
Scope* scopeOf(ApprovalItemCard& card) {
  Scope* scope = card.findScope();
  return scope && !scope->disposed() ? scope : nullptr;
}
}  // namespace

void approveApprovalItem(ApprovalItemCard& card) {
  showApproveConfirm(card, card.item(), amountOf(card.item()), [&card, life = card.life()](std::optional<bool> answer) {
    // Both a refusal (false) and a dialog closed without an answer (nullopt) differ from true and
    // end here.
    if (life.expired() || answer != true) return;
    runApprovalAction(card, "approve");
  });
}

void rejectOrCancelApprovalItem(ApprovalItemCard& card, const std::string& action) {
  Scope* scope = scopeOf(card);
  if (!scope) return;
  showReasonDialog(card, *scope, card.item(), action == "cancel", amountOf(card.item()),
                   [&card, action, life = card.life()](std::optional<ApprovalReasonResult> result) {
                     // The trimmed text is only for the test, so a reason of blanks sends nothing;
                     // a real reason goes out as typed.
                     if (life.expired() || !result || core::trimmedText(result->reason).empty()) return;
                     Json extra{{"reason", result->reason}};
                     // The key is sent only with at least one violation, never as an empty list.
                     if (result->kpiViolations.is_array() && !result->kpiViolations.empty()) {
                       extra["kpi_violations"] = result->kpiViolations;
                     }
                     runApprovalAction(card, action, std::move(extra));
                   });
}

void openApprovalDetail(ApprovalItemCard& card) {
  Scope* scope = scopeOf(card);
  if (!scope) return;
  showApprovalDetail(card, *scope, card.item(), [&card, life = card.life()](std::optional<std::string> choice) {
    if (life.expired() || !choice) return;
    if (*choice == "approve") {
      approveApprovalItem(card);
    } else {
      // The remaining choices, "reject" and "cancel", are passed on unchanged as the action name.
      rejectOrCancelApprovalItem(card, *choice);
    }
  });
}

void runApprovalAction(ApprovalItemCard& card, const std::string& action, Json extra) {
  Scope* scope = scopeOf(card);
  if (!scope) return;
  // Set before the request, so that clearing it in the callback comes last even if the answer
  // arrives at once.
  card.setBusy(action);
  Json params = approvalItemKey(card.item());
  // An extra value replaces an item key of the same name.
  for (auto& [key, value] : extra.items()) params[key] = value;
  callApprovalApi(*scope, action, std::move(params),
                  [&card, life = card.life(), item = card.item()](server::Outcome outcome) {
                    if (life.expired()) return;
                    // The scope is looked up again, as it may have been disposed since the
                    // request. Without one the notice still shows, but no counter is raised.
                    Scope* scope = scopeOf(card);
                    if (outcome.ok()) {
                      const std::string message = approvalField(outcome.value, "message");
                      showApprovalNotice(card, message.empty() ? "Đã cập nhật" : message);
                      if (scope) bumpAfterDecision(*scope, item);
                    } else {
                      showApprovalNotice(card, server::errorText(*outcome.failure), true);
                    }
                    // The notice and the counter bumps run other code, so the token is tested
                    // again before the card is touched. Success and failure both free the buttons.
                    if (!life.expired()) card.setBusy(std::nullopt);
                  });
}

}  // namespace qv::approvals
