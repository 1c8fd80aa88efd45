/*
 * Forwards the read settings to the application config and to the convert object factory.
 */
#include "UDBReadSettings.h"

#include "UAppConfig.h"
#include "UDBConvertObjectFactory.h"

int TDBReadSettings::ReadBuffer() { return TAppConfig::Current().ReadBuffer; }

int TDBReadSettings::FetchRowsFor(int readBuffer) {
  return TDBConvertObjectFactory::FetchRowsFor(readBuffer);
}
