#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UDateTally.h"

namespace {

// A text counts once the row (or statement) that noted it was stored; a
// rejected row's texts never count, and a field keeps its first stored one.
TEST(DateTallyTest, CountsOnlyWhatWasStored) {
  TDateTally tally;
  const std::vector<std::string> names{"id", "joined", "left"};
  tally.Note(1, "rejected");
  tally.Discard();
  tally.Note(1, "14/02/2023");
  tally.Note(2, "soon");
  tally.Commit();
  tally.Note(1, "15/02/2023");
  tally.Commit();
  tally.Note(2, "never");
  tally.Discard();
  const std::vector<TDateTally::TField> fields = tally.Fields(names);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].Name, "joined");
  EXPECT_EQ(fields[0].Count, 2);
  EXPECT_EQ(fields[0].First, "14/02/2023");
  EXPECT_EQ(fields[1].Name, "left");
  EXPECT_EQ(fields[1].Count, 1);
  EXPECT_EQ(fields[1].First, "soon");
  EXPECT_EQ(tally.Total(), 3);
  tally.Reset();
  EXPECT_EQ(tally.Total(), 0);
  EXPECT_TRUE(tally.Fields(names).empty());
}

}  // namespace
