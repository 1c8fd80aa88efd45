#include "UDBReadSettings.h"

#include "UAppConfig.h"

int TDBReadSettings::ReadBuffer() { return TAppConfig::Current().ReadBuffer; }

int TDBReadSettings::FetchRowsFor(int readBuffer) {
  return readBuffer >= 1 && readBuffer <= MaxReadBuffer ? readBuffer : DefaultReadBuffer;
}
