/*
 * Draws the Google Drive browser for one connected account: header, toolbar, folder path and a
 * grid or list of items. The view, path, search text and grid mode live in scope providers rather
 * than in the widget. Click handlers write those providers, and build() watches them and draws the
 * tree again from what they hold. Opening, downloading, saving, uploading and trashing go out as
 * asynchronous calls, whose answers come back through whileAlive or a WidgetGuard because the
 * browser may be gone by then. After trashing an item or creating a folder, bumpDocumentsRefresh
 * is what asks for fresh data; the tiles are not edited in place.
 */
#include "app/documents/mail/mail_drive_browser.h"

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <utility>

#include "app/core/core_calendar.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_desktop_pick.h"
#include "app/core/core_translate.h"
#include "app/documents/documents_files.h"
#include "app/documents/documents_values.h"
#include "app/documents/mail/mail_files.h"
#include "app/documents/mail/mail_source_views.h"
#include "app/server/server_api_errors.h"
#include "app/documents/mail/mail_drive_state.h"
#include "app/documents/mail/mail_workspace.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_entry_menu.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

namespace {

constexpr ui::AppColor kDriveBlue = ui::AppColor::fromHex("#4285F4");
constexpr int kGridGap = 10;
constexpr int kPhoneMargin = 14;
constexpr int kWideMargin = 24;
// Before the first allocation the grid takes the window's width; the allocation then corrects it.
constexpr int kWidthBeforeAllocation = 600;

// An item with no modified_time yields an empty optional or whatever isoTimeMillis makes of the
// null's text, and it is passed on as it is. Callers must be ready for an empty age, as the tile's
// meta line is.
std::string ageOf(const Json& item) {
  const std::optional<std::int64_t> at = core::isoTimeMillis(jsonTextForm(item.value("modified_time", Json())));
  return ui::relativeTimeText(at, nowMillis());
}

// The key set here is the same string that runItemAction later receives, so a new menu entry needs
// a branch there as well as a glyph here. A key that matches none of the four tests, such as
// "open", keeps the eye.
std::vector<ui::MenuEntry> menuEntriesOf(const Json& item) {
  std::vector<ui::MenuEntry> entries;
  for (const DriveMenuEntry& entry : driveFileMenu(item)) {
    char32_t glyph = ui::glyph::eye;
    if (entry.key == "web") glyph = ui::glyph::richGlobe;
    if (entry.key == "download") glyph = ui::glyph::download;
    if (entry.key == "save") glyph = ui::glyph::folderAdd;
    if (entry.key == "trash") glyph = ui::glyph::trash;
    entries.push_back({entry.key, glyph, entry.label, entry.danger, entry.danger});
  }
  return entries;
}

// The item is captured by value because the button lives longer than the reference passed in, and
// its entries are worked out from that copy.
Gtk::Button* itemMenuButton(const Json& item, std::function<void(const std::string&)> onAction) {
  auto* button = ui::buildActionMenuButton([item] { return menuEntriesOf(item); }, std::move(onAction),
                                           translateText("Thêm"));
  button->set_name("drive-item-menu");
  return button;
}

// "THƯ MỤC 3": the caption and its count on a small panel-coloured badge.
Gtk::Widget* sectionHeader(const std::string& caption, std::size_t count) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_margin_top(10);
  row->set_margin_bottom(8);
  auto* title = ui::makeText(caption, 10.5, 600, "qv-fg-muted");
  auto attributes = title->get_attributes();
  // Pango measures letter spacing in units of 1/1024, so 0.8 * 1024 = 819.2 is cut to 819. The
  // attribute goes into the list read from the label, since setting a new list would drop the size
  // and weight if they are held there.
  auto spacing = Pango::Attribute::create_attr_letter_spacing(static_cast<int>(0.8 * PANGO_SCALE));
  attributes.insert(spacing);
  title->set_attributes(attributes);
  row->pack_start(*title, false, false);
  auto* badge = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{ui::panelSurfaceColorFor(p), p.border, 1, 8}; },
      ui::Padding{7, 1, 7, 1});
  badge->content().pack_start(*ui::makeText(std::to_string(count), 10.5, 600, "qv-fg-muted"), false, false);
  badge->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*badge, false, false);
  return row;
}

// A button that does not apply is greyed out rather than left out, so the header keeps its layout
// when the view changes.
Gtk::Button* headerButton(const std::string& label, char32_t glyph, bool filled, bool enabled, std::function<void()> run) {
  Gtk::Button* button = ui::buildCompactActionButton(label, std::move(run), filled, glyph);
  button->set_sensitive(enabled);
  button->set_valign(Gtk::ALIGN_CENTER);
  return button;
}

}  // namespace

// ---- Tiles and rows

DriveFileTile::DriveFileTile(Json item, std::function<void()> onOpen, std::function<void(const std::string&)> onAction)
    : ui::HoverRegion(jsonTextForm(item.value("name", Json())), AccessibleRole::pushButton, std::move(onOpen)),
      item_(std::move(item)) {
  // The base class is initialised before item_, so the accessible name is read from item before
  // the move empties it. From here on only item_ may be used.
  set_name("drive-tile");
  const bool folder = isTrue(item_, "is_folder");
  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 10,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{ui::panelSurfaceColorFor(p), p.border, 1, 12}; },
      ui::Padding{12, 10, 6, 10});
  card->content().pack_start(*buildFileGlyph(item_, folder ? 30 : 26), false, false);
  auto* words = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  words->set_valign(Gtk::ALIGN_CENTER);
  auto* name = ui::makeText(jsonTextForm(item_.value("name", Json())), 13, 600, "qv-fg-text", true);
  name->set_xalign(0);
  words->pack_start(*name, false, false);
  std::vector<std::string> meta;
  // Folders show their age alone; files show size and then age.
  if (!folder) meta.push_back(formatStorageSize(item_.value("size", Json())));
  meta.push_back(ageOf(item_));
  std::string line;
  for (const std::string& part : meta) {
    // Empty parts are skipped before the separator is added, so none is left dangling: "A" and "B"
    // give "A · B", while an empty first part and "B" give just "B".
    if (part.empty()) continue;
    if (!line.empty()) line += " · ";
    line += part;
  }
  auto* metaLabel = ui::makeText(line, 11.5, 400, "qv-fg-muted", true);
  metaLabel->set_xalign(0);
  words->pack_start(*metaLabel, false, false);
  words->set_size_request(0, -1);
  card->content().pack_start(*words, true, true);
  menu_ = itemMenuButton(item_, std::move(onAction));
  card->content().pack_start(*menu_, false, false);
  add(*card);
}

DriveFileRow::DriveFileRow(Json item, bool phone, std::function<void()> onOpen,
                           std::function<void(const std::string&)> onAction)
    : ui::HoverRegion(jsonTextForm(item.value("name", Json())), AccessibleRole::pushButton, std::move(onOpen)),
      item_(std::move(item)) {
  // As in the tile, the name was handed to the base class before item was moved, so the body reads
  // item_ only.
  set_name("drive-row");
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_margin_top(8);
  row->set_margin_bottom(8);
  row->set_margin_start(8);
  row->pack_start(*buildFileGlyph(item_, 20), false, false);
  auto* name = ui::makeText(jsonTextForm(item_.value("name", Json())), 13, 400, "qv-fg-text", true);
  name->set_xalign(0);
  name->set_size_request(0, -1);
  row->pack_start(*name, true, true);
  // The fixed width is what lines the cells up from row to row, as each row is a separate box with
  // no shared columns. An xalign of 0 sets the text to the left and 1 to the right, which is used
  // for sizes.
  auto cell = [&row](const std::string& text, int width, float xalign) {
    auto* label = ui::makeText(text, 12, 400, "qv-fg-muted", true);
    label->set_xalign(xalign);
    label->set_size_request(width, -1);
    row->pack_start(*label, false, false);
  };
  // The two cells ask for 140 + 110 = 250 pixels, too much beside the name on a phone, so only the
  // size and the menu stay there.
  if (!phone) {
    cell(jsonTextForm(item_.value("owner_name", Json())), 140, 0);
    cell(ageOf(item_), 110, 0);
  }
  cell(formatStorageSize(item_.value("size", Json())), 70, 1);
  menu_ = itemMenuButton(item_, std::move(onAction));
  row->pack_start(*menu_, false, false);
  column->pack_start(*row, false, false);
  column->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false);
  add(*column);
}

// ---- The browser

DriveBrowser::DriveBrowser(Json account, std::vector<AccountPair> pairs, std::function<void()> onConnect)
    : account_(std::move(account)), pairs_(std::move(pairs)), onConnect_(std::move(onConnect)) {
  set_name("drive-browser");
  // Whether a drop is welcome is asked when the files land, not when the target is made, because
  // the view can change in between.
  drop_ = std::make_unique<FileDropTarget>(*this, [this](std::vector<std::string> paths) {
    if (acceptsDrops()) uploadPaths(std::move(paths));
  });
}

DriveBrowser::~DriveBrowser() = default;

// Parents may pass the same account again on their own redraws; the comparison turns that into
// nothing, so only a real change costs a rebuild.
void DriveBrowser::setAccount(Json account, std::vector<AccountPair> pairs) {
  if (account == account_ && pairs == pairs_) return;
  account_ = std::move(account);
  pairs_ = std::move(pairs);
  markDirty();
}

std::string DriveBrowser::accountId() const { return accountIdOf(account_); }

// Uploads go into a folder of the user's own Drive, so only the "my" view takes them. findScope
// may return null, and a drop is then refused.
bool DriveBrowser::acceptsDrops() const {
  Scope* s = findScope();
  return s && s->read(driveViewProvider) == "my";
}

// Message and error can both be present, for instance after an upload that partly worked: "A" and
// "B" show as "A" above "B". With neither, or with empty text, no snack appears.
void DriveBrowser::report(const std::optional<std::string>& message, const std::optional<std::string>& error) {
  std::string text = message.value_or("");
  if (error) text += (text.empty() ? "" : "\n") + *error;
  if (!text.empty()) ui::showSnack(*this, text);
}

// An empty list must return before uploading_ is set, or the header would show a spinner with
// nothing being sent. The account and the target folder are read at the start, so moving to
// another folder during the upload does not change where the files go. The callback clears
// uploading_ on success and on failure alike.
void DriveBrowser::uploadPaths(std::vector<std::string> paths) {
  if (paths.empty()) return;
  Scope& s = scope();
  uploading_.set(true);
  const std::optional<std::string> parent = currentDriveFolderId(s.read(driveBreadcrumbProvider));
  uploadToDrive(s, accountId(), parent, std::move(paths), whileAlive(*this, [this](FileOutcome outcome) {
                  uploading_.set(false);
                  report(outcome.message, outcome.error);
                }));
}

// An item takes one of three routes: a folder changes the path, a Google-native file with a web
// link opens outside the app, and anything else is fetched through openConnectFile.
void DriveBrowser::openItem(const Json& item) {
  Scope& s = scope();
  const std::string id = jsonTextForm(item.value("id", Json()));
  const std::string name = jsonTextForm(item.value("name", Json()));
  if (isTrue(item, "is_folder")) {
    // The folder is added to the stored path and the view becomes "my", the only one that shows a
    // path. From another view, whose chip cleared the path, the result holds just this folder;
    // from A/B, opening C gives A/B/C.
    std::vector<DriveCrumb> path = s.read(driveBreadcrumbProvider);
    path.emplace_back(id, name);
    s.set(driveViewProvider, std::string("my"));
    s.set(driveBreadcrumbProvider, std::move(path));
    return;
  }
  const std::string link = jsonTextForm(item.value("web_view_link", Json()));
  // Google's own formats have no plain file content to fetch, so they open by link. One without a
  // link falls through to the ordinary route below.
  if (isGoogleNativeFile(item) && !link.empty()) {
    core::openExternally(link, whileAlive(*this, [this](const std::string& error) {
                           if (!error.empty()) ui::showSnack(*this, error);
                         }));
    return;
  }
  ui::showSnack(*this, translateText("Đang mở {p}…", {{"p", name}}));
  ConnectFile file{"drive", accountId(), id, name, std::nullopt, jsonTextForm(item.value("modified_time", Json()))};
  openConnectFile(s, file, whileAlive(*this, [this](std::optional<std::string> error) {
                    if (error) ui::showSnack(*this, *error);
                  }));
}

// Runs the key chosen in an item's menu; a key without a branch here does nothing. The item's
// fields are copied into locals first, as the callbacks run after this call has returned.
void DriveBrowser::runItemAction(const std::string& action, const Json& item) {
  Scope& s = scope();
  const std::string id = jsonTextForm(item.value("id", Json()));
  const std::string name = jsonTextForm(item.value("name", Json()));
  if (action == "open") {
    openItem(item);
  } else if (action == "web") {
    core::openExternally(jsonTextForm(item.value("web_view_link", Json())),
                         whileAlive(*this, [this](const std::string& error) {
                           if (!error.empty()) ui::showSnack(*this, error);
                         }));
  } else if (action == "download") {
    ConnectFile file{"drive", accountId(), id, name, std::nullopt, jsonTextForm(item.value("modified_time", Json()))};
    downloadToDownloads(s, file, whileAlive(*this, [this](FileOutcome outcome) {
                          // For a single file an error replaces the message, whereas uploadPaths
                          // passes both on because several files can have mixed results.
                          report(outcome.error ? std::nullopt : outcome.message, outcome.error);
                        }));
  } else if (action == "save") {
    // Taken before the picker opens, because setAccount may change account_ while the user is
    // choosing, and the file id belongs to the account it was listed under.
    const std::string account = accountId();
    pickDocumentFolder(*this, s, whileAlive(*this, [this, &s, account, id, name](std::optional<std::string> folder) {
                         if (!folder) return;
                         ui::showSnack(*this, translateText("Đang lưu {p} vào Tài liệu…", {{"p", name}}));
                         saveToDocuments(s,
                                         Json{{"source", "drive"}, {"account_id", account}, {"file_id", id},
                                              {"folder_id", *folder}},
                                         whileAlive(*this, [this](FileOutcome outcome) {
                                           report(outcome.error ? std::nullopt : outcome.message, outcome.error);
                                         }));
                       }));
  } else if (action == "trash") {
    Scope* scopePtr = &s;
    // This callback is not wrapped in whileAlive: other screens in the scope need the refresh even
    // if the browser has closed meanwhile. The scope is therefore checked first and on its own,
    // and the widget guard only covers the snack.
    callConnectModule(s, "drive_trash", Json{{"account_id", accountId()}, {"file_id", id}},
                      [scopePtr, guard = WidgetGuard(*this), this](server::Outcome outcome) {
                        if (scopePtr->disposed()) return;
                        if (outcome.ok()) {
                          bumpDocumentsRefresh(*scopePtr);
                        } else if (guard.alive()) {
                          ui::showSnack(*this, server::errorText(*outcome.failure));
                        }
                      });
  }
}

void DriveBrowser::createFolder() {
  Scope& s = scope();
  // The typed text is shared by the entry and the closing handler, since the entry may already be
  // gone when the dialog reports back. The submitter is an empty slot at first: the entry needs a
  // way to submit a dialog that does not exist until showFormDialog returns.
  auto typed = std::make_shared<std::string>();
  auto submitter = std::make_shared<std::function<void()>>();
  ui::FormDialogOptions options;
  options.confirmLabel = translateText("Tạo");
  options.confirmGlyph = ui::glyph::folderAdd;
  options.width = 420;
  ui::FormDialog* dialog = ui::showFormDialog(
      *this,
      [typed, submitter](std::function<void()>) -> Gtk::Widget* {
        auto* entry = Gtk::make_managed<Gtk::Entry>();
        entry->set_name("drive-folder-name");
        entry->set_placeholder_text(translateText("Tên thư mục"));
        setAccessible(*entry, translateText("Tên thư mục"), AccessibleRole::textEntry);
        // The text is put back before the change handler is connected, so filling a newly built
        // entry does not count as typing.
        entry->set_text(*typed);
        entry->signal_changed().connect([typed, entry] { *typed = entry->get_text(); });
        entry->signal_activate().connect([submitter] {
          if (*submitter) (*submitter)();
        });
        // Focus is requested on map because the entry is not yet in a shown window while the body
        // is being built.
        entry->signal_map().connect([entry] { entry->grab_focus(); });
        return entry;
      },
      ui::glyph::folderAdd, [](std::function<void(std::optional<std::string>)> done) { done(std::nullopt); },
      translateText("Thư mục mới trên Drive"), options,
      [this, &s, typed, submitter, guard = WidgetGuard(*this)](bool saved) {
        *submitter = nullptr;
        // Spaces around the name are dropped, so "  A " creates "A", and a name made only of
        // spaces ends here without a request.
        const std::string trimmed = core::trimmedText(*typed);
        if (!guard.alive() || !saved || trimmed.empty()) return;
        Json params{{"account_id", accountId()}, {"name", trimmed}};
        // The parent is read when the dialog closes. At the top of the Drive there is no folder
        // id, and the key is left out rather than sent empty.
        if (const auto parent = currentDriveFolderId(s.read(driveBreadcrumbProvider))) params["parent"] = *parent;
        Scope* scopePtr = &s;
        callConnectModule(s, "drive_folder", std::move(params),
                          [scopePtr, guard, this](server::Outcome outcome) {
                            if (scopePtr->disposed()) return;
                            if (outcome.ok()) {
                              bumpDocumentsRefresh(*scopePtr);
                            } else if (guard.alive()) {
                              ui::showSnack(*this, server::errorText(*outcome.failure));
                            }
                          });
      });
  // Fills the slot that the entry's Enter key looks at. If no dialog was made the slot stays empty
  // and Enter does nothing.
  if (dialog) *submitter = [dialog] { dialog->submit(); };
}

int DriveBrowser::sideMargin() const { return ui::isPhoneLayout(*this) ? kPhoneMargin : kWideMargin; }

// Takes the margin off both sides: 600 leaves 600 - 48 = 552 on a wide layout and 600 - 28 = 572
// on a phone. The floor of 1 keeps very small widths, such as 1 - 48 = -47, from reaching the
// column count as zero or less.
int DriveBrowser::contentWidth(int width) const { return std::max(1, width - 2 * sideMargin()); }

// GTK reports a width of 1 for a widget that has not been allocated, hence the tests against 1
// rather than 0. The cast is needed because get_toplevel returns some other widget when the
// browser is not inside a window.
int DriveBrowser::widthNow() const {
  if (get_allocated_width() > 1) return get_allocated_width();
  if (const auto* window = dynamic_cast<const Gtk::Window*>(get_toplevel()); window && window->get_width() > 1) {
    return window->get_width();
  }
  return kWidthBeforeAllocation;
}

// The base class runs first so that the rebuild reads the new width from widthNow. Only a change
// in the number of columns marks the view dirty; a rebuild for each pixel would be wasteful, and
// once builtColumns_ matches, the cycle of allocating and rebuilding ends.
void DriveBrowser::on_size_allocate(Gtk::Allocation& allocation) {
  View::on_size_allocate(allocation);
  if (driveGridColumns(contentWidth(allocation.get_width())) != builtColumns_) markDirty();
}

Gtk::Widget* DriveBrowser::buildHeader(const std::string& view) {
  auto* subtitle = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  Gtk::Widget* switcher = buildAccountSwitcher(AccountPair{"drive", account_}, pairs_, onConnect_);
  switcher->set_halign(Gtk::ALIGN_START);
  subtitle->pack_start(*switcher, false, false);
  const Json quota = account_.value("storage_quota", Json());
  // Without a positive numeric quota there is no total to compare with, so the storage line is
  // left out, also when storage_used is known.
  if (quota.is_number() && quota.get<double>() > 0) {
    const std::string used = formatStorageSize(account_.value("storage_used", Json()));
    auto* storage = ui::makeText(used + " / " + formatStorageSize(quota), 12, 400, "qv-fg-muted", true);
    storage->set_name("drive-storage");
    storage->set_xalign(0);
    subtitle->pack_start(*storage, false, false);
  }
  // Creating and uploading both need a place in the user's own Drive, so the two buttons work in
  // the "my" view only.
  const bool mine = view == "my";
  std::vector<Gtk::Widget*> actions;
  auto* folder = headerButton(translateText("Thư mục mới"), ui::glyph::folderAdd, false, mine, [this] { createFolder(); });
  folder->set_name("drive-new-folder");
  actions.push_back(folder);
  Gtk::Button* upload = nullptr;
  // The upload button is swapped for a disabled one with a spinner, which stops a second pick from
  // starting. This shows in whichever view is open, as the upload carries on after a switch.
  if (uploading_.value()) {
    upload = Gtk::make_managed<Gtk::Button>();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    row->pack_start(*spinner, false, false);
    row->pack_start(*ui::makeText(translateText("Đang tải lên…"), 13, 500, "qv-fg-on-accent"), false, false);
    upload->add(*row);
    upload->get_style_context()->add_class("qv-filled-button");
    setAccessible(*upload, translateText("Đang tải lên…"), AccessibleRole::pushButton);
    upload->set_sensitive(false);
    upload->set_valign(Gtk::ALIGN_CENTER);
  } else {
    upload = headerButton(translateText("Tải file lên"), ui::glyph::upload, true, mine, [this] {
      core::pickFiles(std::nullopt, whileAlive(*this, [this](std::vector<std::string> paths) { uploadPaths(std::move(paths)); }));
    });
  }
  upload->set_name("drive-upload");
  actions.push_back(upload);
  return ui::buildModuleHeader(ui::glyph::folderFilled, kDriveBlue, "Google Drive", subtitle, actions);
}

Gtk::Widget* DriveBrowser::buildToolbar(const std::string& view) {
  Scope& s = scope();
  auto* row = Gtk::make_managed<ui::WrapRow>(6, 8);
  for (const DriveView& section : driveViews()) {
    const std::string key = section.key;
    static std::vector<std::string> labels;
    // The labels are translated once, when the list is first drawn, and stay so for the run.
    if (labels.size() < driveViews().size()) {
      labels.clear();
      for (const DriveView& v : driveViews()) labels.push_back(translateText(v.label));
    }
    // Subtracting the start of the vector from the section's address gives its index, so the third
    // section takes labels[2]. It holds only while section is a reference, not a copy, and
    // driveViews() returns the same vector on each call.
    const std::string label = labels[static_cast<std::size_t>(&section - driveViews().data())];
    // Switching view also clears the path, since a path has meaning only in "my". Pressing the
    // "my" chip while deep in folders therefore leads back to the top.
    auto* chip = Gtk::make_managed<ui::FilterToggleChip>(label, key == view, [&s, key] {
      s.set(driveViewProvider, key);
      s.set(driveBreadcrumbProvider, std::vector<DriveCrumb>{});
    });
    chip->set_name("drive-view-" + key);
    row->add(*chip);
  }
  // The box is kept under its key between rebuilds, so text being typed survives a redraw. The
  // stored search text is read only when the box is made.
  auto& search = keyed<ui::SearchBox>("search", [&s] {
    ui::SearchBoxLook look;
    look.height = 34;
    look.clearHint = "";
    auto* box = Gtk::make_managed<ui::SearchBox>(translateText("Tìm trong Drive…"), s.read(driveSearchProvider),
                                                 [](const std::string&) {}, 220, look);
    // The change callback above is empty on purpose of this line: the provider is written on
    // Enter, so a search runs once for the finished text and not for each letter.
    box->entry().signal_activate().connect([&s, box] { s.set(driveSearchProvider, std::string(box->entry().get_text())); });
    return box;
  });
  search.set_name("drive-search");
  row->add(search);
  const bool grid = watch(driveGridModeProvider);
  // The button shows the mode it leads to, not the current one: in grid mode it carries the list
  // glyph.
  auto* mode = ui::makeIconButton(grid ? ui::glyph::viewList : ui::glyph::viewGrid, 18,
                                  translateText(grid ? "Dạng danh sách" : "Dạng lưới"));
  mode->set_name("drive-view-mode");
  mode->signal_clicked().connect([&s] { s.set(driveGridModeProvider, !s.read(driveGridModeProvider)); });
  row->add(*mode);
  auto* refresh = ui::makeIconButton(ui::glyph::refresh, 18, translateText("Làm mới"));
  refresh->set_name("drive-refresh");
  refresh->signal_clicked().connect([&s] { bumpDocumentsRefresh(s); });
  row->add(*refresh);
  return row;
}

Gtk::Widget* DriveBrowser::buildPathRow() {
  Scope& s = scope();
  const std::vector<DriveCrumb> path = s.read(driveBreadcrumbProvider);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
  row->set_name("drive-path");
  auto crumb = [&row](const std::string& label, bool last, std::function<void()> onTap) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_relief(Gtk::RELIEF_NONE);
    button->add(*ui::makeText(label, 13, last ? 600 : 400, last ? "qv-fg-text" : "qv-fg-accent"));
    setAccessible(*button, label, AccessibleRole::pushButton);
    button->signal_clicked().connect(std::move(onTap));
    row->pack_start(*button, false, false);
  };
  // The root is never drawn as the last crumb, because this row is built only for a path with at
  // least one folder.
  crumb(translateText("Drive của tôi"), false, [&s] { s.set(driveBreadcrumbProvider, std::vector<DriveCrumb>{}); });
  for (std::size_t i = 0; i < path.size(); ++i) {
    row->pack_start(*ui::makeIcon(ui::glyph::chevronRight, 14, "qv-fg-muted"), false, false);
    crumb(path[i].second, i + 1 == path.size(), [&s, i] {
      // Tapping a crumb keeps everything up to and including it: in A/B/C, tapping B (i = 1)
      // resizes to 2 and leaves A/B. The path is read again at the tap, and the size test keeps
      // resize from padding a path that has since become shorter with blank crumbs.
      std::vector<DriveCrumb> kept = s.read(driveBreadcrumbProvider);
      if (kept.size() > i + 1) kept.resize(i + 1);
      s.set(driveBreadcrumbProvider, std::move(kept));
    });
  }
  return ui::buildHorizontalScrollArea(row, 0, ui::HorizontalBar::overContent);
}

Gtk::Widget* DriveBrowser::buildGrid(const std::vector<Json>& items, int width) {
  // The count must be at least 1, as it divides the index below. With 3 columns, the fifth item
  // (index 4) lands in column 1, row 1.
  const int columns = driveGridColumns(width);
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_column_spacing(kGridGap);
  grid->set_row_spacing(kGridGap);
  // Equal widths are shared among columns that have a child, so two folders in a four-column grid
  // would each stretch to half the width; the two empty boxes added at the end prevent that.
  grid->set_column_homogeneous(true);
  grid->set_name("drive-grid");
  std::size_t index = 0;
  for (const Json& item : items) {
    // Each handler holds its own copy of the item, because the vector passed in is a local of
    // build() and is gone before any click.
    auto* tile = Gtk::make_managed<DriveFileTile>(
        item, [this, item] { openItem(item); }, [this, item](const std::string& key) { runItemAction(key, item); });
    tile->set_size_request(0, -1);
    grid->attach(*tile, static_cast<int>(index % columns), static_cast<int>(index / columns));
    ++index;
  }
  // The cells of a short first row hold their place, so every tile keeps a column's width.
  for (; index < static_cast<std::size_t>(columns); ++index) {
    grid->attach(*Gtk::make_managed<Gtk::Box>(), static_cast<int>(index), 0);
  }
  return grid;
}

// Folders are drawn as tiles in both modes; the grid setting only decides how files look. A
// section without items gets no header.
Gtk::Widget* DriveBrowser::buildContent(const std::vector<Json>& folders, const std::vector<Json>& files, int width) {
  const bool grid = scope().read(driveGridModeProvider);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_top(4);
  column->set_margin_bottom(24);
  if (!folders.empty()) {
    column->pack_start(*sectionHeader(translateText("THƯ MỤC"), folders.size()), false, false);
    column->pack_start(*buildGrid(folders, width), false, false);
    // The padding applies above and below the empty box, so the gap between the sections is 7 + 7
    // = 14 pixels.
    if (!files.empty()) column->pack_start(*Gtk::make_managed<Gtk::Box>(), false, false, 7);
  }
  if (!files.empty()) {
    column->pack_start(*sectionHeader("FILE", files.size()), false, false);
    if (grid) {
      column->pack_start(*buildGrid(files, width), false, false);
    } else {
      const bool phone = ui::isPhoneLayout(*this);
      for (const Json& item : files) {
        column->pack_start(*Gtk::make_managed<DriveFileRow>(
                               item, phone, [this, item] { openItem(item); },
                               [this, item](const std::string& key) { runItemAction(key, item); }),
                           false, false);
      }
    }
  }
  return column;
}

// The watches come first, so a change in any of them draws the screen again. What follows picks
// the body from the load's state and then lays the drop card over it.
Gtk::Widget* DriveBrowser::build() {
  const std::string view = watch(driveViewProvider);
  const std::vector<DriveCrumb> path = watch(driveBreadcrumbProvider);
  // The result is not needed here: buildContent takes the mode with a plain read, and this watch
  // is what makes the screen follow it.
  watch(driveGridModeProvider);
  watch(uploading_);
  const bool dragging = drop_ ? watch(drop_->dragging()) : false;
  const BrowseLoad load = watch(driveFilesProvider);
  const int margin = sideMargin();
  const int width = contentWidth(widthNow());
  // Must come from the same width that buildContent receives, since on_size_allocate compares
  // against it to decide whether the grid is out of date.
  builtColumns_ = driveGridColumns(width);

  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->get_style_context()->add_class("qv-bg-page");
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_start(margin);
  column->set_margin_end(margin);
  column->set_margin_top(16);
  column->pack_start(*buildHeader(view), false, false);
  auto* toolbar = buildToolbar(view);
  toolbar->set_margin_top(14);
  column->pack_start(*toolbar, false, false);
  if (view == "my" && !path.empty()) {
    auto* pathRow = buildPathRow();
    pathRow->set_margin_top(8);
    column->pack_start(*pathRow, false, false);
  }
  // A reload keeps the old items on screen under a thin bar. The bar asks for 2 pixels plus
  // margins of 3 + 3, which equals the 4 + 4 of the empty box used otherwise, so the content does
  // not jump when loading starts or ends.
  if (load.loading && load.answer) {
    auto* progress = Gtk::make_managed<Gtk::ProgressBar>();
    progress->pulse();
    progress->set_size_request(-1, 2);
    progress->set_margin_top(3);
    progress->set_margin_bottom(3);
    column->pack_start(*progress, false, false);
  } else {
    column->pack_start(*Gtk::make_managed<Gtk::Box>(), false, false, 4);
  }

  Gtk::Widget* body = nullptr;
  // The spinner and the error notice are only for a load with no answer at all; once there is one,
  // its items are drawn even while a reload runs.
  if (!load.answer && load.loading) {
    body = ui::buildCentredSpinner();
  } else if (!load.answer) {
    body = buildCenteredNotice(ui::glyph::warning, translateText("Không tải được Drive"), load.error.value_or(""));
  } else {
    std::vector<Json> folders;
    std::vector<Json> files;
    // The items are split into two lists that keep the answer's order. They can be moved out
    // because answerMaps yields a list separate from the constant load.
    for (Json& item : answerMaps(load, "files")) (isTrue(item, "is_folder") ? folders : files).push_back(std::move(item));
    if (folders.empty() && files.empty()) {
      body = buildCenteredNotice(ui::glyph::folderOpen,
                                 translateText(view == "trash" ? "Thùng rác trống" : "Thư mục trống"),
                                 translateText(view == "my" ? "Kéo thả file vào đây hoặc bấm \"Tải file lên\"."
                                                            : "Chưa có file nào."));
    } else {
      // The scroller is kept between rebuilds so the scroll position is not lost; only its content
      // is replaced.
      auto& scroller = keyed<Gtk::ScrolledWindow>("scroller", [] {
        auto* made = Gtk::make_managed<Gtk::ScrolledWindow>();
        // External policy hides the horizontal bar without forcing the scroller to be as wide as
        // its content, as "never" would. The window can thus be narrowed, and the next allocation
        // recounts the columns.
        made->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_AUTOMATIC);
        return made;
      });
      // A scrolled window holds a single child, so the old content has to go before the new is
      // added.
      destroyChildren(scroller);
      scroller.add(*buildContent(folders, files, width));
      body = &scroller;
    }
  }
  body->set_vexpand(true);
  column->pack_start(*body, true, true);
  overlay->add(*column);
  // The same condition as in acceptsDrops, so the card is not offered where a drop would be
  // refused.
  if (dragging && view == "my") {
    auto* card = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 10,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.08), p.accent, 2, 16}; },
        ui::Padding{28, 24, 28, 24});
    card->set_name("drive-drop-overlay");
    card->set_halign(Gtk::ALIGN_CENTER);
    card->set_valign(Gtk::ALIGN_CENTER);
    card->content().pack_start(*ui::makeIcon(ui::glyph::upload, 32, "qv-fg-accent"), false, false);
    // Names the folder being viewed: for A/B the card says B, and at the top it gives the Drive's
    // own name.
    const std::string target = path.empty() ? translateText("Drive của tôi") : path.back().second;
    card->content().pack_start(*ui::makeText(translateText("Thả để tải lên {p}", {{"p", target}}), 14, 600, "qv-fg-accent"),
                               false, false);
    overlay->add_overlay(*card);
    // The card is only a picture; letting the pointer pass through keeps it from covering the
    // widgets beneath.
    overlay->set_overlay_pass_through(*card, true);
  }
  return overlay;
}

}  // namespace qv::documents
