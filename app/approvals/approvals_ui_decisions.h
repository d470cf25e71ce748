// Carrying out a decision on one card: the confirmation or the reason dialog, the request, the
// notice and the refresh. Nothing is reported to a card that went away meanwhile.
#pragma once

#include <string>

#include "platform/json/platform_json.h"

namespace qv::approvals {

class ApprovalItemCard;

void approveApprovalItem(ApprovalItemCard& card);
// action "reject" or "cancel".
void rejectOrCancelApprovalItem(ApprovalItemCard& card, const std::string& action);
void openApprovalDetail(ApprovalItemCard& card);
// Sends one decision with the item's key and extra; the notice says what the server answered.
void runApprovalAction(ApprovalItemCard& card, const std::string& action, Json extra = Json::object());

}  // namespace qv::approvals
