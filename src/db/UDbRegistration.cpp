#include "UDbRegistration.h"

#include "URttiUtil.h"
#include "USqliteDBDictionary.h"
#include "USqliteDBHelper.h"
#include "USqliteTableCreator.h"

void RegisterDbClasses() {
  TRttiUtil::RegisterType<TSqliteDBHelper>();
  TRttiUtil::RegisterType<TSqliteDBDictionary>();
  TRttiUtil::RegisterType<TSqliteTableCreator>();
}
