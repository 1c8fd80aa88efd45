// A fresh database file in a temporary folder with an open connection.
#pragma once

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UUniConnection.h"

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
