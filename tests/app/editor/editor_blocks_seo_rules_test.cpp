// Which SEO criterion the list opens first.
#include <gtest/gtest.h>

#include "app/editor/blocks/editor_blocks_seo_criteria.h"

namespace qv::editor {
namespace {

// Builds criteria from a key and a score alone, and checks which one the list would open first.
SeoCriterion criterion(const std::string& key, int score, int max) {
  SeoCriterion c;
  c.key = key;
  c.score = score;
  c.max = max;
  return c;
}

TEST(SeoCriteriaRules, TheUnfinishedCriterionWithTheLowestShareOpensFirst) {
  struct Case {
    std::vector<SeoCriterion> criteria;
    std::optional<std::string> open;
  };
  // Shares are compared, not points: 1 of 4 loses to 9 of 10. On a tie, as 5 of 10 with 2 of 4,
  // the earlier one opens. A maximum of zero has no share and is passed over.
  const std::vector<Case> cases = {
      {{criterion("title", 10, 10), criterion("meta", 5, 5)}, std::nullopt},
      {{criterion("title", 5, 10), criterion("meta", 2, 4), criterion("links", 3, 4)}, "title"},
      {{criterion("title", 9, 10), criterion("meta", 1, 4)}, "meta"},
      {{criterion("empty", 0, 0), criterion("meta", 3, 4)}, "meta"},
      {{criterion("empty", 0, 0)}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(initialOpenCriterion(c.criteria), c.open);
}

}  // namespace
}  // namespace qv::editor
