// A fresh database file in a temporary folder with an open connection, and
// what the connection tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "UException.h"
#include "UUniConnection.h"

// The message of a failing Connect; empty when it connects.
inline std::string ConnectError(TUniConnection& c) {
  try {
    c.Connect();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

class DataAccessFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Conn.SetDatabase(Dir.File("test.db"));
    Conn.SpecificOptions().SetValue("ForceCreateDatabase", "True");
    Conn.Connect();
  }
  tabulo::test::TempDir Dir;
  TUniConnection Conn;
};
