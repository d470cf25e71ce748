// The project board's rules without a server: its request, where a sequential workflow lets a
// task go and why it refuses a drop.
#include <gtest/gtest.h>

#include "app/planning/planning_board.h"

namespace qv::planning {
namespace {

// A, B, C in order, X cancelled, D done; codes as the server may send them (numbers or texts).
ProjectBoardData sequentialBoard() {
  return parseProjectBoard(Json::parse(R"({
    "sequential": true,
    "columns": [
      {"code": "a", "name": "A", "color": "#0EA5E9", "tasks": [{"id": 1, "status": "a"}]},
      "not a column",
      {"code": 2, "name": "B"},
      {"code": "c", "name": "C", "require_approval": true},
      {"code": "x", "name": "X", "is_cancelled": true},
      {"code": "d", "name": "D", "is_done": true}
    ]})"));
}

const BoardColumn& column(const ProjectBoardData& board, const std::string& name) {
  for (const BoardColumn& c : board.columns) {
    if (c.name == name) return c;
  }
  throw std::logic_error("no column " + name);
}

TEST(PlanningBoardRulesTest, TheAnswerIsReadColumnByColumn) {
  const ProjectBoardData board = sequentialBoard();
  std::vector<std::string> names;
  for (const BoardColumn& c : board.columns) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "X", "D"})) << "the entry that is no object is skipped";
  EXPECT_TRUE(board.sequential);
  EXPECT_EQ(board.columns[0].argb, 0xFF0EA5E9u);
  EXPECT_EQ(board.columns[1].argb, 0xFF94A3B8u) << "a column without a colour is grey";
  EXPECT_EQ(board.columns[0].tasks.at(0).value("id", 0), 1);
  EXPECT_TRUE(board.columns[2].requireApproval);
  EXPECT_FALSE(parseProjectBoard(Json::parse(R"({"sequential": "true"})")).sequential) << "only true counts";
}

TEST(PlanningBoardRulesTest, TheRequestSendsOnlyWhatIsSet) {
  EXPECT_EQ(projectBoardRequest("7", false, "  "), Json::parse(R"({"project_id": "7"})"));
  EXPECT_EQ(projectBoardRequest("7", true, " móng "), Json::parse(R"({"project_id": "7", "mine": true, "q": "móng"})"));
}

TEST(PlanningBoardRulesTest, ASequentialTaskGoesToTheNextStepOrACancelledOne) {
  const ProjectBoardData board = sequentialBoard();
  struct Case {
    Json status;
    std::optional<std::set<std::string>> targets;
  } cases[] = {
      {"a", std::set<std::string>{"2", "x"}},
      {2, std::set<std::string>{"c", "x"}},
      {"2", std::nullopt},  // a status is compared as it comes: the text "2" is no column
      {"c", std::set<std::string>{"d", "x"}},
      {"x", std::set<std::string>{}},
      {"d", std::set<std::string>{}},
      {"gone", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(boardMoveTargets(board.columns, c.status), c.targets) << c.status.dump();
  // A, B, C, X: from the last step only the cancelled column is left.
  std::vector<BoardColumn> four = board.columns;
  four.pop_back();
  EXPECT_EQ(boardMoveTargets(four, "c"), (std::set<std::string>{"x"}));
}

TEST(PlanningBoardRulesTest, ARefusedDropSaysWhy) {
  ProjectBoardData board = sequentialBoard();
  // C is the last step once the done column is gone.
  ProjectBoardData withoutDone = board;
  withoutDone.columns.pop_back();
  struct Case {
    const ProjectBoardData* board;
    Json status;
    const char* target;
    std::optional<std::string> refusal;
  } cases[] = {
      {&board, "a", "C", "Quy trình tuần tự: từ «A» chỉ được chuyển sang bước kế tiếp «B»"},
      {&board, "a", "B", std::nullopt},
      {&board, "a", "X", std::nullopt},
      {&withoutDone, "c", "A", "«C» là bước cuối của quy trình"},
      {&withoutDone, "c", "X", std::nullopt},
      {&board, "d", "A", "Đã ở trạng thái kết thúc «D» — không đổi được nữa"},
      {&board, "x", "B", "Đã ở trạng thái kết thúc «X» — không đổi được nữa"},
      {&board, "gone", "C", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(boardMoveRefusal(*c.board, c.status, column(*c.board, c.target)), c.refusal)
        << c.status.dump() << " to " << c.target;
  }
  board.sequential = false;
  EXPECT_EQ(boardMoveRefusal(board, "d", column(board, "A")), std::nullopt) << "without the workflow anything goes";
}

TEST(PlanningBoardRulesTest, ACardIsNotTakenByItsOwnColumn) {
  const ProjectBoardData board = sequentialBoard();
  EXPECT_FALSE(boardAcceptsCard(board.columns[1], 2));
  EXPECT_TRUE(boardAcceptsCard(board.columns[1], "2"));
  EXPECT_TRUE(boardAcceptsCard(board.columns[0], 2));
}

}  // namespace
}  // namespace qv::planning
