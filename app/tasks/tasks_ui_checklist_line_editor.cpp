/*
 * Shows one checklist draft line as a wrapping row of chips and writes their edits into the draft
 * shared with the owner. A tap is put off to an idle call, which toggles or clears a value or
 * opens a dialog; the new value goes into item_, and changed() rebuilds the row before telling the
 * owner. Existing chips are not updated in place: refresh() destroys them and makes new ones from
 * item_. Dialog answers come back through whileAlive, tied to this editor, since it may be gone by
 * then.
 */
#include "app/tasks/tasks_ui_checklist_line_editor.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <cstdio>

#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_people_pick.h"
#include "app/tasks/tasks_ui_form_pieces.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_people_picker.h"
#include "app/tasks/tasks_ui_work_spec_editor.h"
#include "app/tasks/tasks_ui_scope.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::AppColor;
using ui::AppPalette;
using ui::translateText;

namespace {

constexpr AppColor kLineEditorAmber = ui::status::warning;  // work kinds and approval
constexpr int kKindLabelChars = 28;                // about 220 px at 12 px

// Anything but a JSON object gives an empty name; an object without "name" hands a null Json to
// jsonTextForm.
std::string nameOf(const Json& person) {
  return person.is_object() ? jsonTextForm(person.value("name", Json())) : std::string();
}

// Pads each number to two digits and leaves out the year: 9:05 on 3 July becomes "09:05 03/07".
std::string dueText(const core::CalendarDateTime& due) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d %02d/%02d", due.time.hour, due.time.minute, due.date.day, due.date.month);
  return text;
}

// Reads due as wall time in the local zone. The comparison is strict, so a due time equal to the
// current millisecond is not past yet.
bool isPast(const core::CalendarDateTime& due) {
  return core::TimeZone::local().epochMillisOf(due) < clock().nowMillis();
}

// A name or a description, cut with "…" when the row is too narrow for it.
Gtk::Label* chipText(const std::string& text, const char* colourClass) {
  auto* label = ui::makeText(text, 12, 400, colourClass, true);
  label->set_xalign(0);
  return label;
}

// A chip's own short words, always whole: "Giao cho…" ends in its own ellipsis, and cut it would
// read as a text that does not fit.
Gtk::Label* chipWords(const std::string& text, const char* colourClass) {
  auto* label = ui::makeText(text, 12, 400, colourClass);
  // A label that neither wraps nor ellipsizes asks for its full text as its minimum width, which
  // is what keeps these words whole.
  label->set_line_wrap(false);
  label->set_xalign(0);
  return label;
}

Gtk::Label* chipWords(const std::string& text, AppColor colour) {
  Gtk::Label* label = chipWords(text, "");
  ui::setTextColour(*label, colour);
  return label;
}

Gtk::Widget* personAvatar(const Json& person) {
  auto* avatar = Gtk::make_managed<ui::UserAvatar>(nameOf(person), std::nullopt, httpAvatarUrl(person), 16);
  avatar->set_valign(Gtk::ALIGN_CENTER);
  return avatar;
}

}  // namespace

// The whole chip is one push button whose tap is handled by the HoverRegion base; the optional
// clear mark is a second target inside it.
ChecklistChip::ChecklistChip(Gtk::Widget* content, const std::string& name, bool active, std::optional<AppColor> colour,
                             std::function<void()> onTap, std::function<void()> onClear)
    : ui::HoverRegion(name, AccessibleRole::pushButton, std::move(onTap)), active_(active), colour_(colour) {
  // The chip carries the gaps to its neighbours itself, as refresh() makes the row with 0, 0.
  set_margin_top(4);
  set_margin_end(6);
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 5,
      [active, colour](const AppPalette& p) {
        // The fallback accent comes from the palette handed to the painter. An inactive chip
        // ignores its colour: approval passes amber even when off, yet then gets only the plain
        // border.
        const AppColor tint = colour.value_or(p.accent);
        return active ? ui::BoxDecoration{tint.withOpacity(0.08), tint.withOpacity(0.35), 1, 7}
                      : ui::BoxDecoration{ui::status::clear, p.border, 1, 7};
      },
      ui::Padding{8, 0, onClear ? 3 : 9, 0});
  box->set_size_request(-1, 28);
  content->set_valign(Gtk::ALIGN_CENTER);
  box->content().pack_start(*content, true, true);
  // onClear is tested here and for the end padding (3 instead of 9) before it is moved into the
  // mark. Moving it any earlier would make these tests unreliable. Without it clear_ stays null.
  if (onClear) {
    clear_ = buildClearMark(11, std::move(onClear));
    box->content().pack_start(*clear_, false, false);
  }
  add(*box);
}

// item must not be null, as refresh() reads it at once. It is shared, so the owner sees edits in
// its own copy of the pointer. Without a projectId the editor still works, but picking people is
// refused.
ChecklistLineEditor::ChecklistLineEditor(std::shared_ptr<ChecklistDraftItem> item, std::optional<std::string> projectId,
                                         std::optional<Json> defaultApprover, std::function<void()> onChanged)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      item_(std::move(item)),
      projectId_(std::move(projectId)),
      defaultApprover_(std::move(defaultApprover)),
      onChanged_(std::move(onChanged)) {
  refresh();
}

// Called after each write to item_. The chips are rebuilt first, so the owner's callback finds
// them already matching the draft.
void ChecklistLineEditor::changed() {
  refresh();
  if (onChanged_) onChanged_();
}

void ChecklistLineEditor::refresh() {
  // This frees the previous row with its chips, so pointers taken earlier from kindChip() and its
  // siblings are invalid after each refresh.
  destroyChildren(*this);
  row_ = Gtk::make_managed<ui::WrapRow>(0, 0);
  ChecklistDraftItem& item = *item_;
  // Chips act after the event that tapped them: acting may rebuild this row.
  auto later = [this](std::function<void()> act) {
    // Tapping only queues act. Run directly, it could reach changed() and destroy the chip that is
    // still handling its own tap. act is copied for each tap, so the chip can be tapped again when
    // a dialog was cancelled and nothing was rebuilt.
    return [this, act = std::move(act)] { Glib::signal_idle().connect_once(whileAlive(*this, act)); };
  };

  // Kind of work.
  {
    const WorkSpec& spec = item.spec;
    // Stays empty when no scope is found or the provider has no value; describe() then gets a null
    // Json and must still give a label.
    std::optional<std::vector<Json>> catalogue;
    if (Scope* scope = taskScopeOf(*this)) catalogue = scope->read(actionCatalogProvider).value;
    const std::string label = spec.describe(catalogue ? Json(*catalogue) : Json());
    const bool plain = spec.isPlainCheck();
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    // Three cases: a plain check gets the muted checklist glyph, kind "action" the pending one,
    // and any other kind the edit one.
    const char32_t glyph = plain ? ui::glyph::cardChecklist : spec.kind == "action" ? ui::glyph::workPending : ui::glyph::edit;
    content->pack_start(*(plain ? ui::makeIcon(glyph, 14, "qv-fg-muted") : ui::makeColouredIcon(glyph, 14, kLineEditorAmber)), false, false);
    Gtk::Label* text = plain ? chipText(label, "qv-fg-muted") : ui::makeColouredText(label, 12, 400, kLineEditorAmber);
    // The limit affects only the drawn text; the chip below is still named with the full label.
    text->set_max_width_chars(kKindLabelChars);
    content->pack_start(*text, false, true);
    kind_ = Gtk::make_managed<ChecklistChip>(content, label, !plain, kLineEditorAmber, later([this] {
      const std::string title = [&] {
        // Read at the tap, not when the row was built, so it follows later title edits. Trimming "
        // ab " finds first = 2 and last = 3, so it keeps 3 - 2 + 1 = 2 characters. A blank title
        // ends up as nullopt.
        std::string t = item_->title;
        const auto first = t.find_first_not_of(" \t\r\n");
        return first == std::string::npos ? std::string() : t.substr(first, t.find_last_not_of(" \t\r\n") - first + 1);
      }();
      WorkSpecEditor::show(
          *this, item_->spec, translateText("Kiểu việc của mục"),
          whileAlive(*this,
                     [this](std::optional<WorkSpec> spec) {
                       // No answer leaves the draft as it was and does not call the owner.
                       if (!spec) return;
                       item_->spec = *spec;
                       changed();
                     }),
          title.empty() ? std::nullopt : std::optional<std::string>(title));
    }));
    row_->add(*kind_);
  }

  // Assignee.
  {
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    std::string name = translateText("Giao cho…");
    if (item.assignee) {
      name = nameOf(*item.assignee);
      content->pack_start(*personAvatar(*item.assignee), false, false);
      content->pack_start(*chipText(name, "qv-fg-accent"), false, true);
    } else {
      content->pack_start(*ui::makeIcon(ui::glyph::members, 14, "qv-fg-muted"), false, false);
      content->pack_start(*chipWords(name, "qv-fg-muted"), false, true);
    }
    std::function<void()> clear;
    // Only a set assignee gives a clear action; an empty function means the chip shows no clear
    // mark. Clearing rebuilds the row, so it goes through later() as well.
    if (item.assignee) clear = later([this] {
      item_->assignee.reset();
      changed();
    });
    assignee_ = Gtk::make_managed<ChecklistChip>(content, name, item.assignee.has_value(), std::nullopt,
                                                 later([this] { pickPerson(false); }), clear);
    row_->add(*assignee_);
  }

  // Due.
  {
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    std::optional<AppColor> colour;
    std::string text = translateText("Hạn");
    if (item.due) {
      text = dueText(*item.due);
      // Worked out once, so the icon, the text and the chip's tint agree even if the due time
      // passes during the build.
      const bool past = isPast(*item.due);
      if (past) colour = AppPalette::of(*this).danger;
      content->pack_start(*ui::makeIcon(ui::glyph::cardClock, 14, past ? "qv-fg-danger" : "qv-fg-accent"), false, false);
      content->pack_start(*chipText(text, past ? "qv-fg-danger" : "qv-fg-accent"), false, true);
    } else {
      content->pack_start(*ui::makeIcon(ui::glyph::cardClock, 14, "qv-fg-muted"), false, false);
      content->pack_start(*chipWords(text, "qv-fg-muted"), false, true);
    }
    std::function<void()> clear;
    if (item.due) clear = later([this] {
      item_->due.reset();
      changed();
    });
    due_ = Gtk::make_managed<ChecklistChip>(content, text, item.due.has_value(), colour, later([this] {
      pickDateInRange(*this, item_->due, translateText("Hạn của mục"),
                      whileAlive(*this, [this](std::optional<core::CalendarDateTime> picked) {
                        // An answer without a date changes nothing; the due date is removed
                        // through the clear mark.
                        if (!picked) return;
                        item_->due = picked;
                        changed();
                      }));
    }), clear);
    row_->add(*due_);
  }

  // Approval, then its approver.
  {
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    const std::string text = translateText("Cần duyệt");
    if (item.needsApproval) {
      content->pack_start(*ui::makeColouredIcon(ui::glyph::cardChecklist, 14, kLineEditorAmber), false, false);
      content->pack_start(*chipWords(text, kLineEditorAmber), false, true);
    } else {
      content->pack_start(*ui::makeIcon(ui::glyph::lock, 14, "qv-fg-muted"), false, false);
      content->pack_start(*chipWords(text, "qv-fg-muted"), false, true);
    }
    approval_ = Gtk::make_managed<ChecklistChip>(content, text, item.needsApproval, kLineEditorAmber, later([this] {
      ChecklistDraftItem& line = *item_;
      // Switching off drops the approver, and switching on fills in the default only when there is
      // none. With default A and B picked by hand, off and on again gives A. Without a default the
      // approver stays empty and its chip asks for one.
      line.needsApproval = !line.needsApproval;
      if (!line.needsApproval) {
        line.approver.reset();
      } else if (!line.approver) {
        line.approver = defaultApprover_;
      }
      changed();
    }));
    row_->add(*approval_);
  }
  // The old chip was destroyed above, so without this reset approverChip() would return a dangling
  // pointer while approval is off.
  approver_ = nullptr;
  if (item.needsApproval) {
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    std::string text;
    if (item.approver) {
      text = "Duyệt: " + nameOf(*item.approver);
      content->pack_start(*personAvatar(*item.approver), false, false);
      content->pack_start(*ui::makeColouredText(text, 12, 400, kLineEditorAmber), false, true);
    } else {
      text = translateText("Chọn người duyệt");
      content->pack_start(*ui::makeColouredIcon(ui::glyph::approvals, 14, kLineEditorAmber), false, false);
      content->pack_start(*chipWords(text, kLineEditorAmber), false, true);
    }
    // Has no clear mark: the approver is removed by confirming an empty pick or by switching
    // approval off.
    approver_ = Gtk::make_managed<ChecklistChip>(content, text, item.approver.has_value(), kLineEditorAmber,
                                                 later([this] { pickPerson(true); }));
    row_->add(*approver_);
  }
  pack_start(*row_, false, false);
  // GTK 3 widgets start hidden, and every chip is new after a refresh.
  show_all();
}

// Serves both person chips; approver chooses the slot that is read for the preselection and
// written with the answer.
void ChecklistLineEditor::pickPerson(bool approver) {
  if (!projectId_) {
    ui::showSnack(*this, translateText("Chọn dự án trước"));
    return;
  }
  const std::optional<Json>& current = approver ? item_->approver : item_->assignee;
  PeoplePick pick;
  if (current) pick.selectedIds.insert(personIdText(*current));
  pick.title = translateText(approver ? "Người duyệt mục" : "Giao mục cho");
  pick.projectId = projectId_;
  pick.single = true;
  pickPeople(*this, pick, whileAlive(*this, [this, approver](PickedPeople picked) {
               // No answer keeps the slot, an empty list clears it, and otherwise the first person
               // fills it. The slot is looked up again here because the references above end with
               // the call, before a later answer.
               if (!picked) return;
               std::optional<Json>& slot = approver ? item_->approver : item_->assignee;
               slot = picked->empty() ? std::nullopt : std::optional<Json>(picked->front());
               changed();
             }));
}

}  // namespace qv::tasks
