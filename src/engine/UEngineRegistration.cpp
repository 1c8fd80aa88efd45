/*
 * Passes each of four classes, the database reader and writer and both date format parsers, to
 * TRttiUtil::RegisterType in turn.
 */
#include "UEngineRegistration.h"

#include "URttiUtil.h"
#include "USqliteDateFormatParser.h"
#include "UUniDBReader.h"
#include "UUniDBWriter.h"

void RegisterEngineClasses() {
  TRttiUtil::RegisterType<TUniDBReader>();
  TRttiUtil::RegisterType<TUniDBWriter>();
  TRttiUtil::RegisterType<TDateFormatParser>();
  TRttiUtil::RegisterType<TSqliteDateFormatParser>();
}
