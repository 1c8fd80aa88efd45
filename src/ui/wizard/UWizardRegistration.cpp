#include "UWizardRegistration.h"

#include "UQuerySourceController.h"
#include "UQuerySourceUIPackage.h"
#include "URttiUtil.h"
#include "USchemaChoiceController.h"
#include "USchemaChoiceUIPackage.h"
#include "USchemaContainController.h"
#include "USchemaContainUIPackage.h"
#include "UShowDataSourceController.h"
#include "UShowDataSourceUIPackage.h"
#include "UTableDestController.h"
#include "UTableDestUIPackage.h"

void RegisterWizardClasses() {
  TRttiUtil::RegisterType<TShowDataSourceUIPackage>();
  TRttiUtil::RegisterType<TShowDataSourceController>();
  TRttiUtil::RegisterType<TQuerySourceUIPackage>();
  TRttiUtil::RegisterType<TQuerySourceController>();
  TRttiUtil::RegisterType<TTableDestUIPackage>();
  TRttiUtil::RegisterType<TTableDestController>();
  TRttiUtil::RegisterType<TSchemaChoiceUIPackage>();
  TRttiUtil::RegisterType<TSchemaChoiceController>();
  TRttiUtil::RegisterType<TSchemaContainUIPackage>();
  TRttiUtil::RegisterType<TSchemaContainController>();
}
