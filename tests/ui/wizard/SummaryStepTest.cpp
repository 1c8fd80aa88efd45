// The summary step's controllers: rows select and the errors and log file
// settings, against their option objects.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QSpinBox>
#include <filesystem>

#include "../UiTestSupport.h"
#include "TestSupport.h"
#include "UConvertMiscController.h"
#include "UConvertMiscOptions.h"
#include "UConvertMiscUIPackage.h"
#include "UConvertMiscView.h"
#include "UConvertRowsSelectController.h"
#include "UConvertRowsSelectOptions.h"
#include "UConvertRowsSelectUIPackage.h"
#include "USummaryDlg.h"

using namespace tabulo::test;

namespace {

struct SummaryStepTest : UiTest {
  SummaryStepTest() {
    rowsPackage.InitByForm(&dialog);
    rows.SetOptions(&rowsOptions);
    rows.InitUI(&rowsPackage);
    miscPackage.InitByForm(&dialog);
    misc.SetOptions(&miscOptions);
    misc.InitUI(&miscPackage);
    rows.OnChange = [this](QObject*) { ++changes; };
    misc.OnChange = [this](QObject*) { ++changes; };
  }
  TSummaryDlg dialog;
  TConvertRowsSelectUIPackage rowsPackage;
  TConvertRowsSelectOptions rowsOptions;
  TConvertRowsSelectController rows;
  TConvertMiscUIPackage miscPackage;
  TConvertMiscOptions miscOptions;
  TConvertMiscController misc;
  TRecordedDialogs boxes;
  int changes = 0;
};

TEST_F(SummaryStepTest, PartShowsTheCountsAndAllHidesThemAndSavesNoRowCount) {
  dialog.show();
  EXPECT_EQ(rowsPackage.cbbConvertRows->currentText(), "All");
  EXPECT_FALSE(rowsPackage.edtConvertRows->isVisible());
  rowsPackage.cbbConvertRows->setCurrentIndex(1);
  EXPECT_TRUE(rowsPackage.edtConvertRows->isVisible());
  EXPECT_TRUE(rowsPackage.lblSkipRows->isVisible());
  rowsPackage.edtConvertRows->setValue(7);
  rowsPackage.edtSkipRows->setValue(3);
  EXPECT_EQ(rowsOptions.LoadRowsType, "Part");
  EXPECT_EQ(rowsOptions.LoadRows, 7);
  EXPECT_EQ(rowsOptions.SkipRows, 3);
  rowsPackage.cbbConvertRows->setCurrentIndex(0);
  EXPECT_FALSE(rowsPackage.edtSkipRows->isVisible());
  EXPECT_EQ(rowsOptions.LoadRows, 0);
  EXPECT_EQ(rowsOptions.SkipRows, 3);
  EXPECT_GT(changes, 0);
}

TEST_F(SummaryStepTest, LoadingSelectsTheStoredTypeInAnyCaseWithoutFiringChanges) {
  dialog.show();
  rowsOptions.LoadRowsType = "PART";
  rowsOptions.LoadRows = 12;
  rowsOptions.SkipRows = 4;
  miscOptions.ErrorsToAllow = 9;
  miscOptions.LogFile = "";
  rows.LoadSessionOptions();
  misc.LoadSessionOptions();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(rowsPackage.cbbConvertRows->currentText(), "Part");
  EXPECT_TRUE(rowsPackage.edtConvertRows->isVisible());
  EXPECT_EQ(rowsPackage.edtConvertRows->value(), 12);
  EXPECT_EQ(miscPackage.edtErrorsToAllow->value(), 9);
  EXPECT_EQ(miscPackage.edtLogFile->text(), "");
  rows.SaveSessionOptions();
  EXPECT_EQ(rowsOptions.LoadRowsType, "Part");
}

TEST_F(SummaryStepTest, VerifyIsACheckBoxThatLoadsSavesAndGoesToTheSessionFile) {
  dialog.show();
  EXPECT_EQ(miscPackage.chkVerify->text().remove(QChar('&')), "Verify");
  EXPECT_FALSE(miscPackage.chkVerify->isChecked());
  miscOptions.Verify = true;
  misc.LoadSessionOptions();
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(miscPackage.chkVerify->isChecked());
  miscPackage.chkVerify->click();
  EXPECT_EQ(changes, 1);
  misc.SaveSessionOptions();
  EXPECT_FALSE(miscOptions.Verify);
  miscPackage.chkVerify->click();
  misc.SaveSessionOptions();
  // Saved as "Verify" of the section; a file without the key reads off.
  TempDir dir;
  const std::string file = dir.File("s.uld");
  miscOptions.SaveToFile(file, "Load");
  EXPECT_NE(ReadFile(file).find("Verify="), std::string::npos);
  TConvertMiscOptions loaded;
  loaded.LoadFromFile(file, "Load");
  EXPECT_TRUE(loaded.Verify);
  EXPECT_TRUE(loaded.IsEqual(miscOptions));
  WriteFile(file, "[Load]\r\nErrorsToAllow=3\r\n");
  loaded.LoadFromFile(file, "Load");
  EXPECT_FALSE(loaded.Verify);
}

TEST_F(SummaryStepTest, NewSessionProposesTodaysLogFileAndAnUnwritableOneIsRefused) {
  const std::string proposed = miscPackage.edtLogFile->text().toStdString();
  EXPECT_NE(proposed.find(QDate::currentDate().toString("yyyyMMdd").toStdString() + ".log"),
            std::string::npos);
  EXPECT_TRUE(miscPackage.edtLogFile->isReadOnly());

  TempDir dir;
  const std::string kept = dir.File("kept.log");
  WriteFile(kept, "earlier lines\n");
  miscPackage.edtLogFile->setText(QString::fromStdString(kept));
  EXPECT_TRUE(boxes.Messages.isEmpty());
  EXPECT_EQ(miscOptions.LogFile, kept);
  EXPECT_EQ(ReadFile(kept).rfind("earlier lines\n", 0), 0u);

  const std::string bad = dir.File("no/such/folder/x.log");
  std::filesystem::create_directories(dir.File("no"));
  WriteFile(dir.File("no/such"), "a file, not a folder");
  miscPackage.edtLogFile->setText(QString::fromStdString(bad));
  ASSERT_EQ(boxes.Messages.size(), 1);
  const std::string message = boxes.Messages[0].toStdString();
  EXPECT_EQ(message.rfind("Can not create log file \"" + bad + "\": ", 0), 0u) << message;
  EXPECT_NE(message.find(", please select another file."), std::string::npos);
  EXPECT_EQ(miscPackage.edtLogFile->text(), "");
}

}  // namespace
