/*
 * Runs the dialog that picks how a work item counts as done and hands the caller a WorkSpec, or
 * none when it closes unsaved. show() creates a shared editor and gives the form dialog three
 * closures: one builds the body, one turns the draft into a spec on confirm, one reports the
 * result on close. Controls write into draft_, and those that change what is on screen then ask
 * for a rebuild, so the body is drawn from the draft again. The action catalogue comes from a
 * watched provider and the filter choices from server calls made one after another; both redraw
 * the body while the dialog is open.
 */
#include "app/tasks/tasks_ui_work_spec_editor.h"

#include <glib.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>

#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_values.h"
#include "app/tasks/tasks_ui_scope.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_choice_card.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::AppPalette;
using ui::translateText;

namespace {

constexpr int kTilesPerRow = 3;
constexpr int kTileHeight = 74;
constexpr int kCatalogueMaxHeight = 240;
constexpr int kTargetFieldWidth = 200;
constexpr int kUnitMaxChars = 40;
constexpr int kTargetMaxChars = 12;
constexpr int kDialogWidth = 620;
constexpr int kDialogHeight = 640;

// One tile of the kind picker. kind is the value stored in the draft; label and description are
// source texts that go through translateText when the tile is drawn.
struct KindTile {
  const char* kind;
  bool siteOnly;
  char32_t glyph;
  const char* label;
  const char* description;
};

// Leaves out the site-only kinds outside site mode: five tiles in site mode, otherwise three
// (check, input, action). The action kind stays the same value in both modes; only its wording
// changes.
std::vector<KindTile> offeredTiles(bool siteMode) {
  const std::vector<KindTile> all{
      {"check", false, ui::glyph::cardChecklist, "Việc thường", "Người làm tự đánh dấu xong"},
      {"input", false, ui::glyph::edit, "Nhập kết quả", "Phải ghi số liệu, link hoặc ghi chú"},
      {"volume", true, ui::glyph::workVolume, "Khối lượng", "Tiến độ tính theo khối lượng làm được"},
      {"inspect", true, ui::glyph::workInspect, "Nghiệm thu", "Đạt / không đạt, kèm ảnh hiện trường"},
      {"action", false, ui::glyph::workPending, siteMode ? "Khác" : "Theo hành động",
       siteMode ? "Vật tư, đề xuất, tài liệu, chi tiền" : "Hệ thống tự đếm việc đã làm thật"},
  };
  std::vector<KindTile> shown;
  for (const KindTile& tile : all) {
    if (!tile.siteOnly || siteMode) shown.push_back(tile);
  }
  return shown;
}

// Works on UTF-8, so accented Vietnamese letters are raised too, which a byte-wise toupper would
// not do. GLib allocates the result, hence the copy and the g_free.
std::string upper(const std::string& text) {
  gchar* up = g_utf8_strup(text.c_str(), -1);
  std::string out = up ? up : "";
  g_free(up);
  return out;
}

// Keeps only the characters allowed in entry (a planned volume: digits, "." and ",").
void keepOnly(Gtk::Entry& entry, const std::string& allowed) {
  // The handler belongs to the entry's own signal, so the captured reference does not outlast the
  // entry.
  entry.signal_changed().connect([&entry, allowed] {
    const Glib::ustring text = entry.get_text();
    Glib::ustring kept;
    for (gunichar c : text) {
      // The range test must come before the cast: U+0130 cut down to one byte is 0x30, which would
      // pass as the digit "0".
      if (c < 128 && allowed.find(static_cast<char>(c)) != std::string::npos) kept += c;
    }
    // set_text emits changed again, and the comparison ends that second run. Typing "12a,5" sets
    // "12,5"; the nested call then finds nothing to drop and leaves the text alone.
    if (kept != text) entry.set_text(kept);
  });
}

// Stacks the children from top to bottom; a null child is skipped, so a caller can pass an
// optional part directly.
Gtk::Widget* column(std::initializer_list<Gtk::Widget*> children, int spacing = 0) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, spacing);
  for (Gtk::Widget* child : children) {
    if (child) box->pack_start(*child, false, false);
  }
  return box;
}

}  // namespace

// Site mode is read once, here, and goes into the draft, so the tiles, the catalogue and the
// labels agree on it for as long as the dialog is open.
WorkSpecEditor::WorkSpecEditor(Scope& scope, const WorkSpec& spec)
    : scope_(scope), draft_(WorkSpecDraft::start(spec, scope.read(siteTaskModeProvider))) {
  // Takes the load as it stands now, perhaps still without a value; the listener set up in show()
  // replaces it when the provider changes.
  catalogueLoad_ = scope_.read(actionCatalogProvider);
}

WorkSpecEditor::~WorkSpecEditor() = default;

// done gets none when no task scope is found, and in that case it runs before show() returns null.
// Otherwise it runs when the dialog closes, with the spec only if the form was saved.
ui::FormDialog* WorkSpecEditor::show(Gtk::Widget& context, const WorkSpec& spec, const std::string& title, Done done,
                                     const std::optional<std::string>& subtitle) {
  Scope* scope = taskScopeOf(context);
  if (!scope) {
    if (done) done(std::nullopt);
    return nullptr;
  }
  // Must be owned by a shared_ptr, as the build methods call weak_from_this. The dialog's closures
  // hold the strong references that keep the editor alive; the handlers inside the body hold weak
  // ones.
  auto editor = std::make_shared<WorkSpecEditor>(*scope, spec);
  // Carries the spec from the confirm closure to the close closure, which run at different times.
  auto result = std::make_shared<std::optional<WorkSpec>>();
  // Only the standard title is looked up for translation; another title, such as a caller's own
  // text, is shown as given.
  const std::string shownTitle = title == "Kiểu việc & kết quả cần đạt" ? translateText(title) : title;
  // Sized by the main window, also when opened from a form over it.
  Gtk::Widget* over = &context;
  for (auto* window = dynamic_cast<Gtk::Window*>(context.get_toplevel()); window; window = window->get_transient_for()) {
    over = window;
  }
  ui::FormDialogOptions options;
  options.subtitle = subtitle ? *subtitle : translateText("Chọn cách tính hoàn thành cho mục này");
  options.confirmLabel = translateText("Chọn");
  // 24 px inside a narrow window on each side.
  const int room = over->get_allocated_width() - 48;
  // A 600 px window leaves 552 px for the dialog, a 1200 px one gives the full 620. A width of 48
  // or less, as before the window has been laid out, leaves no room to go by, so the full width is
  // used.
  options.width = room > 0 ? std::min(kDialogWidth, room) : kDialogWidth;
  // Tall enough from the start for the catalogue: the window does not grow when a kind adds it.
  options.minHeight = kDialogHeight;
  // Over the window it was opened from: on a form, it stands on the form's scrim.
  ui::FormDialog* dialog = ui::showFormDialog(
      context, [editor](std::function<void()> rebuild) { return editor->build(std::move(rebuild)); },
      ui::glyph::cardChecklist,
      [editor, result](std::function<void(std::optional<std::string>)> finished) {
        *result = editor->buildSpec();
        // A draft that yields no spec becomes the error text passed to finished; a spec passes no
        // error.
        finished(*result ? std::nullopt : std::optional<std::string>(translateText("Chọn hành động cần đếm")));
      },
      shownTitle, options,
      [editor, result, done = std::move(done)](bool saved) {
        // Cleared before done runs, so that a filter reply or idle call arriving after the close
        // finds open_ false and does nothing.
        editor->open_ = false;
        editor->catalogueWatch_ = Subscription();
        if (done) done(saved ? *result : std::nullopt);
      });
  if (dialog) rememberTaskScope(*dialog, *scope);
  std::weak_ptr<WorkSpecEditor> weak = editor;
  // The editor owns this subscription, so a strong pointer in the listener would form a cycle and
  // keep the editor alive after the dialog is gone.
  editor->catalogueWatch_ = scope->listen(actionCatalogProvider, [weak](const MapListLoad& load) {
    auto alive = weak.lock();
    if (!alive || !alive->open_) return;
    alive->catalogueLoad_ = load;
    if (alive->rebuild_) alive->rebuild_();
  });
  // A spec that already names an action needs its filter choices without a tap in the list. The
  // request waits for an idle turn, after show() has returned, and is dropped if the dialog closed
  // in the meantime.
  if (editor->draft_.working.kind == "action" && !editor->draft_.working.action.empty()) {
    Glib::signal_idle().connect_once([weak] {
      if (auto alive = weak.lock(); alive && alive->open_) alive->loadFilterOptions();
    });
  }
  return dialog;
}

// Gives an empty list both while loading and after a failure. Code that must tell these apart
// reads catalogueLoad_ itself, as fillCatalogueList does.
std::vector<Json> WorkSpecEditor::catalogue() const { return catalogueLoad_.value.value_or(std::vector<Json>{}); }

std::optional<WorkSpec> WorkSpecEditor::buildSpec() const { return draft_.buildSpec(catalogue()); }

// Runs for the first body and again for each rebuild, so nothing that must last may live only in
// the widgets; the draft, query_ and shownKind_ carry it over.
Gtk::Widget* WorkSpecEditor::build(std::function<void()> rebuild) {
  rebuild_ = std::move(rebuild);
  // The old list belongs to the body being replaced. With the pointer cleared, fillCatalogueList
  // does nothing unless the new body has a catalogue box.
  catalogueList_ = nullptr;
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->pack_start(*Gtk::make_managed<ui::FieldLabel>(translateText("Kiểu việc")), false, false);
  body->pack_start(*buildTiles(), false, false);
  body->pack_start(*ui::buildFormGap(), false, false);
  body->pack_start(*buildKindPart(), false, false);
  return body;
}

Gtk::Widget* WorkSpecEditor::buildTiles() {
  auto* grid = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  const std::vector<KindTile> tiles = offeredTiles(draft_.siteMode);
  std::weak_ptr<WorkSpecEditor> weak = weak_from_this();
  Gtk::Box* row = nullptr;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // Indexes 0 and 3 open a row, so five tiles stand as three and two. Homogeneous rows share the
    // width equally among their own tiles, which makes the two in the second row wider.
    if (i % kTilesPerRow == 0) {
      row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      row->set_homogeneous(true);
      grid->pack_start(*row, false, false);
    }
    const KindTile& tile = tiles[i];
    const bool on = draft_.working.kind == tile.kind;
    const std::string label = translateText(tile.label);
    // The kind is copied into the handler because tiles is a local vector that is gone by the time
    // of a tap. Tapping the kind already chosen returns early and causes no rebuild.
    auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::radioButton, [weak, kind = std::string(tile.kind)] {
      auto alive = weak.lock();
      if (!alive || alive->draft_.working.kind == kind) return;
      alive->draft_.working.kind = kind;
      if (alive->rebuild_) alive->rebuild_();
    });
    // shownOn is the state the tile had in the previous build, and on is the state it has now.
    // Going from "check" to "volume", the check card gets on false and shownOn true, the volume
    // card the reverse. The first build has no earlier kind, so both are equal.
    const bool shownOn = shownKind_ ? *shownKind_ == tile.kind : on;
    auto* box = Gtk::make_managed<ui::ChoiceCard>(
        Gtk::ORIENTATION_HORIZONTAL, 8,
        [](const AppPalette& p) { return ui::BoxDecoration{ui::status::clear, p.border, 1, 10}; },
        [](const AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.07), p.accent, 1.4, 10}; }, on,
        shownOn, ui::Padding{9, 8, 8, 8});
    box->set_size_request(-1, kTileHeight);
    auto* square = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 0,
        [on](const AppPalette& p) {
          return ui::BoxDecoration{on ? p.accent.withOpacity(0.14) : p.muted.withOpacity(0.08), ui::status::clear, 0, 7};
        });
    square->set_size_request(28, 28);
    square->set_valign(Gtk::ALIGN_START);
    square->content().pack_start(*ui::makeIcon(tile.glyph, 15, on ? "qv-fg-accent" : "qv-fg-muted"), true, true);
    box->content().pack_start(*square, false, false);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 3);
    // A narrow tile wraps its name onto a second line rather than cutting it.
    auto* name = ui::makeText(label, 13, 600, on ? "qv-fg-accent" : "qv-fg-text", true);
    name->set_xalign(0);
    name->set_line_wrap(true);
    name->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    name->set_lines(2);
    head->pack_start(*name, false, true);
    if (on) head->pack_start(*ui::makeIcon(ui::glyph::check, 14, "qv-fg-accent"), false, false);
    texts->pack_start(*head, false, false);
    auto* description = ui::makeText(translateText(tile.description), 11.5, 400, "qv-fg-muted");
    description->set_xalign(0);
    description->set_line_wrap(true);
    description->set_lines(2);
    description->set_ellipsize(Pango::ELLIPSIZE_END);
    // Limits the width the text asks for, so a long description wraps to two lines and then ends
    // in an ellipsis instead of widening the tile.
    description->set_max_width_chars(18);
    texts->pack_start(*description, false, false);
    box->content().pack_start(*texts, true, true);
    region->add(*box);
    row->pack_start(*region, true, true);
  }
  // Set after the loop, as the tiles above still compare against the kind of the previous build.
  shownKind_ = draft_.working.kind;
  return grid;
}

// Serves both "input" and "action": the first counts results under a fixed suffix, the second
// shows the unit of the chosen catalogue action.
Gtk::Widget* WorkSpecEditor::buildTargetField() {
  const bool input = draft_.working.kind == "input";
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  // Filled before the changed handler is connected, so putting the draft's text into the field
  // does not write it back to the draft.
  entry->set_text(draft_.targetText);
  entry->set_max_length(kTargetMaxChars);
  ui::installDigitsOnly(*entry);
  std::weak_ptr<WorkSpecEditor> weak = weak_from_this();
  // Typing updates the draft without a rebuild, which would replace the entry while the user is
  // still in it.
  entry->signal_changed().connect([weak, entry] {
    if (auto alive = weak.lock()) alive->draft_.setTargetText(entry->get_text());
  });
  setAccessible(*entry, translateText(input ? "Số kết quả cần nhập" : "Chỉ tiêu cần đạt"), AccessibleRole::textEntry);
  ui::FormTextFieldOptions options;
  std::string suffix = translateText("kết quả");
  if (!input) {
    const std::optional<Json> entryMap = findCatalogAction(Json(catalogue()), draft_.working.action);
    // With no action chosen, or one the loaded catalogue does not hold, there is no unit and the
    // field goes without a suffix.
    suffix = entryMap ? jsonTextForm(entryMap->value("unit", Json())) : "";
  }
  if (!suffix.empty()) options.suffixText = suffix;
  auto* field = ui::buildFormTextField(*entry, translateText(input ? "Số kết quả cần nhập" : "Chỉ tiêu cần đạt"), options);
  field->set_size_request(kTargetFieldWidth, -1);
  field->set_halign(Gtk::ALIGN_START);
  return field;
}

// "volume", "inspect" and "check" return their own part early. What remains gets the target field,
// and only "action" goes on to the catalogue, the hint and the filters.
Gtk::Widget* WorkSpecEditor::buildKindPart() {
  const std::string& kind = draft_.working.kind;
  std::weak_ptr<WorkSpecEditor> weak = weak_from_this();
  if (kind == "volume") {
    auto* volume = Gtk::make_managed<Gtk::Entry>();
    volume->set_text(draft_.volumeText);
    volume->set_placeholder_text("0");
    volume->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    // Connected before the handler that stores the text, so it runs first. For "12a" it resets the
    // entry to "12", and the storing handler then reads the cleaned text, not the typed one.
    keepOnly(*volume, "0123456789.,");
    volume->signal_changed().connect([weak, volume] {
      if (auto alive = weak.lock()) alive->draft_.volumeText = volume->get_text();
    });
    setAccessible(*volume, translateText("Khối lượng kế hoạch"), AccessibleRole::textEntry);
    auto* unit = Gtk::make_managed<Gtk::Entry>();
    unit->set_text(draft_.unitText);
    unit->set_max_length(kUnitMaxChars);
    unit->set_placeholder_text(translateText("m³, m², tấn…"));
    unit->signal_changed().connect([weak, unit] {
      if (auto alive = weak.lock()) alive->draft_.unitText = unit->get_text();
    });
    setAccessible(*unit, translateText("Đơn vị"), AccessibleRole::textEntry);
    return column({ui::buildFormTwoColumns(ui::buildFormTextField(*volume, translateText("Khối lượng kế hoạch")),
                                           ui::buildFormTextField(*unit, translateText("Đơn vị"))),
                   ui::buildFormHelpText(
                       translateText("Để trống khối lượng nếu mục đang tính theo thông số dùng chung của dự án."))});
  }
  if (kind == "inspect") {
    return ui::buildMessageNotice(translateText(
        "Mục hoàn thành khi người làm ghi kết quả «đạt» kèm ảnh hiện trường; «không đạt» thì mục vẫn mở."));
  }
  if (kind == "check") {
    return ui::buildMessageNotice(translateText("Người làm bấm đánh dấu là xong, không cần nhập gì thêm."));
  }
  auto* part = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  part->pack_start(*buildTargetField(), false, false);
  if (kind != "action") return part;
  part->pack_start(*ui::buildFormGap(), false, false);
  part->pack_start(*Gtk::make_managed<ui::FieldLabel>(
                       translateText(draft_.siteMode ? "Việc cần làm" : "Hành động được đếm"), true),
                   false, false);
  part->pack_start(*buildCatalogueBox(), false, false);
  const std::optional<Json> entry = findCatalogAction(Json(catalogue()), draft_.working.action);
  // The hint and filters come from the catalogue entry, so the part ends at the list until a known
  // action is chosen and the catalogue has loaded.
  if (!entry) return part;
  const std::string hint = jsonTextForm(entry->value("hint", Json()));
  if (!hint.empty()) part->pack_start(*ui::buildFormHelpText(hint), false, false);
  const auto filters = entry->value("filters", Json::array());
  // The filters are server data and are checked step by step: a value that is not an array ends
  // the part, an element that is not an object or has no key is skipped, and a missing label falls
  // back to the key.
  if (!filters.is_array()) return part;
  for (const Json& filter : filters) {
    if (!filter.is_object()) continue;
    const std::string key = jsonTextForm(filter.value("key", Json()));
    if (key.empty()) continue;
    std::string label = jsonTextForm(filter.value("label", Json()));
    if (label.empty()) label = key;
    const FilterChoices choices = filterChoices(draft_, filter);
    std::vector<ui::FormOption> options(choices.options.begin(), choices.options.end());
    part->pack_start(*ui::buildFormGap(), false, false);
    part->pack_start(*ui::buildFormDropdown(label, choices.shown, options,
                                            [weak, key](const std::string& value) {
                                              auto alive = weak.lock();
                                              if (!alive) return;
                                              alive->draft_.setFilter(key, value);
                                              // Redraws the dropdowns, whose shown values are
                                              // worked out from the draft.
                                              if (alive->rebuild_) alive->rebuild_();
                                            }),
                     false, false);
  }
  return part;
}

Gtk::Widget* WorkSpecEditor::buildCatalogueBox() {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 10}; }, ui::Padding{1, 1, 1, 1});
  auto* search = Gtk::make_managed<Gtk::Entry>();
  search->set_has_frame(false);
  search->get_style_context()->add_class("qv-bare-entry");
  // query_ lives in the editor, so the search text survives the rebuild that follows choosing an
  // action or a filter.
  search->set_text(query_);
  search->set_placeholder_text(translateText("Tìm hành động (tạo Lead, chốt đơn, đăng bài…)"));
  ui::setEntryPrefixGlyph(*search, ui::glyph::searchIndex);
  search->set_margin_start(6);
  search->set_margin_end(6);
  search->set_margin_top(4);
  search->set_margin_bottom(4);
  setAccessible(*search, translateText("Tìm hành động"), AccessibleRole::textEntry);
  std::weak_ptr<WorkSpecEditor> weak = weak_from_this();
  // Refills just the rows under the field; a full rebuild on each keystroke would replace the
  // search entry and lose the cursor.
  search->signal_changed().connect([weak, search] {
    auto alive = weak.lock();
    if (!alive) return;
    alive->query_ = search->get_text();
    alive->fillCatalogueList();
  });
  box->content().pack_start(*search, false, false);
  box->content().pack_start(*ui::buildDivider(), false, false);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The box is as tall as its rows up to the maximum below, and scrolls beyond that.
  scroller->set_propagate_natural_height(true);
  scroller->set_max_content_height(kCatalogueMaxHeight);
  catalogueList_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  catalogueList_->set_margin_top(4);
  catalogueList_->set_margin_bottom(4);
  scroller->add(*catalogueList_);
  box->content().pack_start(*scroller, false, false);
  fillCatalogueList();
  return box;
}

// Called when the box is built and on each change of the search text. It destroys the old rows and
// ends in one of four states: error, spinner, no match, or the grouped actions.
void WorkSpecEditor::fillCatalogueList() {
  if (!catalogueList_) return;
  destroyChildren(*catalogueList_);
  auto notice = [this](Gtk::Widget* widget) {
    widget->set_margin_start(12);
    widget->set_margin_end(12);
    widget->set_margin_top(10);
    widget->set_margin_bottom(10);
    catalogueList_->pack_start(*widget, false, false);
    catalogueList_->show_all();
  };
  // A value wins over an error, so a list that is present stays usable even if the load also
  // carries an error.
  if (!catalogueLoad_.value) {
    if (catalogueLoad_.error) {
      auto* failure = ui::makeColouredText(
          translateText("Không tải được danh mục hành động: {p}", {{"p", *catalogueLoad_.error}}), 12.5, 400,
          ui::status::alert, false);
      failure->set_line_wrap(true);
      failure->set_xalign(0);
      notice(failure);
    } else {
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->set_size_request(18, 18);
      spinner->start();
      notice(spinner);
    }
    return;
  }
  const std::vector<CatalogueGroup> groups =
      catalogueGroups(*catalogueLoad_.value, query_, draft_.siteMode, draft_.working.action);
  if (groups.empty()) {
    auto* none = ui::makeText(translateText("Không có hành động khớp \"{q}\"", {{"q", query_}}), 12.5, 400, "qv-fg-muted");
    none->set_xalign(0);
    none->set_line_wrap(true);
    notice(none);
    return;
  }
  std::weak_ptr<WorkSpecEditor> weak = weak_from_this();
  for (const CatalogueGroup& group : groups) {
    // A group without a name is headed "Khác", raised to capitals like the others.
    auto* header = ui::makeText(upper(group.name.empty() ? translateText("Khác") : group.name), 10.5, 600, "qv-fg-muted", true);
    ui::setFont(*header, 10.5, 600, nullptr, 0.4);
    header->set_xalign(0);
    header->set_margin_start(12);
    header->set_margin_top(8);
    header->set_margin_bottom(4);
    catalogueList_->pack_start(*header, false, false);
    for (const Json& entry : group.entries) {
      const std::string key = jsonTextForm(entry.value("key", Json()));
      const std::string label = jsonTextForm(entry.value("label", Json()));
      const std::string unit = jsonTextForm(entry.value("unit", Json()));
      // Before a choice is made working.action is empty, so without the first test an entry
      // lacking a key would appear selected.
      const bool on = !key.empty() && key == draft_.working.action;
      auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::radioButton, [weak, key] {
        auto alive = weak.lock();
        if (!alive) return;
        // The selection must come first: loadFilterOptions reads the action from the draft, and
        // the rebuild draws the row and filters for it.
        alive->draft_.selectAction(key);
        alive->loadFilterOptions();
        if (alive->rebuild_) alive->rebuild_();
      });
      auto* row = Gtk::make_managed<ui::PaintedBox>(
          Gtk::ORIENTATION_HORIZONTAL, 10,
          [on](const AppPalette& p) {
            return ui::BoxDecoration{on ? p.accent.withOpacity(0.09) : ui::status::clear, ui::status::clear, 0, 7};
          },
          ui::Padding{12, 7, 12, 7});
      row->set_margin_start(4);
      row->set_margin_end(4);
      row->content().pack_start(*ui::makeIcon(on ? ui::glyph::cardApproved : ui::glyph::choiceOff, 16,
                                              on ? "qv-fg-accent" : "qv-fg-muted"),
                                false, false);
      auto* name = ui::makeText(label, 13, on ? 600 : 400, on ? "qv-fg-accent" : "qv-fg-text", true);
      name->set_xalign(0);
      row->content().pack_start(*name, true, true);
      if (!unit.empty()) {
        auto* chip = Gtk::make_managed<ui::PaintedBox>(
            Gtk::ORIENTATION_HORIZONTAL, 0,
            [](const AppPalette& p) { return ui::BoxDecoration{p.muted.withOpacity(0.08), ui::status::clear, 0, 6}; },
            ui::Padding{7, 2, 7, 2});
        chip->content().pack_start(*ui::makeText(unit, 11, 400, "qv-fg-muted", true), false, false);
        chip->set_valign(Gtk::ALIGN_CENTER);
        row->content().pack_end(*chip, false, false);
      }
      region->add(*row);
      catalogueList_->pack_start(*region, false, false);
    }
  }
  // New widgets start hidden, so without this a refill while the dialog is on screen would leave
  // the list blank.
  catalogueList_->show_all();
}

// Copies the action, so the chain of requests keeps asking for the action it began with even if
// another is chosen meanwhile.
void WorkSpecEditor::loadFilterOptions() {
  const std::string action = draft_.working.action;
  fetchNextFilter(action, draft_.filtersToFetch(catalogue()));
}

// Handles the first key, then calls itself with the rest, so one chain has at most one request
// under way. For two keys with the first cached, the first is skipped, the second is requested,
// and its reply calls again with an empty list, which ends the chain.
void WorkSpecEditor::fetchNextFilter(std::string action, std::vector<std::string> keys) {
  if (keys.empty() || !open_ || scope_.disposed()) return;
  const std::string key = keys.front();
  keys.erase(keys.begin());
  // The key includes the action, so a late reply for an action no longer chosen is filed under
  // that action and not under the current one.
  const std::string cacheKey = filterCacheKey(action, key);
  if (draft_.filterOptions.count(cacheKey)) {
    fetchNextFilter(std::move(action), std::move(keys));
    return;
  }
  std::weak_ptr<WorkSpecEditor> weak = weak_from_this();
  callTaskApi(scope_, "action_filter_options", Json{{"action_key", action}, {"key", key}},
              [weak, action, cacheKey, keys = std::move(keys)](server::Outcome outcome) mutable {
                auto alive = weak.lock();
                if (!alive || !alive->open_) return;
                // A failed call is stored as an empty list. That counts as cached, so the key is
                // not requested again by this editor, and the remaining filters still load.
                alive->draft_.filterOptions[cacheKey] =
                    outcome.ok() ? mapListAt(outcome.value, "options") : std::vector<Json>{};
                // Shows the choices that have just arrived before the next request starts, so the
                // filters fill in one by one.
                if (alive->rebuild_) alive->rebuild_();
                alive->fetchNextFilter(std::move(action), std::move(keys));
              });
}

}  // namespace qv::tasks
