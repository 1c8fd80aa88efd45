// The order a copy fills a set of tables in: parents before the tables
// whose foreign keys refer to them, the set's own order otherwise, and
// every table once whatever cycles the references make.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "UForeignKeyOrder.h"
#include "UUniConnection.h"

namespace {

TEST(ForeignKeyOrderTest, ParentsComeFirstAndTheSetKeepsItsOrderElsewhere) {
  const struct {
    const char* Name;
    size_t Count;
    // child, parent
    std::vector<std::pair<size_t, size_t>> References;
    std::vector<size_t> Order;
  } cases[] = {
      {"no reference", 4, {}, {0, 1, 2, 3}},
      {"chain listed children first", 3, {{0, 1}, {1, 2}}, {2, 1, 0}},
      {"one parent of two", 3, {{0, 2}, {1, 2}}, {2, 0, 1}},
      {"self reference waits for nothing", 3, {{0, 0}, {1, 0}}, {0, 1, 2}},
      {"cycle comes as listed", 3, {{0, 1}, {1, 0}}, {2, 0, 1}},
      {"child of a cycle after it", 4, {{0, 3}, {2, 1}, {1, 2}, {3, 3}}, {3, 0, 1, 2}},
      {"a reference given twice", 2, {{0, 1}, {0, 1}}, {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForeignKeyOrder order(c.Count);
    for (const auto& [child, parent] : c.References) order.AddReference(child, parent);
    EXPECT_EQ(order.Order(), c.Order);
  }
}

// The references are read from the file: by name without regard to case,
// only among the tables of the set, a name the file lacks adding nothing.
TEST(ForeignKeyOrderTest, SortReadsTheReferencesOfTheSetFromTheFile) {
  tabulo::test::TempDir dir;
  TUniConnection c;
  c.SetProviderName("SQLite");
  c.SetDatabase(dir.File("fk.db"));
  c.SpecificOptions().SetValue("ForceCreateDatabase", "True");
  c.Connect();
  c.ExecSQL(
      "create table line(id integer primary key, order_id integer references \"Order\"(id),"
      " item text references item(code));"
      "create table \"Order\"(id integer primary key, customer integer references outside(id));"
      "create table node(id integer primary key, up integer references node(id));");
  EXPECT_EQ(TForeignKeyOrder::Sort(c, {"node", "line", "missing", "order"}),
            (std::vector<std::string>{"node", "missing", "order", "line"}));
  // However the key is written; a temporary table before the file's table
  // of its name, as SQLite finds it; an attached file's table too.
  c.ExecSQL(
      "create table plain(id integer primary key, note text);"
      "create table upper(id integer, P integer, FOREIGN   KEY (p) REFERENCES plain(id));"
      "create table shadow(id integer);"
      "create temp table shadow(id integer, p integer ReFeReNcEs upper(id));"
      "attach '" + dir.File("other.db") + "' as other;"
      "create table other.far(id integer, p integer references shadow(id))");
  EXPECT_EQ(TForeignKeyOrder::Sort(c, {"far", "shadow", "upper", "plain"}),
            (std::vector<std::string>{"plain", "upper", "shadow", "far"}));
}

}  // namespace
