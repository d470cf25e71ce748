/*
 * Draws the panel for one task and sends the user's changes to the server. build() watches the
 * task and bootstrap answers, turns them into a TaskDetailValues and hands that to the part
 * builders, while click handlers such as toggleWatch() read the loaded answer again when they run.
 * runTaskAction() lets one request through at a time, reports the outcome and raises the refresh
 * counter, so new state reaches the screen by another load and rebuild. Widgets with user state,
 * such as the title entry and the scroller, are kept across rebuilds. The shared flags alive_ and
 * running_ let a late answer find out whether the panel still exists.
 */
#include "app/tasks/tasks_ui_detail_panel.h"

#include <gtkmm/clipboard.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/textview.h>
#include <gtkmm/viewport.h>
#include <gtkmm/window.h>

#include <utility>
#include <vector>

#include "app/approvals/approvals_refresh.h"
#include "app/server/server_api_errors.h"
#include "app/tasks/tasks_ask_ai.h"
#include "app/tasks/tasks_detail_web_link.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_results_provider.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_values.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_detail_dialogs.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// The longest pause between the two clicks of a double click.
constexpr int kDoubleClickMs = 400;

}  // namespace

TaskDetailPanel::TaskDetailPanel(std::string taskId, std::function<void()> onClose)
    : taskId_(std::move(taskId)), onClose_(std::move(onClose)) {
  set_hexpand(true);
  set_vexpand(true);
  setAccessible(*this, translateText("Chi tiết công việc"), AccessibleRole::panel);
}

// Actions still waiting for an answer hold their own copy of this pointer, so they see false here
// even after the panel's memory is gone.
TaskDetailPanel::~TaskDetailPanel() { *alive_ = false; }

// For callbacks outside build(), which need the value without subscribing to it. A missing or
// disposed scope, an answer not yet loaded and an answer that is no object all give an empty
// object, so callers can look up "me" without checking first.
Json TaskDetailPanel::bootstrap() {
  Scope* s = findScope();
  if (!s || s->disposed()) return Json::object();
  const std::optional<Json> boot = s->read(taskBootstrapProvider);
  return boot && boot->is_object() ? *boot : Json::object();
}

// Gives handlers the newest answer at the moment of the click instead of the one the control was
// drawn from. It is also empty when the scope is missing or disposed; the handlers here then
// return without sending anything.
std::optional<Json> TaskDetailPanel::loadedAnswer() {
  Scope* s = findScope();
  if (!s || s->disposed()) return std::nullopt;
  const MapLoad load = s->read(taskDetailProvider(taskId_));
  return load.value;
}

Gtk::Widget* TaskDetailPanel::build() {
  const MapLoad load = watch(taskDetailProvider(taskId_));
  const std::optional<Json> boot = watch(taskBootstrapProvider);
  // Its own window draws the surface colour wherever the panel is placed.
  auto* surface = Gtk::make_managed<Gtk::EventBox>();
  surface->get_style_context()->add_class("qv-bg-surface");
  // The error is looked at only when there is no value, so a task that has loaded stays on screen
  // whatever the error field says.
  if (!load.value) {
    surface->add(*buildLoading(load.error));
    return surface;
  }
  // The bootstrap answer may come after the task. Until then "me" is a null Json and the panel is
  // drawn without it; the watch above brings a rebuild when the answer arrives.
  TaskDetailValues v = TaskDetailValues::derive(*load.value, boot ? memberOf(*boot, "me") : Json());
  // Who may work which item is the results answer's to say, once it is here.
  if (v.resultsNeeded) {
    const MapLoad results = watch(taskResultsProvider(taskId_));
    if (results.value) v.results = *results.value;
  }

  // The user's text stays while the title has the focus; the server's shows once it leaves.
  Gtk::Entry& title = keyed<Gtk::Entry>("title", [this] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->get_style_context()->add_class("qv-heading-entry");
    // Enter only leaves the field; leaving it saves.
    entry->signal_activate().connect([this] {
      if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) window->unset_focus();
    });
    // The one place where a title edit is saved, whether the focus left by Enter, Tab or a click
    // elsewhere. Returning false lets the event go on to further handlers.
    entry->signal_focus_out_event().connect([this](GdkEventFocus*) {
      titleLeft();
      return false;
    });
    return entry;
  });
  // Must be set before buildTitle() runs, since that dereferences title_ without a check.
  title_ = &title;
  const std::string updatedAt = jsonTextForm(memberOf(v.task, "updated_at"));
  // lastSeenUpdatedAt_ moves on only together with the text. If the stamp goes from A to B while
  // the user types, it stays at A, so the first rebuild without the focus still sees a difference
  // and puts the server's title in. A rebuild with an unchanged stamp leaves the entry alone, so a
  // title just typed does not flip back while its save is under way.
  if (updatedAt != lastSeenUpdatedAt_ && !title.has_focus()) {
    title.set_text(jsonTextForm(memberOf(v.task, "title")));
    lastSeenUpdatedAt_ = updatedAt;
  }

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*buildHeader(v), false, false);

  auto& scroller = keyed<Gtk::ScrolledWindow>("scroll", [] {
    auto* s = Gtk::make_managed<Gtk::ScrolledWindow>();
    s->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    return s;
  });
  // The body stays in the scroller and only its rows are swapped, so a rebuild after an action
  // leaves the reader where they were instead of back at the top.
  Gtk::Box* body = nullptr;
  // GTK wraps a child that cannot scroll by itself, such as a Box, in a Viewport, so the body sits
  // one level below the scroller's child. On the first build there is no child, both casts give
  // null and the body is created below.
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(scroller.get_child())) body = dynamic_cast<Gtk::Box*>(viewport->get_child());
  if (!body) {
    body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    body->set_margin_start(20);
    body->set_margin_end(20);
    body->set_margin_bottom(16);
    scroller.add(*body);
  }
  // Built before the old rows go: the kept widgets among them are taken out first.
  std::vector<Gtk::Widget*> rows{buildTitle(v), buildStatusStrip(v)};
  // The banner takes the third place, between the status strip and the fields, so the body has six
  // rows while a change is pending and five otherwise.
  if (!v.pendingCode.empty()) rows.push_back(buildPendingBanner(v));
  rows.push_back(buildFieldRows(v));
  rows.push_back(buildSections(v));
  rows.push_back(buildTalk(v));
  destroyChildren(*body);
  for (Gtk::Widget* row : rows) body->pack_start(*row, false, false);
  // Only the scroller expands. The header above it and the composer below keep their own height
  // and stay in view while the body scrolls.
  column->pack_start(scroller, true, true);
  column->pack_start(*ui::buildDivider(), false, false);
  column->pack_start(*buildComposer(), false, false);
  surface->add(*column);
  return surface;
}

// Stands in for the whole panel until a first value is there, with the error text taking the
// spinner's place once a load has failed. It has its own close button because the header is not
// built in this state.
Gtk::Widget* TaskDetailPanel::buildLoading(const std::optional<std::string>& error) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  column->set_margin_start(20);
  column->set_margin_end(20);
  column->set_margin_top(12);
  auto* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  close->signal_clicked().connect([this] { this->close(); });
  close->set_halign(Gtk::ALIGN_END);
  column->pack_start(*close, false, false);
  if (error) {
    auto* text = ui::makeText(*error, 13, 400, "qv-fg-danger");
    text->set_line_wrap(true);
    text->set_justify(Gtk::JUSTIFY_CENTER);
    column->pack_start(*text, true, true);
  } else {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(22, 22);
    spinner->start();
    column->pack_start(*spinner, true, false);
  }
  return column;
}

Gtk::Widget* TaskDetailPanel::buildHeader(const TaskDetailValues& v) {
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  header->set_margin_start(20);
  header->set_margin_end(14);
  header->set_margin_top(10);
  header->set_margin_bottom(6);
  const Json& project = memberOf(v.task, "project");
  if (project.is_object()) {
    auto* avatar = Gtk::make_managed<TaskPersonAvatar>(project, 18);
    avatar->set_valign(Gtk::ALIGN_CENTER);
    header->pack_start(*avatar, false, false);
    auto* name = ui::makeText(jsonTextForm(memberOf(project, "name")), 12, 400, "qv-fg-muted", true);
    name->set_xalign(0);
    header->pack_start(*name, false, true);
  }
  header->pack_start(*ui::makeText("  ·  " + jsonTextForm(memberOf(v.task, "uid")), 12, 400, "qv-fg-muted", true),
                     false, false);
  auto* copy = ui::makeIconButton(ui::glyph::copy, 14, translateText("Chép mã"));
  copy->signal_clicked().connect([this] { copyTaskCode(); });
  header->pack_start(*copy, false, false);

  // Widgets packed at the end fill up from the right edge, so the first one packed is the
  // outermost. Read from left to right, the buttons are watch, ask, more, close; a new one packed
  // last would land to the left of watch.
  auto* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  close->signal_clicked().connect([this] { this->close(); });
  header->pack_end(*close, false, false);
  auto* more = ui::makeIconButton(ui::glyph::more, 16, translateText("Thêm"));
  // Evaluated on each rebuild, which is why runTaskAction() marks the panel dirty whenever
  // running_ changes while the panel lives. Copy, ask and close stay enabled because their clicks
  // do not start a task action.
  more->set_sensitive(!*running_);
  // v is copied into the handler, as the reference belongs to the build() call and is gone by the
  // time of a click. The pointer to the button is good for as long as the handler, which the
  // button itself holds.
  more->signal_clicked().connect([this, more, v] { openMoreMenu(*more, v); });
  header->pack_end(*more, false, false);
  auto* ask = ui::makeIconButton(ui::glyph::richAi, 16,
                                 translateText("Hỏi AI: tóm tắt, đề xuất checklist, soạn bình luận, báo cáo"));
  ask->signal_clicked().connect([this] { openAskAi(); });
  header->pack_end(*ask, false, false);
  auto* watchButton = Gtk::make_managed<Gtk::Button>();
  watchButton->get_style_context()->add_class("qv-icon-button");
  watchButton->add(*ui::makeIcon(v.watching ? ui::glyph::eye : ui::glyph::eyeOff, 16,
                                 v.watching ? "qv-fg-accent" : "qv-fg-muted"));
  // The icon shows the present state, but the name says what a click will do: a watched task has
  // the open, accented eye and the text for stopping.
  const std::string watchName = translateText(v.watching ? "Bỏ theo dõi" : "Theo dõi");
  watchButton->set_tooltip_text(watchName);
  setAccessible(*watchButton, watchName, AccessibleRole::pushButton);
  watchButton->set_sensitive(!*running_);
  watchButton->signal_clicked().connect([this] { toggleWatch(); });
  header->pack_end(*watchButton, false, false);
  return header;
}

Gtk::Widget* TaskDetailPanel::buildTitle(const TaskDetailValues& v) {
  Gtk::Entry& title = *title_;
  title.set_editable(v.canEdit);
  // Without the right to edit, the entry cannot take the focus, so the save on leaving it has
  // nothing to start it.
  title.set_can_focus(v.canEdit);
  title.set_margin_top(4);
  title.set_margin_bottom(8);
  // A new list on each rebuild, so the strikethrough goes away again when a completed task is
  // reopened. The inserted attribute belongs to the list, and the entry takes its own reference to
  // the list, so the one held here has to be released.
  PangoAttrList* attributes = ui::newFontAttributes(19, 500, nullptr);
  if (flagOf(v.task, "is_completed")) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
  gtk_entry_set_attributes(title.gobj(), attributes);
  pango_attr_list_unref(attributes);
  setAccessible(title, translateText("Tiêu đề công việc"), AccessibleRole::textEntry);
  return &title;
}

// Compares with the title as loaded now, after trimming, so passing through the field or adding a
// space at the end sends no request. An empty title is not sent either.
void TaskDetailPanel::titleLeft() {
  if (!title_) return;
  const std::optional<Json> answer = loadedAnswer();
  if (!answer) return;
  const std::string text = trimmedText(title_->get_text());
  if (text.empty() || text == jsonTextForm(memberOf(memberOf(*answer, "task"), "title"))) return;
  updateFields(Json{{"title", text}});
}

void TaskDetailPanel::close() {
  if (onClose_) {
    onClose_();
    return;
  }
  if (Scope* s = findScope(); s && !s->disposed()) s->set(selectedTaskIdProvider, std::nullopt);
}

void TaskDetailPanel::runTaskAction(const std::string& action, Json params, std::optional<std::string> successText,
                                    std::function<void(bool)> done) {
  Scope* s = findScope();
  if (!s || s->disposed() || *running_) {
    if (done) done(false);
    return;
  }
  // The params are written over a body that starts with the task's id. For example,
  // setStatus("done") sends task_id and status "done", while a params value that is no object,
  // such as null, leaves task_id alone.
  Json body{{"task_id", taskId_}};
  if (params.is_object()) {
    for (auto it = params.begin(); it != params.end(); ++it) body[it.key()] = it.value();
  }
  *running_ = true;
  // The rebuild is what greys out the action controls; running_ by itself only refuses the calls.
  markDirty();
  // A decision on the task or a checklist line is one the approvals inbox counts too.
  const bool decision = action == "approve" || action == "reject" || action == "checklist_approve" ||
                        action == "checklist_reject";
  // The answer may come after the panel is destroyed, so the flags are captured as shared pointers
  // and everything that goes through this is behind a check of *alive. The scope is captured too,
  // because the refresh below has to happen without the panel.
  auto finish = [this, s, alive = alive_, running = running_, successText = std::move(successText),
                 done = std::move(done), decision](server::Outcome outcome) {
    const bool ok = outcome.ok();
    // With the panel gone there is no timer left to release the lock, so it is cleared directly.
    if (!*alive) *running = false;
    if (*alive) {
      // The lock outlasts the answer by the length of a double click. If the answer comes 100 ms
      // after the first click, a second click at 250 ms is still refused, and the controls work
      // again at about 500 ms.
      unlock_.start(kDoubleClickMs, [this] {
        *running_ = false;
        markDirty();
      });
      // The order decides which single message appears. The pending note comes before the success
      // text because a request that succeeded but waits for approval has not taken effect yet, and
      // "approved" or "saved" would mislead.
      if (!ok) {
        ui::showSnack(*this, server::errorText(*outcome.failure));
      } else if (outcome.value.is_object() && outcome.value.value("status", Json()) == Json("pending_approval")) {
        ui::showSnack(*this, translateText("Đã gửi yêu cầu duyệt — chờ người duyệt xác nhận."));
      } else if (successText) {
        ui::showSnack(*this, *successText);
      }
      markDirty();
    }
    // Every view of tasks loads again, also when this panel is gone by now.
    if (!s->disposed()) bumpTaskRefresh(*s);
    // The task counter above rises after a failure too, while the approvals counter needs a
    // decision that succeeded: a failed "approve" reloads the tasks but not the inbox.
    if (ok && decision && !s->disposed()) approvals::bumpApprovalsRefresh(*s);
    // Runs last, while running_ is still true, so an action started directly from done would be
    // refused.
    if (*alive && done) done(ok);
  };
  // A request that cannot be started releases the lock at once, without the double-click delay,
  // and raises no refresh counter.
  try {
    callTaskApi(*s, action, std::move(body), std::move(finish));
  } catch (const std::exception& error) {
    *running_ = false;
    ui::showSnack(*this, error.what());
    markDirty();
    if (done) done(false);
  }
}

// No success text: the redrawn status is the confirmation, and a snack appears only for a failure
// or a change that now waits for approval.
void TaskDetailPanel::setStatus(const std::string& code) { runTaskAction("set_status", Json{{"status", code}}, std::nullopt); }

void TaskDetailPanel::approveStatusChange() { runTaskAction("approve", Json::object(), translateText("Đã duyệt")); }

void TaskDetailPanel::rejectStatusChange() {
  TextAsk ask{.title = translateText("Từ chối chuyển trạng thái"),
              .hint = translateText("Lý do (người làm sẽ nhận được)"),
              .confirmLabel = translateText("Từ chối"),
              .lines = 3,
              .width = 420,
              .glyph = ui::glyph::cardRejected};
  askText(*this, std::move(ask), whileAlive(*this, [this](std::optional<std::string> reason) {
            // The reason goes as typed, an empty one included.
            if (reason) runTaskAction("reject", Json{{"reason", *reason}}, translateText("Đã từ chối"));
          }));
}

// The changes travel one level down, under "fields". A title edit to "Plan B" therefore sends
// task_id next to fields, which holds title "Plan B"; fields not named are not part of the
// request.
void TaskDetailPanel::updateFields(Json fields, std::optional<std::string> successText) {
  runTaskAction("update", Json{{"fields", std::move(fields)}}, std::move(successText));
}

void TaskDetailPanel::toggleWatch() {
  const std::optional<Json> answer = loadedAnswer();
  if (!answer) return;
  // The wanted state is worked out from the loaded answer at the click and sent as an explicit on
  // or off, not as a request to flip, and the message below follows the same value.
  const bool on = !flagOf(*answer, "is_watching");
  runTaskAction("watch", Json{{"on", on}},
                translateText(on ? "Đang theo dõi công việc này" : "Đã bỏ theo dõi"));
}

void TaskDetailPanel::openAskAi() {
  const std::optional<Json> answer = loadedAnswer();
  if (!answer) return;
  const TaskDetailValues v = TaskDetailValues::derive(*answer, memberOf(bootstrap(), "me"));
  AskAiTarget target = AskAiTarget::task(taskId_, jsonTextForm(memberOf(v.task, "title")));
  // The dialog's callbacks may be called after this panel is gone. The guard is captured by value
  // and asked before this is used; a dead panel is reported to the dialog as a failed save.
  const WidgetGuard guard(*this);
  if (v.canEdit) {
    // Offered only with the right to edit, whereas posting a comment is offered to everyone. In
    // both callbacks done takes an error text, or no value for success.
    target.addToChecklist = [this, guard](std::vector<std::string> titles, AskAiDone done) {
      if (!guard.alive()) return done(translateText("Không lưu được checklist"));
      appendAiChecklist(std::move(titles), std::move(done));
    };
  }
  target.postComment = [this, guard](std::string text, AskAiDone done) {
    if (!guard.alive()) return done(translateText("Không đăng được bình luận"));
    postAiComment(std::move(text), std::move(done));
  };
  showAskAiDialog(*this, std::move(target));
}

// Works in two steps, reading the task and then sending the whole checklist back in one update.
// The read does not take the action lock, so if another action is running when the answer arrives,
// the update is refused and done gets the failure text.
void TaskDetailPanel::appendAiChecklist(std::vector<std::string> titles, AskAiDone done) {
  const std::string failed = translateText("Không lưu được checklist");
  Scope* s = findScope();
  if (!s || s->disposed()) return done(failed);
  // Read again: an item added since the dialog opened stays, and the new ones go after it.
  auto answered = [this, alive = alive_, me = memberOf(bootstrap(), "me"), titles = std::move(titles), done,
                   failed](server::Outcome outcome) {
    if (!*alive || !outcome.ok()) return done(failed);
    const TaskDetailValues fresh = TaskDetailValues::derive(outcome.value, me);
    runTaskAction("update", Json{{"fields", Json{{"checklist", checklistWithAiItems(fresh.checklist, titles)}}}},
                  std::nullopt, [done, failed](bool ok) { done(ok ? std::nullopt : std::optional<std::string>(failed)); });
  };
  try {
    callTaskApi(*s, "task", Json{{"task_id", taskId_}}, std::move(answered));
  } catch (const std::exception&) {
    // The answer handler holds copies of done and failed, so both are still usable here.
    done(failed);
  }
}

void TaskDetailPanel::postAiComment(std::string text, AskAiDone done) {
  // No success text is passed, as the dialog learns the result through done. A refusal because
  // another action is running arrives there as the same failure text.
  runTaskAction("comment", Json{{"content", std::move(text)}}, std::nullopt, [done](bool ok) {
    done(ok ? std::nullopt : std::optional<std::string>(translateText("Không đăng được bình luận")));
  });
}

void TaskDetailPanel::copyTaskCode() {
  const std::optional<Json> answer = loadedAnswer();
  if (!answer) return;
  const std::string uid = jsonTextForm(memberOf(memberOf(*answer, "task"), "uid"));
  Gtk::Clipboard::get()->set_text(uid);
  ui::showSnack(*this, translateText("Đã chép {p}", {{"p", uid}}));
}

void TaskDetailPanel::openMoreMenu(Gtk::Widget& anchor, const TaskDetailValues& v) {
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  auto chosen = [this](const std::string& value) { onMenuChoice(value); };
  // Opening on the web needs no right, while the other two entries appear only with theirs. The
  // first argument of each entry is the value onMenuChoice() receives.
  menu->append(*ui::buildMenuEntry<std::string>("web", ui::glyph::richGlobe, translateText("Mở trên web"), false, chosen));
  if (v.canEdit) {
    menu->append(*ui::buildMenuEntry<std::string>("template", ui::glyph::saveAs, translateText("Lưu làm mẫu"), false, chosen));
  }
  if (v.canDelete) {
    menu->append(*ui::buildMenuEntry<std::string>("delete", ui::glyph::trash, translateText("Xoá"), true, chosen));
  }
  // No container owns the menu, so it has to be destroyed here or each opening would leave one
  // behind. The signal comes from the menu itself, also when an entry was chosen, so the
  // destruction is put off until the menu is done with it.
  menu->signal_deactivate().connect([menu] { destroyLater(*menu); });
  menu->show_all();
  menu->popup_at_widget(&anchor, Gdk::GRAVITY_SOUTH_EAST, Gdk::GRAVITY_NORTH_EAST, nullptr);
}

// The strings must match those given in openMoreMenu(); a value without a branch here does
// nothing.
void TaskDetailPanel::onMenuChoice(const std::string& value) {
  if (value == "web") {
    Scope* s = findScope();
    if (!s || s->disposed()) return;
    openTaskWebLink(*s, taskId_, std::nullopt, whileAlive(*this, [this](std::optional<std::string> message) {
                      if (message) ui::showSnack(*this, *message);
                    }));
  } else if (value == "template") {
    saveAsTemplate();
  } else if (value == "delete") {
    deleteTask();
  }
}

void TaskDetailPanel::saveAsTemplate() {
  const std::optional<Json> answer = loadedAnswer();
  if (!answer) return;
  const std::string title = jsonTextForm(memberOf(memberOf(*answer, "task"), "title"));
  saveTaskAsTemplate(*this, translateText("Lưu thành mẫu công việc"), translateText("Mẫu: {p}", {{"p", title}}),
                     whileAlive(*this, [this](std::optional<std::string> name) {
                       // A cancelled dialog gives no value and a cleared field an empty one;
                       // neither sends a request.
                       if (!name || name->empty()) return;
                       runTaskAction("save_task_template", Json{{"name", *name}},
                                     translateText("Đã lưu mẫu \"{name}\" — dùng ở nút \"Từ mẫu\" khi tạo việc",
                                                   {{"name", *name}}));
                     }));
}

void TaskDetailPanel::deleteTask() {
  Scope* s = findScope();
  ui::showConfirmDialog(
      *this, translateText("Xoá công việc?"),
      translateText("Công việc được chuyển vào lưu trữ, quản trị có thể khôi phục trên web."),
      whileAlive(*this, [this, s](bool yes) {
        if (!yes) return;
        runTaskAction("delete", Json::object(), translateText("Đã xoá công việc"), [s](bool ok) {
          // The selection is cleared only after the server has answered with success, so a failed
          // or refused deletion leaves the task open with its error shown.
          if (ok && s && !s->disposed()) s->set(selectedTaskIdProvider, std::nullopt);
        });
      }),
      translateText("Xoá"), true);
}

}  // namespace qv::tasks
