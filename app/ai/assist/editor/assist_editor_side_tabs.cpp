/*
 * Builds the editor's side tabs and supplies their AI functions from the account data found around
 * a widget. The "AI" tab toggles a panel that creates the command bar on opening and destroys it
 * on closing, while the "SEO" tab calls the host's check. accountFieldWriter opens a dialog whose
 * fields read and write the SeoMetaController, and accountEditorAiServices gives a command bar its
 * AI list, remembered choice and job runner. Both look up the scope at the time of the call, not
 * when the functions are made.
 */
#include "app/ai/assist/editor/assist_editor_side_tabs.h"

#include <gtkmm/box.h>

#include <glibmm/main.h>

#include "app/ai/assist/editor/assist_editor_command_bar.h"
#include "app/ai/assist/editor/assist_field_writer_dialog.h"
#include "app/ai/platform/shared/ai_shared_publishing.h"
#include "app/ai/platform/shared/ai_shared_holders.h"
#include "app/ai/platform/shared/ai_shared_loaders.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

namespace {

// The tool panel: empty, or the command bar while the "AI" tab has it open.
class EditorAiPanel : public Gtk::Box {
 public:
  explicit EditorAiPanel(EditorSideTabsOptions options)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), options_(std::move(options)) {
    set_name("editor-ai-panel");
  }
  // bar_ doubles as the open state. A second press closes the panel and destroys the bar, so
  // reopening starts with an empty field and no preview.
  void toggle() {
    if (bar_) return close();
    // The bar's own close button asks: it goes on a later turn, not inside its press.
    bar_ = Gtk::make_managed<EditorAiCommandBar>(*options_.controller, options_.theme, whileAlive(*this, [this] {
                                                   // The idle slot is tracked on the panel, so nothing
                                                   // runs if the panel is destroyed between the press
                                                   // and the next turn.
                                                   Glib::signal_idle().connect_once(
                                                       sigc::track_obj([this] { close(); }, *this));
                                                 }),
                                                 options_.writeWhole, options_.documentName, options_.services);
    pack_start(*bar_, false, false);
    show_all();
    bar_->commandField().grab_focus();
  }

 private:
  void close() {
    destroyChildren(*this);
    // The bar was destroyed with the other children; the pointer has to be cleared or the next
    // toggle would take the panel for open.
    bar_ = nullptr;
  }
  EditorSideTabsOptions options_;
  EditorAiCommandBar* bar_ = nullptr;
};

}  // namespace

// Adds a tab when what it needs is present. The AI tab requires a controller because the panel
// dereferences it on opening, and the SEO tab requires the meta controller. The panel is a managed
// widget, so the caller has to put it into a container.
EditorSideTabs buildEditorSideTabs(EditorSideTabsOptions options) {
  EditorSideTabs tabs;
  SeoMetaController* seo = options.seo;
  std::function<void()> openSeo = options.openSeoCheck;
  if (options.aiCommands && options.controller) {
    auto* panel = Gtk::make_managed<EditorAiPanel>(options);
    tabs.panel = panel;
    tabs.items.push_back({"AI", whileAlive(*panel, [panel] { panel->toggle(); }), ui::glyph::richAi,
                          ui::translateText("AI viết cả bài, sửa / viết tiếp / tóm tắt — bôi đen để chỉ sửa một đoạn"),
                          ui::aiColour::writer, nullptr});
  }
  if (seo) {
    // Without an openSeoCheck callback the tab is still listed and a press does nothing.
    tabs.items.push_back({"SEO", [openSeo] { if (openSeo) openSeo(); }, ui::glyph::richSeo,
                          ui::translateText("Kiểm tra chuẩn SEO — tiêu đề, mô tả, từ khoá, H1–H3, alt ảnh, liên kết"),
                          ui::aiColour::seoTab, nullptr});
  }
  return tabs;
}

namespace {

// The company's active providers from the AI bootstrap map.
std::vector<AiProviderOption> activeProviders(const Json& bootstrap) {
  std::vector<AiProviderOption> options;
  // A bootstrap that is not an object, or has no provider list, gives an empty result.
  const Json providers = bootstrap.is_object() ? bootstrap.value("providers", Json::array()) : Json::array();
  if (!providers.is_array()) return options;
  for (const Json& provider : providers) {
    // A provider without "is_active" counts as inactive and is left out; one without "is_default"
    // is kept as not the default.
    if (!provider.is_object() || !provider.value("is_active", false)) continue;
    options.push_back({jsonTextForm(provider.value("id", Json())), jsonTextForm(provider.value("name", Json())),
                       jsonTextForm(provider.value("model", Json())), provider.value("is_default", false)});
  }
  return options;
}

// The returned functions hold the plain seo pointer, so the controller must outlive the dialog
// that uses them. A null pointer gives no SEO fields.
std::vector<AiWritableField> seoFields(SeoMetaController* seo) {
  if (!seo) return {};
  // The separator is added once there is text before it: the keywords "a" and "b" become "a, b".
  const auto joined = [seo] {
    std::string text;
    for (const std::string& keyword : seo->keywords()) text += (text.empty() ? "" : ", ") + keyword;
    return text;
  };
  return {{"meta_title", ui::translateText("Tiêu đề SEO (Meta Title)"), [seo] { return seo->title(); },
           [seo](const Json& value) {
             seo->setTitle(jsonTextForm(value));
             // Text accepted from the dialog is flagged as edited, as is the description below.
             // Keywords have no such flag.
             seo->setTitleEdited(true);
           }},
          {"meta_description", ui::translateText("Mô tả SEO (Meta Description)"),
           [seo] { return seo->description(); },
           [seo](const Json& value) {
             seo->setDescription(jsonTextForm(value));
             seo->setDescriptionEdited(true);
           }},
          {"meta_keywords", ui::translateText("Từ khoá (Keywords)"), joined,
           [seo](const Json& value) { seo->setKeywords(keywordList(value)); }}};
}

}  // namespace

// The returned function is guarded by the anchor's lifetime alone. The text controller and seo are
// captured unguarded, so they have to live as long as the anchor can still trigger it.
std::function<void()> accountFieldWriter(Gtk::Widget& anchor, editor::RichEditorController& controller,
                                         SeoMetaController* seo, std::function<std::string()> pageTitle) {
  return whileAlive(anchor, [&anchor, &controller, seo, pageTitle = std::move(pageTitle)] {
    Scope* scope = scopeAround(anchor);
    // With no scope around the anchor, or no API client in it, the dialog does not open.
    if (!scope) return;
    std::shared_ptr<const server::ApiClient> api = scope->read(session::apiClientProvider);
    if (!api) return;
    AiFieldWriterOptions options;
    options.content = &controller;
    options.theme = ui::RichEditorTheme::of(anchor);
    options.fields = seoFields(seo);
    // Until the bootstrap has loaded its value is empty, and the dialog then opens with no
    // providers to choose from.
    options.aiOptions = activeProviders(scope->read(aiBootstrapProvider).value.value_or(Json::object()));
    options.pageTitle = pageTitle ? pageTitle() : std::string();
    options.run = [api](Json params, AiFieldWriterState::RunDone done) {
      // The completion captures api too, so the client stays alive until the answer arrives even
      // if the dialog and its options are gone.
      writePageContent(*api, std::move(params), [api, done = std::move(done)](Json answer, std::optional<std::string> error) {
        done(std::move(answer), std::move(error));
      });
    };
    showAiFieldWriter(anchor, std::move(options));
  });
}

// The services may be called after the widget is destroyed, so they reach it through a guard
// instead of relying on the reference.
EditorAiServices accountEditorAiServices(Gtk::Widget& widget) {
  const WidgetGuard guard(widget);
  // Shared by the four services: it gives null once the widget is gone, and then the list is
  // empty, no choice is remembered and a new choice is not stored.
  const auto scope = [guard, &widget]() -> Scope* { return guard.alive() ? scopeAround(widget) : nullptr; };
  EditorAiServices services;
  // Providers are read on each call, so a change in the account's AIs shows the next time the bar
  // asks.
  services.entries = [scope] {
    Scope* found = scope();
    if (!found) return std::vector<AiChoice>{};
    const AiMapLoad bootstrap = found->read(aiBootstrapProvider);
    return localAiProviderEntries(found->read(localAiContextProvider), bootstrap.value.value_or(Json::object()));
  };
  services.rememberedChoice = [scope]() -> std::optional<std::string> {
    Scope* found = scope();
    return found ? found->read(writerAiChoiceProvider) : std::nullopt;
  };
  services.rememberChoice = [scope](const std::string& id) {
    if (Scope* found = scope()) found->set(writerAiChoiceProvider, std::optional<std::string>(id));
  };
  // The job receives a plain pointer, null when the scope or the client is missing. The done
  // callback captures the shared pointer, which keeps the client alive while the job holds that
  // callback.
  services.run = [scope](const std::string& context, const std::string& id, const std::string& prompt,
                         CliChunkHandler onPartial, AiJobDone done) {
    Scope* found = scope();
    std::shared_ptr<const server::ApiClient> api = found ? found->read(session::apiClientProvider) : nullptr;
    runAiJobForProvider(api.get(), context, id, "edit", std::move(onPartial), prompt,
                        [api, done = std::move(done)](AiJobOutcome outcome) { done(std::move(outcome)); });
  };
  return services;
}

}  // namespace qv::ai
