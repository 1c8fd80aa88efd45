/*
 * Forwards each request to the objects of the role's factory, which must be set, since Factory()
 * raises without it.
 */
#include "UDBFacade.h"

#include "UDBDictionary.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "UUniConnection.h"

TDBObjectFactory& TDBFacade::Factory() const {
  if (!FFactory) throw Exception("TDBFacade: no factory");
  return *FFactory;
}

bool TDBFacade::Logoff() {
  Factory().GetDBLogon().Disconnect();
  // Success is read back from the connection state after the disconnect.
  return !Factory().GetConnection().Connected();
}

bool TDBFacade::IsConnected() const { return Factory().GetConnection().Connected(); }

std::string TDBFacade::GetConnectionName() const {
  return Factory().GetDBDictionary().GetConnectionName();
}
