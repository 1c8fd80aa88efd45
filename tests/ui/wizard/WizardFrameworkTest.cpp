// The controller, view and control-package framework of the wizards.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "../UiTestSupport.h"
#include "UDataConvertController.h"
#include "UDataConvertView.h"
#include "UException.h"
#include "UUIPackage.h"

using namespace tabulo::test;

// A composite controller that forgets to bind its sub-controller.
struct ForgetfulComposite : TDataConvertController {
  // Inner is registered as a sub-controller, but no binding step is overridden; that gap is what
  // makes InitUI throw the message checked in CompositeControllerMustBindItsSubControllers, which
  // names this class.
  ForgetfulComposite() { AddSubController(&Inner); }
  TDataConvertController Inner;
};

namespace {

struct TwoControls : TUIPackage {
  // edtName uses the default required lookup, while the false marks cbbOptional as optional: a
  // missing combo leaves Combo null, but a widget of another class under that name still throws.
  void InitByForm(QWidget* form) override {
    Edit = FindControl<QLineEdit>(form, "edtName");
    Combo = FindControl<QComboBox>(form, "cbbOptional", false);
  }
  QLineEdit* Edit = nullptr;
  QComboBox* Combo = nullptr;
};

// A form with a line edit "edtName" and, optionally, a widget of another
// class under the combo's name.
struct Form {
  explicit Form(bool wrongClass = false) {
    dialog.setObjectName("TestDlg");
    edit = new QLineEdit(&dialog);
    edit->setObjectName("edtName");
    // The extra widget is a QLineEdit named like the combo, so only the class check of the
    // optional lookup can fail on this form.
    if (wrongClass) (new QLineEdit(&dialog))->setObjectName("cbbOptional");
  }
  QDialog dialog;
  QLineEdit* edit;
};

struct WizardFrameworkTest : UiTest {};

// The form has no cbbOptional at all, so InitByForm returns normally and only Edit is found.
TEST_F(WizardFrameworkTest, PackageFindsRequiredControlsAndLeavesMissingOptionalOnesEmpty) {
  Form form;
  TwoControls package;
  package.InitByForm(&form.dialog);
  EXPECT_EQ(package.Edit, form.edit);
  EXPECT_EQ(package.Combo, nullptr);
}

TEST_F(WizardFrameworkTest, PackageRefusesAMissingRequiredControlOrOneOfAnotherClass) {
  QDialog empty;
  // The dialog's object name is what fills the second quoted name of the error message.
  empty.setObjectName("EmptyDlg");
  TwoControls package;
  try {
    package.InitByForm(&empty);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Can not find 'edtName' in 'EmptyDlg'");
  }
  // The same package is reused: edtName is now found, so the error comes from the wrongly typed
  // cbbOptional and names the expected class.
  Form wrong(true);
  try {
    package.InitByForm(&wrong.dialog);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("Cast Error: "), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("QComboBox"), std::string::npos) << e.Message();
  }
}

// A view over the line edit that reports every text change.
struct EditView : TDataConvertView {
  explicit EditView(QLineEdit* edit) {
    // The registration is recorded as the control's object name joined to the event name,
    // "edtName.OnChange", as the last checks of
    // DisabledEventsSilenceRegisteredControlsUntilEnabled show.
    RegisterEvent(edit, "OnChange");
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this, edit] { NotifyChange(edit); });
  }
};

TEST_F(WizardFrameworkTest, DisabledEventsSilenceRegisteredControlsUntilEnabled) {
  Form form;
  EditView view(form.edit);
  int changes = 0;
  view.OnChange = [&](QObject*) { ++changes; };
  {
    // Events stay off only while this guard lives; the text set inside the block fires
    // textChanged, but OnChange is not called, and after the closing brace the next change counts
    // once.
    TDataConvertView::TEventsOff off(&view);
    form.edit->setText("loaded");
  }
  EXPECT_EQ(changes, 0);
  form.edit->setText("typed");
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(view.RegisteredEvents().size(), 1u);
  EXPECT_EQ(view.RegisteredEvents()[0], "edtName.OnChange");
}

TEST_F(WizardFrameworkTest, CompositeControllerMustBindItsSubControllers) {
  ForgetfulComposite composite;
  TPartUIPackage package;
  try {
    composite.InitUI(&package);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Should inherited InitUIForSubControllers for ForgetfulComposite");
  }
}

}  // namespace
