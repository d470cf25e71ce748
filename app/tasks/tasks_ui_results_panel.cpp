/*
 * Shows the results of one item and carries out the changes a user makes to them. build() combines
 * the loaded results, the item and, for actions, the catalogue into a summary, the buttons and the
 * optional result rows. Recording opens a dialog first and then sends through runMutation or, for
 * an inspection, through a chain of photo uploads that ends in "result_add". Both paths set busy_
 * before they start, and their replies go through a Landing, which picks the live panel or the
 * message host. Clearing busy_ happens in finished(), so each way out of a request on a live panel
 * has to reach it.
 */
#include "app/tasks/tasks_ui_results_panel.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <glibmm/base64.h>
#include <glibmm/fileutils.h>
#include <glibmm/markup.h>

#include "app/core/core_background_task.h"
#include "app/core/core_desktop_open.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_media_client.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/tasks/tasks_detail_values.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_results_provider.h"
#include "app/tasks/tasks_results_values.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_ui_result_dialogs.h"
#include "app/tasks/tasks_values.h"
#include "app/tasks/tasks_work_spec.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_network_thumbnail.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// Kinds other than these three, including an empty one, get the edit glyph.
char32_t kindGlyph(const std::string& kind) {
  if (kind == "action") return ui::glyph::workPending;
  if (kind == "volume") return ui::glyph::workVolume;
  if (kind == "inspect") return ui::glyph::workInspect;
  return ui::glyph::edit;
}

// A thin bar: the done part in the status colour over the hairline colour.
class ProgressLine : public Gtk::DrawingArea {
 public:
  ProgressLine(double progress, ui::AppColor colour) : progress_(progress), colour_(colour) {
    set_size_request(60, 3);
    set_valign(Gtk::ALIGN_CENTER);
  }

 protected:
  // The track is painted over the full width first, then the done part on top. The progress is a
  // fraction: 0.5 on a bar 60 pixels wide fills the left 30.
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height();
    const ui::AppColor track = ui::hairlineColor(*this);
    cr->set_source_rgba(track.r, track.g, track.b, track.a);
    cr->rectangle(0, 0, w, h);
    cr->fill();
    cr->set_source_rgba(colour_.r, colour_.g, colour_.b, colour_.a);
    cr->rectangle(0, 0, w * progress_, h);
    cr->fill();
    return true;
  }

 private:
  double progress_;
  ui::AppColor colour_;
};

// An address that cannot be made absolute comes back unchanged, so callers still have to check
// what they got.
std::string absoluteUrl(const std::string& serverAddress, const std::string& url) {
  return server::absolutizeUrl(serverAddress, url).value_or(url);
}

void openLink(const std::string& url) {
  core::openExternally(url, [](const std::string&) {});
}

// Returns a column even when the result has neither photos nor a link, so the caller can pack it
// without a null check.
Gtk::Widget* evidenceOf(const Json& result, const std::string& serverAddress) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  std::vector<std::string> photos;
  for (const std::string& photo : jsonTextList(memberOf(result, "data"), "photos")) {
    if (!photo.empty()) photos.push_back(absoluteUrl(serverAddress, photo));
  }
  if (!photos.empty()) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    // At most four thumbnails are shown and the rest are counted. Six photos give four tiles and a
    // "+2" tile, which is not clickable.
    for (std::size_t i = 0; i < photos.size() && i < 4; ++i) {
      // The address is copied into the handler because the photos vector ends with this function.
      auto* tile = Gtk::make_managed<ui::HoverRegion>(translateText("Mở ảnh"), AccessibleRole::pushButton,
                                                       [url = photos[i]] { openLink(url); });
      tile->add(*Gtk::make_managed<ui::NetworkThumbnail>(photos[i], 54, 6));
      row->pack_start(*tile, false, false);
    }
    if (photos.size() > 4) {
      auto* more = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, ui::surfaceCardLook(6));
      more->set_size_request(54, 54);
      auto* label = ui::makeText("+" + std::to_string(photos.size() - 4), 13, 600, "qv-fg-muted");
      label->set_vexpand(true);
      more->content().pack_start(*label, true, true);
      row->pack_start(*more, false, false);
    }
    column->pack_start(*row, false, false);
  }
  std::string link = jsonTextForm(memberOf(result, "url"));
  // "url" wins over "link" when both are present.
  if (link.empty()) link = jsonTextForm(memberOf(result, "link"));
  if (!link.empty()) link = absoluteUrl(serverAddress, link);
  // rfind with position 0 can match just at the start, so this is a prefix test. A link such as
  // "see folder" that stays without an http prefix after the step above gets no button.
  if (link.rfind("http", 0) == 0) {
    auto* open = Gtk::make_managed<Gtk::Button>();
    open->get_style_context()->add_class("qv-icon-button");
    auto* text = ui::makeText(translateText("Mở liên kết"), 11.5, 500, "qv-fg-accent");
    // The text is parsed as Pango markup here, so the translation is escaped first; a bare "&" or
    // "<" in it would be read as markup.
    text->set_markup("<u>" + Glib::Markup::escape_text(translateText("Mở liên kết")) + "</u>");
    open->add(*text);
    open->set_halign(Gtk::ALIGN_START);
    open->set_tooltip_text(link);
    open->signal_clicked().connect([link] { openLink(link); });
    column->pack_start(*open, false, false);
  }
  return column;
}

}  // namespace

ResultsPanel::ResultsPanel(ResultsPanelInputs inputs) : in_(std::move(inputs)) {}

// Dialog callbacks and landings hold copies of this flag and read it before they use the panel
// pointer.
ResultsPanel::~ResultsPanel() { *alive_ = false; }

void ResultsPanel::setInputs(ResultsPanelInputs inputs) {
  if (inputs == in_) return;
  in_ = std::move(inputs);
  markDirty();
}

// Rebuilds the whole block from in_, the loaded data, expanded_ and busy_. Code that changes one
// of these members calls markDirty() to have it drawn.
Gtk::Widget* ResultsPanel::build() {
  const MapLoad load = watch(taskResultsProvider(in_.taskId));
  const std::vector<Json> results = load.value ? resultsOfItem(*load.value, in_.itemKey) : std::vector<Json>{};
  const std::string kind = jsonTextForm(memberOf(in_.item, "kind"));
  std::optional<Json> entry;
  // The catalogue is needed for the action kind alone. Until it has a value, entry stays empty and
  // both the summary and the hint below work without it.
  if (kind == "action") {
    const MapListLoad catalogue = watch(actionCatalogProvider);
    if (catalogue.value) entry = findCatalogAction(Json(*catalogue.value), jsonTextForm(memberOf(in_.item, "action")));
  }
  const ResultSummary s = summarizeResults(in_.item, in_.completed, entry, results);
  // Kept for record(), which runs later from a click and has no summary of its own at hand.
  shownUnit_ = s.unit;
  std::string serverAddress;
  // With no account the address stays empty, and it is then passed on as such to the evidence
  // links.
  if (session::AccountSession* account = watch(session::sessionProvider)) serverAddress = account->latestAccount().baseUrl;

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* summary = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  summary->pack_start(*ui::makeColouredIcon(kindGlyph(kind), 12, argbColour(s.statusArgb)), false, false);
  auto* text = ui::makeColouredText(s.text, 11.5, 500, argbColour(s.textArgb), false);
  text->set_line_wrap(true);
  text->set_lines(2);
  text->set_ellipsize(Pango::ELLIPSIZE_END);
  text->set_xalign(0);
  // Wraps within the pane instead of widening it.
  text->set_width_chars(8);
  text->set_max_width_chars(1);
  summary->pack_start(*text, true, true);
  summary->pack_start(*Gtk::make_managed<ProgressLine>(s.progress, argbColour(s.statusArgb)), false, false);
  auto* trailing = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // The toggle exists while there is something to list. expanded_ survives rebuilds, so a list
  // that empties and fills again comes back open if it was open before.
  if (!results.empty()) {
    auto* toggle = Gtk::make_managed<Gtk::Button>();
    toggle->get_style_context()->add_class("qv-icon-button");
    auto* toggleContent = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
    const std::string count = translateText("{length} kết quả", {{"length", std::to_string(results.size())}});
    toggleContent->pack_start(*ui::makeText(count, 11.5, 400, "qv-fg-muted", true), false, false);
    toggleContent->pack_start(
        *ui::makeIcon(expanded_ ? ui::glyph::chevronDown : ui::glyph::chevronRight, 13, "qv-fg-muted"), false, false);
    toggle->add(*toggleContent);
    setAccessible(*toggle, count, AccessibleRole::toggleButton);
    toggle->signal_clicked().connect([this] {
      expanded_ = !expanded_;
      markDirty();
    });
    trailing->pack_start(*toggle, false, false);
  }
  // Recording is offered to those who may work on the item, while it is neither approved nor done
  // by the summary's count.
  if (in_.canWork && !in_.approved && !s.done) {
    const std::string label = kind == "action"    ? std::string("Ghi tay")
                              : kind == "volume"  ? translateText("Ghi khối lượng")
                              : kind == "inspect" ? translateText("Ghi nghiệm thu")
                                                  : std::string("Nhập kết quả");
    auto* button = ui::buildCompactActionButton(label, [this] { record(); }, false);
    button->set_size_request(-1, 24);
    // Insensitive while a request runs; finished() clears busy_ and redraws, which enables it
    // again.
    button->set_sensitive(!busy_);
    trailing->pack_start(*button, false, false);
  }
  column->pack_start(*summary, false, false);
  // The toggle and the record button take a line of their own, so a narrow pane keeps them whole.
  if (!trailing->get_children().empty()) column->pack_start(*trailing, false, false);

  auto mutedLine = [column](const std::string& line) {
    auto* label = ui::makeText(line, 11, 400, "qv-fg-muted");
    label->set_xalign(0);
    label->set_line_wrap(true);
    column->pack_start(*label, false, false);
  };
  if (auto planned = plannedVolumeLine(in_.item)) mutedLine(*planned);
  // The hint explains automatic counting and goes away once a first result exists. It comes from
  // the catalogue entry, with a fixed sentence when the entry or its hint is empty.
  if (kind == "action" && !s.done && in_.canWork && results.empty()) {
    const std::string hint = entry ? jsonTextForm(memberOf(*entry, "hint")) : std::string();
    mutedLine(hint.empty() ? "Tự đếm khi bạn thực hiện đúng việc này trên hệ thống." : hint);
  }
  if (expanded_) {
    for (const Json& result : results) column->pack_start(*resultRow(result, serverAddress), false, false);
  }
  return column;
}

// Builds one line block: description, separate note and author, with the evidence below and the
// remove control at the right.
Gtk::Widget* ResultsPanel::resultRow(const Json& result, const std::string& serverAddress) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->set_margin_top(4);
  const bool automatic = flagOf(result, "auto");
  auto* glyph = ui::makeIcon(automatic ? ui::glyph::workPending : ui::glyph::edit, 11, "qv-fg-muted");
  glyph->set_valign(Gtk::ALIGN_START);
  row->pack_start(*glyph, false, false);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  const std::string note = jsonTextForm(memberOf(result, "note"));
  const std::string label = jsonTextForm(memberOf(result, "label"));
  std::string by = jsonTextForm(memberOf(result, "user_name"));
  const std::string at = resultTimeText(memberOf(result, "created_at"));
  // The separator is added when there is a name before it. Name "A" and time "10:30" give "A ·
  // 10:30", and an automatic result then ends in " · tự ghi".
  if (!at.empty()) by += (by.empty() ? "" : " · ") + at;
  if (automatic) by += " · tự ghi";
  std::string lines;
  // The note gets a line of its own just when the result also has a label. Blank parts are
  // skipped, so the joined text has no empty lines.
  for (const std::string& line : {describeResult(result), !note.empty() && !label.empty() ? note : std::string(), by}) {
    if (trimmedText(line).empty()) continue;
    lines += (lines.empty() ? "" : "\n") + line;
  }
  auto* text = ui::makeText(lines, 11.5, 400, "qv-fg-muted");
  text->set_xalign(0);
  text->set_line_wrap(true);
  ui::setLineHeight(*text, 1.35);
  body->pack_start(*text, false, false);
  body->pack_start(*evidenceOf(result, serverAddress), false, false);
  row->pack_start(*body, true, true);
  // Nobody can remove a result once the item is approved. Before that a manager may remove any,
  // others just their own. The myId test keeps an unknown user from matching a result whose user
  // id is empty as well.
  if (!in_.approved && (in_.canManage || (!in_.myId.empty() && idText(memberOf(result, "user_id")) == in_.myId))) {
    auto* remove = ui::makeIconButton(ui::glyph::close, 12, "Gỡ kết quả này (nhập nhầm)");
    remove->set_tooltip_text(translateText("Gỡ kết quả này (nhập nhầm)"));
    remove->set_valign(Gtk::ALIGN_START);
    remove->set_sensitive(!busy_);
    // The id is copied now, since the result refers to a list local to build().
    remove->signal_clicked().connect([this, id = memberOf(result, "id")] {
      runMutation("result_remove", Json{{"result_id", id}}, translateText("Đã gỡ kết quả"));
    });
    row->pack_end(*remove, false, false);
  }
  return row;
}

// Chooses the dialog by kind. Nothing is sent or marked busy until the user confirms.
void ResultsPanel::record() {
  const std::string kind = jsonTextForm(memberOf(in_.item, "kind"));
  if (kind == "inspect") return recordInspection();
  // The fields are filled by position: isAction, title, unit, volume. Reordering the struct would
  // mix them up, and the two strings could be swapped without a compile error.
  ResultEntryRequest request{kind == "action", in_.title, shownUnit_, kind == "volume"};
  showResultEntryDialog(*this, std::move(request), [this, alive = alive_](std::optional<Json> result) {
    // An empty result means the dialog was cancelled. The panel may also have been destroyed while
    // the dialog was open, so alive is checked before in_ is read.
    if (!result || !*alive) return;
    Json params{{"task_id", in_.taskId}, {"item_id", in_.itemKey}};
    for (const char* key : {"value", "link", "note"}) params[key] = (*result)[key];
    runMutation("result_add", std::move(params), translateText("Đã ghi kết quả"));
  });
}

// The common end of a request while the panel exists, for success and failure alike. The refresh
// counter is raised after a failure too, so the views load the server's state again.
void ResultsPanel::finished(const std::string& text) {
  ui::showSnack(*this, text);
  busy_ = false;
  markDirty();
  if (Scope* s = findScope(); s && !s->disposed()) bumpTaskRefresh(*s);
}

// Collects what a reply needs at the start of the request, because the host is looked up from the
// panel and cannot be found that way once the panel is gone. Without a host the guard is empty and
// land() shows no message unless the panel lives.
ResultsPanel::Landing ResultsPanel::landing(Scope& scope) {
  Gtk::Widget* host = ui::MessageBarHost::of(*this);
  return Landing{&scope, alive_, this, host, host ? WidgetGuard(*host) : WidgetGuard()};
}

// While the panel lives, finished() does the whole job, including the refresh, so the lines below
// must not run as well.
void ResultsPanel::Landing::land(const std::string& text) const {
  if (*alive) return panel->finished(text);
  // The panel went with a rebuild or the item: the answer still shows and every view reloads.
  if (host && hostAlive.alive()) ui::showSnack(*host, text);
  if (!scope->disposed()) bumpTaskRefresh(*scope);
}

// Sends one change and lands its answer. The server's own message is preferred, and successText
// stands in when that message is empty.
void ResultsPanel::runMutation(const std::string& action, Json params, const std::string& successText) {
  Scope* s = findScope();
  // The same busy_ flag also covers inspections, so a removal cannot start while photos are being
  // sent.
  if (busy_ || !s || s->disposed()) return;
  busy_ = true;
  markDirty();
  try {
    callTaskApi(*s, action, std::move(params), [to = landing(*s), successText](server::Outcome outcome) {
      if (!outcome.ok()) return to.land(server::errorText(*outcome.failure));
      const std::string message = jsonTextForm(memberOf(outcome.value, "message"));
      to.land(message.empty() ? successText : message);
    });
  } catch (const std::exception& error) {
    // Thrown while the call is being started, when the panel still exists, so finished() can be
    // called directly. Without it busy_ would stay true and the controls would remain insensitive.
    finished(error.what());
  }
}

void ResultsPanel::recordInspection() {
  showInspectionDialog(*this, in_.title, [this, alive = alive_](std::optional<Json> entry) {
    if (entry && *alive) sendInspection(std::move(*entry));
  });
}

// One photo at a time: read and encoded off the interface thread, then sent; the result goes
// once every photo has its address. Any failure stops the sequence. It carries on when the
// panel is rebuilt or closed meanwhile, so photos already sent are not left without a result.
void ResultsPanel::sendInspection(Json entry) {
  Scope* s = findScope();
  if (busy_ || !s || s->disposed()) return;
  busy_ = true;
  markDirty();
  // The task and item ids are copied into the run, so new inputs from setInputs() cannot send
  // later photos to another item. The entry is shared by the steps rather than copied for each.
  sendPhotosFrom(PhotoRun{landing(*s), in_.taskId, in_.itemKey}, std::make_shared<Json>(std::move(entry)), 0,
                 Json::array());
}

// One step of the upload chain, static because it must work without a panel. With two files it
// runs with next 0 and 1 to upload them, then with next 2, which equals the file count and sends
// the result with the gathered addresses.
void ResultsPanel::sendPhotosFrom(PhotoRun run, std::shared_ptr<Json> entry, std::size_t next, Json urls) {
  Scope* const scope = run.landing.scope;
  // Each failure below goes through end and does not call the next step, so "result_add" is not
  // sent after a failed photo.
  auto end = [to = run.landing](const std::string& text) { to.land(text); };
  if (scope->disposed()) return;
  const Json& files = (*entry)["files"];
  // An entry without files arrives here on the first step and is sent at once with an empty photo
  // list.
  if (next >= files.size()) {
    Json params{{"task_id", run.taskId},
                {"item_id", run.itemKey},
                {"verdict", (*entry)["verdict"]},
                {"note", (*entry)["note"]},
                {"photos", urls}};
    try {
      callTaskApi(*scope, "result_add", std::move(params), [end](server::Outcome outcome) {
        if (!outcome.ok()) return end(server::errorText(*outcome.failure));
        const std::string message = jsonTextForm(memberOf(outcome.value, "message"));
        end(message.empty() ? translateText("Đã ghi kết quả") : message);
      });
    } catch (const std::exception& error) {
      end(error.what());
    }
    return;
  }
  // The path is copied because the background work and its callback run after this function has
  // returned.
  const std::string path = files[next].get<std::string>();
  core::runInBackground<std::string>(
      [path] { return Glib::Base64::encode(Glib::file_get_contents(path)); },
      [run, scope, end, entry, next, urls, path](std::string& encoded) mutable {
        // Checked again because the scope may have been disposed while the file was being read.
        if (scope->disposed()) return;
        Json params{{"task_id", run.taskId}, {"data_b64", std::move(encoded)}, {"filename", fileNameOf(path)}};
        try {
          callTaskApi(*scope, "result_photo", std::move(params),
                      [run, end, entry, next, urls](server::Outcome outcome) mutable {
                        if (!outcome.ok()) return end(server::errorText(*outcome.failure));
                        const std::string url = jsonTextForm(memberOf(outcome.value, "url"));
                        if (!url.empty()) urls.push_back(url);
                        // The next upload starts from the reply to this one, which keeps the
                        // addresses in the order the files were chosen and holds one encoded photo
                        // at a time.
                        sendPhotosFrom(run, entry, next + 1, std::move(urls));
                      });
        } catch (const std::exception& error) {
          end(error.what());
        }
      },
      [end](const std::string& error) { end(error); });
}

}  // namespace qv::tasks
