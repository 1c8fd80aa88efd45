// Two real SQLite databases in a temporary folder, published as the source
// and target database object factories, as the application does at start-up.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "UDBConvertObjectFactory.h"
#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UDbRegistration.h"
#include "UEngineRegistration.h"
#include "UUniConnection.h"

class SessionDBFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDbClasses();
    RegisterEngineClasses();
    Source = LogOn("source.db");
    Target = LogOn("target.db");
    Publish();
  }
  // Makes Source and Target the source and target of the application.
  void Publish() {
    Published.reset();
    Published = std::make_unique<TPublishedDBFactories>(*Source, *Target);
  }
  void TearDown() override { Published.reset(); }

  // Logs on to the file name in the test folder, with a password when one
  // is given (the logon tells a plain file from an enciphered one).
  std::unique_ptr<TDBObjectFactory> LogOn(const std::string& name,
                                          const std::string& password = "") {
    auto f = std::make_unique<TDBObjectFactory>("Sqlite");
    f->GetConnection().SpecificOptions().SetValue("ForceCreateDatabase", "True");
    TStringList params{"sqlite_database=" + Dir.File(name)};
    if (!password.empty()) params.Add("sqlite_password=" + password);
    EXPECT_TRUE(f->GetDBLogon().LogonFromParams(params));
    return f;
  }
  void SourceSql(const std::string& sql) { Source->GetConnection().ExecSQL(sql); }
  void TargetSql(const std::string& sql) { Target->GetConnection().ExecSQL(sql); }
  std::string SessionFile(const std::string& name = "session.uld") const { return Dir.File(name); }

  tabulo::test::TempDir Dir;
  std::unique_ptr<TDBObjectFactory> Source;
  std::unique_ptr<TDBObjectFactory> Target;
  std::unique_ptr<TPublishedDBFactories> Published;
};
