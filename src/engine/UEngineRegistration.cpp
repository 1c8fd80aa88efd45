#include "UEngineRegistration.h"

#include "URttiUtil.h"
#include "USqliteDateFormatParser.h"
#include "UUniDBReader.h"

void RegisterEngineClasses() {
  TRttiUtil::RegisterType<TUniDBReader>();
  TRttiUtil::RegisterType<TDateFormatParser>();
  TRttiUtil::RegisterType<TSqliteDateFormatParser>();
}
