// A fresh database file with an open connection, a database reader bound to
// it, and the lines the loggers write while a test runs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "UAppStores.h"
#include "UDbRegistration.h"
#include "ULog.h"
#include "UMemoryLogAppender.h"
#include "UUniConnection.h"
#include "UUniDBReader.h"

class ReaderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    tabulo::test::OpenTestDatabase(Conn, Dir.File("source.db"));
    RegisterDbClasses();
    Reader.SetConnection(&Conn);
    TLog::GlobalLogger().AddAppender(&Log);
    TLog::GetLogger("cmdline").AddAppender(&CmdLog);
    SavedFixedDateTimeText = GlobalFixedDateTimeText;
    GlobalFixedDateTimeText = true;
  }
  void TearDown() override {
    GlobalFixedDateTimeText = SavedFixedDateTimeText;
    TLog::GetLogger("cmdline").RemoveAppender(&CmdLog);
    TLog::GlobalLogger().RemoveAppender(&Log);
  }

  // A table source over table, as the table source options set it.
  void UseTable(const std::string& table) {
    Reader.SetSourceType("Table");
    Reader.SetTableName(table);
    Reader.SetSql("select * from [" + table + "]");
  }
  void UseQuery(const std::string& sql) {
    Reader.SetSourceType("Query");
    Reader.SetSql(sql);
  }
  // A table t(id integer) holding 1..rows.
  void MakeNumbers(int rows) {
    Conn.ExecSQL(
        "create table t(id integer, name text);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
        std::to_string(rows) + ") insert into t select i, 'row ' || i from n");
  }

  // Reads every row the way the record loop does and returns column 0.
  static std::vector<std::string> ReadLikeRecordLoop(TDataReader& r) {
    std::vector<std::string> rows;
    r.Open();
    const int total = r.GetRecordCount();
    r.GotoIndex(1);
    while (r.HasNext()) {
      if (total != -1 && r.GetRowIndex() > total) break;
      rows.push_back(r.FilteredValue(0));
      r.Next();
    }
    r.Close();
    return rows;
  }

  tabulo::test::TempDir Dir;
  TUniConnection Conn;
  TUniDBReader Reader;
  TMemoryLogAppender Log;
  TMemoryLogAppender CmdLog;
  bool SavedFixedDateTimeText = false;
};
