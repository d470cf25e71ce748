/*
 * Carries out a card's action by changing shared state in the surrounding scope, calling the
 * review opener, or asking the server for a link. The link path is asynchronous: the server's
 * answer leads to the browser, and either step may fail after the card is gone. Its callbacks
 * therefore share a weak watch on the card instead of holding the widget itself.
 */
#include "app/chat/cards/cards_actions.h"

#include <glib.h>

#include <memory>

#include "app/chat/conversations/conversations_holders.h"
#include "app/core/core_desktop_open.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::cards {

// Starts as null, so runCardAction must check the pointer as well as the function inside it.
const StateHolder<std::shared_ptr<const ArticleReviewOpener>> articleReviewOpenerProvider{"articleReviewOpenerProvider",
                                                                                         nullptr};

bool isWebAddress(const std::string& url) { return core::isWebAddress(url); }

namespace {

// A weak handle on the card that started an action: the answer may come after it is gone.
class WidgetWatch {
 public:
  explicit WidgetWatch(Gtk::Widget& widget) : widget_(widget.gobj()) {
    // GObject sets widget_ to null when the widget goes away, which makes get() return null from
    // then on.
    g_object_add_weak_pointer(G_OBJECT(widget_), reinterpret_cast<gpointer*>(&widget_));
  }
  ~WidgetWatch() {
    // A registration left behind would let GObject write to this object's memory after it is
    // freed.
    if (widget_) g_object_remove_weak_pointer(G_OBJECT(widget_), reinterpret_cast<gpointer*>(&widget_));
  }
  // The address of widget_ itself is registered, so a copy would hold a pointer that GObject never
  // clears.
  WidgetWatch(const WidgetWatch&) = delete;
  WidgetWatch& operator=(const WidgetWatch&) = delete;
  Gtk::Widget* get() const { return widget_ ? Glib::wrap(widget_) : nullptr; }

 private:
  GtkWidget* widget_;
};

void reportFailure(const std::shared_ptr<WidgetWatch>& card, const std::string& displayText) {
  Gtk::Widget* widget = card->get();
  // A card that is gone or not mapped gets no message; the failure is then dropped.
  if (widget && widget->get_mapped()) ui::showSnack(*widget, server::errorText(displayText));
}

void openLinkPath(Gtk::Widget& context, Scope& scope, const std::string& path) {
  auto card = std::make_shared<WidgetWatch>(context);
  std::shared_ptr<const server::ApiClient> client;
  // Reading the client can throw; the reason is shown like any other failure and no request is
  // sent.
  try {
    client = scope.read(session::apiClientProvider);
  } catch (const std::exception& e) {
    reportFailure(card, e.what());
    return;
  }
  Json params = Json::object();
  params["path"] = path;
  client->call(kTaskModulePath, kWebLinkAction, std::move(params), [card](server::Outcome outcome) {
    if (!outcome.ok()) {
      reportFailure(card, server::failureDisplayText(*outcome.failure));
      return;
    }
    const Json& value = outcome.value;
    std::string url;
    // A missing or non-text url leaves the string empty, and the action then ends without a
    // message.
    if (value.is_object() && value.contains("url") && value["url"].is_string()) url = value["url"].get<std::string>();
    if (url.empty()) return;
    if (!isWebAddress(url)) {
      reportFailure(card, ui::translateText("Không mở được liên kết: {url}", {{"url", url}}));
      return;
    }
    core::openExternally(url, [card](const std::string& error) {
      if (!error.empty()) reportFailure(card, error);
    });
  });
}

}  // namespace

void openLinkQuietly(const std::string& url) {
  if (isWebAddress(url)) core::openExternally(url, [](const std::string&) {});
}

void runCardAction(Gtk::Widget& context, const CardAction& action) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return;
  // The first target present wins, in the order review, task, project, link; an action with none
  // does nothing.
  if (action.review) {
    const auto opener = scope->read(articleReviewOpenerProvider);
    if (opener && *opener) (*opener)(*action.review, [] {});
  } else if (action.taskId) {
    // The task is selected before the section changes, so the tasks section appears with its
    // selection already set.
    scope->set(selectedTaskIdProvider, *action.taskId);
    scope->set(chat::currentSectionProvider, core::NavSection::tasks);
  } else if (action.projectId) {
    tasks::openProjectTasks(*scope, *action.projectId);
    scope->set(chat::currentSectionProvider, core::NavSection::tasks);
  } else if (action.linkPath) {
    openLinkPath(context, *scope, *action.linkPath);
  }
}

}  // namespace qv::cards
