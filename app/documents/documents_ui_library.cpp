/*
 * Draws the folder browser from the latest browse answer and turns what the user does into new
 * browse state, folder and file actions, or uploads. Handlers write to providers instead of
 * touching widgets; build() watches those providers and puts header, toolbar, kind chips and one
 * body together again. The body is a grid in a viewport, a virtual list whose rows read an answer
 * kept by the page, or a notice. Columns depend on the width, so build() notes its layout and
 * on_size_allocate() asks for a new build when that layout no longer fits. Picked and dropped
 * files share one upload path.
 */
#include "app/documents/documents_ui_library.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>
#include <gtkmm/viewport.h>
#include <gtkmm/window.h>

#include <utility>

#include "app/ai/platform/pieces/pieces_channel_list.h"
#include "app/core/core_desktop_json.h"
#include "app/core/core_desktop_pick.h"
#include "app/core/core_translate.h"
#include "app/documents/documents_browse.h"
#include "app/documents/documents_ui_actions.h"
#include "app/documents/documents_ui_pieces.h"
#include "app/documents/documents_upload.h"
#include "app/documents/documents_values.h"
#include "app/ui_kit/ui_kit_dashboard_format.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_debounced_search.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_filter_dropdown.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

namespace {

// Typing in the search stands still this long before the browse is asked again.
constexpr std::int64_t kSearchPauseMs = 280;
// layoutFor and buildContent must count columns with the same tile widths: otherwise a resize
// could change the drawn columns without the browser noticing that it has to build again.
constexpr int kFolderTileWidth = 230;
constexpr int kFileTileWidth = 170;
constexpr int kFileTileMaxColumns = 10;
// Rows leave out the size and downloads columns below this width.
constexpr int kCompactRowsBelow = 720;
// The header takes this colour when the answer names no folder whose own colour could be used.
constexpr std::uint32_t kRootAmberRgb = 0xF59E0B;
// Set at both the start and the end of the column, so contentWidth takes off twice this, 40 px.
constexpr int kSideMargin = 20;
// Before the first allocation the grids take few columns; the allocation then builds the real ones.
constexpr int kWidthBeforeAllocation = 600;


// The columns of the grids and the rows' look at a width: the browser builds again when they change.
std::pair<int, int> layoutFor(int width) {
  // The second number packs two facts: the file columns doubled, plus 1 for compact rows. Five
  // columns give 11 below 720 px and 10 from 720 up, so a change of either fact changes the pair
  // and no two combinations share a value.
  return {ui::gridColumnCount(width, kFolderTileWidth),
          ui::gridColumnCount(width, kFileTileWidth, kFileTileMaxColumns) * 2 + (width < kCompactRowsBelow ? 1 : 0)};
}

}  // namespace

DocumentLibrary::DocumentLibrary() {
  set_name("document-library");
  // The page owns the target, whose callback holds a bare this. Given to an owner that lives
  // longer, the target would call into a destroyed page.
  drop_ = std::make_unique<FileDropTarget>(
      *this, [this](std::vector<std::string> paths) { onLibraryDrop(std::move(paths)); }, true);
}

DocumentLibrary::~DocumentLibrary() = default;

// Reads without watching, because it is asked at the moment of a drop and not during a build.
// Without a scope the answer is no. Before the first answer, or when the answer names no folder,
// the lock test runs on a null value.
bool DocumentLibrary::acceptsDrops() const {
  Scope* s = findScope();
  if (!s) return false;
  const BrowseLoad load = s->read(folderBrowseProvider);
  const Json folder = load.answer ? load.answer->value("folder", Json()) : Json();
  return !isTrue(folder, "is_locked");
}

// Common end of drops and of the file picker. The lock is tested here again because the user may
// have moved to another folder, or the folder may have been locked, while the picker was open. The
// files go to the folder open at this moment, not to the one open when picking began.
void DocumentLibrary::onLibraryDrop(std::vector<std::string> paths) {
  if (!acceptsDrops()) return;
  Scope& s = scope();
  UploadHooks hooks;
  WidgetGuard guard(*this);
  // The upload asks this hook whether the page still exists; the hooks below hold a bare this and
  // depend on that answer.
  hooks.shown = [guard] { return guard.alive(); };
  hooks.notice = [this](const std::string& text) { ui::showSnack(*this, text); };
  // Uploads may overlap, since a drop is taken while another upload runs, so the count is added to
  // and not set. Three files started and two ended leave 1; the floor of 0 below keeps a surplus
  // end from making it negative.
  hooks.started = [this](int n) { uploading_.set(uploading_.value() + n); };
  hooks.ended = [this](int n) { uploading_.set(std::max(0, uploading_.value() - n)); };
  uploadDroppedPaths(s, s.read(folderBrowseStateProvider).folder, std::move(paths), std::move(hooks));
}

// whileAlive drops the picker's answer when the page was destroyed in the meantime, and an empty
// pick starts nothing. Everything else goes through onLibraryDrop, so picked files meet the same
// lock test as dropped ones.
void DocumentLibrary::pickFilesAndUpload() {
  core::pickFiles(std::nullopt, whileAlive(*this, [this](std::vector<std::string> paths) {
    if (!paths.empty()) onLibraryDrop(std::move(paths));
  }));
}

// Builds the scrolled part of the grid mode: folders, files, then the upload zone. buildFileList
// calls it too, with the files taken out of load and withUploadZone false, to get the folder block
// alone as the head of its list.
Gtk::Widget* DocumentLibrary::buildContent(const BrowseLoad& load, int width, bool withUploadZone) {
  Scope& s = scope();
  const bool grid = watch(libraryGridModeProvider);
  const FolderBrowseState state = s.read(folderBrowseStateProvider);
  // Static, so that answer can refer to either object and a whole answer is not copied just to
  // have a fallback.
  static const Json kNoAnswer = Json::object();
  const Json& answer = load.answer ? *load.answer : kNoAnswer;
  const std::vector<Json> folders = answerMaps(load, "folders");
  const std::vector<Json> files = answerMaps(load, "files");
  const bool search = textOf(answer, "mode") == "search";
  const bool locked = isTrue(answer.value("folder", Json()), "is_locked");
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_top(4);
  column->set_margin_bottom(24);
  if (!folders.empty()) {
    column->pack_start(*buildSectionCountHeader(translateText("THƯ MỤC"), folders.size()), false, false);
    std::vector<Gtk::Widget*> cards;
    for (const Json& f : folders) {
      // The handlers copy f, because the vector ends with this call while the cards stay until a
      // later build.
      cards.push_back(Gtk::make_managed<FolderCard>(
          f, [this, &s, f] { runFolderAction(*this, s, "open", f); },
          [this, &s, f](const std::string& key) { runFolderAction(*this, s, key, f); }));
    }
    column->pack_start(*buildCardGrid(ui::gridColumnCount(width, kFolderTileWidth), cards), false, false);
    // pack_start puts its padding on both sides of the child, so 9 leaves 18 px between the folder
    // cards and the file heading.
    if (!files.empty()) column->pack_start(*Gtk::make_managed<Gtk::Box>(), false, false, 9);
  }
  if (!files.empty()) {
    column->pack_start(*buildSectionCountHeader(search ? translateText("KẾT QUẢ") : "FILE", files.size()), false, false);
    // Gives a tile or a row its own handler with a copy of its file, for the same reason as the
    // folder cards.
    auto act = [this, &s](const Json& file) {
      return [this, &s, file](const std::string& key) { runFileAction(*this, s, key, file); };
    };
    if (grid) {
      std::vector<Gtk::Widget*> tiles;
      for (const Json& file : files) tiles.push_back(Gtk::make_managed<FileTile>(file, act(file), search));
      column->pack_start(*buildCardGrid(ui::gridColumnCount(width, kFileTileWidth, kFileTileMaxColumns), tiles), false,
                         false);
    } else {
      std::vector<Gtk::Widget*> rows;
      const bool compact = width < kCompactRowsBelow;
      for (const Json& file : files) rows.push_back(Gtk::make_managed<LibraryFileRow>(file, act(file), compact, search));
      column->pack_start(*ui::buildRowsCard(rows), false, false);
    }
  }
  // The zone needs a folder to receive the files, so it is absent at the root, where state.folder
  // is empty, in a locked folder and under search results.
  if (withUploadZone && !state.folder.empty() && !locked && !search) {
    auto* zone = buildUploadDropZone(true, [this] { pickFilesAndUpload(); }, std::nullopt, 120);
    zone->set_margin_top(16);
    column->pack_start(*zone, false, false);
  }
  return column;
}

// Takes load by value because the answer is moved into listAnswer_. load.answer must hold a value;
// build() calls this only after finding folders or files in it. The former list has to be
// destroyed before the call, as its rows read listHead_ and listFiles_, which are replaced here.
Gtk::Widget* DocumentLibrary::buildFileList(BrowseLoad load, int width) {
  Scope& s = scope();
  static const Json kNoAnswer = Json::object();
  const Json& answer = load.answer ? *load.answer : kNoAnswer;
  // Worked out before the move below. After it, the reference answer leads to a moved-from value,
  // and listAnswer_ is the one to read.
  const bool search = textOf(answer, "mode") == "search";
  const bool compact = width < kCompactRowsBelow;
  // Everything above the rows is one block, as the grid mode shows it, without its files.
  BrowseLoad above;
  above.loading = load.loading;
  above.answer = Json::object();
  if (answer.is_object()) {
    // Copying key by key and skipping files keeps the long array out of the copy made for the
    // head.
    for (const auto& [key, value] : answer.items()) {
      if (key != "files") (*above.answer)[key] = value;
    }
  }
  // Built once for an answer and held by pointer until the row at index 0 takes it in. The upload
  // zone is switched off here because the list has a row of its own for it at the end.
  listHead_ = buildContent(above, width, false);
  // The rows read the answer in place: five thousand files are not copied once more.
  listAnswer_ = std::make_shared<const Json>(std::move(*load.answer));
  // These pointers lead into listAnswer_, so they are collected again as soon as it is replaced.
  // Entries that are not objects are left out, and the row numbers follow this vector, not the
  // array in the answer.
  listFiles_.clear();
  if (const auto it = listAnswer_->find("files"); it != listAnswer_->end() && it->is_array()) {
    for (const Json& file : *it) {
      if (file.is_object()) listFiles_.push_back(&file);
    }
  }
  const bool zone = !textOf(*listAnswer_, "mode").empty() ? false
                    : !scope().read(folderBrowseStateProvider).folder.empty() &&
                          !isTrue(listAnswer_->value("folder", Json()), "is_locked");
  // Two fixed rows stand before the files. Three files with an upload zone make 3 + 2 + 1 = 6
  // rows: 0 is the head, 1 the count heading, 2 to 4 the files and 5 the zone.
  const std::size_t count = listFiles_.size() + 2 + (zone ? 1 : 0);
  VirtualListRows rows;
  // Kind 2 is a file and 3 the zone. With three files the border is 5: index 4 is still a file,
  // index 5 is the zone.
  rows.kindOf = [this](std::size_t index) { return index == 0 ? 0 : index == 1 ? 1 : index < listFiles_.size() + 2 ? 2 : 3; };
  rows.create = [](int) -> Gtk::Widget* { return Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0); };
  rows.bind = [this, &s, compact, search](Gtk::Widget& widget, std::size_t index) {
    auto& box = static_cast<Gtk::Box&>(widget);
    // The head is not built again by bind. Its box is left as it is, because destroyChildren below
    // would destroy the one widget listHead_ points to.
    if (index == 0 && listHead_ && listHead_->get_parent() == &box) return;
    destroyChildren(box);
    if (index == 0) {
      if (listHead_ && !listHead_->get_parent()) box.pack_start(*listHead_, false, false);
    } else if (index == 1) {
      box.pack_start(*buildSectionCountHeader(search ? translateText("KẾT QUẢ") : "FILE", listFiles_.size()), false,
                     false);
    } else if (index - 2 < listFiles_.size()) {
      const Json& file = *listFiles_[index - 2];
      // The handler copies the file, so a click does not depend on a pointer that the next answer
      // makes invalid. The copy is made when a row is bound, not for the whole folder at once.
      auto* row = Gtk::make_managed<LibraryFileRow>(
          file, [this, &s, file](const std::string& key) { runFileAction(*this, s, key, file); }, compact, search);
      row->get_style_context()->add_class("qv-bg-surface");
      box.pack_start(*row, false, false);
      box.pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false);
    } else {
      auto* upload = buildUploadDropZone(true, [this] { pickFilesAndUpload(); }, std::nullopt, 120);
      upload->set_margin_top(16);
      upload->set_margin_bottom(24);
      box.pack_start(*upload, false, false);
    }
    box.show_all();
  };
  // The head's real height varies with the number of folders, so 200 is no more than an estimate;
  // the upload zone shares the 55 of the file rows.
  rows.estimateHeight = [](std::size_t index) { return index == 0 ? 200 : index == 1 ? 24 : 55; };
  // The prefix keeps file ids apart from the fixed ones: a file whose id is "zone" becomes
  // "file-zone".
  rows.idOf = [this](std::size_t index) {
    if (index < 2) return std::string(index == 0 ? "head" : "files");
    return index - 2 < listFiles_.size() ? "file-" + textOf(*listFiles_[index - 2], "id") : std::string("zone");
  };
  // Without files the list is the head alone, so the count heading never shows a zero.
  auto* list = Gtk::make_managed<VirtualList>(listFiles_.empty() ? 1 : count, std::move(rows));
  list->setAccessibleName(translateText("Tải về"));
  list->set_name("library-file-list");
  return list;
}

// The base class goes first, then the new width is compared with the layout build() stored.
// Marking the page dirty at every allocation would not end, since a rebuild leads to an allocation
// of its own.
void DocumentLibrary::on_size_allocate(Gtk::Allocation& allocation) {
  View::on_size_allocate(allocation);
  if (layoutFor(contentWidth(allocation.get_width())) != builtLayout_) markDirty();
}

int DocumentLibrary::widthNow() const {
  // GTK gives an unallocated widget a width of 1, so anything up to 1 counts as not known yet.
  if (get_allocated_width() > 1) return get_allocated_width();
  // Before the first allocation, the window's width: the first build then rarely needs a second.
  if (const auto* window = dynamic_cast<const Gtk::Window*>(get_toplevel()); window && window->get_width() > 1) {
    return window->get_width();
  }
  return kWidthBeforeAllocation;
}

// A page of 760 px leaves 720, just enough for the full rows; 759 leaves 719 and makes them
// compact. The floor of 1 covers pages narrower than the margins.
int DocumentLibrary::contentWidth(int width) { return std::max(1, width - 2 * kSideMargin); }

// When the answer names no folder, or there is no answer yet, the header falls back to the general
// title and the amber colour and has no folder menu.
Gtk::Widget* DocumentLibrary::buildHeader(const Json& answer, bool) {
  Scope& s = scope();
  const Json folder = answer.value("folder", Json());
  const bool hasFolder = folder.is_object();
  const bool locked = isTrue(folder, "is_locked");
  const FolderBrowseState state = s.read(folderBrowseStateProvider);
  const ui::AppColor colour = hasFolder ? rgbColour(folderColor(folder.value("color", Json()))) : rgbColour(kRootAmberRgb);
  const std::string title = hasFolder ? textOf(folder, "name") : translateText("Thư mục tài liệu");
  std::vector<Json> breadcrumb;
  // A breadcrumb of the wrong shape leaves the trail empty, and the rest of the header is still
  // built.
  try {
    breadcrumb = core::jsonMapList(answer.value("breadcrumb", Json()));
  } catch (const std::exception&) {
  }
  Gtk::Widget* path = buildFolderBreadcrumb(
      breadcrumb,
      [&s](const std::string& id) { s.set(folderBrowseStateProvider, openFolder(s.read(folderBrowseStateProvider), id)); },
      translateText("Lưu trữ file gốc theo thư mục, khoá / mở, phân quyền công khai – bí mật."));
  std::vector<Gtk::Widget*> actions;
  // Only an explicit false takes the right away; an absent or non-boolean value counts as allowed.
  // The order of the tests matters: the value is looked up and converted only once its presence
  // and type are known.
  const bool canCreate = !(answer.contains("can_create_here") && answer["can_create_here"].is_boolean() &&
                           !answer["can_create_here"].get<bool>());
  if (canCreate && !locked) {
    auto* create = buildDocumentsTextButton(translateText("Thư mục mới"), ui::glyph::add, false);
    create->set_name("library-new-folder");
    create->signal_clicked().connect([this, &s] { editFolder(*this, s, std::nullopt); });
    actions.push_back(create);
  }
  const int uploading = uploading_.value();
  Gtk::Button* upload = nullptr;
  if (uploading > 0) {
    upload = Gtk::make_managed<Gtk::Button>();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    row->pack_start(*spinner, false, false);
    const std::string label = "Đang tải " + std::to_string(uploading) + " file…";
    row->pack_start(*ui::makeText(label, 13, 500, "qv-fg-on-accent"), false, false);
    upload->add(*row);
    upload->get_style_context()->add_class("qv-filled-button");
    // The button holds a box with a spinner and not a plain label, so its accessible name is given
    // by hand.
    setAccessible(*upload, label, AccessibleRole::pushButton);
  } else {
    upload = buildDocumentsTextButton(translateText("Tải file lên"), ui::glyph::upload, true);
  }
  upload->set_name("library-upload");
  // No further pick can start from this button while files are uploading. A drop is still taken
  // then, and the count in the label grows.
  upload->set_sensitive(!state.folder.empty() && !locked && uploading == 0);
  upload->signal_clicked().connect([this] { pickFilesAndUpload(); });
  actions.push_back(upload);
  if (hasFolder) {
    // The menu and its handler keep a copy of folder as it was at this build.
    auto* more = buildActionMenuButton(
        [folder] {
          std::vector<MenuEntry> entries;
          // Renaming and locking need can_manage; opening on the web is offered for any folder.
          if (isTrue(folder, "can_manage")) {
            entries.push_back({"edit", ui::glyph::edit, translateText("Đổi tên / màu")});
            const bool isLocked = isTrue(folder, "is_locked");
            // Both directions send the key "lock"; only the glyph and the words tell locking from
            // unlocking.
            entries.push_back({"lock", isLocked ? ui::glyph::lockOpen : ui::glyph::lock,
                               translateText(isLocked ? "Mở khoá thư mục" : "Khoá thư mục")});
          }
          entries.push_back({"web", ui::glyph::richGlobe, translateText("Mở trên web")});
          return entries;
        },
        [this, &s, folder](const std::string& key) { runFolderAction(*this, s, key, folder); });
    more->set_tooltip_text(translateText("Thêm"));
    more->set_name("library-more");
    actions.push_back(more);
  }
  return ui::buildModuleHeader(locked ? ui::glyph::lock : ui::glyph::folderFilled, colour, title, path, actions);
}

// The dropdowns and the switch are made again at each build. The search field is keyed and stays,
// so a rebuild does not take away the text being typed.
Gtk::Widget* DocumentLibrary::buildToolbar() {
  Scope& s = scope();
  const FolderBrowseState state = s.read(folderBrowseStateProvider);
  auto* row = Gtk::make_managed<ui::WrapRow>(8, 8);
  const bool phone = ui::isPhoneLayout(*this);
  // One field per folder: opening another folder starts it empty with that folder's hint.
  auto& search = keyed<ui::DebouncedSearchField>("search|" + state.folder, [&s, &state, phone] {
    // Hint and starting text are given when the field is made and not again, which is why the
    // folder is part of its key.
    return Gtk::make_managed<ui::DebouncedSearchField>(
        translateText(state.folder.empty() ? "Tìm file, thư mục (có dấu hoặc không)" : "Tìm trong thư mục này…"), state.q,
        [&s](const std::string& text) {
          // Reads the state afresh: a filter may have changed during the typing pause, and writing
          // back the state known at build time would undo that change.
          FolderBrowseState next = s.read(folderBrowseStateProvider);
          next.q = text;
          s.set(folderBrowseStateProvider, next);
        },
        phone ? -1 : 300, kSearchPauseMs);
  });
  search.set_name("library-search");
  search.set_halign(Gtk::ALIGN_START);
  // The owner's reset: a search cleared elsewhere empties the field; a typed text stays.
  if (state.q.empty() && !shownQuery_.empty()) search.entry().set_text("");
  // Stored after the test above, which needs the query of the build before. If "abc" was shown and
  // q is now empty, the search was cleared elsewhere and the field is emptied. If both are empty,
  // the user may be typing within the pause, and the text is left alone.
  shownQuery_ = state.q;
  row->add(search);
  // One setter serves all the dropdowns: set(&FolderBrowseState::sort) replaces sort and carries
  // the other fields over from the state at the moment of the choice.
  auto set = [&s](std::string FolderBrowseState::*member) {
    return [&s, member](const std::string& value) {
      FolderBrowseState next = s.read(folderBrowseStateProvider);
      next.*member = value;
      s.set(folderBrowseStateProvider, next);
    };
  };
  auto add = [&](const char* name, std::string value, std::vector<ui::DropdownOption> options,
                 std::function<void(const std::string&)> changed) {
    auto* dropdown = Gtk::make_managed<ui::FilterDropdown>(std::move(value), std::move(options), std::move(changed));
    dropdown->set_name(name);
    dropdown->set_halign(Gtk::ALIGN_START);
    row->add(*dropdown);
  };
  add("library-sort", state.sort,
      {{"newest", translateText("Mới nhất")}, {"oldest", translateText("Cũ nhất")}, {"name", translateText("Tên A → Z")},
       {"size", translateText("Dung lượng lớn")}},
      set(&FolderBrowseState::sort));
  add("library-time", state.time,
      {{"", translateText("Mọi thời gian")}, {"today", translateText("Hôm nay")}, {"7d", translateText("7 ngày qua")},
       {"30d", translateText("30 ngày qua")}, {"month", translateText("Tháng này")}, {"year", translateText("Năm nay")}},
      set(&FolderBrowseState::time));
  std::vector<ui::DropdownOption> uploaders{{"", translateText("Người tải lên — tất cả")}};
  // Watched, so the choices fill in once the staff list arrives; until then the dropdown has its
  // "all" entry.
  for (const Json& person : answerMaps(watch(folderStaffProvider), "items")) {
    const Json& files = person.value("files", Json());
    // Offers only people with a file count above 0. An absent or non-numeric count leaves the
    // person out, and the type test has to come before the conversion.
    if (files.is_number() && files.get<double>() > 0) uploaders.emplace_back(textOf(person, "id"), textOf(person, "name"));
  }
  add("library-uploader", state.uploader, std::move(uploaders), set(&FolderBrowseState::uploader));
  // Kept as a string because there are three cases: the empty value means no filter, which a plain
  // yes or no could not express.
  add("library-signed", state.signed_,
      {{"", translateText("Ký số: tất cả")}, {"1", translateText("Đã ký số")}, {"0", translateText("Chưa ký")}},
      set(&FolderBrowseState::signed_));
  auto* toggle = Gtk::make_managed<ai::ViewModeSwitch>(
      watch(libraryGridModeProvider), [&s](bool grid) { s.set(libraryGridModeProvider, grid); },
      ai::ViewModeTooltips{"Lưới", "Danh sách"});
  toggle->set_name("library-view-mode");
  toggle->set_valign(Gtk::ALIGN_CENTER);
  row->add(*toggle);
  return row;
}

Gtk::Widget* DocumentLibrary::buildTypeChips() {
  Scope& s = scope();
  const std::string type = s.read(folderBrowseStateProvider).type;
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto choose = [&s](const std::string& key) {
    FolderBrowseState next = s.read(folderBrowseStateProvider);
    // The kind already chosen, chosen again, clears it.
    next.type = next.type == key ? std::string() : key;
    s.set(folderBrowseStateProvider, next);
  };
  // An empty type is the unfiltered state, so this chip looks chosen exactly when none of the
  // kinds is.
  auto* all = buildTypeFilterChip(translateText("Tất cả"), ui::status::neutral, type.empty(), [&s] {
    FolderBrowseState next = s.read(folderBrowseStateProvider);
    next.type.clear();
    s.set(folderBrowseStateProvider, next);
  });
  all->set_name("library-type-all");
  row->pack_start(*all, false, false);
  for (const FileKind& kind : fileKindTable()) {
    auto* chip = buildTypeFilterChip(fileKindLabel(kind), rgbColour(kind.rgb), type == kind.key,
                                     [choose, key = kind.key] { choose(key); });
    chip->set_name("library-type-" + kind.key);
    row->pack_start(*chip, false, false);
  }
  // The chips do not wrap: on a narrow page they scroll sideways in a strip at least 34 px high.
  auto* strip = ui::buildHorizontalScrollArea(row, 0, ui::HorizontalBar::overContent);
  strip->set_size_request(-1, 34);
  return strip;
}

// The helpers mostly read providers without watching them, so the watches here are what brings a
// rebuild when the answer or the state changes. load is not const because the list mode moves the
// answer out of it.
Gtk::Widget* DocumentLibrary::build() {
  BrowseLoad load = watch(folderBrowseProvider);
  const FolderBrowseState state = watch(folderBrowseStateProvider);
  // buildHeader takes the count with a plain value(); without this watch the upload button would
  // not follow it.
  watch(uploading_);
  const bool dragging = drop_ ? watch(drop_->dragging()) : false;
  static const Json kNoAnswer = Json::object();
  const Json& answer = load.answer ? *load.answer : kNoAnswer;
  const Json folder = answer.value("folder", Json());
  const bool locked = isTrue(folder, "is_locked");

  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->get_style_context()->add_class("qv-bg-page");
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_start(kSideMargin);
  column->set_margin_end(kSideMargin);
  column->set_margin_top(16);
  column->pack_start(*buildHeader(answer, load.answer.has_value()), false, false);
  auto* toolbar = buildToolbar();
  toolbar->set_margin_top(14);
  column->pack_start(*toolbar, false, false);
  auto* chips = buildTypeChips();
  chips->set_margin_top(10);
  column->pack_start(*chips, false, false);
  // A reload keeps the former content and shows a thin bar. Its 2 px and margins of 3 + 3 equal
  // the 4 + 4 of the gap in the other branch, so the body does not jump.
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

  // Looks at the raw answer: an absent key, a value that is not an array and an empty array all
  // count as nothing to list.
  const auto listed = [&](const char* key) {
    const auto it = answer.find(key);
    return it != answer.end() && it->is_array() && !it->empty();
  };
  // Whatever the body, the layout it was built for, so only a change of columns builds again.
  builtLayout_ = layoutFor(contentWidth(widthNow()));
  // The order of the cases matters. Without an answer it is loading or failed; with one, anything
  // to list wins. Among the empty cases search comes first, because a search can find nothing at
  // the root or in a locked folder too.
  Gtk::Widget* body = nullptr;
  if (!load.answer && load.loading) {
    body = ui::buildCentredSpinner();
  } else if (!load.answer) {
    body = Gtk::make_managed<ui::EmptyStateView>(ui::glyph::warning, translateText("Không tải được thư mục"),
                                                 load.error.value_or(""));
  } else if (listed("folders") || listed("files")) {
    auto& scroller = keyed<Gtk::ScrolledWindow>("scroller", [] {
      auto* made = Gtk::make_managed<Gtk::ScrolledWindow>();
      // The grids ask for their columns' width: the window may still narrow, and the browser then
      // builds again with fewer columns.
      made->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_AUTOMATIC);
      return made;
    });
    // The scroller stays, with its adjustments, so the scroll position survives a new answer.
    const int width = contentWidth(widthNow());
    if (!watch(libraryGridModeProvider)) {
      // A long folder in the list: only the rows near the viewport have widgets.
      destroyChildren(scroller);
      // The answer goes to the list; nothing below reads it again.
      scroller.add(*buildFileList(std::move(load), width));
    } else {
      // The viewport stays too: a new one on the kept adjustments would be made at each answer.
      auto& viewport = keyed<Gtk::Viewport>("viewport", [&scroller] {
        auto* made = Gtk::make_managed<Gtk::Viewport>(scroller.get_hadjustment(), scroller.get_vadjustment());
        made->set_shadow_type(Gtk::SHADOW_NONE);
        return made;
      });
      // Clears what else the scroller holds, such as the list left over from the list mode, and
      // spares the viewport. A GTK widget has one parent, so the viewport is added only when it is
      // not in place already.
      destroyChildren(scroller, &viewport);
      if (viewport.get_parent() != &scroller) scroller.add(viewport);
      destroyChildren(viewport);
      viewport.add(*buildContent(load, width));
    }
    body = &scroller;
  } else if (textOf(answer, "mode") == "search") {
    body = Gtk::make_managed<ui::EmptyStateView>(ui::glyph::search, translateText("Không tìm thấy"),
                                                 translateText("Thử từ khoá khác hoặc bỏ bớt bộ lọc."));
  } else if (state.folder.empty()) {
    // At the root there is no folder to upload into, so the zone is a mere notice without a pick
    // handler.
    body = buildUploadDropZone(false, nullptr,
                               translateText("Chưa có thư mục nào — bấm \"Thư mục mới\" để bắt đầu"));
  } else if (locked) {
    body = buildUploadDropZone(false, nullptr, translateText("Thư mục đang khoá — chỉ xem & tải về"));
  } else {
    body = buildUploadDropZone(true, [this] { pickFilesAndUpload(); }, std::nullopt);
  }
  body->set_vexpand(true);
  // The scroller fills the height it is given; the other bodies keep to the top of it.
  if (dynamic_cast<Gtk::ScrolledWindow*>(body) == nullptr) body->set_valign(Gtk::ALIGN_START);
  column->pack_start(*body, true, true);

  overlay->add(*column);
  // Follows the same lock rule as acceptsDrops, so the page does not invite a drop it would
  // refuse. Lying over the page, the hint moves nothing beneath it.
  if (dragging && !locked) {
    const std::optional<std::string> target =
        folder.is_object() ? std::optional<std::string>(textOf(folder, "name")) : std::nullopt;
    overlay->add_overlay(*buildDropOverlay(target));
  }
  return overlay;
}

}  // namespace qv::documents
