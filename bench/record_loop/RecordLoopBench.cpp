// Micro-benchmark of the record loop: a database reader, the record loop and
// a database writer in one process, copying 1,000,000 rows of 8 columns of
// mixed kinds from one SQLite file into another. Reports rows per second and
// the peak resident memory of the process. Two cases: as the loop chooses
// (a table between two files goes over inside SQLite), and row by row
// (the source in WAL mode, which the copy inside SQLite declines), where
// every value goes through the writer's Write.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "UAppStores.h"
#include "UDBTableStruct.h"
#include "UDbRegistration.h"
#include "UGridDataConverter.h"
#include "URecordLoopItem.h"
#include "UUniConnection.h"
#include "UUniDBReader.h"
#include "UUniDBWriter.h"

namespace {

constexpr int kRows = 1000000;
const char* const kColumns =
    "id integer, name text, amount real, qty bigint, born datetime, flag boolean, note "
    "varchar(40), data blob";

class TBenchItem : public TRecordLoopItem {
 public:
  TDataReader* Reader = nullptr;
  TDataWriter* Writer = nullptr;
  void Prepare() override {}
  void DoAfterDataReaderOpen() override {}
  TDataReader* DataReader() const override { return Reader; }
  TDataWriter* DataWriter() const override { return Writer; }
  TBadFileCreator* BadFileCreator() const override { return nullptr; }
  int ErrorsToAllow() const override { return 50; }
  bool IsNTo1() const override { return false; }
  bool IsFirstItem() const override { return true; }
  bool IsLastItem() const override { return true; }
};

void Open(TUniConnection& c, const std::string& file) {
  c.SetProviderName("SQLite");
  c.SetDatabase(file);
  c.SpecificOptions().SetValue("ForceCreateDatabase", "True");
  c.Connect();
}

const std::string& Folder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/tabulo-bench-XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  return folder;
}

void MakeSource(const std::string& file, bool wal) {
  std::filesystem::create_directories(Folder());
  std::filesystem::remove(file);
  TUniConnection c;
  Open(c, file);
  if (wal) c.ExecSQL("pragma journal_mode = wal");
  c.ExecSQL(std::string("drop table if exists s; create table s(") + kColumns +
            ");"
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
            std::to_string(kRows) +
            ") insert into s select i, 'name of row ' || i, i * 0.25, i * 4294967296,"
            " '2024-01-02 10:11:12', i % 2, case when i % 10 = 0 then null else 'note ' || i"
            " end, randomblob(16) from n");
}

void BM_RecordLoop(benchmark::State& state) {
  RegisterDbClasses();
  GlobalFixedDateTimeText = true;
  const std::string source = Folder() + "/source.db";
  const std::string target = Folder() + "/target.db";
  const bool rowByRow = state.range(0) != 0;
  MakeSource(source, rowByRow);
  int64_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(target);
    TUniConnection src, dst;
    Open(src, source);
    Open(dst, target);
    dst.ExecSQL(std::string("create table d(") + kColumns + ")");
    TUniDBReader reader;
    reader.SetConnection(&src);
    reader.SetSourceType("Table");
    reader.SetTableName("s");
    reader.SetSql("select * from s");
    TDBTableStruct dest;
    dest.SetConnection(&dst);
    dest.SetTableName("d");
    dest.SetLoadType("Append");
    dest.FillStruct();
    TUniDBWriter writer;
    writer.SetConnection(&dst);
    writer.SetTableStruct(&dest);
    TBenchItem item;
    item.Reader = &reader;
    item.Writer = &writer;
    TGridDataConverter converter;
    converter.SetConvertItem(&item);
    state.ResumeTiming();

    converter.Execute();
    rows += converter.Status().ConvertedRows;
    if (converter.Status().ErrorCount != 0) state.SkipWithError("rows were rejected");
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["rows_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
  state.counters["peak_rss_mb"] = double(u.ru_maxrss) / 1024.0;
  std::filesystem::remove_all(Folder());
}

BENCHMARK(BM_RecordLoop)
    ->ArgName("row_by_row")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
