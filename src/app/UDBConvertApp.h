// The application object's third layer: the database kinds of the two sides
// and, per side, a database object factory and a convert object factory.
#pragma once

#include <memory>
#include <string>

#include "UConvertApp.h"

class TDBObjectFactory;
class TDBConvertObjectFactory;
class TPublishedDBFactories;

class TDBConvertApp : public TConvertApp {
 public:
  TDBConvertApp();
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
  // Sets the side kinds, builds a database object factory per non-empty
  // kind (the source's for both sides when IsSameSourceAndDest) and a
  // convert object factory per side on its connection, and publishes them
  // in the database layer's global store.
  void CreateDBObjects() override;
  // Clears the global store and frees the factories: source, target (when
  // separate), then the convert factories.
  void FreeDBObjects() override;
  virtual void InitSourceDBType() = 0;
  virtual void InitDestDBType() = 0;
  // When true the target uses the source's database object factory.
  virtual bool IsSameSourceAndDest() const { return false; }

  // The logon option of the side's database object factory's logon; none
  // when the side has no factory.
  TObject* GetSourceLogonOption() override;
  TObject* GetDestLogonOption() override;

  // The server version text of the side's connection when it is connected,
  // else empty.
  virtual std::string SourceServerVersion() const;
  virtual std::string DestServerVersion() const;

  std::string FSourceDBType;
  std::string FDestDBType;

 private:
  // The target's factory: the source's one when the sides share it.
  TDBObjectFactory* TargetFactory() const;

  std::unique_ptr<TDBObjectFactory> FSourceDBObjectFactory;
  // Empty when the target shares the source's factory.
  std::unique_ptr<TDBObjectFactory> FTargetDBObjectFactory;
  std::unique_ptr<TDBConvertObjectFactory> FSourceDBConvertObjectFactory;
  std::unique_ptr<TDBConvertObjectFactory> FTargetDBConvertObjectFactory;
  // The factories above, published while they live.
  std::unique_ptr<TPublishedDBFactories> FPublished;
};

// The application object as a TDBConvertApp; raises "TDBConvertApp not
// create." without one.
TDBConvertApp& DBConvertApp();
