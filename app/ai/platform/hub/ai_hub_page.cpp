/*
 * Puts the hub together from the current section, the bootstrap map and the width.
 * AiHubPage::build watches the first two, keeps the last good map in lastMap_, and places the
 * header, the tab strip or side panel, and one body: an error panel, the section's screen or a
 * spinner. Section screens are fetched by key, so a rebuild finds the existing one and, for app
 * pages and lists, hands it the newest map through show().
 */
#include "app/ai/platform/hub/ai_hub_page.h"

#include <gtkmm/box.h>

#include "app/ai/assist/chat/assist_chat_screen.h"
#include "app/ai/platform/activity/ai_activity_page.h"
#include "app/ai/platform/agents/ai_agents_section.h"
#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ai/platform/hub/ai_hub_apps_list.h"
#include "app/ai/platform/hub/ai_hub_browser.h"
#include "app/ai/platform/hub/ai_hub_connection_page.h"
#include "app/ai/platform/hub/ai_hub_header.h"
#include "app/ai/platform/hub/ai_hub_sections.h"
#include "app/ai/platform/hub/ai_hub_side_panel.h"
#include "app/ai/platform/hub/ai_hub_slots.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/store/ai_store_section.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {
namespace {

using ui::translateText;

// A section screen that reads no map of the hub (or only the first one it was given): built once
// when its section opens, kept across the hub's rebuilds.
class SectionSlot : public View {
 public:
  explicit SectionSlot(std::function<Gtk::Widget*()> factory) : factory_(std::move(factory)) {
    set_hexpand(true);
    set_vexpand(true);
  }

 protected:
  Gtk::Widget* build() override { return factory_(); }

 private:
  std::function<Gtk::Widget*()> factory_;
};

// Returns a factory instead of a widget, so nothing is built until the slot itself builds. Only
// the writer receives the map, copied as it was when the section opened. An id not named here
// opens the browser page; "store" and "connected" do not get this far, as sectionScreen handles
// them first.
std::function<Gtk::Widget*()> slotFactory(const std::string& id, const Json& bootstrap) {
  if (id == "chat") return [] { return buildAssistantChat(); };
  if (id == "write") return [bootstrap] { return buildAiWriterPage(bootstrap); };
  if (id == "agents") return [] { return buildAiAgentsSection(); };
  if (id == "review") return [] { return buildAiReviewList(); };
  if (id == "reports") return [] { return buildAiReportSchedules(); };
  if (id == "activity") return [] { return buildCliLimitsPage(); };
  return [] { return Gtk::make_managed<AiBrowserPage>(); };
}

}  // namespace

// An error text that contains "404" anywhere, or a status of 404, gives the backend message. An
// empty status compares unequal to 404, so a failure without one is judged by its text alone and
// otherwise returned unchanged.
std::string bootstrapFailureMessage(const std::string& error, const std::optional<int>& status) {
  // The status counts too: a server's 404 page may carry a text of its own.
  if (error.find("404") != std::string::npos || status == 404) {
    return translateText("Máy chủ chưa cập nhật API kết nối AI (api-ai). Cập nhật backend rồi thử lại.");
  }
  return error;
}

AiHubPage::AiHubPage() {
  set_name("ai-hub-page");
  set_hexpand(true);
  set_vexpand(true);
  get_style_context()->add_class("qv-bg-page");
  setAccessible(*this, translateText("AI & Ứng dụng"), AccessibleRole::panel);
}

// Retry only asks for a new load. While that load runs, watchedBootstrap reports no error, so this
// panel gives way to the last screen, or to the spinner if no map has ever arrived.
Gtk::Widget* AiHubPage::errorPanel(const std::string& error, const std::optional<int>& status) {
  auto* retry = buildAiButton(translateText("Thử lại"), ui::glyph::aiRefresh, true, [](Gtk::Button& self) {
    if (Scope* scope = scopeAround(self)) bumpAiRefresh(*scope);
  });
  retry->set_name("ai-hub-retry");
  return buildAiNoticePanel(ui::glyph::warning, translateText("Không tải được kết nối AI"),
                            bootstrapFailureMessage(error, status), retry);
}

// Connection pages are tried first, because their section text names an app and not a fixed
// section. They and the two lists get show() on every pass, whether new or reused.
Gtk::Widget* AiHubPage::sectionScreen(const std::string& section, const Json& bootstrap) {
  // Keyed by the whole section text: each app's page, and what its cards hold, starts afresh;
  // a reload keeps the screen, its scroll place and the app.
  const std::string key = "section|" + section;
  if (const CatalogApp* app = connectionPageApp(section)) {
    auto& page = keyed<AppConnectionPage>(key, [app] { return Gtk::make_managed<AppConnectionPage>(*app); });
    page.show(bootstrap);
    return &page;
  }
  const std::string id = hubSectionOf(section).id;
  if (id == "store" || id == "connected") {
    auto& list = keyed<AiAppsList>(key, [id] { return Gtk::make_managed<AiAppsList>(id == "connected"); });
    list.show(bootstrap);
    return &list;
  }
  // A slot gets no show(), so a reloaded map does not reach it. The lambda captures locals by
  // reference, which holds only because keyed() has to make the widget before it returns.
  return &keyed<SectionSlot>(key, [&] { return Gtk::make_managed<SectionSlot>(slotFactory(id, bootstrap)); });
}

Gtk::Widget* AiHubPage::build() {
  const std::string section = watch(aiHubSectionProvider);
  const HubBootstrapLoad load = watchedBootstrap();
  // A load without a map leaves the previous one in place, so the side panel and the screens still
  // have data during a reload or after a failure.
  if (load.map) lastMap_ = load.map;
  const bool wide = widthAtLeast(kAiHubWideFrom);
  const bool phone = !widthAtLeast(kAiHubPhoneBelow);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_hexpand(true);
  column->pack_start(*buildAiHubHeader(section, phone), false, false);
  if (!wide) column->pack_start(*buildAiHubTabStrip(section, phone), false, false);
  Gtk::Widget* body = nullptr;
  // The error is tested before the map, so a finished failure takes the place of the section's
  // screen even when an older map is at hand.
  if (load.error) {
    body = errorPanel(*load.error, load.status);
  } else if (lastMap_) {
    body = sectionScreen(section, *lastMap_);
  } else {
    body = ui::buildCentredSpinner();
  }
  column->pack_start(*body, true, true);
  // The narrow layout ends here: the tab strip above stands in for the side panel, which is not
  // touched in this pass.
  if (!wide) return column;

  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  auto& side = keyed<AiHubSidePanel>("side", [] { return Gtk::make_managed<AiHubSidePanel>(); });
  // Before the first map arrives the panel gets an empty object, so navigation is there while the
  // body still shows a spinner or an error.
  side.show(lastMap_.value_or(Json::object()));
  // Exactly the panel's width, whatever its rows would ask.
  auto& limit = keyed<ui::WidthLimit>("side-limit", [] {
    auto* made = Gtk::make_managed<ui::WidthLimit>();
    made->setMaxWidth(kAiHubSidePanelWidthPx);
    made->setFillToMax(true);
    made->set_size_request(kAiHubSidePanelWidthPx, -1);
    return made;
  });
  // Both widgets outlive a rebuild, so they are usually joined already and this is skipped. When
  // they are not, the old links have to go first: the limit holds a single child, and GTK refuses
  // to add a widget that still has a parent.
  if (limit.get_child() != &side) {
    if (limit.get_child()) limit.remove();
    if (side.get_parent()) side.get_parent()->remove(side);
    limit.add(side);
  }
  row->pack_start(limit, false, false);
  auto* line = Gtk::make_managed<Gtk::Box>();
  line->set_size_request(1, -1);
  line->get_style_context()->add_class("qv-divider");
  row->pack_start(*line, false, false);
  row->pack_start(*column, true, true);
  return row;
}

Gtk::Widget* buildAiHubPage() { return Gtk::make_managed<AiHubPage>(); }

}  // namespace qv::ai
