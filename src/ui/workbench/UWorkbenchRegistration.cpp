/*
 * Registers the Sqlite logon form class, then calls the batch file tools' registration.
 */
#include "UWorkbenchRegistration.h"

#include "UBatchFileTools.h"
#include "URttiUtil.h"
#include "USqliteLogonForm.h"

void RegisterWorkbenchClasses() {
  TRttiUtil::RegisterComponent<TSqliteLogonForm>();
  TBatchFileTools::Register();
}
