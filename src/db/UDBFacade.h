// What the main window holds per role: logging off, the connection state
// and the display name of the role's database.
#pragma once

#include <string>

class TDBObjectFactory;

class TDBFacade {
 public:
  TDBFacade() = default;
  explicit TDBFacade(TDBObjectFactory* factory) : FFactory(factory) {}

  // Not owned.
  void SetFactory(TDBObjectFactory* factory) { FFactory = factory; }
  TDBObjectFactory* GetFactory() const { return FFactory; }

  // Disconnects the role's logon; true when the connection is closed then.
  bool Logoff();
  bool IsConnected() const;
  // The dictionary's display name of the connection (the main window's
  // caption).
  std::string GetConnectionName() const;

 private:
  TDBObjectFactory& Factory() const;

  TDBObjectFactory* FFactory = nullptr;
};
