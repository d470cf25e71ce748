// The rules of editing quick-reply templates, without widgets: the shortcut as it is saved and
// when it clashes with another template's, who may edit a template, and the ten starter
// templates an empty company can create in one step.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/chat/messages/messages_quick_replies.h"

namespace qv::chat {

// What is typed in the shortcut field as it is saved: trimmed, every "/" removed, lower case.
std::string quickReplyShortcutText(const std::string& typed);

// The lower-cased shortcuts of every template but the one with exceptId, without the empty one.
std::set<std::string> takenQuickReplyShortcuts(const std::vector<QuickReply>& templates,
                                               const std::optional<std::string>& exceptId);
// An empty shortcut never clashes.
bool quickReplyShortcutTaken(const std::string& shortcutText, const std::set<std::string>& taken);

// A new template (none) is always editable; an existing one when it has no owner or the owner is
// the signed-in user.
bool canEditQuickReply(const QuickReply* reply, const std::string& userId);

// A starter template; its texts go to the server as they stand, whatever the interface language.
struct QuickReplyStarter {
  const char* category;
  const char* shortcut;
  const char* title;
  const char* content;
};
const std::vector<QuickReplyStarter>& quickReplyStarters();

// Creates the starters in order, each after the previous answer, without reloading; a failure
// skips that one. Then reloads the cache once (its failure ignored) and hands done the number
// created.
void addStarterQuickReplies(std::shared_ptr<const QuickReplyStore> store, std::function<void(int created)> done);

}  // namespace qv::chat
