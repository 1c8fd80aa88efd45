// The run report follows the items through the calls the command line's
// outputers make, in the orders the executor makes them.
#include <gtest/gtest.h>

#include "UCmdLineRunReport.h"

namespace {

TEST(CmdLineRunReportTest, ItemsGetTheirResultsInEveryOrderTheExecutorGivesThem) {
  TCmdLineRunReport report("unused.json", "session");
  report.BeginSession("a.ula", "Append", 5);
  // A normal item: started, ended, then the executor's word.
  report.ItemStarted("orders", "orders");
  report.ItemEnded(90, 10, 1234);
  report.ItemBadFile("/docs/Tabulo/orders_bad.csv");
  report.SelectItem("orders");
  report.SetItemStatus(TItemStatus::Partly);
  report.SetItemRows(90);
  report.SetItemDest("orders");
  // An item whose table could not be set up never starts its loop.
  report.ItemFailed("no such table: ghosts");
  // An item whose loop failed.
  report.ItemStarted("items", "items");
  report.ItemEnded(3, 0, 5);
  report.ItemFailed("disk I/O error");
  // The rows of the first item were carried in a transaction that was lost.
  report.SelectItem("orders");
  report.SetItemStatus(TItemStatus::Failed);

  const auto& items = report.Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Status, "Failed");
  EXPECT_EQ(items[0].RowsRead, 100);
  EXPECT_EQ(items[0].RowsStored, 0);
  EXPECT_EQ(items[0].RowsRejected, 10);
  EXPECT_EQ(items[0].RowsSkipped, 5);
  EXPECT_EQ(items[0].BadFile, "/docs/Tabulo/orders_bad.csv");
  EXPECT_EQ(items[1].Status, "Failed");
  EXPECT_EQ(items[1].Source, "");
  EXPECT_EQ(items[1].Message, "no such table: ghosts");
  EXPECT_EQ(items[2].Source, "items");
  EXPECT_EQ(items[2].Status, "Failed");
  EXPECT_EQ(items[2].RowsStored, 0);
  EXPECT_EQ(items[2].Message, "disk I/O error");
}

TEST(CmdLineRunReportTest, JsonStringsEscapeQuotesBackslashesAndControlCharacters) {
  EXPECT_EQ(TCmdLineRunReport::JsonString("a\"b\\c\nd\te\x01"), "\"a\\\"b\\\\c\\nd\\te\\u0001\"");
  EXPECT_EQ(TCmdLineRunReport::JsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
}

}  // namespace
