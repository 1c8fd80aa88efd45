// Peak memory of reading a whole table through the database reader.
//
//   bench_reader_memory create <file> <rows>   makes the table
//   bench_reader_memory read <file>            reads every value of every row
//
// "read" prints the rows read, the peak resident memory of the process
// (VmHWM) and the time taken. Run through reader_memory.sh beside this file, which makes the
// tables in separate processes so that the peak is the read's alone.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "UDbRegistration.h"
#include "UException.h"
#include "UUniConnection.h"
#include "UUniDBReader.h"

namespace {
long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

int Create(const std::string& file, long rows) {
  TUniConnection conn;
  conn.SetDatabase(file);
  conn.SpecificOptions().SetValue("ForceCreateDatabase", "True");
  conn.Connect();
  conn.ExecSQL(
      "drop table if exists t; create table t(id integer, name text, amount real, born datetime,"
      " data blob); with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
      std::to_string(rows) +
      ") insert into t select i, 'name of row ' || i, i * 0.25, '2024-01-02 10:11:12.345',"
      " randomblob(32) from n");
  return 0;
}

int Read(const std::string& file) {
  RegisterDbClasses();
  TUniConnection conn;
  conn.SetProviderName("SQLite");
  conn.SetDatabase(file);
  conn.Connect();
  TUniDBReader reader;
  reader.SetConnection(&conn);
  reader.SetSourceType("Table");
  reader.SetTableName("t");
  reader.SetSql("select * from [t]");
  const auto start = std::chrono::steady_clock::now();
  reader.Open();
  const int fields = reader.GetFieldCount();
  reader.GotoIndex(1);
  long rows = 0;
  size_t bytes = 0;
  while (reader.HasNext()) {
    for (int c = 0; c < fields; ++c) bytes += reader.FilteredFieldValue(c).Text().size();
    reader.Next();
    ++rows;
  }
  reader.Close();
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("rows=%ld bytes=%zu peak_rss_kb=%ld seconds=%.2f\n", rows, bytes, PeakKb(), secs);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "create" && argc == 4) return Create(argv[2], std::atol(argv[3]));
    if (mode == "read" && argc == 3) return Read(argv[2]);
    std::fprintf(stderr, "usage: %s create <file> <rows> | read <file>\n", argv[0]);
    return 2;
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
