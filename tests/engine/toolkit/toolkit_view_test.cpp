/*
 * Tests how a view builds its subtree from state held in a Scope, and when it builds it again. A
 * subclass takes the build as a lambda and counts its runs; the lambda reads holders, which ties
 * the view to them, and may keep widgets under a key from one build to the next. Setting a watched
 * holder marks the view dirty, and the rebuild follows later, when the main loop turns or a test
 * calls rebuildDirtyViews. So a test must let the loop run after a change before it looks at the
 * child.
 */
#include "engine/toolkit/toolkit_view.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_lifetime.h"
#include "toolkit_test_gtk.h"

namespace qv {
namespace {

// The holders are constants shared by the tests; the values set on them live in a Scope, and the
// fixture brings a new one for each test, so a count of 5 in one test is 0 again in the next.
const StateHolder<int> countProvider{"countProvider", 0};
const StateHolder<std::string> titleProvider{"titleProvider", "Hộp thư"};
const StateHolder<bool> flagProvider{"flagProvider", true};

// A view whose build is given as a function, logging each build under its name.
class TestView : public View {
 public:
  using Build = std::function<Gtk::Widget*(TestView&)>;
  TestView(std::string name, Build build, std::vector<std::string>* log = nullptr)
      : name_(std::move(name)), build_(std::move(build)), log_(log) {}
  ~TestView() override {
    // Writes through a borrowed pointer, so the flag must still exist when GTK deletes the view,
    // which for a managed child is when its parent's subtree goes.
    if (destroyed_) *destroyed_ = true;
  }

  template <class T>
  T watchHolder(const Holder<T>& holder) {
    return watch(holder);
  }
  template <class W>
  W& keep(const std::string& key) {
    return keyed<W>(key);
  }
  template <class W, class F>
  W& keep(const std::string& key, F&& factory) {
    return keyed<W>(key, std::forward<F>(factory));
  }
  void trackDestruction(bool* flag) { destroyed_ = flag; }
  bool wideAtLeast(int px) { return widthAtLeast(px); }

  int builds = 0;
  int shown = 0;

 protected:
  Gtk::Widget* build() override {
    // Counted and logged before the function runs, so a build that throws is counted too.
    ++builds;
    if (log_) log_->push_back(name_);
    return build_(*this);
  }
  void firstShown() override { ++shown; }

 private:
  std::string name_;
  Build build_;
  std::vector<std::string>* log_;
  bool* destroyed_ = nullptr;
};

Gtk::Label* label(const std::string& text) { return Gtk::make_managed<Gtk::Label>(text); }

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override { test::initGtk(); }
  // Outlives the views in a test body, since locals there are destroyed before the fixture's
  // members.
  Scope scope;
};

// A layout chosen by the view's own width is built again only when the width crosses the
// chosen break, and not inside the allocation that crossed it.
TEST_F(ViewTest, AWidthBreakRebuildsOnlyWhenCrossed) {
  Gtk::Window window;
  std::vector<bool> wideDuringAllocate;
  auto* view = Gtk::make_managed<TestView>("row", [](TestView& v) {
    return label(v.wideAtLeast(500) ? "rộng" : "hẹp");
  });
  view->setScope(&scope);
  window.add(*view);
  window.set_default_size(300, 50);
  test::showAndSettle(window);
  View::rebuildDirtyViews();
  test::showAndSettle(window);
  const auto shown = [&] { return dynamic_cast<Gtk::Label*>(view->get_child())->get_text(); };
  ASSERT_EQ(shown(), "hẹp");
  // The baseline is taken after the window has settled, so builds made while the view first learns
  // its width do not count against the checks below.
  const int builds = view->builds;
  view->signal_size_allocate().connect([&](Gtk::Allocation&) { wideDuringAllocate.push_back(shown() == "rộng"); },
                                       false);
  window.resize(400, 50);  // still narrow: no rebuild
  test::showAndSettle(window);
  View::rebuildDirtyViews();
  EXPECT_EQ(view->builds, builds);
  window.resize(700, 50);
  // The new size arrives through the main loop, so the dirty views are rebuilt by hand on each
  // turn until the text changes. Going from 400 to 700 crosses 500 once, hence one more build.
  ASSERT_TRUE(test::pollUntil([&] {
    View::rebuildDirtyViews();
    return shown() == "rộng";
  }));
  EXPECT_EQ(view->builds, builds + 1);
  ASSERT_FALSE(wideDuringAllocate.empty());
  EXPECT_FALSE(wideDuringAllocate.back() && wideDuringAllocate.front()) << "no rebuild inside size-allocate";
}

TEST_F(ViewTest, SeveralChangesMakeOneRebuild) {
  TestView view("root", [](TestView& v) {
    return label(v.watchHolder(titleProvider) + " " + std::to_string(v.watchHolder(countProvider)));
  });
  view.setScope(&scope);
  test::drainContext();
  ASSERT_EQ(view.builds, 1);
  // Four sets leave the title at "Việc" and the count at 2; the values in between, such as count
  // 1, are never built.
  scope.set(countProvider, 1);
  scope.set(countProvider, 2);
  scope.set(titleProvider, "Việc");
  scope.set(countProvider, 2);
  EXPECT_TRUE(view.dirty());
  EXPECT_EQ(view.builds, 1) << "rebuilds wait for the idle callback";
  test::drainContext();
  EXPECT_EQ(view.builds, 2);
  EXPECT_EQ(dynamic_cast<Gtk::Label*>(view.get_child())->get_text(), "Việc 2");
  test::drainContext();
  EXPECT_EQ(view.builds, 2);
}

TEST_F(ViewTest, RebuildsAgainOnlyForHoldersItStillWatches) {
  TestView view("root", [](TestView& v) {
    // The count is watched only while the flag is on.
    return label(v.watchHolder(flagProvider) ? std::to_string(v.watchHolder(countProvider)) : "tắt");
  });
  view.setScope(&scope);
  test::drainContext();
  // This build takes the "tắt" branch and does not read the count, so the watch made by the first
  // build is let go and setting the count to 5 must not mark the view.
  scope.set(flagProvider, false);
  test::drainContext();
  ASSERT_EQ(view.builds, 2);
  scope.set(countProvider, 5);
  test::drainContext();
  EXPECT_EQ(view.builds, 2);
}

TEST_F(ViewTest, RebuildHappensBeforeTheNextFrame) {
  Gtk::Window window;
  window.set_default_size(300, 200);
  TestView view("root", [](TestView& v) { return label(std::to_string(v.watchHolder(countProvider))); });
  view.setScope(&scope);
  window.add(view);
  test::showAndSettle(window);
  bool dirtyAtDraw = false;
  bool drawn = false;
  auto connection = window.signal_draw().connect(
      [&](const Cairo::RefPtr<Cairo::Context>&) {
        if (!drawn) dirtyAtDraw = view.dirty();
        drawn = true;
        return false;
      },
      false);
  // The loop is not drained between the change and the draw request, so the rebuild has to get
  // ahead of the frame by itself.
  scope.set(countProvider, 7);
  window.queue_draw();
  ASSERT_TRUE(test::pollUntil([&] { return drawn; }));
  EXPECT_FALSE(dirtyAtDraw);
  EXPECT_EQ(dynamic_cast<Gtk::Label*>(view.get_child())->get_text(), "7");
}

TEST_F(ViewTest, ParentsRebuildBeforeChildrenAndEachViewOnce) {
  // The log and the flags are declared before the parent because its views hold pointers to them,
  // used as late as the destructor that writes the flag.
  std::vector<std::string> log;
  bool oldFreshChildDestroyed = false;
  bool* trackNextFresh = nullptr;
  TestView parent(
      "parent",
      [&](TestView& v) {
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
        box->add(*label(std::to_string(v.watchHolder(countProvider))));
        // The factory runs in the first build only; later builds get the same view back for the
        // key "kept". That view also watches the count itself, so it has its own reason to
        // rebuild, and must do so once, after its parent.
        box->add(v.keep<TestView>("kept", [&] {
          return Gtk::make_managed<TestView>(
              "kept",
              [](TestView& c) { return label(c.watchHolder(titleProvider) + std::to_string(c.watchHolder(countProvider))); },
              &log);
        }));
        // Has no key, so each parent build makes another one, and the previous one is destroyed
        // with the old box.
        auto* fresh = Gtk::make_managed<TestView>(
            "fresh", [](TestView& c) { return label(std::to_string(c.watchHolder(countProvider))); }, &log);
        if (trackNextFresh) fresh->trackDestruction(trackNextFresh);
        box->add(*fresh);
        return box;
      },
      &log);
  parent.setScope(&scope);
  test::drainContext();
  EXPECT_EQ(log, (std::vector<std::string>{"parent", "kept", "fresh"}));

  trackNextFresh = &oldFreshChildDestroyed;
  scope.set(countProvider, 1);  // built anew with a fresh child that the next change replaces
  test::drainContext();
  // Cleared so that the view made for count 2 is not tracked; the flag then speaks for the one
  // made for count 1 alone.
  trackNextFresh = nullptr;
  log.clear();
  scope.set(countProvider, 2);
  test::drainContext();
  // The old fresh child watched the count too, but went with its parent's old subtree.
  EXPECT_EQ(log, (std::vector<std::string>{"parent", "kept", "fresh"}));
  EXPECT_TRUE(oldFreshChildDestroyed);

  log.clear();
  scope.set(titleProvider, "Việc");
  test::drainContext();
  EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
}

TEST_F(ViewTest, KeyedChildrenKeepTextCursorFocusAndScrollAcrossRebuilds) {
  Gtk::Window window;
  window.set_default_size(300, 300);
  Gtk::Entry* entryMade = nullptr;
  TestView view("root", [&](TestView& v) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    box->add(*label("Số " + std::to_string(v.watchHolder(countProvider))));
    auto& entry = v.keep<Gtk::Entry>("note");
    if (!entryMade) entryMade = &entry;
    box->add(entry);
    auto& scroller = v.keep<Gtk::ScrolledWindow>("list", [] {
      auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
      auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
      for (int row = 0; row < 100; ++row) column->add(*label("Dòng " + std::to_string(row)));
      scroller->add(*column);
      scroller->set_size_request(-1, 150);
      return scroller;
    });
    box->pack_start(scroller, true, true);
    return box;
  });
  view.setScope(&scope);
  window.add(view);
  test::showAndSettle(window);
  ASSERT_NE(entryMade, nullptr);
  entryMade->set_text("đang gõ dở");
  entryMade->grab_focus();
  // Must follow grab_focus, which by default selects an entry's whole text; an empty region at 3
  // sets the cursor there.
  entryMade->select_region(3, 3);
  ASSERT_TRUE(entryMade->is_focus());
  auto scroll = dynamic_cast<Gtk::ScrolledWindow*>(entryMade->get_parent()->get_children().back());
  ASSERT_NE(scroll, nullptr);
  // A hundred rows are far taller than the window's 300 px, so 400 lies within the scroll range
  // and is not clamped.
  scroll->get_vadjustment()->set_value(400);

  scope.set(countProvider, 3);
  test::drainContext();
  test::pollUntil([&] { return !view.dirty() && scroll->get_allocated_height() > 1; });
  test::drainContext();

  ASSERT_EQ(view.builds, 2);
  auto* box = dynamic_cast<Gtk::Box*>(view.get_child());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(dynamic_cast<Gtk::Label*>(box->get_children().front())->get_text(), "Số 3");
  EXPECT_EQ(box->get_children()[1], entryMade) << "the same entry, in the new subtree";
  EXPECT_EQ(entryMade->get_text(), "đang gõ dở");
  EXPECT_TRUE(entryMade->is_focus());
  EXPECT_EQ(entryMade->get_position(), 3);
  EXPECT_EQ(box->get_children()[2], scroll);
  EXPECT_DOUBLE_EQ(scroll->get_vadjustment()->get_value(), 400);
}

TEST_F(ViewTest, KeyNotAskedForIsDroppedWithItsWidget) {
  bool entryDestroyed = false;
  TestView view("root", [&](TestView& v) -> Gtk::Widget* {
    if (!v.watchHolder(flagProvider)) return label("trống");
    auto& entry = v.keep<Gtk::Entry>("note");
    return &entry;
  });
  view.setScope(&scope);
  test::drainContext();
  auto* first = dynamic_cast<Gtk::Entry*>(view.get_child());
  ASSERT_NE(first, nullptr);
  first->set_text("cũ");
  // From here the flag, not the pointer, tells the entry's fate: first dangles once the key is
  // dropped.
  auto destroyed = onDestroyed(*first, [&] { entryDestroyed = true; });

  scope.set(flagProvider, false);
  test::drainContext();
  EXPECT_TRUE(entryDestroyed);
  scope.set(flagProvider, true);
  test::drainContext();
  auto* second = dynamic_cast<Gtk::Entry*>(view.get_child());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->get_text(), "");
}

TEST_F(ViewTest, ViewsReadTheNearestScopeAndWaitForOne) {
  const Holder<std::string> sessionProvider{"sessionProvider"};
  // The scopes are declared before the views that use them, so they are destroyed after them.
  Scope root({override(sessionProvider, "gốc")});
  Scope account(root, {override(sessionProvider, "tài khoản")});
  auto reader = [&](TestView& v) { return label(v.watchHolder(sessionProvider)); };
  TestView top("top", [&](TestView&) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    // Given no scope of its own, so it reads from the one set on top; the accountReader below
    // finds account first, through accountView.
    box->add(*Gtk::make_managed<TestView>("rootReader", reader));
    auto* accountView = Gtk::make_managed<TestView>("accountView", [&](TestView&) {
      return Gtk::make_managed<TestView>("accountReader", reader);
    });
    accountView->setScope(&account);
    box->add(*accountView);
    return box;
  });
  TestView orphan("orphan", reader);
  test::drainContext();
  EXPECT_EQ(top.builds, 0) << "no scope yet";
  top.setScope(&root);
  test::drainContext();
  auto children = dynamic_cast<Gtk::Box*>(top.get_child())->get_children();
  auto text = [](Gtk::Widget* view) {
    return dynamic_cast<Gtk::Label*>(dynamic_cast<View*>(view)->get_child())->get_text();
  };
  EXPECT_EQ(text(children[0]), "gốc");
  auto* accountReader = dynamic_cast<View*>(children[1])->get_child();
  EXPECT_EQ(text(accountReader), "tài khoản");
  EXPECT_EQ(orphan.builds, 0);
}

TEST_F(ViewTest, FailedBuildIsReportedAndKeepsTheOldSubtree) {
  test::ToolkitErrors caught;
  TestView view("root", [](TestView& v) -> Gtk::Widget* {
    // Read before the throw. The watch holds in spite of the failed build, as the later change to
    // 4 still brings a rebuild.
    int count = v.watchHolder(countProvider);
    if (count < 0) throw std::runtime_error("số âm");
    return label(std::to_string(count));
  });
  view.setScope(&scope);
  test::drainContext();
  scope.set(countProvider, -1);
  test::drainContext();
  ASSERT_EQ(caught.errors.size(), 1u);
  EXPECT_EQ(caught.errors[0].library, "widgets");
  EXPECT_NE(caught.errors[0].exception.find("số âm"), std::string::npos);
  EXPECT_EQ(dynamic_cast<Gtk::Label*>(view.get_child())->get_text(), "0");
  scope.set(countProvider, 4);
  test::drainContext();
  EXPECT_EQ(dynamic_cast<Gtk::Label*>(view.get_child())->get_text(), "4");
}

TEST_F(ViewTest, FirstShownRunsOnceWhenMapped) {
  Gtk::Window window;
  TestView view("root", [](TestView&) { return label("xin chào"); });
  view.setScope(&scope);
  window.add(view);
  test::drainContext();
  EXPECT_EQ(view.shown, 0);
  test::showAndSettle(window);
  EXPECT_EQ(view.shown, 1);
  window.hide();
  test::drainContext();
  test::showAndSettle(window);
  EXPECT_EQ(view.shown, 1);
}

TEST_F(ViewTest, DisposedScopeNoLongerRebuilds) {
  // The count is kept local to this scope, so the set below acts here and not in the parent scope.
  // The pointer is declared before the view and so outlives it.
  auto account = std::make_unique<Scope>(scope, std::vector<HolderOverride>{keepLocal(countProvider)});
  TestView view("root", [](TestView& v) { return label(std::to_string(v.watchHolder(countProvider))); });
  view.setScope(account.get());
  test::drainContext();
  account->set(countProvider, 1);
  // Disposed with the view already dirty and the loop not yet run, so the pending rebuild must
  // find the scope gone and do nothing.
  account->dispose();
  test::drainContext();
  EXPECT_EQ(view.builds, 1) << "marked before the dispose, but the scope has gone";
}

}  // namespace
}  // namespace qv
