#include "UEngineRegistration.h"

#include "URttiUtil.h"
#include "UUniDBReader.h"

void RegisterEngineClasses() { TRttiUtil::RegisterType<TUniDBReader>(); }
