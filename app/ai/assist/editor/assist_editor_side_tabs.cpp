#include "app/ai/assist/editor/assist_editor_side_tabs.h"

#include <gtkmm/box.h>

#include "app/ai/assist/editor/assist_editor_command_bar.h"
#include "app/ai/platform/shared/ai_shared_holders.h"
#include "app/ai/platform/shared/ai_shared_loaders.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ai {

namespace {

// The tool panel: empty, or the command bar while the "AI" tab has it open.
class EditorAiPanel : public Gtk::Box {
 public:
  explicit EditorAiPanel(EditorSideTabsOptions options)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), options_(std::move(options)) {
    set_name("editor-ai-panel");
  }
  void toggle() {
    if (bar_) return close();
    bar_ = Gtk::make_managed<EditorAiCommandBar>(*options_.controller, options_.theme, whileAlive(*this, [this] {
                                                   close();
                                                 }),
                                                 options_.writeWhole, options_.documentName, options_.services);
    pack_start(*bar_, false, false);
    show_all();
    bar_->commandField().grab_focus();
  }

 private:
  void close() {
    destroyChildren(*this);
    bar_ = nullptr;
  }
  EditorSideTabsOptions options_;
  EditorAiCommandBar* bar_ = nullptr;
};

}  // namespace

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
    tabs.items.push_back({"SEO", [openSeo] { if (openSeo) openSeo(); }, ui::glyph::richSeo,
                          ui::translateText("Kiểm tra chuẩn SEO — tiêu đề, mô tả, từ khoá, H1–H3, alt ảnh, liên kết"),
                          ui::aiColour::seoTab, nullptr});
  }
  return tabs;
}

EditorAiServices accountEditorAiServices(Gtk::Widget& widget) {
  const WidgetGuard guard(widget);
  const auto scope = [guard, &widget]() -> Scope* { return guard.alive() ? scopeAround(widget) : nullptr; };
  EditorAiServices services;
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
