/*
 * Runs the agent actions a user starts from some widget: switching, deleting, creating from a
 * template and testing the routing. Server calls go through callFor, which finds the Scope around
 * the widget and passes the action on. Answers and dialog results can arrive after that widget is
 * gone, so the callbacks that show a notice on it test a WidgetGuard first. The template dialog
 * takes two calls, one to list the templates and one to create the agent, with the user's choice
 * held between them in a shared TemplateChoice.
 */
#include "app/ai/platform/agents/agents_actions.h"

#include <memory>
#include <string>

#include "app/ai/platform/agents/agents_requests.h"
#include "app/ai/platform/agents/agents_rules.h"
#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/channels/settings/channel_settings_ui_agent_test.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons_agents.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ai {

using core::translateText;

namespace {

// An error notice over context while it is still shown.
auto failureNotice(Gtk::Widget& context) {
  // The context is captured by reference, so the guard has to be asked before it is used. Success
  // stays silent.
  return [&context, guard = WidgetGuard(context)](std::optional<std::string> failure, const Json&) {
    if (failure && guard.alive()) ui::showFloatingNotice(context, *failure, true);
  };
}

void callFor(Gtk::Widget& context, const std::string& action, Json params,
             std::function<void(std::optional<std::string>, const Json&)> done, bool changes = true) {
  // With no Scope around the widget nothing is sent and `done` is not called. `changes` is true
  // unless the caller says otherwise; the template listing, which only reads, passes false.
  if (Scope* scope = scopeAround(context)) callAgentsAction(*scope, action, std::move(params), std::move(done), changes);
}

// Shared by the dialog's body and save closures. An empty templateKey means nothing is chosen yet
// and blocks saving; an empty knowledgeBaseId is a valid choice, the "Không gắn" option.
struct TemplateChoice {
  std::vector<Json> templates;
  std::vector<Json> knowledgeBases;
  std::string templateKey;
  std::string knowledgeBaseId;
};

}  // namespace

void toggleAgent(Gtk::Widget& context, const Json& agent, bool on) {
  callFor(context, "agent_toggle", Json{{"agent_id", agent.value("id", Json())}, {"on", on}}, failureNotice(context));
}

Gtk::Window* deleteAgent(Gtk::Widget& context, const Json& agent) {
  // Copied out because the answer to the dialog comes after this function has returned, when the
  // caller's agent may be gone.
  const Json id = agent.value("id", Json());
  return ui::showConfirmDialog(
      context, translateText("Xoá agent?"),
      translateText("\"{p}\" sẽ không còn được chọn để trả lời khách.", {{"p", memberText(agent, "name")}}),
      [&context, guard = WidgetGuard(context), id](bool confirmed) {
        // Refusal and a vanished widget both end here, before the context is touched.
        if (!confirmed || !guard.alive()) return;
        callFor(context, "agent_delete", Json{{"agent_id", id}}, failureNotice(context));
      },
      translateText("Xoá"), true);
}

void showAgentTemplateDialog(Gtk::Widget& context, const Json& bootstrap) {
  const WidgetGuard guard(context);
  callFor(
      context, "agent_templates", Json::object(),
      [&context, guard, bootstrap](std::optional<std::string> failure, const Json& answer) {
        if (!guard.alive()) return;
        if (failure) {
          ui::showFloatingNotice(context, *failure, true);
          return;
        }
        auto choice = std::make_shared<TemplateChoice>();
        choice->templates = memberMaps(answer, "templates");
        choice->knowledgeBases = memberMaps(bootstrap, "knowledge_bases");
        choice->knowledgeBaseId = defaultKnowledgeBaseId(choice->knowledgeBases);
        ui::FormDialogOptions options;
        options.subtitle =
            translateText("Mẫu đã viết sẵn persona, mục tiêu, từ khoá ý định — tạo xong sửa lại theo công ty.");
        options.confirmLabel = translateText("Tạo agent");
        options.width = 640;
        auto body = [choice](std::function<void()> rebuild) -> Gtk::Widget* {
          auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
          for (const Json& item : choice->templates) {
            const std::string key = memberText(item, "key");
            box->pack_start(*ui::buildFormCheckTile(memberText(item, "name"), agentTemplateSubtitle(item),
                                                     key == choice->templateKey,
                                                     [choice, key, rebuild](bool) {
                                                       // The tile's new state is ignored, so clicking the
                                                       // chosen tile again keeps it chosen. The rebuild
                                                       // then redraws all tiles from templateKey, which
                                                       // leaves one checked at most.
                                                       choice->templateKey = key;
                                                       rebuild();
                                                     },
                                                     ui::glyph::aiAgent),
                            false, false);
          }
          // With no knowledge base the dropdown is left out, as "Không gắn" would be its only
          // entry.
          if (!choice->knowledgeBases.empty()) {
            std::vector<ui::FormOption> bases{{"", translateText("Không gắn")}};
            for (const Json& base : choice->knowledgeBases) {
              bases.emplace_back(memberText(base, "id"), memberText(base, "name"));
            }
            box->pack_start(*ui::buildFormGap(), false, false);
            box->pack_start(*ui::buildFormDropdown(translateText("Kho tri thức"), choice->knowledgeBaseId, bases,
                                                   [choice](const std::string& id) { choice->knowledgeBaseId = id; }),
                            false, false);
          }
          return box;
        };
        auto save = [&context, choice](std::function<void(std::optional<std::string>)> done) {
          if (choice->templateKey.empty()) {
            // Passing a text to `done` reports a failure and an empty optional reports success, so
            // nothing is sent until a template is picked.
            done(translateText("Chọn một mẫu"));
            return;
          }
          callFor(context, "agent_from_template", agentFromTemplateParams(choice->templateKey, choice->knowledgeBaseId),
                  [done](std::optional<std::string> failure, const Json&) { done(failure); });
        };
        ui::showFormDialog(context, body, ui::glyph::agentTemplate, save, translateText("Tạo agent từ mẫu"),
                           std::move(options), [&context, guard](bool saved) {
                             if (saved && guard.alive()) ui::showFloatingNotice(context, translateText("Đã tạo agent từ mẫu"));
                           });
      },
      false);
}

void openAgentRoutingTest(Gtk::Widget& context, const Json& bootstrap) {
  std::vector<Json> channels = memberMaps(bootstrap, "channels");
  // A routing test needs at least one channel, so an empty list gives a notice and opens no
  // dialog.
  if (channels.empty()) {
    ui::showFloatingNotice(context, translateText("Chưa có kênh nào để kiểm thử"), true);
    return;
  }
  channels::showAgentRoutingTest(context, std::move(channels));
}

}  // namespace qv::ai
