// The field rows of the task detail, each with its value and, where the user may edit, the
// editor that sends the one field it changed.
#include <gtkmm/label.h>
#include <gtkmm/menu.h>

#include <memory>
#include <set>

#include "app/core/core_calendar.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_detail_blocks.h"
#include "app/tasks/tasks_ui_detail_dialogs.h"
#include "app/tasks/tasks_ui_detail_panel.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_ui_people_picker.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// Shows text exactly as given, without translating, so names and titles from the server can pass
// through it.
Gtk::Label* valueText(const std::string& text, const char* colour = "qv-fg-text") {
  auto* label = ui::makeText(text, 13, 400, colour, true);
  label->set_xalign(0);
  return label;
}

// For fixed placeholder texts: it translates first, which valueText leaves to its caller.
Gtk::Label* mutedValue(const char* text) { return valueText(translateText(text), "qv-fg-muted"); }

// Icon, the label in a 108 px column and the value; tappable only with an editor.
Gtk::Widget* fieldRow(char32_t glyph, const std::string& label, Gtk::Widget* value, std::function<void(Gtk::Widget&)> edit,
                      bool enabled) {
  // Puts the row together first and wraps it in a tappable region at the end, if there is an
  // editor. The caller passes in a value widget that has no parent yet.
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_margin_top(5);
  row->set_margin_bottom(5);
  row->pack_start(*ui::makeIcon(glyph, 15, "qv-fg-muted"), false, false);
  auto* caption = ui::makeText(label, 13, 400, "qv-fg-muted", true);
  caption->set_xalign(0);
  caption->set_size_request(108, -1);
  row->pack_start(*caption, false, false);
  value->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*value, true, true);
  // A row without an editor is returned bare, so it is not announced as a button and ignores
  // enabled.
  if (!edit) return row;
  // The row itself anchors the menus it opens.
  auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
  // The click handler needs the region that is still being constructed, hence the holder filled in
  // just below. It carries a plain pointer and does not keep the widget alive.
  auto* tap = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton, [anchor, edit] {
    if (*anchor) edit(**anchor);
  });
  *anchor = tap;
  tap->add(*row);
  tap->set_sensitive(enabled);
  return tap;
}

// The text is in the full colour on the same colour at 12 %. Aligning to the start keeps the pill
// as wide as its text instead of stretching over the value column.
Gtk::Widget* pill(const std::string& text, const ui::AppColor& colour) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [colour](const ui::AppPalette&) { return ui::BoxDecoration{colour.withOpacity(0.12), ui::status::clear, 0, 20}; },
      ui::Padding{10, 3, 10, 3});
  box->content().pack_start(*ui::makeColouredText(text, 12, 500, colour), false, false);
  box->set_halign(Gtk::ALIGN_START);
  return box;
}

// A level's mark (a glyph, or a dot without one) and label in its colour.
Gtk::Widget* levelValue(char32_t glyph, const TaskLevel& level) {
  // Used both for the value in the row and for the entries of levelMenu, so the two look alike.
  // The label is translated here; callers pass the level as it is.
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  const ui::AppColor colour = argbColour(level.argb);
  box->pack_start(glyph ? *ui::makeColouredIcon(glyph, 14, colour) : *ui::makeColouredText("●", 10, 400, colour, false),
                  false, false);
  box->pack_start(*ui::makeColouredText(translateText(level.label), 13, 500, colour), false, false);
  return box;
}

// A menu of levels; choosing one sends its key as field.
void levelMenu(Gtk::Widget& anchor, const TaskLevel (&levels)[4], char32_t glyph, std::function<void(int)> chosen) {
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  for (const TaskLevel& level : levels) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>();
    item->add(*levelValue(glyph, level));
    item->set_size_request(180, 32);
    // Copied so that the handler holds the number itself and not a reference to the loop's level.
    const int key = level.level;
    item->signal_activate().connect([chosen, key] { chosen(key); });
    menu->append(*item);
  }
  // GTK deactivates a menu before it activates the chosen item, so the destruction is put off.
  // Destroying the menu here at once would take the item away before its choice is reported.
  menu->signal_deactivate().connect([menu] { destroyLater(*menu); });
  menu->show_all();
  // The menu's top left corner is placed on the anchor's bottom left corner, so it opens below the
  // row.
  menu->popup_at_widget(&anchor, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

std::string namesOf(const std::vector<Json>& people) {
  std::string names;
  for (const Json& person : people) {
    const std::string name = jsonTextForm(memberOf(person, "name"));
    if (name.empty()) continue;
    // The separator depends on the text gathered so far, not on the loop position, so skipped
    // people leave no stray comma: "A", "" and "B" give "A, B".
    names += (names.empty() ? "" : ", ") + name;
  }
  return names;
}

}  // namespace

// Builds the rows from one set of loaded values. v is borrowed for the length of this call, so
// editors that open later capture copies of what they need, such as the current type or the
// project id. Each editor ends in updateFields with the single field it changes, and sends nothing
// when cancelled.
Gtk::Widget* TaskDetailPanel::buildFieldRows(const TaskDetailValues& v) {
  auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  rows->set_margin_bottom(14);
  // Taken once for the whole build, so all rows with an editor are blocked together while an
  // action runs.
  const bool enabled = !actionRunning();
  const std::optional<Json> boot = [this]() -> std::optional<Json> { return bootstrap(); }();
  // Gives back the editor, or an empty function when the user may not edit, which fieldRow turns
  // into a plain row. It holds v by reference and is used just within this method.
  const auto editable = [&v](std::function<void(Gtk::Widget&)> edit) {
    return v.canEdit ? std::move(edit) : std::function<void(Gtk::Widget&)>();
  };

  // Type.
  const TaskTypeStyle style = taskTypeStyle(boot, Json(v.taskType));
  auto* typeValue = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  typeValue->pack_start(*pill(style.label, argbColour(style.argb)), false, false);
  // A production task keeps its type even for a user who may edit: the row gets no editor and says
  // that the type follows the production order.
  const bool production = v.taskType == "production";
  if (production) typeValue->pack_start(*mutedValue("theo lệnh sản xuất"), false, false);
  rows->pack_start(*fieldRow(ui::glyph::tasks, translateText("Loại việc"), typeValue,
                             production ? nullptr : editable([this, boot, current = v.taskType](Gtk::Widget&) {
                               chooseTaskType(*this, taskTypeOptions(boot), boot, current,
                                              whileAlive(*this, [this, current](std::optional<std::string> chosen) {
                                                // Choosing the type the task already has sends no
                                                // request and shows no message.
                                                if (chosen && *chosen != current) {
                                                  updateFields(Json{{"task_type", *chosen}},
                                                               translateText("Đã đổi loại việc"));
                                                }
                                              }));
                             }),
                             enabled),
                   false, false);

  // People assigned.
  const std::vector<Json> assigned = mapListAt(v.task, "assigned_users");
  auto* people = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  if (assigned.empty()) {
    people->pack_start(*mutedValue("Chưa giao"), false, false);
  } else {
    // The avatars may stand for people without a name, which namesOf leaves out of the text beside
    // them.
    people->pack_start(*Gtk::make_managed<AvatarStack>(assigned, 24, 4), false, false);
    people->pack_start(*valueText(namesOf(assigned)), true, true);
  }
  // Preselects the present assignees in the picker. The ids are gathered as text with idText, the
  // same form in which they are sent back.
  std::set<std::string> assignedIds;
  for (const Json& person : assigned) assignedIds.insert(idText(memberOf(person, "id")));
  rows->pack_start(*fieldRow(ui::glyph::members, translateText("Người thực hiện"), people,
                             editable([this, assignedIds, projectId = v.projectId](Gtk::Widget&) {
                               // Only a project's members may work its tasks.
                               if (projectId.empty()) return;
                               PeoplePick pick{assignedIds, translateText("Người thực hiện"), projectId, false, false};
                               pickPeople(*this, std::move(pick), whileAlive(*this, [this](PickedPeople chosen) {
                                            // None means the picker was cancelled. An empty
                                            // selection is ignored as well, so this editor cannot
                                            // leave the task with nobody assigned.
                                            if (!chosen || chosen->empty()) return;
                                            // The whole new selection is sent, not the difference:
                                            // with 4 and 7 assigned, unticking 4 and ticking 9
                                            // sends 7 and 9.
                                            Json ids = Json::array();
                                            for (const Json& person : *chosen) ids.push_back(idText(memberOf(person, "id")));
                                            updateFields(Json{{"assigned_users", ids}},
                                                         translateText("Đã cập nhật người thực hiện"));
                                          }));
                             }),
                             enabled),
                   false, false);

  // Due date.
  Gtk::Widget* dueValue = nullptr;
  if (v.due) {
    // A completed task is not shown as late, even if the server still flags it as overdue.
    const bool late = flagOf(v.task, "is_overdue") && !flagOf(v.task, "is_completed");
    dueValue = late ? static_cast<Gtk::Widget*>(ui::makeColouredText(dueDateText(*v.due), 13, 500, ui::status::alert))
                    : valueText(dueDateText(*v.due));
  } else {
    dueValue = mutedValue("Chưa đặt hạn");
  }
  // The picker starts from the present due date, or from none when the task has no date yet.
  rows->pack_start(*fieldRow(ui::glyph::clock, translateText("Hạn chót"), dueValue, editable([this, due = v.due](Gtk::Widget&) {
                               pickDateInRange(*this, due, translateText("Hạn hoàn thành"),
                                               whileAlive(*this, [this](std::optional<core::CalendarDateTime> at) {
                                                 // The chosen time goes through formatLocalMinute, so
                                                 // the field is sent as text.
                                                 if (at) updateFields(Json{{"due_date", formatLocalMinute(*at)}},
                                                                      translateText("Đã đổi hạn"));
                                               }));
                             }),
                             enabled),
                   false, false);

  // Priority.
  rows->pack_start(*fieldRow(ui::glyph::priorityFlag, translateText("Ưu tiên"), levelValue(ui::glyph::priorityFlag, *v.priority),
                             editable([this](Gtk::Widget& anchor) {
                               // The anchor is the tappable row itself, as handed over by
                               // fieldRow. The level's number is what is sent, not its label.
                               levelMenu(anchor, priorityLevels(), ui::glyph::priorityFlag,
                                         [this](int key) { updateFields(Json{{"priority", key}}); });
                             }),
                             enabled),
                   false, false);

  // Reviewer.
  const Json& reviewer = memberOf(v.task, "quality_inspector");
  Gtk::Widget* reviewerValue = nullptr;
  // A reviewer that is missing or null is not an object and falls through to the placeholder.
  if (reviewer.is_object()) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    const std::string name = jsonTextForm(memberOf(reviewer, "name"));
    box->pack_start(*Gtk::make_managed<ui::UserAvatar>(name, std::nullopt, httpAvatarUrl(reviewer), 22), false, false);
    box->pack_start(*valueText(name), true, true);
    reviewerValue = box;
  } else {
    reviewerValue = mutedValue("Chưa chọn");
  }
  const std::string reviewerId = reviewer.is_object() ? idText(memberOf(reviewer, "id")) : std::string();
  rows->pack_start(*fieldRow(ui::glyph::person, translateText("Người đánh giá"), reviewerValue,
                             editable([this, reviewerId, projectId = v.projectId](Gtk::Widget&) {
                               if (projectId.empty()) return;
                               std::set<std::string> selected;
                               // An empty id is kept out of the set, so without a reviewer the
                               // picker starts with nothing selected instead of with a blank id.
                               if (!reviewerId.empty()) selected.insert(reviewerId);
                               PeoplePick pick{selected, translateText("Người đánh giá"), projectId, false, true};
                               pickPeople(*this, std::move(pick), whileAlive(*this, [this](PickedPeople chosen) {
                                            if (!chosen || chosen->empty()) return;
                                            // The field holds one person, so the first of the
                                            // picked people is taken; the check above makes sure
                                            // there is one.
                                            updateFields(Json{{"quality_inspector", idText(memberOf(chosen->front(), "id"))}},
                                                         translateText("Đã đổi người đánh giá"));
                                          }));
                             }),
                             enabled),
                   false, false);

  // Phase.
  if (!v.projectId.empty()) {
    // The rows of this block exist only for a task within a project, as phases are looked up by
    // project.
    const std::vector<Json> subtasks = mapListAt(v.answer, "subtasks");
    const Json& phase = memberOf(v.answer, "phase");
    Gtk::Widget* phaseValue = nullptr;
    std::function<void(Gtk::Widget&)> edit;
    // A task with subtasks is itself a phase. The row then gives their count, such as "(3 việc
    // con)", and edit stays empty, so the task cannot be put under another phase from here.
    if (!subtasks.empty()) {
      phaseValue = valueText("Đây là giai đoạn (" + std::to_string(subtasks.size()) + " việc con)");
    } else {
      phaseValue = phase.is_object() ? static_cast<Gtk::Widget*>(valueText(jsonTextForm(memberOf(phase, "title"))))
                                     : mutedValue("Không thuộc giai đoạn");
      if (v.canEdit) {
        // Watched while building and not when the menu opens; the editor captures the list as it
        // is now. It is not requested for users who cannot edit.
        const MapListLoad options = watch(phaseOptionsProvider(v.projectId));
        edit = [this, options](Gtk::Widget& anchor) {
          auto* menu = Gtk::make_managed<Gtk::Menu>();
          // This entry does not depend on the loaded options, so the menu has it even when the
          // list is missing or empty.
          auto* detach = ui::buildMenuEntryItem(ui::glyph::close, translateText("Không thuộc giai đoạn nào"));
          detach->signal_activate().connect(whileAlive(*this, [this] {
            // An empty parent id stands for no phase.
            updateFields(Json{{"parent_task_id", ""}}, translateText("Đã tách khỏi giai đoạn"));
          }));
          menu->append(*detach);
          // value_or gives a vector of its own, which the loop keeps alive while it runs. A list
          // that has not loaded counts as empty.
          for (const Json& option : options.value.value_or(std::vector<Json>{})) {
            const std::string id = idText(memberOf(option, "id"));
            // The task is left out of its own list, since it cannot be its own parent.
            if (id == taskId()) continue;
            const std::string title = jsonTextForm(memberOf(option, "title"));
            auto* item = ui::buildMenuEntryItem(flagOf(option, "is_phase") ? ui::glyph::phase : ui::glyph::subItem, title);
            // id and title are copied into the handler, as both belong to one turn of the loop and
            // the click comes later.
            item->signal_activate().connect(whileAlive(*this, [this, id, title] {
              updateFields(Json{{"parent_task_id", id}}, translateText("Đã đưa vào giai đoạn \"{p}\"", {{"p", title}}));
            }));
            menu->append(*item);
          }
          menu->set_size_request(-1, -1);
          // Put off for the same reason as in levelMenu: the chosen entry still has to report its
          // activation.
          menu->signal_deactivate().connect([menu] { destroyLater(*menu); });
          menu->show_all();
          menu->popup_at_widget(&anchor, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
        };
      }
    }
    // edit is passed without editable, because it was set only under canEdit in the first place.
    rows->pack_start(*fieldRow(ui::glyph::phase, translateText("Giai đoạn"), phaseValue, edit, enabled), false, false);
  }

  // Difficulty.
  rows->pack_start(*fieldRow(ui::glyph::chart, translateText("Độ khó"), levelValue(0, *v.difficulty),
                             editable([this](Gtk::Widget& anchor) {
                               // Without a glyph, both the row and the menu entries fall back to
                               // levelValue's coloured dot.
                               levelMenu(anchor, difficultyLevels(), 0,
                                         [this](int key) { updateFields(Json{{"difficulty_score", key}}); });
                             }),
                             enabled),
                   false, false);

  // Hours.
  const std::optional<std::string> hours = hoursText(v.hours);
  // The row shows the wording of hoursText, while the prompt starts from the quantity alone, or
  // blank when there is no estimate.
  rows->pack_start(*fieldRow(ui::glyph::timeUp, translateText("Giờ ước tính"),
                             hours ? valueText(*hours) : mutedValue("Chưa ước tính"),
                             editable([this, initial = hours ? formatQuantity(Json(v.hours)) : std::string()](Gtk::Widget&) {
                               promptText(*this, translateText("Giờ ước tính"), initial, translateText("VD: 2.5"),
                                          whileAlive(*this, [this](const std::string& text) {
                                            // Input that parseHoursInput does not accept is
                                            // dropped: nothing is sent and the shown estimate
                                            // stays.
                                            if (const auto number = parseHoursInput(text)) {
                                              updateFields(Json{{"estimated_hours", *number}});
                                            }
                                          }));
                             }),
                             enabled),
                   false, false);

  // Tags.
  Gtk::Widget* tagsValue = nullptr;
  if (v.tags.empty()) {
    tagsValue = mutedValue("Không có");
  } else {
    auto* wrap = Gtk::make_managed<ui::WrapRow>(4, 4);
    for (const std::string& tag : v.tags) wrap->add(*buildTagChip(tag));
    tagsValue = wrap;
  }
  // Joined with commas, the separator the prompt's hint asks for, so the present tags can be
  // edited as one line and split again.
  std::string joinedTags;
  for (const std::string& tag : v.tags) joinedTags += (joinedTags.empty() ? "" : ", ") + tag;
  rows->pack_start(*fieldRow(ui::glyph::label, "Tags", tagsValue, editable([this, joinedTags](Gtk::Widget&) {
                               promptText(*this, "Tags", joinedTags,
                                          translateText("bug, feature, urgent (phân cách dấu phẩy)"),
                                          whileAlive(*this, [this](const std::string& text) {
                                            Json tags = Json::array();
                                            for (const std::string& tag : splitTagsInput(text)) tags.push_back(tag);
                                            // Sent without a check for emptiness, unlike the
                                            // people pickers: when the text splits into no tags,
                                            // the empty array goes out and is how the tags are
                                            // cleared.
                                            updateFields(Json{{"tags", tags}});
                                          }));
                             }),
                             enabled),
                   false, false);

  // Who gave the task, and when it starts.
  rows->pack_start(*fieldRow(ui::glyph::person, translateText("Người giao"),
                             valueText(jsonTextForm(memberOf(memberOf(v.task, "created_by"), "name"))), nullptr, enabled),
                   false, false);
  // A start date that is missing or cannot be parsed leaves out the whole row, whereas the due
  // date has a placeholder. Just the date is shown, without the time, and there is no editor.
  if (const auto start = parseServerDate(memberOf(v.task, "start_date"))) {
    rows->pack_start(*fieldRow(ui::glyph::clock, translateText("Bắt đầu"), valueText(core::dateText(start->date)), nullptr,
                               enabled),
                     false, false);
  }
  return rows;
}

}  // namespace qv::tasks
