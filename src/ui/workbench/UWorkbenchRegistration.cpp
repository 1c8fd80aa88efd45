#include "UWorkbenchRegistration.h"

#include "URttiUtil.h"
#include "USqliteLogonForm.h"

void RegisterWorkbenchClasses() { TRttiUtil::RegisterComponent<TSqliteLogonForm>(); }
