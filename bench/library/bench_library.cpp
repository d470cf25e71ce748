// The documents library (run it under tests/support/with-desktop):
// - folder list: the browser in list mode given a folder answer of 5,000 files, to the end of the
//   first frame that shows its rows, beside a virtual list of 5,000 plain one-line label rows; the
//   median of three runs each;
// - upload plan: the plan of a dropped tree of 10,000 files in 100 folders (with a hidden folder
//   beside them), beside a bare recursive walk of the same tree; the median of five runs each.
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/scrolledwindow.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/documents/documents_browse.h"
#include "app/documents/documents_ui_library.h"
#include "app/documents/documents_upload.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_first_frame.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace {

using namespace qv;
using namespace qv::bench;
namespace fs = std::filesystem;

// Times two pairs of work and prints each as a ratio: the first frame of the document library's
// list against that of a plain virtual list, then the upload plan against a directory walk. The
// list timings share one scope, whose overrides hand the library its answers ready loaded. The
// make callback of each stores its widget in a local of main, which the drawn callback then
// inspects. Plan and walk read the same temporary tree, which is made before them and removed
// after both.
constexpr int kFiles = 5000;
constexpr int kTreeFolders = 100;
constexpr int kTreeFilesPerFolder = 100;
constexpr int kRuns = 3;
constexpr int kPlanRuns = 5;

Json folderAnswer() {
  Json files = Json::array();
  for (int i = 0; i < kFiles; ++i) {
    // Fields vary with the index so that rows differ: i = 35 gives id "36", an xlsx of 151295
    // bytes (150000 + 35 * 37), confidential, signed, with 2 downloads.
    files.push_back({{"id", std::to_string(i + 1)},
                     {"name", "Hợp đồng số " + std::to_string(i + 1) + ".pdf"},
                     {"ext", i % 3 == 0 ? "pdf" : i % 3 == 1 ? "docx" : "xlsx"},
                     {"ver", "1"},
                     {"thumb", ""},
                     {"size", 150000 + i * 37},
                     {"visibility", i % 7 == 0 ? "confidential" : "public"},
                     {"is_signed", i % 5 == 0},
                     {"signable", true},
                     {"can_edit", true},
                     {"can_delete", true},
                     {"uploaded_by", "Lan Anh"},
                     {"uploaded_at", "2026-12-18 08:15"},
                     {"download_count", i % 11}});
  }
  // The extra braces make "breadcrumb" an array holding one object; with one pair fewer it would
  // be the object itself.
  return Json{{"folder", {{"id", "F"}, {"name", "Hợp đồng"}, {"color", "blue"}, {"can_manage", true}}},
              {"breadcrumb", {{{"id", "F"}, {"name", "Hợp đồng"}}}},
              {"folders", Json::array()},
              {"files", files},
              {"can_create_here", true}};
}

// Both lists are timed through here, so the run count and the size arguments cannot drift apart
// between them.
double timeShown(Scope* scope, const std::function<Gtk::Widget*()>& make, const std::function<bool()>& drawn) {
  return timeFirstFrame(scope, make, drawn, kRuns, 1200, 800);
}

fs::path makeTree() {
  // The process id keeps two benches running at once out of each other's tree, and the removal
  // below clears what an earlier process with the same id may have left.
  const fs::path root = fs::temp_directory_path() / ("qv-bench-library-" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (int f = 0; f < kTreeFolders; ++f) {
    // Integer division puts ten folders under each parent: folder 37 becomes "Hồ sơ 3/Phần 37".
    const fs::path folder = root / "Dự án" / ("Hồ sơ " + std::to_string(f / 10)) / ("Phần " + std::to_string(f));
    fs::create_directories(folder);
    // The temporary stream creates the file and closes it at the end of the statement. The files
    // stay empty, so the timings are about names and folders, not contents.
    for (int i = 0; i < kTreeFilesPerFolder; ++i) std::ofstream(folder / ("tài liệu " + std::to_string(i) + ".pdf"));
  }
  fs::create_directories(root / "Dự án" / ".git");
  std::ofstream(root / "Dự án" / ".git" / "HEAD");
  return root;
}

double millisOf(const std::function<void()>& work) { return medianMillisOf(work, kPlanRuns); }

}  // namespace

int main(int argc, char** argv) {
  // GTK has to be initialised before the fonts, the theme and the widgets below are touched.
  Gtk::Main kit(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  BenchShellSession session("qv-bench-library");
  std::unique_ptr<Scope> account = session.accountScope();
  documents::FolderBrowseState state;
  // The same id as the folder in folderAnswer, so the state and the answer speak of one folder.
  state.folder = "F";
  documents::BrowseLoad load;
  load.answer = folderAnswer();
  load.loading = false;
  documents::BrowseLoad staff;
  staff.answer = Json{{"items", Json::array()}};
  staff.loading = false;
  // Built on the account scope and declared after it, so it is destroyed first.
  Scope scope(*account, {override(documents::folderBrowseProvider, load), override(documents::folderStaffProvider, staff),
                         override(documents::folderBrowseStateProvider, state),
                         override(documents::libraryGridModeProvider, false)});

  documents::DocumentLibrary* library = nullptr;
  const double folderList = timeShown(
      &scope,
      [&] {
        library = Gtk::make_managed<documents::DocumentLibrary>();
        return library;
      },
      [&] { return library != nullptr && virtualListRowsShown(*library); });

  VirtualList* plain = nullptr;
  const double plainRows = timeShown(
      &scope,
      [&] {
        VirtualListRows rows;
        rows.kindOf = [](std::size_t) { return 0; };
        rows.create = [](int) -> Gtk::Widget* { return Gtk::make_managed<Gtk::Label>(); };
        // The capture copies the file array into the callback, which moves into the list with the
        // other row callbacks and so carries its own data.
        rows.bind = [files = load.answer->at("files")](Gtk::Widget& widget, std::size_t index) {
          static_cast<Gtk::Label&>(widget).set_text(files[index]["name"].get<std::string>());
        };
        rows.estimateHeight = [](std::size_t) { return 55; };
        rows.idOf = [](std::size_t index) { return std::to_string(index); };
        plain = Gtk::make_managed<VirtualList>(kFiles, std::move(rows));
        auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
        scroller->add(*plain);
        return scroller;
      },
      [&] { return plain != nullptr && !plain->rowsWithWidgets().empty() && plain->get_mapped(); });

  const fs::path tree = makeTree();
  // The child folder is what gets dropped; the root above it is kept for removing the whole tree
  // at the end.
  const std::string dropped = (tree / "Dự án").string();
  std::size_t planned = 0;
  const double plan = millisOf([&] { planned = documents::planUpload_worker({dropped}).fileCount(); });
  std::size_t walked = 0;
  const double walk = millisOf([&] {
    // The work runs several times, so the count starts again each time; otherwise the runs would
    // add up. One walk finds 10,001 regular files: 100 * 100 and the HEAD in the hidden folder.
    walked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dropped)) walked += entry.is_regular_file() ? 1 : 0;
  });
  fs::remove_all(tree);

  std::printf("folder list: %d files %.1f ms vs %d plain one-line rows: %.1f ms = %.2fx\n", kFiles, folderList, kFiles,
              plainRows, folderList / plainRows);
  std::printf("upload plan: %zu files %.1f ms vs bare walk of %zu files: %.1f ms = %.2fx\n", planned, plan, walked, walk,
              plan / walk);
  return 0;
}
