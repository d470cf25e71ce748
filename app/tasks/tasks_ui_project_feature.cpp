/*
 * Fetches one report of a project from the server and lays it out in a modal window. The page
 * keeps the last answer, an error text and a loading flag, and a change to them ends in redraw(),
 * which throws away the header and body widgets and builds both anew. The task scope has to be
 * stored on the dialog before it is shown, because mapping the page starts the first load and
 * load() needs that scope. Row clicks and the close button reach the dialog through the callback
 * it gave the page.
 */
#include "app/tasks/tasks_ui_project_feature.h"

#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <utility>

#include "app/server/server_api_errors.h"
#include "app/tasks/tasks_detail_web_link.h"
#include "app/tasks/tasks_project_report.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_project_report.h"
#include "app/tasks/tasks_ui_scope.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

constexpr int kDialogWidth = 980;

// The action is moved into the click signal and lives as long as that connection, so whatever it
// captures has to outlive the button. The header's actions capture the page, which holds these
// buttons.
Gtk::Button* headerButton(char32_t glyph, const std::string& tooltip, std::function<void()> action) {
  auto* button = ui::makeIconButton(glyph, 18, tooltip);
  button->set_tooltip_text(tooltip);
  button->set_valign(Gtk::ALIGN_CENTER);
  button->signal_clicked().connect(std::move(action));
  return button;
}

}  // namespace

// Draws at once without a request: loading_ starts true and data_ empty, so the first picture is a
// spinner under the passed title, with refresh disabled.
ProjectFeaturePage::ProjectFeaturePage(std::string projectId, std::string key, std::string title,
                                       std::function<void()> close)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      projectId_(std::move(projectId)),
      key_(std::move(key)),
      title_(std::move(title)),
      close_(std::move(close)),
      header_(Gtk::ORIENTATION_VERTICAL, 0),
      body_(Gtk::ORIENTATION_VERTICAL, 0) {
  pack_start(header_, false, false);
  pack_start(body_, true, true);
  redraw();
}

void ProjectFeaturePage::on_map() {
  Gtk::Box::on_map();
  // The first load starts once the page is on screen, where it finds its account.
  if (started_) return;
  // A page can be mapped again after being hidden. With the flag set, later maps keep the report
  // as it is and send no new request.
  started_ = true;
  load();
}

// A request sits between two redraws, one for the loading state and one when the answer or failure
// lands. On a first load the earlier one shows the spinner; on a refresh the old report stays and
// the refresh button goes grey.
void ProjectFeaturePage::load() {
  Scope* scope = taskScopeOf(*this);
  loading_ = true;
  error_.reset();
  // Without an open scope no request goes out. loading_ has to drop here too, or the page would
  // keep its spinner and a disabled refresh button.
  if (!scope || scope->disposed()) {
    loading_ = false;
    error_ = translateText("Không tải được dữ liệu");
    redraw();
    return;
  }
  redraw();
  // The callback writes to members, so whileAlive ties it to the page, which may be closed before
  // the answer comes.
  auto land = whileAlive(*this, [this](server::Outcome outcome) {
    loading_ = false;
    if (outcome.ok()) {
      // An answer that is not a map becomes an empty one. data_ then still has a value, so the
      // page draws a report without parts, not the error panel.
      data_ = outcome.value.is_object() ? outcome.value : Json::object();
    } else {
      // data_ is left alone, so a report loaded earlier stays on screen after a failed refresh.
      error_ = server::errorText(*outcome.failure);
    }
    redraw();
  });
  try {
    callTaskApi(*scope, "project_feature", Json{{"project_id", projectId_}, {"key", key_}}, std::move(land));
  } catch (const std::exception& failure) {
    // The call failed while being started, so the loading state is ended here, as the callback
    // would have done.
    loading_ = false;
    error_ = std::string(failure.what());
    redraw();
  }
}

// Target, close callback and scope are all taken before the dialog closes; after that the method
// works on its locals and no longer reads the page's members. A task id wins over a project id
// when the row leads to both.
void ProjectFeaturePage::openRow(const Json& row) {
  const auto target = reportRowTarget(row);
  if (!target) return;
  Scope* scope = taskScopeOf(*this);
  auto close = close_;
  if (close) close();
  // The dialog has closed by now even if the scope is gone; just the navigation is skipped.
  if (!scope || scope->disposed()) return;
  if (!target->taskId.empty()) {
    scope->set(selectedTaskIdProvider, std::optional<std::string>(target->taskId));
  } else {
    openProjectTasks(*scope, target->projectId);
  }
}

// Before the first answer data_ is empty, which gives an empty path and ends the call without
// opening anything.
void ProjectFeaturePage::openOnWeb() {
  const std::string path = data_ ? jsonTextForm(memberOf(*data_, "web_path")) : std::string();
  Scope* scope = taskScopeOf(*this);
  if (path.empty() || !scope || scope->disposed()) return;
  openTaskWebPath(*scope, path, whileAlive(*this, [this](std::optional<std::string> message) {
                    if (message) ui::showSnack(*this, *message);
                  }));
}

void ProjectFeaturePage::redraw() {
  destroyChildren(header_);
  destroyChildren(body_);
  // Pointed into the body just destroyed. It is cleared before buildBody(), which sets it again
  // only when the answer has KPIs.
  grid_ = nullptr;
  header_.pack_start(*buildHeader(), false, false);
  header_.pack_start(*ui::buildDivider(), false, false);
  body_.pack_start(*buildBody(), true, true);
  header_.show_all();
  body_.show_all();
}

Gtk::Widget* ProjectFeaturePage::buildHeader() {
  auto* band = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  band->get_style_context()->add_class("qv-bg-surface");
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  inner->set_margin_start(18);
  inner->set_margin_end(10);
  inner->set_margin_top(10);
  inner->set_margin_bottom(10);
  band->pack_start(*inner, true, true);
  auto* icon = ui::makeIcon(reportKindIcon(key_), 20, "qv-fg-accent");
  icon->set_valign(Gtk::ALIGN_CENTER);
  inner->pack_start(*icon, false, false);

  // Until the first answer this is an empty map, so the title falls back to the constructor's one
  // and the web button is left out.
  const Json answer = data_.value_or(Json::object());
  std::string title = jsonTextForm(memberOf(answer, "title"));
  if (title.empty()) title = title_;
  const std::string subtitle = jsonTextForm(memberOf(answer, "subtitle"));
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* titleLabel = ui::makeText(title, 15.5, 600, "qv-fg-text", true);
  titleLabel->set_xalign(0);
  texts->pack_start(*titleLabel, false, false);
  if (!subtitle.empty()) {
    auto* sub = ui::makeText(subtitle, 12, 400, "qv-fg-muted", true);
    sub->set_xalign(0);
    texts->pack_start(*sub, false, false);
  }
  inner->pack_start(*texts, true, true);

  auto* refresh = headerButton(ui::glyph::refresh, translateText("Làm mới"), [this] { load(); });
  // Holds back a second request from this button while one runs. The redraw that follows the
  // answer builds a new, enabled one.
  refresh->set_sensitive(!loading_);
  inner->pack_start(*refresh, false, false);
  if (!jsonTextForm(memberOf(answer, "web_path")).empty()) {
    inner->pack_start(*headerButton(ui::glyph::richExternal, translateText("Mở trang đầy đủ trên web"),
                                    [this] { openOnWeb(); }),
                      false, false);
  }
  inner->pack_start(*headerButton(ui::glyph::close, translateText("Đóng"),
                                  [this] {
                                    if (close_) close_();
                                  }),
                    false, false);
  return band;
}

// data_ is asked first, then loading_: a loaded report is drawn whatever the other two say, and
// the spinner or the error panel with its retry button appears only while there is no report at
// all.
Gtk::Widget* ProjectFeaturePage::buildBody() {
  if (!data_) {
    auto* centre = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    centre->set_valign(Gtk::ALIGN_CENTER);
    centre->set_halign(Gtk::ALIGN_CENTER);
    centre->set_margin_top(40);
    centre->set_margin_bottom(40);
    if (loading_) {
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->set_size_request(28, 28);
      spinner->start();
      centre->pack_start(*spinner, false, false);
      return centre;
    }
    centre->pack_start(*ui::makeIcon(ui::glyph::warning, 30, "qv-fg-alert"), false, false);
    auto* message = ui::makeText(error_.value_or(translateText("Không tải được dữ liệu")), 13.5, 400, "qv-fg-text");
    message->set_line_wrap(true);
    message->set_justify(Gtk::JUSTIFY_CENTER);
    message->set_max_width_chars(60);
    centre->pack_start(*message, false, false);
    auto* retry = ui::buildCompactActionButton(translateText("Thử lại"), [this] { load(); }, false);
    retry->set_halign(Gtk::ALIGN_CENTER);
    centre->pack_start(*retry, false, false);
    return centre;
  }

  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_vexpand(true);
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  list->set_margin_start(18);
  list->set_margin_end(18);
  list->set_margin_top(16);
  list->set_margin_bottom(20);
  bool first = true;
  // The first item goes without its gap, whatever kind it is. With no KPIs and two alerts, the
  // first alert gets no top margin, the second 10, and a section after them 18.
  auto place = [&](Gtk::Widget* item, int gap) {
    if (!first) item->set_margin_top(gap);
    first = false;
    list->pack_start(*item, false, false);
  };
  if (const auto kpis = mapListAt(*data_, "kpis"); !kpis.empty()) {
    grid_ = Gtk::make_managed<ProjectKpiGrid>(kpis);
    place(grid_, 0);
  }
  for (const Json& alert : mapListAt(*data_, "alerts")) place(Gtk::make_managed<ProjectAlertRow>(alert), 10);
  for (const Json& section : mapListAt(*data_, "sections")) {
    place(Gtk::make_managed<ProjectReportSection>(section, [this](const Json& row) { openRow(row); }), 18);
  }
  scroller->add(*list);
  return scroller;
}

// title is copied into the page, not moved, because the accessible name set below still needs it.
ProjectFeatureDialog::ProjectFeatureDialog(Gtk::Window* parent, std::string projectId, std::string key,
                                           std::string title)
    : page_(std::move(projectId), std::move(key), title, [this] { close(); }) {
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, title, AccessibleRole::dialog);
  // Without a parent the sizes come out as min(980, 1060 - 80) = 980 by 900 - 56 = 844. A desktop
  // parent of 1000 by 700 gives 920 by 644, and a very small one is held at 320 either way.
  const int parentWidth = parent ? parent->get_allocated_width() : kDialogWidth + 80;
  const int parentHeight = parent ? parent->get_allocated_height() : 900;
  if (parent && ui::isPhoneLayout(*parent)) {
    set_default_size(parentWidth, parentHeight);
    set_size_request(parentWidth, parentHeight);
  } else {
    const int width = std::max(320, std::min(kDialogWidth, parentWidth - 80));
    const int height = std::max(320, parentHeight - 56);
    set_default_size(width, height);
    set_size_request(width, height);
  }
  host_.add(page_);
  add(host_);
}

// The shared way out for the page's close callback and for dismiss(). The empty function means
// that nothing is left to run after closing.
void ProjectFeatureDialog::close() {
  finishWith([] {});
}

void showProjectFeatureDialog(Gtk::Widget& from, std::int64_t projectId, const Json& featureItem) {
  Scope* scope = taskScopeOf(from);
  if (!scope || scope->disposed()) return;
  // The cast gives null when the top widget is not a window, which the constructor accepts. No
  // pointer to the dialog is kept here; its lifetime is left to its self-closing base.
  auto* dialog = new ProjectFeatureDialog(dynamic_cast<Gtk::Window*>(from.get_toplevel()), std::to_string(projectId),
                                          jsonTextForm(memberOf(featureItem, "key")),
                                          translateText(jsonTextForm(memberOf(featureItem, "label"))));
  // Shown once it knows its account: the page loads when it is first on screen.
  rememberTaskScope(*dialog, *scope);
  ui::setThemeScope(*dialog, ui::brightnessOf(from));
  dialog->show_all();
}

}  // namespace qv::tasks
