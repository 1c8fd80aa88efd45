// The window rows of the session object factory: classes by the names of
// the landed name table, and the step dialogs by item and step kind.
#include <gtest/gtest.h>

#include "../UiTestSupport.h"
#include "UClonaroSessionObjectFactory.h"
#include "UConvertTypeOptions.h"
#include "UException.h"
#include "UFieldMapController.h"
#include "UOpenQueryDlg.h"
#include "UOutputDlg.h"
#include "UPreviewSummaryDlg.h"
#include "UQuerySourceController.h"
#include "UQuerySourceUIPackage.h"
#include "USetTableDlg.h"
#include "UShowDataSourceController.h"
#include "UShowDataSourceUIPackage.h"
#include "UTableDestController.h"
#include "UNItemDestSetController.h"
#include "UNItemSourceSetController.h"
#include "UNToNItemMapController.h"
#include "UOutputAllDlg.h"
#include "USelectDestDBSchemaDlg.h"
#include "USelectSourceDBSchemaDlg.h"
#include "USimpleSummaryDlg.h"
#include "UTableDestUIPackage.h"
#include "UWizardObjectFactory.h"
#include "UWizardRegistration.h"

using namespace tabulo::test;

namespace {

// The wizard classes are registered in the constructor, so every test body can build controllers
// and dialogs by name.
struct WizardObjectFactoryTest : UiTest {
  WizardObjectFactoryTest() : factory(names) { RegisterWizardClasses(); }
  // names is declared before factory, so it is built first; the factory's initializer takes it by
  // name and relies on that order.
  TClonaroSessionObjectFactory names;
  TWizardObjectFactory factory;
};

// A Query source comes wrapped: the show-data package and controller each hold the query page as
// their Inner, while the Table destination is checked only for its class.
TEST_F(WizardObjectFactoryTest, QuerySourceIsTheShowDataPageAroundTheQueryPage) {
  auto package = factory.NewSourceUIPackage("Query");
  auto* show = dynamic_cast<TShowDataSourceUIPackage*>(package.get());
  ASSERT_NE(show, nullptr);
  EXPECT_NE(dynamic_cast<TQuerySourceUIPackage*>(show->Inner()), nullptr);
  auto controller = factory.NewSourceController("Query");
  auto* showController = dynamic_cast<TShowDataSourceController*>(controller.get());
  ASSERT_NE(showController, nullptr);
  EXPECT_NE(dynamic_cast<TQuerySourceController*>(showController->Inner()), nullptr);
  EXPECT_NE(dynamic_cast<TTableDestUIPackage*>(factory.NewDestUIPackage("Table").get()), nullptr);
  EXPECT_NE(dynamic_cast<TTableDestController*>(factory.NewDestController("Table").get()), nullptr);
}

// Step dialogs are chosen by the pair of item kind and step kind; a pair with no dialog, such as
// Query/Map, throws an error naming both, joined by a slash.
TEST_F(WizardObjectFactoryTest, StepDialogsByItemAndStepKind) {
  EXPECT_NE(dynamic_cast<TOpenQueryDlg*>(factory.CreateWizardDialog("Query", "Source").get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TSetTableDlg*>(factory.CreateWizardDialog("Table", "Dest").get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TPreviewSummaryDlg*>(factory.CreateWizardDialog("Table", "Summary").get()),
            nullptr);
  // The run dialog is kept to check its window title as well as its class.
  auto run = factory.CreateWizardDialog("Query", "Convert");
  EXPECT_NE(dynamic_cast<TOutputDlg*>(run.get()), nullptr);
  EXPECT_EQ(run->windowTitle(), "Wizard Dlg");
  try {
    factory.CreateWizardDialog("Query", "Map");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error ItemType/DlgType: Query/Map");
  }
}

// The kind parsed from "TableSetToTableSet" selects the set controllers, the N-to-N item map and
// the TableSet dialogs for the source set, destination set, summary and run steps.
TEST_F(WizardObjectFactoryTest, TableSetKindsGetTheirSetControllersAndSteps) {
  auto kind = TConvertTypeOptions::CreateFromConvertType("TableSetToTableSet");
  EXPECT_NE(dynamic_cast<TNItemSourceSetController*>(factory.NewSourceSetController(*kind).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TNItemDestSetController*>(factory.NewDestSetController(*kind).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TNToNItemMapController*>(factory.NewItemMapController(*kind).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TSelectSourceDBSchemaDlg*>(
                factory.CreateWizardDialog("TableSet", "SourceSet").get()),
            nullptr);
  EXPECT_NE(
      dynamic_cast<TSelectDestDBSchemaDlg*>(factory.CreateWizardDialog("TableSet", "DestSet").get()),
      nullptr);
  EXPECT_NE(
      dynamic_cast<TSimpleSummaryDlg*>(factory.CreateWizardDialog("TableSet", "Summary").get()),
      nullptr);
  EXPECT_NE(dynamic_cast<TOutputAllDlg*>(factory.CreateWizardDialog("TableSet", "Convert").get()),
            nullptr);
}

// The field grid needs a destination of one table, so a TableSet kind is refused; the message
// spells out each option of the kind that was passed.
TEST_F(WizardObjectFactoryTest, AFieldGridForADestinationWithoutOneTableIsRefusedByName) {
  auto kind = TConvertTypeOptions::CreateFromConvertType("TableSetToTableSet");
  try {
    factory.NewFieldMapController(*kind);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "TConvertSessionObjectFactory.NewFieldMapController Error ConvertTypeOptions: "
              "ConvertType: TableSetToTableSet, SourceType: TableSet, DestType: TableSet, "
              "SourceStoreType: ");
  }
}

}  // namespace
