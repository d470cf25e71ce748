/*
 * Builds the dialog that creates or edits a scheduled AI report. initialReportForm turns the saved
 * schedule or the defaults into a form, which sits in a state shared by the body and the save
 * callback. Most controls change that form through change(), which then asks for a rebuild, so the
 * widgets are redrawn from the form and hold no state of their own. The note is the exception: it
 * writes to the form without a rebuild. Saving sends the form as it stands, provided the account
 * is still live.
 */
#include "app/ai/assist/reports/reports_dialog.h"

#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/ai/platform/shared/ai_shared_account_call.h"
#include "app/ai/platform/shared/ai_shared_loaders.h"
#include "app/ai/platform/shared/ai_shared_provider_picker.h"
#include "app/ai/platform/shared/ai_shared_recipient_picker.h"
#include "app/core/core_translate.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_ui_scope.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ai {

using core::translateText;

namespace {

constexpr int kDialogWidth = 620;
constexpr int kTimeFieldWidth = 124;
constexpr int kProviderPickerWidth = 170;
// The index is the stored weekday: 0 is Monday ("T2") and 6 is Sunday ("CN"). The day chips and
// the shortcuts rely on this order.
constexpr const char* kWeekdayLabels[] = {"T2", "T3", "T4", "T5", "T6", "T7", "CN"};

// Pads to two digits, so 5 becomes "05"; the remainder keeps the text within the buffer.
std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// Accepts numbers and numeric text. stoi reads leading digits, so "07" gives 7, and it throws on
// text without a number or out of range, which gives the fallback.
int intOf(const Json& value, int fallback) {
  if (value.is_number()) return value.get<int>();
  if (value.is_string()) {
    try {
      return std::stoi(value.get<std::string>());
    } catch (const std::exception&) {
      return fallback;
    }
  }
  return fallback;
}

// What the dialog works on while it is open.
struct ScheduleDialogState {
  AiReportScheduleForm form;
  // Names the form's project when the list of open projects lacks it.
  std::string projectName;
};

// A drop-down over options showing value (or the first entry when value is none of them).
Gtk::ComboBoxText* dropdown(const std::vector<ui::FormOption>& options, const std::string& value,
                            std::function<void(const std::string&)> onChanged, const std::string& name) {
  auto* combo = Gtk::make_managed<Gtk::ComboBoxText>();
  std::string shown = options.empty() ? "" : options.front().first;
  for (const auto& [key, label] : options) {
    combo->append(key, label);
    if (key == value) shown = key;
  }
  // Selected before the handler is connected, so showing the value is not taken for a choice; the
  // handlers here ask for a rebuild, which would fill the drop-down again. When the value is not
  // listed, the first entry shows but the form keeps its value until the user picks.
  combo->set_active_id(shown);
  combo->signal_changed().connect([combo, onChanged = std::move(onChanged)] { onChanged(combo->get_active_id()); });
  setAccessible(*combo, name, AccessibleRole::comboBox);
  return combo;
}

Gtk::Widget* fieldLabel(const std::string& text) {
  // Translates the text itself, so callers pass the source text and not a translated one.
  auto* label = Gtk::make_managed<ui::FieldLabel>(translateText(text));
  label->set_margin_top(14);
  return label;
}

// A chosen recipient: the person glyph, the name (else the id) and a mark that removes them.
Gtk::Widget* recipientChip(const ReportRecipient& recipient, std::function<void()> onRemove) {
  auto* chip = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 6, ui::surfaceCardLook(16),
                                                 ui::Padding{10, 3, 4, 3});
  const std::string name = recipient.name.empty() ? jsonTextForm(recipient.id) : recipient.name;
  chip->content().pack_start(*ui::makeIcon(ui::glyph::person, 14, "qv-fg-muted"), false, false);
  chip->content().pack_start(*ui::makeText(name, 12.5, 400, "qv-fg-text"), false, false);
  auto* remove = ui::makeIconButton(ui::glyph::close, 12, translateText("Bỏ {p}", {{"p", name}}));
  remove->signal_clicked().connect(std::move(onRemove));
  chip->content().pack_start(*remove, false, false);
  chip->set_name(name);
  return chip;
}

// The dialog's body: a view so that the open projects and the assistant's providers show as
// they arrive.
class ScheduleFormBody : public View {
 public:
  ScheduleFormBody(std::shared_ptr<ScheduleDialogState> state, std::function<void()> rebuild)
      : state_(std::move(state)), rebuild_(std::move(rebuild)) {}

 protected:
  Gtk::Widget* build() override {
    // Both loads are watched on each build, and their values may still be absent. Until they
    // arrive the projects count as an empty list and the provider picker is left out.
    const tasks::MapListLoad projects = watch(tasks::openProjectsProvider);
    const AiMapLoad boot = watch(aiAssistBootstrapProvider);
    AiReportScheduleForm& form = state_->form;
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    column->pack_start(*ui::buildFormSwitchRow(
                           translateText("Gửi tự động"), form.enabled,
                           [this](bool on) { change([on](AiReportScheduleForm& f) { f.enabled = on; }); }, std::nullopt,
                           form.enabled ? translateText("Đang bật — gửi đúng giờ các ngày đã chọn")
                                        : translateText("Đang tắt — lịch được giữ, không gửi")),
                       false, false);
    column->pack_start(*fieldLabel("Báo cáo về"), false, false);
    auto* kinds = Gtk::make_managed<ui::WrapRow>(8, 8);
    for (const auto& [kind, label] : std::vector<std::pair<std::string, std::string>>{
             {"project", translateText("Một dự án")}, {"mine", translateText("Việc của tôi (bản tin đầu ngày)")}}) {
      kinds->add(*Gtk::make_managed<ui::FilterToggleChip>(label, form.kind == kind, [this, kind] {
        // Only the kind changes. The project and content mode stay in the form, so switching to
        // "mine" and back shows them again.
        change([kind](AiReportScheduleForm& f) { f.kind = kind; });
      }));
    }
    column->pack_start(*kinds, false, false);
    if (form.kind == "project") projectSection(*column, projects.value.value_or(std::vector<Json>{}));
    timeSection(*column);
    daysSection(*column);
    recipientsSection(*column);
    column->pack_start(*fieldLabel("Lưu ý thêm cho AI (tuỳ chọn)"), false, false);
    auto* note = Gtk::make_managed<ui::NoteField>(translateText("VD: nhấn mạnh việc quá hạn, so sánh với tuần trước…"), 1, 3);
    note->setText(state_->form.note);
    // Typing skips change() so that a keystroke does not ask for a rebuild of the field being
    // typed in. The text still survives rebuilds caused by other controls, because it is read back
    // from the form above.
    note->view().get_buffer()->signal_changed().connect(
        [state = state_, note] { state->form.note = note->text(); });
    column->pack_start(*note, false, false);
    const std::vector<Json> providers = memberMaps(boot.value.value_or(Json::object()), "providers");
    // With fewer than two providers there is nothing to choose, and the form's provider id is left
    // as it was.
    if (providers.size() >= 2) {
      column->pack_start(*fieldLabel("AI soạn báo cáo"), false, false);
      // Stays empty when the saved provider is no longer offered; the form keeps the old id until
      // another is picked.
      std::string shown;
      for (const Json& provider : providers) {
        if (memberText(provider, "id") == form.providerId) shown = form.providerId;
      }
      auto* picker = Gtk::make_managed<AiProviderPicker>(
          providers, shown,
          [this](const std::string& id) { change([id](AiReportScheduleForm& f) { f.providerId = id; }); }, false,
          kProviderPickerWidth);
      picker->set_halign(Gtk::ALIGN_START);
      column->pack_start(*picker, false, false);
    }
    return column;
  }

 private:
  // Runs the edit before the rebuild, since the new widgets read the form. Handlers pass their
  // values by copy because they run long after build() has returned.
  void change(const std::function<void(AiReportScheduleForm&)>& edit) {
    edit(state_->form);
    if (rebuild_) rebuild_();
  }

  void projectSection(Gtk::Box& column, const std::vector<Json>& openProjects) {
    AiReportScheduleForm& form = state_->form;
    column.pack_start(*fieldLabel("Dự án"), false, false);
    const std::string project = jsonTextForm(form.projectId);
    // The empty id is the "no project" entry; choosing it sets the form's project to null, any
    // other choice stores the id as text.
    std::vector<ui::FormOption> options{{"", translateText("Chọn dự án")}};
    // The state's project name lets the current project show even before the open projects have
    // loaded.
    for (ui::FormOption& option : reportProjectOptions(openProjects, project, state_->projectName)) {
      options.push_back(std::move(option));
    }
    auto* combo = dropdown(
        options, project,
        [this](const std::string& id) {
          change([id](AiReportScheduleForm& f) { f.projectId = id.empty() ? Json() : Json(id); });
        },
        translateText("Dự án"));
    combo->set_hexpand(true);
    column.pack_start(*combo, false, false);
    column.pack_start(*fieldLabel("Nội dung"), false, false);
    auto* contents = Gtk::make_managed<ui::WrapRow>(8, 8);
    for (const auto& [mode, label] : reportContentKinds()) {
      contents->add(*Gtk::make_managed<ui::FilterToggleChip>(label, form.mode == mode, [this, mode = mode] {
        change([mode](AiReportScheduleForm& f) { f.mode = mode; });
      }));
    }
    column.pack_start(*contents, false, false);
  }

  void timeSection(Gtk::Box& column) {
    AiReportScheduleForm& form = state_->form;
    column.pack_start(*fieldLabel("Giờ gửi"), false, false);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* clock = ui::makeIcon(ui::glyph::clock, 16, "qv-fg-muted");
    clock->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*clock, false, false);
    std::vector<ui::FormOption> hours;
    // The ids are plain numbers while the labels are padded: hour 7 has the id "7" and the label
    // "07 giờ". The handler's stoi depends on that.
    for (int h = 0; h < 24; ++h) hours.push_back({std::to_string(h), translateText("{p} giờ", {{"p", twoDigits(h)}})});
    auto* hour = dropdown(
        hours, std::to_string(form.hour),
        [this](const std::string& h) { change([h](AiReportScheduleForm& f) { f.hour = std::stoi(h); }); },
        translateText("Giờ"));
    hour->set_size_request(kTimeFieldWidth, -1);
    row->pack_start(*hour, false, false);
    auto* minute = dropdown(
        reportMinuteOptions(form.minute), std::to_string(form.minute),
        [this](const std::string& m) { change([m](AiReportScheduleForm& f) { f.minute = std::stoi(m); }); },
        translateText("Phút"));
    minute->set_size_request(kTimeFieldWidth, -1);
    row->pack_start(*minute, false, false);
    column.pack_start(*row, false, false);
    auto* note = ui::makeWrappedText(translateText("Giờ Việt Nam · máy chủ quét mỗi 5 phút nên có thể trễ vài phút"),
                                     11.5, 400, "qv-fg-muted", 2);
    note->set_xalign(0);
    column.pack_start(*note, false, false);
  }

  void daysSection(Gtk::Box& column) {
    AiReportScheduleForm& form = state_->form;
    column.pack_start(*fieldLabel("Ngày trong tuần"), false, false);
    auto* days = Gtk::make_managed<ui::WrapRow>(6, 6);
    for (int day = 0; day < 7; ++day) {
      days->add(*Gtk::make_managed<ui::FilterToggleChip>(kWeekdayLabels[day], form.weekdays.count(day) > 0, [this, day] {
        change([day](AiReportScheduleForm& f) {
          // erase returns how many it removed, so zero means the day was off and gets added. With
          // days 0 and 1 set, a click on 1 leaves 0, and another click brings 1 back.
          if (!f.weekdays.erase(day)) f.weekdays.insert(day);
        });
      }));
    }
    // Shortcuts that fill the days from Monday up to the given index: 4 gives 0 to 4, Monday to
    // Friday, and 6 gives the whole week.
    for (const auto& [label, last] : std::vector<std::pair<std::string, int>>{{"T2–T6", 4}, {translateText("Hằng ngày"), 6}}) {
      auto* button = Gtk::make_managed<Gtk::Button>(label);
      button->set_relief(Gtk::RELIEF_NONE);
      button->signal_clicked().connect([this, last = last] {
        change([last](AiReportScheduleForm& f) {
          // Cleared first so that a weekend day chosen earlier does not remain after "T2–T6".
          f.weekdays.clear();
          for (int d = 0; d <= last; ++d) f.weekdays.insert(d);
        });
      });
      days->add(*button);
    }
    column.pack_start(*days, false, false);
  }

  void recipientsSection(Gtk::Box& column) {
    AiReportScheduleForm& form = state_->form;
    column.pack_start(*fieldLabel("Người nhận thêm (ngoài bạn)"), false, false);
    auto* people = Gtk::make_managed<ui::WrapRow>(6, 6);
    for (std::size_t i = 0; i < form.recipients.size(); ++i) {
      people->add(*recipientChip(form.recipients[i], [this, i] {
        change([i](AiReportScheduleForm& f) {
          // The chip remembers its position from the build that made it. The bound is checked
          // because the list may have become shorter since then.
          if (i < f.recipients.size()) f.recipients.erase(f.recipients.begin() + static_cast<std::ptrdiff_t>(i));
        });
      }));
    }
    people->add(*Gtk::make_managed<ui::FilterToggleChip>(
        translateText("Thêm người nhận"), false,
        [this] { addReportRecipient(*this, state_->form.recipients, rebuild_); }, ui::glyph::add));
    column.pack_start(*people, false, false);
  }

  // Shared and not owned by the body, because the dialog's builder makes a new body each time it
  // is called and the edits must carry over.
  std::shared_ptr<ScheduleDialogState> state_;
  std::function<void()> rebuild_;
};

}  // namespace

const std::vector<std::pair<std::string, std::string>>& reportContentKinds() {
  // Built on the first call and kept, so the returned reference stays valid. The first part is the
  // mode stored in the form, the second its label.
  static const std::vector<std::pair<std::string, std::string>> kinds{{"report", translateText("Báo cáo tiến độ")},
                                                                      {"risks", translateText("Rủi ro & đề xuất")},
                                                                      {"plan", translateText("Kế hoạch tuần")}};
  return kinds;
}

AiReportScheduleForm initialReportForm(const AiReportScheduleDialogOptions& options) {
  // A new schedule reads from an empty object, so each lookup below falls to its default and one
  // path serves both cases. form.schedule stays null for a new one.
  const Json existing = options.existing.is_object() ? options.existing : Json::object();
  AiReportScheduleForm form;
  form.schedule = options.existing.is_object() ? options.existing : Json();
  if (const std::string kind = memberText(existing, "kind"); !kind.empty()) form.kind = kind;
  const Json project = existing.value("project_id", Json());
  // A saved schedule's own project wins over the one the caller's page supplied.
  form.projectId = !project.is_null() ? project : options.projectId;
  const std::string mode = memberText(existing, "mode");
  const auto& kinds = reportContentKinds();
  // A missing or unknown mode becomes "report", so one of the content chips is lit.
  form.mode = std::any_of(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == mode; }) ? mode : "report";
  // Only an explicit false turns the schedule off; a missing or null value counts as on.
  form.enabled = existing.value("enabled", Json()) != Json(false);
  form.hour = intOf(existing.value("hour", Json()), 8);
  form.minute = intOf(existing.value("minute", Json()), 0);
  const Json days = existing.value("weekdays", Json());
  if (days.is_array()) {
    for (const Json& day : days) {
      // The fallback -1 lies outside the range, so an unreadable day is dropped instead of turning
      // into Monday: 2, "3", 9 and "x" leave 2 and 3.
      const int d = intOf(day, -1);
      if (d >= 0 && d <= 6) form.weekdays.insert(d);
    }
  } else {
    // Monday to Friday applies only when there is no list at all; an empty saved list does not
    // bring these days in.
    form.weekdays = {0, 1, 2, 3, 4};
  }
  for (const Json& person : memberMaps(existing, "recipients")) {
    form.recipients.push_back({person.value("id", Json()), memberText(person, "name")});
  }
  form.providerId = memberText(existing, "provider_id");
  form.note = memberText(existing, "note");
  return form;
}

std::vector<ui::FormOption> reportMinuteOptions(int minute) {
  std::vector<int> minutes{0, 15, 30, 45};
  if (std::find(minutes.begin(), minutes.end(), minute) == minutes.end()) {
    // Inserted at its sorted place: 20 gives 0, 15, 20, 30, 45. A minute already among the
    // quarters adds nothing.
    minutes.insert(std::upper_bound(minutes.begin(), minutes.end(), minute), minute);
  }
  std::vector<ui::FormOption> options;
  for (int m : minutes) options.push_back({std::to_string(m), translateText("{p} phút", {{"p", twoDigits(m)}})});
  return options;
}

std::vector<ui::FormOption> reportProjectOptions(const std::vector<Json>& openProjects, const std::string& project,
                                                 const std::string& projectName) {
  std::vector<ui::FormOption> options;
  bool listed = false;
  for (const Json& p : openProjects) {
    const std::string id = memberText(p, "id");
    listed = listed || id == project;
    options.push_back({id, memberText(p, "name")});
  }
  // Puts the current project first when the open ones lack it, for example a closed project or a
  // list still loading. Without a name there is nothing to show, so no entry is added.
  if (!project.empty() && !projectName.empty() && !listed) options.insert(options.begin(), {project, projectName});
  return options;
}

ui::FormDialog* showAiReportScheduleDialog(Gtk::Widget& context, AiReportScheduleDialogOptions options,
                                           std::function<void(bool saved)> done) {
  Scope* scope = tasks::taskScopeOf(context);
  // Without a scope nothing opens and done is not called; callers must expect null.
  if (!scope) return nullptr;
  const bool editing = options.existing.is_object();
  // Held by both callbacks below, so the save sees the edits made through whichever body was built
  // last.
  auto state = std::make_shared<ScheduleDialogState>();
  state->form = initialReportForm(options);
  state->projectName = options.projectName;
  LiveAccount account(*scope);
  ui::FormBuilder body = [state, account](std::function<void()> rebuild) -> Gtk::Widget* {
    auto* view = Gtk::make_managed<ScheduleFormBody>(state, std::move(rebuild));
    if (account.live()) {
      // The scope is set before the rebuild because build() watches providers through it. With the
      // account gone the view is returned unbuilt.
      view->setScope(account.scope);
      view->rebuildNow();
    }
    return view;
  };
  ui::FormSave save = [state, account](std::function<void(std::optional<std::string>)> finished) {
    if (!account.live()) {
      // Nothing is sent for an account that is gone, but finished is still called, as it is the
      // only way the dialog hears how a save ended.
      finished(std::string());
      return;
    }
    saveAiReportSchedule(*account.scope, state->form, std::move(finished));
  };
  ui::FormDialogOptions dialog;
  dialog.subtitle =
      translateText("Đến giờ, AI đọc dữ liệu thật rồi gửi báo cáo vào Tin nhắn cho bạn (và người nhận thêm)");
  dialog.confirmLabel = editing ? translateText("Lưu") : translateText("Tạo lịch");
  dialog.width = kDialogWidth;
  return ui::showFormDialog(context, std::move(body), ui::glyph::richAi, std::move(save),
                            editing ? translateText("Sửa lịch báo cáo AI") : translateText("Báo cáo AI định kỳ"),
                            std::move(dialog), [done = std::move(done)](bool saved) {
                              if (done) done(saved);
                            });
}

void openAiReportScheduleForProject(Gtk::Widget& from, const Json& projectId, const std::string& projectName) {
  // The null in the middle is the existing schedule, so this opens the dialog for a new one with
  // the project already chosen.
  showAiReportScheduleDialog(from, {projectId, Json(), projectName});
}

}  // namespace qv::ai
