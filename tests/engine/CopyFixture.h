// Two fresh database files (source and target) with open connections, a
// database reader on the source, a destination structure and a database
// writer on the target, a bad-file creator, and the log lines of a test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "UAppStores.h"
#include "UBadFileCreator.h"
#include "UDBTableStruct.h"
#include "UDataReader.h"
#include "UDbRegistration.h"
#include "UException.h"
#include "ULog.h"
#include "UMemoryLogAppender.h"
#include "URecordLoopItem.h"
#include "UUniConnection.h"
#include "UUniDBReader.h"
#include "UUniDBWriter.h"
#include "UUniQuery.h"

// A convert item whose reader, writer and bad-file creator are given; it
// checks the column counts as a session's item does.
class TTestItem : public TRecordLoopItem {
 public:
  TDataReader* Reader = nullptr;
  TDataWriter* Writer = nullptr;
  TBadFileCreator* Bad = nullptr;
  int Errors = 0;
  bool NTo1 = false, First = true, Last = true;

  void Prepare() override {}
  void DoAfterDataReaderOpen() override {
    if (Bad) Bad->SetDataReader(Reader);
    if (Writer->GetFieldCount() < Reader->GetFieldCount())
      throw Exception("ReadColumnCount: " + std::to_string(Reader->GetFieldCount()) +
                      " > WriteColumnCount: " + std::to_string(Writer->GetFieldCount()));
  }
  TDataReader* DataReader() const override { return Reader; }
  TDataWriter* DataWriter() const override { return Writer; }
  TBadFileCreator* BadFileCreator() const override { return Bad; }
  int ErrorsToAllow() const override { return Errors; }
  bool IsNTo1() const override { return NTo1; }
  bool IsFirstItem() const override { return First; }
  bool IsLastItem() const override { return Last; }
};

class CopyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDbClasses();
    OpenDb(Src, "source.db");
    OpenDb(Dst, "target.db");
    Reader.SetConnection(&Src);
    Dest.SetConnection(&Dst);
    Writer.SetConnection(&Dst);
    Writer.SetTableStruct(&Dest);
    Item.Reader = &Reader;
    Item.Writer = &Writer;
    Item.Bad = &Bad;
    Log.Level = llDebug;
    TLog::GlobalLogger().AddAppender(&Log);
    SavedFixed = GlobalFixedDateTimeText;
    GlobalFixedDateTimeText = true;
  }
  void TearDown() override {
    GlobalFixedDateTimeText = SavedFixed;
    TLog::GlobalLogger().RemoveAppender(&Log);
  }

  void OpenDb(TUniConnection& c, const std::string& name) {
    tabulo::test::OpenTestDatabase(c, Dir.File(name));
  }
  void UseSourceTable(const std::string& table) {
    Reader.SetSourceType("Table");
    Reader.SetTableName(table);
    Reader.SetSql("select * from [" + table + "]");
  }
  // The destination structure of an existing target table.
  void UseDestTable(const std::string& table, const std::string& loadType = "Append",
                    const std::string& key = "") {
    Dest.Clear();
    Dest.SetTableName(table);
    Dest.SetLoadType(loadType);
    Dest.SetUpdateKey(key);
    Dest.FillStruct();
  }
  // The first column of the first row of sql, "NULL" for a NULL.
  static std::string Scalar(TUniConnection& c, const std::string& sql) {
    TUniQuery q(&c);
    q.SetSQL(sql);
    q.Open();
    if (q.Eof()) return "<no row>";
    return q.IsNull(0) ? "NULL" : q.AsString(0);
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }

  tabulo::test::TempDir Dir;
  TUniConnection Src;
  TUniConnection Dst;
  TUniDBReader Reader;
  TDBTableStruct Dest;
  TUniDBWriter Writer;
  TBadFileCreator Bad;
  TTestItem Item;
  TMemoryLogAppender Log;
  bool SavedFixed = false;
};
