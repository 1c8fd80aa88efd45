// The names a view's or trigger's SQL mentions, which decide whether it can
// be made in a target that lacks some of the source's tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "USchemaObjectCopier.h"

namespace {

TEST(SchemaObjectCopierTest, NamesAreWordsAndQuotedNamesNotLiteralsOrComments) {
  const struct {
    const char* Sql;
    std::vector<std::string> Names;
  } cases[] = {
      {"select a from t", {"select", "a", "from", "t"}},
      {"select 'u' from \"my \"\"t\"\"\"", {"select", "from", "my \"t\""}},
      {"select [x y], `z` from t -- u\n/* v */", {"select", "x y", "z", "from", "t"}},
      {"select 'it''s', $p, n_1 from ä", {"select", "$p", "n_1", "from", "ä"}},
      {"select 1 /* open", {"select", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sql);
    EXPECT_EQ(TSchemaObjectCopier::Names(c.Sql), c.Names);
  }
}

}  // namespace
