// The application object's third layer: the database kinds of the two sides
// and, per side, a database object factory and a convert object factory.
#pragma once

#include <string>

#include "UConvertApp.h"

class TDBConvertApp : public TConvertApp {
 public:
  ~TDBConvertApp() override;

  // Runs the command-line processor with the factories of both sides.
  bool RunCmdLine() override;
  // TApp's text, then "Source DB Version: " and "Dest DB Version: " lines
  // for the connections that are connected.
  std::string GetAppInfo() const override;

  // "DB Type: " + kind + "\r\n" + "Version: " + server version when the
  // side's connection is connected, else empty.
  std::string GetSourceDBInfo() const;
  std::string GetDestDBInfo() const;

  const std::string& SourceDBType() const { return FSourceDBType; }
  const std::string& DestDBType() const { return FDestDBType; }

 protected:
  // Sets the side kinds; the database layer's factories are built from them.
  void CreateDBObjects() override;
  void FreeDBObjects() override;
  virtual void InitSourceDBType() = 0;
  virtual void InitDestDBType() = 0;
  // When true the target uses the source's database object factory.
  virtual bool IsSameSourceAndDest() const { return false; }

  // The logon option of the side's database object factory's logon; none
  // until the database layer provides the factories.
  TObject* GetSourceLogonOption() override { return nullptr; }
  TObject* GetDestLogonOption() override { return nullptr; }

  // The server version text of the side's connection when it is connected,
  // else empty. The database layer's connections answer it; without them
  // no connection exists.
  virtual std::string SourceServerVersion() const { return std::string(); }
  virtual std::string DestServerVersion() const { return std::string(); }

  std::string FSourceDBType;
  std::string FDestDBType;
};

// The application object as a TDBConvertApp; raises "TDBConvertApp not
// create." without one.
TDBConvertApp& DBConvertApp();
