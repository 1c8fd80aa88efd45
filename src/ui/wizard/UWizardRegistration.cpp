/*
 * Fills the two registries that the wizards create their parts through. The class registry of
 * TRttiUtil gets each source and destination package and controller class, so the object factory
 * can make them from the names its tables hold. The wizard registry gets one wizard class per
 * ConvertType text. Nothing else is registered, so a kind left out of the list below has no
 * wizard.
 */
#include "UWizardRegistration.h"

#include "UNTo1Wizard.h"
#include "UNToNWizard.h"
#include "UQuerySourceController.h"
#include "UQuerySourceUIPackage.h"
#include "URttiUtil.h"
#include "USchemaChoiceController.h"
#include "USchemaChoiceUIPackage.h"
#include "USchemaContainController.h"
#include "USchemaContainUIPackage.h"
#include "UShowDataSourceController.h"
#include "UShowDataSourceUIPackage.h"
#include "UT1To1Wizard.h"
#include "UTableDestController.h"
#include "UTableDestUIPackage.h"
#include "UTableSourceController.h"
#include "UTableSourceUIPackage.h"
#include "UWizardRegistry.h"

void RegisterWizardClasses() {
  // Each package class is registered next to its controller, because the object factory's tables
  // name both of them for every item kind.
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
  TRttiUtil::RegisterType<TTableSourceUIPackage>();
  TRttiUtil::RegisterType<TTableSourceController>();
  // The wizard class of each session kind that has its steps.
  TWizardRegistry::RegisterClass<T1To1Wizard>("QueryToTable");
  // QueryToTable and TableToTable share the one-to-one wizard; any kind missing from these lines
  // makes TWizardRegistry::NewWizard raise its missing-wizard message.
  TWizardRegistry::RegisterClass<T1To1Wizard>("TableToTable");
  TWizardRegistry::RegisterClass<TNToNWizard>("TableSetToTableSet");
  TWizardRegistry::RegisterClass<TNTo1Wizard>("TableSetToTable");
}
