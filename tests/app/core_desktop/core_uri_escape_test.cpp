/*
 * Runs both percent-encoders over one table, so each text shows side by side how it is written as
 * a path segment and as a query value.
 */
#include "app/core/core_uri_escape.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(UriEscape, IdsStayOneSegmentAndQueriesWriteSpacesAsPlus) {
  struct Case {
    const char* text;
    const char* segment;
    const char* query;
  };
  // The two forms differ only in the space: %20 in a segment, + in a query.
  const Case cases[] = {
      {"c1", "c1", "c1"},
      {"a/b", "a%2Fb", "a%2Fb"},
      {"..", "..", ".."},
      {"../x", "..%2Fx", "..%2Fx"},
      {"An Bình", "An%20B%C3%ACnh", "An+B%C3%ACnh"},
      {"a?b#c&d=e", "a%3Fb%23c%26d%3De", "a%3Fb%23c%26d%3De"},
      {"-._~", "-._~", "-._~"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(uriPathSegment(c.text), c.segment) << c.text;
    EXPECT_EQ(uriQueryComponent(c.text), c.query) << c.text;
  }
}

}  // namespace
}  // namespace qv::core
