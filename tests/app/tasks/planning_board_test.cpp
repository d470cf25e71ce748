// The project board in a real window against the scripted server: what its columns and cards
// show of the "board" answer, and cards dragged between columns with the real pointer, checked
// by what the server received and what the board says.
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "app/planning/planning_board.h"
#include "app/planning/planning_project_page.h"
#include "app/planning/planning_ui_board.h"
#include "app/planning/planning_ui_board_card.h"
#include "app/planning/planning_ui_board_column.h"
#include "app/tasks/tasks_ui_create_task.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_edge_fade.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/support/ui/ui_test_drag.h"
#include "tests/app/tasks/tasks_test_support.h"

namespace qv::planning {
namespace {

using qv::test::findAllByText;
using qv::test::findByName;
using qv::test::findByText;
using shell::test::mappedOfType;
using tasks::test::taskRule;

// Parses the fixture afresh on each call, so a test can change its copy without another test
// seeing the change. A missing file or a missing "data" member throws here instead of giving an
// empty board.
Json fixtureBoard() {
  std::ifstream file(qv::test::TestServer::fixturesDir() + "/api-task/board.json");
  return Json::parse(file).at("data");
}

// Whether the label's text has a line through it.
bool struck(Gtk::Widget* label) {
  // Null is accepted so that a findByText result can be passed straight in. A label that was not
  // found therefore reads as not struck, and a test expecting false has to check separately that
  // the label is there.
  if (label == nullptr || !GTK_IS_LABEL(label->gobj())) return false;
  // The list still belongs to the label and is not unreferenced here; only the iterator made from
  // it is ours to destroy.
  PangoAttrList* list = gtk_label_get_attributes(GTK_LABEL(label->gobj()));
  if (list == nullptr) return false;
  PangoAttrIterator* it = pango_attr_list_get_iterator(list);
  // A fresh iterator stands on the first range of the text, so this sees a line that starts at the
  // first character, not one that begins further on.
  auto* attr = reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(it, PANGO_ATTR_STRIKETHROUGH));
  const bool on = attr && attr->value;
  pango_attr_iterator_destroy(it);
  return on;
}

// A refusal of one task action, as the server words it.
Json refusal(const char* action, const char* message) {
  // The refusal sits in the body: the HTTP status stays 200 and "status" is "error", so the board
  // has to read the answer itself to notice it.
  return Json{{"path", "/api/v1/app/api-task"}, {"action", action}, {"status", 200},
              {"body", {{"status", "error"}, {"message", message}}}};
}

// Opens a board inside a message bar host and finds its parts by the names a user sees. openBoard
// has to run first, since column, card and drop go through board_. A test that wants another
// answer on the first load scripts it before that call.
class ProjectBoardTest : public tasks::test::TasksUiTest {
 protected:
  ProjectBoard& openBoard(std::int64_t projectId = 1) {
    // The host surrounds the board so that messages about refused or finished moves have a place
    // to appear; shows() searches from here and finds them as well as the board's own text.
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    board_ = Gtk::make_managed<ProjectBoard>(projectId);
    // The board works on the test's own scope, so a provider set or read through scope() is the
    // state the board uses.
    board_->setScope(&scope());
    host_->add(*board_);
    show(*host_);
    settle();
    finishLoads();
    return *board_;
  }
  // Hands a fresh copy of the fixture to change and scripts the result as the "board" answer. A
  // board that is already open keeps its old content until it reads again, which the tests bring
  // about with bumpTaskRefresh.
  void serveBoard(const std::function<void(Json&)>& change) {
    Json answer = fixtureBoard();
    change(answer);
    fixture_.server.script(Json::array({taskRule("board", answer)}));
  }
  BoardColumnView& column(const std::string& name) {
    for (BoardColumnView* c : board_->columns()) {
      if (c->column().name == name) return *c;
    }
    ADD_FAILURE() << "no column " << name;
    // A reference has to be returned even after the failure is recorded, so the first column
    // stands in. The test goes on but has already failed; on a board without columns at() throws.
    return *board_->columns().at(0);
  }
  BoardTaskCard& card(const std::string& title) {
    // Looks among mapped cards, and anew on each call, because a reload may put a task into
    // another widget. A title far down a long column may have no card to find.
    for (BoardTaskCard* c : mappedOfType<BoardTaskCard>(*board_)) {
      if (c->task().value("title", "") == title) return *c;
    }
    ADD_FAILURE() << "no card " << title;
    // Stands in for a card that was not found. It is static because the returned reference must
    // outlive the call.
    static BoardTaskCard none;
    return none;
  }
  // Drags the card with the pointer to the middle of the column's free space and lets it go;
  // midway runs with the card held there.
  bool drop(const std::string& title, const std::string& columnName, const std::function<void()>& midway = {}) {
    BoardTaskCard& from = card(title);
    BoardColumnView& to = column(columnName);
    int x = 0, y = 0;
    // The drag helper takes its end point relative to the card it starts from, so the column's
    // point is translated into the card's coordinates. In a column 600 px high the point is at y =
    // 560, below the cards of a short column.
    to.translate_coordinates(from, to.get_allocated_width() / 2, to.get_allocated_height() - 40, x, y);
    // The result says that the pointer made its way, not that the board took the card: a drop on a
    // blocked column returns true too. Tests look at the requests sent to learn what the board
    // did.
    const bool dragged = qv::test::dragPointerHolding(from, 40, 20, x, y, midway);
    settle();
    return dragged;
  }
  // What was sent for one action, without the client's own members.
  std::vector<Json> sent(const std::string& action) {
    // The bodies are copies in the order they were sent, so erasing members leaves the record
    // untouched. With "action" and the client's own member gone, a test can compare a whole body
    // and would notice an extra member.
    std::vector<Json> bodies = bodiesOf(action);
    for (Json& body : bodies) {
      body.erase("action");
      body.erase("tokenLoginApp");
    }
    return bodies;
  }
  bool shows(const std::string& text) { return findByText(host_, text) != nullptr; }
  // The board's sideways scroller, under its edge fades.
  static Gtk::ScrolledWindow* boardScroller(ProjectBoard& board) {
    // Goes down two layers, from the board's child to that child's own child. Either layer being
    // of another type gives null, which callers assert against before they use the scroller.
    auto* fades = dynamic_cast<Gtk::Bin*>(board.get_child());
    return fades ? dynamic_cast<Gtk::ScrolledWindow*>(fades->get_child()) : nullptr;
  }

  // Both widgets are managed, so their GTK parents own them and these are plain pointers. A test
  // that destroys the board itself has to clear board_ afterwards.
  ui::MessageBarHost* host_ = nullptr;
  ProjectBoard* board_ = nullptr;
};

TEST_F(ProjectBoardTest, ColumnsAndCardsShowTheAnswer) {
  ProjectBoard& board = openBoard();
  // The board is opened with the number 1, yet the request carries the id as the string "1". The
  // cache key below must use the same form to match.
  EXPECT_EQ(sent("board").at(0), Json::parse(R"({"project_id": "1"})"));
  EXPECT_TRUE(cached(server::apiCacheKey("tasks.board", Json{{"project_id", "1"}})));
  std::vector<std::string> names;
  for (BoardColumnView* c : board.columns()) names.push_back(c->column().name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "X"}));
  EXPECT_EQ(column("A").get_allocated_width(), kBoardColumnWidth);
  // Only the first column of a sequential board says so; the approval column has its mark.
  EXPECT_NE(findByName(&column("A"), "Thêm việc vào cột này"), nullptr);

  BoardTaskCard& survey = card("Khảo sát hiện trạng");
  for (const char* text : {"THẤP", "Việc cần làm (2/5)", "40%", "Đo đạc", "Chụp ảnh", "… 2 việc khác", "t1", "t4"}) {
    EXPECT_NE(findByText(&survey, text), nullptr) << text;
  }
  // "t4" was found just above, so the cut falls exactly after the fourth tag.
  EXPECT_EQ(findByText(&survey, "t5"), nullptr) << "four tags at most";
  EXPECT_NE(findByText(&card("Lập dự toán"), "CHỜ DUYỆT"), nullptr);
  EXPECT_NE(findByText(&card("Lập dự toán"), "BÌNH THƯỜNG"), nullptr) << "no priority reads as level 2";
  BoardTaskCard& build = card("Thi công phần thô");
  for (const char* text : {"KHẨN CẤP", "1/3 việc con", "34%"}) EXPECT_NE(findByText(&build, text), nullptr) << text;

  ASSERT_TRUE(qv::test::click(survey));
  settle();
  // The selection holds the id as a string, while the status requests in the later tests send the
  // same task's id as the number 9101.
  EXPECT_EQ(scope().read(tasks::selectedTaskIdProvider), std::optional<std::string>("9101"));
}

TEST_F(ProjectBoardTest, ARecycledCardShowsOnlyWhatItsNewTaskHas) {
  openBoard();
  // One widget is given three tasks in turn by calling show directly, the way a recycled card
  // changes hands, without a server answer in between.
  BoardTaskCard& recycled = card("Lập dự toán");
  // Both tasks are copied before the first show call, because that call replaces the task the
  // recycled card holds.
  const Json survey = card("Khảo sát hiện trạng").task();
  const Json pending = recycled.task();
  // Has no priority, tags, checklist or comments, and is done although its status is "a". A block
  // left over from the previous task would stand out on it.
  const Json bare = Json::parse(R"({"id": 9199, "title": "Việc trống", "status": "a", "is_done": true})");
  auto heightAt = [&](int width) {
    int minimum = 0, natural = 0;
    // Wrapped text makes the height depend on the width, so two tasks are compared at one fixed
    // width. The natural height is asked for directly and needs no new layout of the board.
    recycled.get_preferred_height_for_width(width, minimum, natural);
    return natural;
  };
  const std::vector<const char*> surveyTexts = {"Việc cần làm (2/5)", "40%", "Đo đạc", "… 2 việc khác", "t1", "t4"};

  recycled.show(survey, false);
  for (const char* text : surveyTexts) EXPECT_NE(findByText(&recycled, text), nullptr) << text;
  EXPECT_EQ(findByText(&recycled, "CHỜ DUYỆT"), nullptr);
  EXPECT_EQ(findByText(&recycled, "3"), nullptr) << "the comment count went with its task";
  // Taken while the card shows its fullest task, as the height the bare one has to stay below.
  const int surveyHeight = heightAt(260);

  recycled.show(bare, false);
  for (const char* text : surveyTexts) EXPECT_EQ(findByText(&recycled, text), nullptr) << text;
  EXPECT_TRUE(struck(findByText(&recycled, "Việc trống"))) << "a done task's title";
  EXPECT_NE(findByText(&recycled, "BÌNH THƯỜNG"), nullptr);
  // Hiding a block's text alone would leave its room behind; only a lower card shows that the
  // block itself is gone.
  EXPECT_LT(heightAt(260), surveyHeight) << "the blocks it no longer has take no room";

  // Going back to the first task proves the other direction: blocks hidden for the bare task
  // return, and the line through the title does not stick.
  recycled.show(pending, false);
  for (const char* text : {"CHỜ DUYỆT", "3", "Lập dự toán"}) EXPECT_NE(findByText(&recycled, text), nullptr) << text;
  // The title was found by the loop above, so false means here that the label has no line through
  // it, not that it is missing.
  EXPECT_FALSE(struck(findByText(&recycled, "Lập dự toán")));
  EXPECT_EQ(accessibleName(recycled), "Lập dự toán");
}

TEST_F(ProjectBoardTest, AColumnsAddButtonOpensTheCreateDialogInItsStatus) {
  openBoard();
  Gtk::Widget* add = findByName(&column("B"), "Thêm việc vào cột này");
  ASSERT_NE(add, nullptr);
  ASSERT_TRUE(qv::test::click(*add));
  finishLoads();
  std::vector<tasks::CreateTaskForm*> forms;
  // The create dialog is a top-level window of its own and not under host_, so the search goes
  // over the mapped windows other than the test's.
  for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
    if (!w->get_mapped() || w == &window()) continue;
    for (auto* form : mappedOfType<tasks::CreateTaskForm>(*w)) forms.push_back(form);
  }
  ASSERT_FALSE(forms.empty());
  EXPECT_EQ(forms[0]->draft().projectId, std::optional<std::string>("1"));
  // The draft carries the column's status key "b", not its shown name "B".
  EXPECT_EQ(forms[0]->draft().status, std::optional<std::string>("b"));
  for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
    // Closes the dialog that holds the form, so it does not stay open over whatever runs next.
    if (w != &window() && w->get_mapped() && !mappedOfType<tasks::CreateTaskForm>(*w).empty()) w->close();
  }
  settle();
}

TEST_F(ProjectBoardTest, TheSearchAndOnlyMineNarrowTheRequestAndASearchSkipsTheCache) {
  openBoard();
  scope().set(onlyMyTasksProvider, true);
  // The blanks around the text are there to be trimmed: "  thô " has to reach the server as "thô".
  scope().set(tasks::taskSearchProvider, std::string("  thô "));
  settle();
  finishLoads();
  const std::vector<Json> reads = sent("board");
  // Two settings were changed, so more than one read may have gone out. The test asks that the
  // full request is among them and leaves their number and order open.
  EXPECT_NE(std::find(reads.begin(), reads.end(), Json::parse(R"({"project_id": "1", "mine": true, "q": "thô"})")),
            reads.end());
  // The key is made from the very parameters just found in the request, so its absence means the
  // search result was not stored, not that it was looked up under another name.
  EXPECT_FALSE(cached(server::apiCacheKey("tasks.board", Json{{"project_id", "1"}, {"mine", true}, {"q", "thô"}})));
  // Puts both providers back to false and empty, so the narrowing does not outlive the test in the
  // scope.
  scope().set(onlyMyTasksProvider, false);
  scope().set(tasks::taskSearchProvider, std::string());
}

TEST_F(ProjectBoardTest, AHeldCardShowsWhichColumnTakesIt) {
  openBoard();
  // The dragged task stands in A of a sequential board: the next step B and X take it, C would
  // skip a step and is blocked, and its own column shows no look at all.
  struct Case {
    const char* column;
    ColumnDropLook look;
  } cases[] = {
      {"B", ColumnDropLook::accepting},
      {"C", ColumnDropLook::blocked},
      {"X", ColumnDropLook::accepting},
      {"A", ColumnDropLook::none},  // its own column
  };
  for (const Case& c : cases) {
    std::map<std::string, ColumnDropLook> looks;
    // Starts at full opacity, so the check for 0.35 fails if the code run midway never reaches the
    // card.
    double faded = 1;
    // Everything is read while the button is still down, because the looks and the fading end with
    // the drop. The results are kept in locals and checked afterwards.
    ASSERT_TRUE(drop("Khảo sát hiện trạng", c.column, [&] {
      settle();
      for (BoardColumnView* view : board_->columns()) looks[view->column().name] = view->dropLook();
      faded = card("Khảo sát hiện trạng").get_opacity();
      // Only the blocked case goes on to the screenshot, so one picture is taken for the four
      // drags.
      if (c.look != ColumnDropLook::blocked) return;
      // The copy that follows the pointer.
      for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
        if (!top->get_visible() || top->get_name() != "qv-task-drag-ghost") continue;
        qv::test::waitForFrame(*top);
        qv::test::saveScreenshot(*top, qv::test::screenshotPath("planning-board-held-card-copy"));
      }
    }));
    EXPECT_EQ(looks[c.column], c.look) << c.column;
    // One column at a time may react: a look left behind on a column the pointer passed on its way
    // would show up here.
    for (const auto& [name, look] : looks) {
      if (name != c.column) {
        EXPECT_EQ(look, ColumnDropLook::none) << name << " while over " << c.column;
      }
    }
    EXPECT_NEAR(faded, 0.35, 0.01) << "the card in place fades while it is dragged";
    EXPECT_DOUBLE_EQ(card("Khảo sát hiện trạng").get_opacity(), 1.0);
    EXPECT_EQ(column(c.column).dropLook(), ColumnDropLook::none) << "the look goes with the drop";
    // An accepted drop sends a request, and a card whose move is on its way cannot be dragged
    // again. The loads have to end before the next case takes the same card.
    finishLoads();
  }
}

TEST_F(ProjectBoardTest, AShortWiggleOfACardIsStillATap) {
  openBoard();
  BoardTaskCard& survey = card("Khảo sát hiện trạng");
  // From (40, 20) to (42, 21) is two pixels across and one down, too short to count as a drag, so
  // the release has to select the task like a click.
  ASSERT_TRUE(qv::test::dragPointer(survey, 40, 20, 42, 21));
  settle();
  EXPECT_EQ(scope().read(tasks::selectedTaskIdProvider), std::optional<std::string>("9101"));
  EXPECT_DOUBLE_EQ(card("Khảo sát hiện trạng").get_opacity(), 1.0);
  for (BoardColumnView* view : board_->columns()) EXPECT_EQ(view->dropLook(), ColumnDropLook::none) << view->column().name;
  // Gives a request that goes out late the time to show itself; checked at once, an empty list
  // would prove little.
  advance(500);
  EXPECT_TRUE(sent("set_status").empty());
}

TEST_F(ProjectBoardTest, ThePointerDragsTheBoardSidewaysFromItsFreeSpace) {
  // At this width the columns do not fit, so the board has somewhere to scroll to. At a width that
  // shows them whole the value could not change.
  sizeTo(760);
  ProjectBoard& board = openBoard();
  auto* area = boardScroller(board);
  ASSERT_NE(area, nullptr);
  const double before = area->get_hadjustment()->get_value();
  BoardColumnView& b = column("B");
  // The press is 30 px above the column's bottom, on its free space and not on a card. The pointer
  // goes from x = 150 to x = -50, which is 200 px to the left, so the scroll value has to rise by
  // 200.
  ASSERT_TRUE(qv::test::dragPointer(b, 150, b.get_allocated_height() - 30, -50, b.get_allocated_height() - 30));
  settle();
  EXPECT_NEAR(area->get_hadjustment()->get_value(), before + 200, 2);
  EXPECT_TRUE(sent("set_status").empty());
}

TEST_F(ProjectBoardTest, EveryHeaderEndsInTheSameAddButtonAndTheEdgesShowWhatLiesPastThem) {
  sizeTo(760);
  ProjectBoard& board = openBoard();
  // Each header ends in its count and the same add button.
  std::optional<int> addAt;
  for (BoardColumnView* c : board.columns()) {
    Gtk::Widget* add = findByName(c, "Thêm việc vào cột này");
    ASSERT_NE(add, nullptr) << c->column().name;
    int x = 0, y = 0;
    add->translate_coordinates(*c, 0, 0, x, y);
    // The first column sets the expected offset and the others are held to it, so the test does
    // not depend on the button's actual place.
    if (!addAt) addAt = x;
    EXPECT_EQ(x, *addAt) << c->column().name;
  }
  auto* area = boardScroller(board);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(ui::edgeFadesOf(*area), (ui::EdgeFades{false, true})) << "more columns past the right edge";
  auto adjustment = area->get_hadjustment();
  // The largest value an adjustment takes is its upper end less one page: with 1400 px of content
  // and a page of 1000 that is 400.
  adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
  settle();
  EXPECT_EQ(ui::edgeFadesOf(*area), (ui::EdgeFades{true, false})) << "at its end the last column shows whole";

  // These cases call the rule with plain numbers. Of a range from 0 to 400, 0.3 still counts as
  // the start and 399.8 as the end, so a fraction of a pixel left over from scrolling does not
  // light a fade.
  struct Case {
    double value, lower, upper, page;
    ui::EdgeFades fades;
  } cases[] = {
      {0, 0, 1000, 1000, {false, false}}, {0, 0, 1400, 1000, {false, true}}, {200, 0, 1400, 1000, {true, true}},
      {400, 0, 1400, 1000, {true, false}}, {399.8, 0, 1400, 1000, {true, false}}, {0.3, 0, 1400, 1000, {false, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::edgeFadesFor(c.value, c.lower, c.upper, c.page), c.fades) << c.value;
}

TEST_F(ProjectBoardTest, ASequentialBoardExplainsARefusedDropAndSendsNothing) {
  openBoard();
  // One refusal of each kind: a step left out, a step back from the last column, and a way out of
  // the closing column. Each has its own text, which names the column the task stands in.
  struct Case {
    const char* title;
    const char* column;
    const char* message;
  } cases[] = {
      {"Khảo sát hiện trạng", "C", "Quy trình tuần tự: từ «A» chỉ được chuyển sang bước kế tiếp «B»"},
      {"Nghiệm thu bàn giao", "A", "«C» là bước cuối của quy trình"},
      {"Hạng mục bỏ", "B", "Đã ở trạng thái kết thúc «X» — không đổi được nữa"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(drop(c.title, c.column)) << c.title;
    // Waits for the text, since the message may appear only some time after the drop. Meanwhile
    // the three drops share one board, so a message must replace or join the one before it.
    EXPECT_TRUE(qv::test::waitUntil([&] { return shows(c.message); })) << c.message;
  }
  finishLoads();
  EXPECT_TRUE(sent("set_status").empty());

  // A done column's task cannot move anywhere.
  serveBoard([](Json& answer) { answer["columns"][2]["is_done"] = true; });
  // Raises the refresh counter, which makes the open board read again and pick up the answer
  // scripted above.
  tasks::bumpTaskRefresh(scope());
  finishLoads();
  ASSERT_TRUE(drop("Nghiệm thu bàn giao", "X"));
  EXPECT_TRUE(qv::test::waitUntil([&] { return shows("Đã ở trạng thái kết thúc «C» — không đổi được nữa"); }));
  EXPECT_TRUE(sent("set_status").empty());
}

TEST_F(ProjectBoardTest, AnAllowedDropSendsTheColumnsStatusAndReloads) {
  openBoard();
  // The counter is compared with its earlier value and not with a fixed number, as other steps may
  // raise it too.
  const int refresh = scope().read(tasks::taskRefreshProvider);
  ASSERT_TRUE(drop("Khảo sát hiện trạng", "B"));
  finishLoads();
  // Comparing the whole list also proves that one drop sends one request.
  EXPECT_EQ(sent("set_status"), std::vector<Json>{Json::parse(R"({"task_id": 9101, "status": "b"})")});
  EXPECT_GT(scope().read(tasks::taskRefreshProvider), refresh);
  EXPECT_NE(findByText(&column("A"), "Khảo sát hiện trạng"), nullptr) << "nothing moves before the reload";

  // From the last step only the cancelled column is open.
  ASSERT_TRUE(drop("Nghiệm thu bàn giao", "X"));
  finishLoads();
  // The earlier move is still in the list, so the last body is the one that belongs to this drop.
  EXPECT_EQ(sent("set_status").back(), Json::parse(R"({"task_id": 9104, "status": "x"})"));

  // Without the workflow any other column takes the card.
  serveBoard([](Json& answer) { answer["sequential"] = false; });
  tasks::bumpTaskRefresh(scope());
  finishLoads();
  ASSERT_TRUE(drop("Khảo sát hiện trạng", "C"));
  finishLoads();
  EXPECT_EQ(sent("set_status").back(), Json::parse(R"({"task_id": 9101, "status": "c"})"));
}

TEST_F(ProjectBoardTest, ACardLetGoUnderADialogOverTheBoardSendsNothing) {
  openBoard();
  BoardColumnView& b = column("B");
  int x = 0, y = 0, originX = 0, originY = 0;
  // The same point that drop() aims at, half the width and 40 px above the bottom, but measured in
  // the window so that the dialog can be placed over it.
  b.translate_coordinates(window(), b.get_allocated_width() / 2, b.get_allocated_height() - 40, x, y);
  window().get_window()->get_origin(originX, originY);
  // A dialog opened over the window lies where the card is let go.
  Gtk::Window dialog;
  // Transient for the window, so that the window manager keeps the dialog above the board it is
  // meant to cover.
  dialog.set_transient_for(window());
  dialog.set_default_size(160, 120);
  // A dialog of 160 by 120 moved 80 left and 60 up from the point has that point at its middle.
  // The release then falls on the dialog, although the column's rectangle still spans it.
  dialog.move(originX + x - 80, originY + y - 60);
  dialog.show_all();
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialog.get_mapped(); }));
  settle();
  // A list instead of a flag: {false} shows that the code ran once while the card was held and saw
  // no light, and an empty list would mean it never ran.
  std::vector<bool> lit;
  ASSERT_TRUE(drop("Khảo sát hiện trạng", "B", [&] {
    settle();
    lit.push_back(b.dropLook() != ColumnDropLook::none);
  }));
  finishLoads();
  EXPECT_EQ(lit, std::vector<bool>{false}) << "the column under the dialog is not lit";
  EXPECT_TRUE(sent("set_status").empty());

  // The same drop with the dialog away is the counterpart. It goes through, and the single request
  // in the list confirms that the first drop sent none.
  dialog.hide();
  settle();
  ASSERT_TRUE(drop("Khảo sát hiện trạng", "B"));
  finishLoads();
  EXPECT_EQ(sent("set_status"), std::vector<Json>{Json::parse(R"({"task_id": 9101, "status": "b"})")});
}

TEST_F(ProjectBoardTest, TheServersAnswerIsToldAndEveryAnswerReloads) {
  openBoard();
  // A move into an approval column may end as a request.
  fixture_.server.script(Json::array({taskRule("set_status", Json{{"status", "pending_approval"}})}), true);
  ASSERT_TRUE(drop("Khảo sát hiện trạng", "B"));
  finishLoads();
  EXPECT_TRUE(qv::test::waitUntil([&] { return shows("Đã gửi yêu cầu duyệt chuyển sang \"B\""); }));

  // A refusal shows the server's text, and the board reloads all the same.
  fixture_.server.script(Json::array({refusal("set_status", "Bạn không có quyền đổi trạng thái")}));
  const int refresh = scope().read(tasks::taskRefreshProvider);
  // Counted before the drop, so that the larger count at the end can only come from a read made
  // after the refusal.
  const std::size_t reads = bodiesOf("board").size();
  ASSERT_TRUE(drop("Lập dự toán", "B"));
  finishLoads();
  EXPECT_TRUE(qv::test::waitUntil([&] { return shows("Bạn không có quyền đổi trạng thái"); }));
  EXPECT_GT(scope().read(tasks::taskRefreshProvider), refresh);
  EXPECT_GT(bodiesOf("board").size(), reads) << "the board was read again";
}

TEST_F(ProjectBoardTest, ACardOnItsWayCannotBeDraggedAgainUntilTheReload) {
  openBoard();
  // The "hold" member makes the server keep its answer back under the name "move" until the test
  // releases it, which freezes the board between request and answer.
  fixture_.server.script(
      Json::array({{{"path", "/api/v1/app/api-task"}, {"action", "set_status"}, {"hold", "move"}, {"status", 200},
                    {"body", tasks::test::taskAnswer(Json{{"ok", true}})}}}),
      true);
  ASSERT_TRUE(drop("Khảo sát hiện trạng", "B"));
  // Waits for the request to reach the server. The answer is held, so the test cannot wait for
  // loads to finish at this point.
  EXPECT_TRUE(qv::test::waitUntil([&] { return bodiesOf("set_status").size() == 1; }));
  EXPECT_TRUE(board_->moveOnItsWay("9101"));
  // A second drag of the same card does nothing.
  ASSERT_TRUE(drop("Khảo sát hiện trạng", "X"));
  advance(500);
  EXPECT_EQ(sent("set_status"), std::vector<Json>{Json::parse(R"({"task_id": 9101, "status": "b"})")});

  fixture_.server.control("POST", "/__control/release", Json{{"hold", "move"}});
  finishLoads();
  // Settling inside the condition lets the window take in the reloaded board between two looks;
  // the answer to the move alone does not free the card.
  EXPECT_TRUE(qv::test::waitUntil([&] {
    settle();
    return !board_->moveOnItsWay("9101");
  })) << "free again once the reloaded board is in";
}

TEST_F(ProjectBoardTest, AnAnswerAfterTheBoardClosedStillReloadsTheTasks) {
  openBoard();
  fixture_.server.script(
      Json::array({{{"path", "/api/v1/app/api-task"}, {"action", "set_status"}, {"hold", "late"}, {"status", 200},
                    {"body", tasks::test::taskAnswer(Json{{"ok", true}})}}}),
      true);
  ASSERT_TRUE(drop("Khảo sát hiện trạng", "B"));
  EXPECT_TRUE(qv::test::waitUntil([&] { return bodiesOf("set_status").size() == 1; }));
  // Read while the move is unanswered, so the rise waited for below comes from the late answer.
  const int refresh = scope().read(tasks::taskRefreshProvider);
  // Destroys the board with its request still open. Whatever handles the answer then has to manage
  // without the widget and raise the counter in the scope, which lives on.
  gtk_widget_destroy(GTK_WIDGET(board_->gobj()));
  // The widget is gone with the call above, so the pointer must not be used again.
  board_ = nullptr;
  settle();
  fixture_.server.control("POST", "/__control/release", Json{{"hold", "late"}});
  EXPECT_TRUE(qv::test::waitUntil([&] { return scope().read(tasks::taskRefreshProvider) > refresh; }));
}

TEST_F(ProjectBoardTest, AFailedLoadSaysSo) {
  // Scripted before the board opens, so the very first read is refused and there is no earlier
  // content to fall back on.
  fixture_.server.script(Json::array({refusal("board", "Dự án không tồn tại")}));
  openBoard(77);
  EXPECT_TRUE(shows("Không tải được bảng"));
  EXPECT_TRUE(shows("Dự án không tồn tại"));
}

TEST_F(ProjectBoardTest, TenThousandCardsGetWidgetsOnlyNearTheViewport) {
  serveBoard([](Json& answer) {
    Json tasks = Json::array();
    // The ids run from 20000 to 29999 and the tasks share status "a", so they all belong to the
    // first column, whose own task list they replace.
    for (int i = 0; i < 10000; ++i) tasks.push_back({{"id", 20000 + i}, {"title", "Việc " + std::to_string(i)}, {"status", "a"}});
    answer["columns"][0]["tasks"] = tasks;
  });
  openBoard();
  VirtualList& list = column("A").list();
  EXPECT_NE(list.widgetFor(0), nullptr);
  EXPECT_EQ(list.widgetFor(9999), nullptr) << "a card far below the viewport has no widget";
  // The count in the header has to come from the answer, since counting widgets would give only
  // the few near the viewport.
  EXPECT_NE(findByText(&column("A"), "10000"), nullptr) << "the header counts every task";
}

}  // namespace
}  // namespace qv::planning
