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
    tabulo::test::OpenTestDatabase(Conn, Dir.File("test.db"));
  }
  tabulo::test::TempDir Dir;
  TUniConnection Conn;
};
