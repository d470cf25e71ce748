// What a tap on a message card does: open a task, a project's task list or an article review,
// or ask the server for the web address of an admin path and open it in the browser. Web
// addresses open only when they are http or https.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/chat/cards/cards_model.h"
#include "app/tasks/tasks_state.h"
#include "engine/toolkit/toolkit_holder.h"

namespace qv::cards {

inline constexpr const char* kTaskModulePath = "api/v1/app/api-task";
inline constexpr const char* kWebLinkAction = "web_link";

// The task open in the tasks section, and the task list's filter, which the cards set.
using tasks::selectedTaskIdProvider;
using tasks::taskFilterProvider;

// Opens the article review of (article, campaign, project) and calls closed when it closes.
using ArticleReviewOpener = std::function<void(const CardReview& review, std::function<void()> closed)>;
// Supplied by the content campaigns' screens; without one a review target does nothing.
extern const StateHolder<std::shared_ptr<const ArticleReviewOpener>> articleReviewOpenerProvider;

// True for the addresses a card may open in the browser: http and https (scheme case ignored).
bool isWebAddress(const std::string& url);

// Opens url in the browser when it is http or https; a failure is ignored.
void openLinkQuietly(const std::string& url);

// Runs the card's action in the scope around context. A failing link shows its reason in a
// 4 s message bar while context is still on screen.
void runCardAction(Gtk::Widget& context, const CardAction& action);

}  // namespace qv::cards
