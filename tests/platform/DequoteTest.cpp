/*
 * Checks DequoteInPlace on a table of cases. A string loses its quotes only when it both starts
 * and ends with the given quote character, and doubled inner quotes collapse to one: "'it''s'"
 * becomes "it's".
 */
#include <gtest/gtest.h>

#include <string>

#include "UStrUtils.h"

namespace {

TEST(DequoteInPlace, RemovesOneLevelOfEnclosingQuotesOnly) {
  const struct {
    const char* Text;
    char Quote;
    const char* Expected;
  } cases[] = {
      {"'abc'", '\'', "abc"},  {"'it''s'", '\'', "it's"}, {"''", '\'', ""}, {"''''", '\'', "'"},
      {"'abc", '\'', "'abc"},  {"abc'", '\'', "abc'"},    {"'", '\'', "'"}, {"\"a\"", '"', "a"},
      {"\"'a'\"", '"', "'a'"}, {"'a'", '"', "'a'"},       {"", '\'', ""},
  };
  for (const auto& c : cases) {
    std::string s = c.Text;
    DequoteInPlace(s, c.Quote);
    EXPECT_EQ(s, c.Expected) << c.Text;
  }
}

}  // namespace
