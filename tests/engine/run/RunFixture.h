// Two real SQLite databases published as the source and target factories,
// this system's session object factory published as the global one, and
// the log lines of the run collected, as the application sets them up.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UClonaroSessionObjectFactory.h"
#include "UDBConvertObjectFactory.h"
#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UDbRegistration.h"
#include "UEngineRegistration.h"
#include "ULog.h"
#include "UMemoryLogAppender.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

class RunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDbClasses();
    RegisterEngineClasses();
    Source = LogOn("source.db");
    Target = LogOn("target.db");
    SourceConvert = std::make_unique<TDBConvertObjectFactory>(&Source->GetConnection());
    TargetConvert = std::make_unique<TDBConvertObjectFactory>(&Target->GetConnection());
    SourceDBObjectFactory = Source.get();
    TargetDBObjectFactory = Target.get();
    SourceDBConvertObjectFactory = SourceConvert.get();
    TargetDBConvertObjectFactory = TargetConvert.get();
    Factory = std::make_unique<TClonaroSessionObjectFactory>();
    GlobalSessionObjectFactory = Factory.get();
    Sink.Level = llDebug;
    TLog::GlobalLogger().AddAppender(&Sink);
  }
  void TearDown() override {
    TLog::GlobalLogger().RemoveAppender(&Sink);
    GlobalSessionObjectFactory = nullptr;
    SourceDBObjectFactory = nullptr;
    TargetDBObjectFactory = nullptr;
    SourceDBConvertObjectFactory = nullptr;
    TargetDBConvertObjectFactory = nullptr;
  }

  std::unique_ptr<TDBObjectFactory> LogOn(const std::string& name) {
    auto f = std::make_unique<TDBObjectFactory>("Sqlite");
    f->GetConnection().SpecificOptions().SetValue("ForceCreateDatabase", "True");
    TStringList params{"sqlite_database=" + Dir.File(name)};
    EXPECT_TRUE(f->GetDBLogon().LogonFromParams(params));
    return f;
  }
  void SourceSql(const std::string& sql) { Source->GetConnection().ExecSQL(sql); }
  void TargetSql(const std::string& sql) { Target->GetConnection().ExecSQL(sql); }

  // Rows of a query as "a|b|c" lines (NULL as "<null>").
  static std::vector<std::string> Rows(TDBObjectFactory& db, const std::string& sql) {
    TUniQuery q(&db.GetConnection());
    q.SetSQL(sql);
    q.Open();
    std::vector<std::string> rows;
    while (!q.Eof()) {
      std::string line;
      for (int i = 0; i < q.FieldCount(); ++i) {
        if (i) line += "|";
        line += q.IsNull(i) ? "<null>" : q.AsString(i);
      }
      rows.push_back(line);
      q.Next();
    }
    return rows;
  }
  std::vector<std::string> TargetRows(const std::string& sql) { return Rows(*Target, sql); }
  std::vector<std::string> SourceRows(const std::string& sql) { return Rows(*Source, sql); }

  // A session file written by hand: "[Load]" and the given lines.
  std::string WriteSession(const std::string& name, const std::string& keys) {
    const std::string file = Dir.File(name);
    tabulo::test::WriteFile(file, "[Load]\r\n" + keys);
    return file;
  }

  std::string LogText() const { return Sink.GetText(); }

  tabulo::test::TempDir Dir;
  std::unique_ptr<TDBObjectFactory> Source;
  std::unique_ptr<TDBObjectFactory> Target;
  std::unique_ptr<TDBConvertObjectFactory> SourceConvert;
  std::unique_ptr<TDBConvertObjectFactory> TargetConvert;
  std::unique_ptr<TClonaroSessionObjectFactory> Factory;
  TMemoryLogAppender Sink;
};
