// The databases of SessionDBFixture, this system's session object factory
// published as the global one, and the log lines of the run collected, as
// the application sets them up.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SessionDBFixture.h"
#include "TestSupport.h"
#include "UAppConfig.h"
#include "UClonaroSessionObjectFactory.h"
#include "UDBConvertObjectFactory.h"
#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UDbRegistration.h"
#include "UEngineRegistration.h"
#include "ULog.h"
#include "UMemoryLogAppender.h"
#include "UPublishedSessionObjectFactory.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

class RunFixture : public SessionDBFixture {
 protected:
  void SetUp() override {
    SessionDBFixture::SetUp();
    Factory = std::make_unique<TClonaroSessionObjectFactory>();
    PublishedNames = std::make_unique<TPublishedSessionObjectFactory>(Factory.get());
    Sink.Level = llDebug;
    TLog::GlobalLogger().AddAppender(&Sink);
    SavedConfig = TAppConfig::Current();
  }
  void TearDown() override {
    TAppConfig::SetCurrent(SavedConfig);
    TLog::GlobalLogger().RemoveAppender(&Sink);
    PublishedNames.reset();
    SessionDBFixture::TearDown();
  }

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

  // config.ini's [DBWrite] settings for the rest of the test.
  void SetRowsPerTransaction(int rows, const std::string& journalMode = "") {
    TAppConfig c = SavedConfig;
    c.RowsPerTransaction = rows;
    c.JournalMode = journalMode;
    TAppConfig::SetCurrent(c);
  }

  std::unique_ptr<TClonaroSessionObjectFactory> Factory;
  std::unique_ptr<TPublishedSessionObjectFactory> PublishedNames;
  TMemoryLogAppender Sink;
  TAppConfig SavedConfig;
};
