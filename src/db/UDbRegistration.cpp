/*
 * Registers each SQLite kind class with the class registry, so the database object factory can
 * create it by name.
 */
#include "UDbRegistration.h"

#include "URttiUtil.h"
#include "USQLiteUniProvider.h"
#include "USqliteDBDictionary.h"
#include "USqliteDBHelper.h"
#include "USqliteDBLogonOption.h"
#include "USqliteTableCreator.h"

void RegisterDbClasses() {
  TRttiUtil::RegisterType<TSqliteDBHelper>();
  TRttiUtil::RegisterType<TSqliteDBDictionary>();
  TRttiUtil::RegisterType<TSqliteTableCreator>();
  TRttiUtil::RegisterType<TSqliteDBLogonOption>();
  TRttiUtil::RegisterType<TSQLiteUniProvider>(TSQLiteUniProvider::kUnitName);
}
