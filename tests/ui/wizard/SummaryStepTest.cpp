// The summary step's controllers: rows select and the errors and log file
// settings, against their option objects.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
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
#include "UException.h"
#include "USummaryDlg.h"

using namespace tabulo::test;

namespace {

// Builds one summary dialog and binds two controllers to it: the rows select controller and the
// misc controller. Each UI package is filled from the dialog's form before its controller's InitUI
// receives it, and each controller is given its own options object. Both OnChange handlers add to
// one shared counter, so a test can check whether loading fired changes and how many user edits
// did.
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
  // Records the message boxes raised during a test; only the log file test reads its Messages.
  TRecordedDialogs boxes;
  int changes = 0;
};

// Edits reach rowsOptions at once, with no SaveSessionOptions call. Going back to "All" (index 0)
// sets LoadRows to 0 but leaves SkipRows at 3.
TEST_F(SummaryStepTest, PartShowsTheCountsAndAllHidesThemAndSavesNoRowCount) {
  // Qt's isVisible is false for every child until its window is shown, so each test that checks
  // visibility shows the dialog first.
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

// The stored "PART" picks the "Part" item although the case differs. The next save writes the
// item's own text, so the stored value becomes "Part".
TEST_F(SummaryStepTest, LoadingSelectsTheStoredTypeInAnyCaseWithoutFiringChanges) {
  dialog.show();
  rowsOptions.LoadRowsType = "PART";
  rowsOptions.LoadRows = 12;
  rowsOptions.SkipRows = 4;
  miscOptions.ErrorsToAllow = 9;
  miscOptions.LogFile = "";
  rows.LoadSessionOptions();
  misc.LoadSessionOptions();
  // Neither LoadSessionOptions call counts as a change, though both set several controls.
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
  // remove('&') drops the mnemonic marker, so the check holds wherever the shortcut letter sits.
  EXPECT_EQ(miscPackage.chkVerify->text().remove(QChar('&')), "Verify");
  EXPECT_FALSE(miscPackage.chkVerify->isChecked());
  miscOptions.Verify = true;
  misc.LoadSessionOptions();
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(miscPackage.chkVerify->isChecked());
  // The checkbox goes from on to off; this user edit is the only change counted.
  miscPackage.chkVerify->click();
  EXPECT_EQ(changes, 1);
  misc.SaveSessionOptions();
  EXPECT_FALSE(miscOptions.Verify);
  // Turned back on and saved, so the file written below must carry Verify as true.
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
  // This section has no Verify key, and the value must read as off.
  WriteFile(file, "[Load]\r\nErrorsToAllow=3\r\n");
  loaded.LoadFromFile(file, "Load");
  EXPECT_FALSE(loaded.Verify);
}

// The choice for values their column's type does not fit and the copy of
// views and triggers: loaded, saved, in the session file; a file without
// the keys (or with a word not known) reads as the default.
TEST_F(SummaryStepTest, TypeMismatchAndViewsAndTriggersLoadSaveAndGoToTheSessionFile) {
  dialog.show();
  EXPECT_EQ(miscPackage.cbbTypeMismatch->count(), 3);
  EXPECT_EQ(miscPackage.cbbTypeMismatch->currentIndex(), 0);
  const auto* label = dialog.findChild<QLabel*>("lblTypeMismatch");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->buddy(), miscPackage.cbbTypeMismatch);
  EXPECT_TRUE(label->text().contains('&'));
  EXPECT_TRUE(miscPackage.chkCopyViewsAndTriggers->text().contains('&'));
  // Each case gives the word put in the options, the combo index it must select, and the item text
  // expected. The empty word maps to index 0, and its text is not checked.
  const struct {
    const char* Word;
    int Index;
    const char* Text;
  } cases[] = {{"Keep", 2, "Keep as SQLite stores them"},
               {"Reject", 1, "Reject to the bad file"},
               {"", 0, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Word);
    miscOptions.TypeMismatch = c.Word;
    misc.LoadSessionOptions();
    EXPECT_EQ(miscPackage.cbbTypeMismatch->currentIndex(), c.Index);
    if (c.Text) {
      EXPECT_EQ(miscPackage.cbbTypeMismatch->currentText(), c.Text);
    }
    // "changed" is a marker value: after the save, TypeMismatch must hold the loaded word again,
    // which shows that the save reads it back from the combo.
    miscOptions.TypeMismatch = "changed";
    misc.SaveSessionOptions();
    EXPECT_EQ(miscOptions.TypeMismatch, c.Word);
  }
  EXPECT_EQ(changes, 0);
  miscPackage.cbbTypeMismatch->setCurrentIndex(2);
  miscPackage.chkCopyViewsAndTriggers->click();
  // One index change and one click give exactly two changes.
  EXPECT_EQ(changes, 2);
  misc.SaveSessionOptions();
  TempDir dir;
  const std::string file = dir.File("s.uls");
  miscOptions.SaveToFile(file, "Load");
  EXPECT_NE(ReadFile(file).find("TypeMismatch=Keep"), std::string::npos);
  TConvertMiscOptions loaded;
  loaded.LoadFromFile(file, "Load");
  EXPECT_EQ(loaded.TypeMismatch, "Keep");
  EXPECT_TRUE(loaded.CopyViewsAndTriggers);
  EXPECT_TRUE(loaded.IsEqual(miscOptions));
  // Both a missing key and the unknown word "maybe" read as the empty word, and
  // CopyViewsAndTriggers reads as off.
  for (const char* text : {"[Load]\r\nErrorsToAllow=3\r\n", "[Load]\r\nTypeMismatch=maybe\r\n"}) {
    WriteFile(file, text);
    loaded.LoadFromFile(file, "Load");
    EXPECT_EQ(loaded.TypeMismatch, "");
    EXPECT_FALSE(loaded.CopyViewsAndTriggers);
    // The default: keep into a table made from its source, reject otherwise.
    EXPECT_TRUE(loaded.KeepsMismatches(true));
    EXPECT_FALSE(loaded.KeepsMismatches(false));
  }
  // Lowercase "reject" is still understood: a table made from its source no longer keeps
  // mismatches.
  WriteFile(file, "[Load]\r\nTypeMismatch=reject\r\n");
  loaded.LoadFromFile(file, "Load");
  EXPECT_FALSE(loaded.KeepsMismatches(true));
}

// Rows per commit: the spin box's least value is the setting of config.ini,
// "All rows in one transaction" turns the count off; each choice loads and
// saves, and the session file holds the key only for a choice.
TEST_F(SummaryStepTest, RowsPerCommitLoadsSavesAndIsWrittenOnlyWhenChosen) {
  dialog.show();
  ASSERT_NE(miscPackage.edtRowsPerCommit, nullptr);
  ASSERT_NE(miscPackage.chkCommitAll, nullptr);
  EXPECT_EQ(dialog.findChild<QLabel*>("lblRowsPerCommit")->buddy(), miscPackage.edtRowsPerCommit);
  EXPECT_EQ(miscPackage.chkCommitAll->text().remove(QChar('&')), "All rows in one transaction");
  // Each case gives the stored RowsPerCommit, the spin value expected, whether "all" is checked,
  // and the key text expected in the file. A null key means the key must be absent. kCommitAll
  // shows 0 with the box checked; kCommitBySetting shows 0 with the box clear.
  const struct {
    int Rows;
    int Shown;
    bool All;
    const char* Key;
  } cases[] = {{5000, 5000, false, "RowsPerCommit=5000"},
               {TConvertMiscOptions::kCommitAll, 0, true, "RowsPerCommit=all"},
               {TConvertMiscOptions::kCommitBySetting, 0, false, nullptr}};
  TempDir dir;
  const std::string file = dir.File("s.uld");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Rows);
    miscOptions.RowsPerCommit = c.Rows;
    misc.LoadSessionOptions();
    EXPECT_EQ(miscPackage.edtRowsPerCommit->value(), c.Shown);
    EXPECT_EQ(miscPackage.chkCommitAll->isChecked(), c.All);
    // The spin box is enabled only while the "all" box is clear.
    EXPECT_EQ(miscPackage.edtRowsPerCommit->isEnabled(), !c.All);
    // 7 is a marker value: the save must put back the case's own value.
    miscOptions.RowsPerCommit = 7;
    misc.SaveSessionOptions();
    EXPECT_EQ(miscOptions.RowsPerCommit, c.Rows);
    miscOptions.SaveToFile(file, "Load");
    // The found position is used only in the branch that expects no key.
    const size_t key = ReadFile(file).find("RowsPerCommit");
    if (c.Key) {
      EXPECT_NE(ReadFile(file).find(c.Key), std::string::npos);
    } else {
      EXPECT_EQ(key, std::string::npos);
    }
    TConvertMiscOptions loaded;
    loaded.LoadFromFile(file, "Load");
    EXPECT_TRUE(loaded.IsEqual(miscOptions));
  }
  EXPECT_EQ(changes, 0);
  miscPackage.chkCommitAll->click();
  EXPECT_FALSE(miscPackage.edtRowsPerCommit->isEnabled());
  miscPackage.chkCommitAll->click();
  miscPackage.edtRowsPerCommit->setValue(250);
  // Two clicks and one setValue give three changes.
  EXPECT_EQ(changes, 3);
  misc.SaveSessionOptions();
  EXPECT_EQ(miscOptions.RowsPerCommit, 250);
  // A value that is no count is refused when the file is read.
  WriteFile(file, "[Load]\r\nRowsPerCommit=0\r\n");
  TConvertMiscOptions loaded;
  EXPECT_THROW(loaded.LoadFromFile(file, "Load"), Exception);
}

// The placeholder names the log file for today's date, in the form yyyyMMdd followed by ".log".
// The text stays empty, so the session stores no log path, and the field is read-only.
TEST_F(SummaryStepTest, NewSessionShowsTodaysLogFileStoresNoneAndAnUnwritableOneIsRefused) {
  // Today's log of the user is where a run goes without a chosen log; a
  // saved session carries no path of the saving user's folders.
  const std::string proposed = miscPackage.edtLogFile->placeholderText().toStdString();
  EXPECT_NE(proposed.find(QDate::currentDate().toString("yyyyMMdd").toStdString() + ".log"),
            std::string::npos);
  EXPECT_EQ(miscPackage.edtLogFile->text(), "");
  misc.SaveSessionOptions();
  EXPECT_EQ(miscOptions.LogFile, "");
  EXPECT_TRUE(miscPackage.edtLogFile->isReadOnly());

  TempDir dir;
  const std::string kept = dir.File("kept.log");
  WriteFile(kept, "earlier lines\n");
  // Choosing an existing file raises no message and goes straight into miscOptions.
  miscPackage.edtLogFile->setText(QString::fromStdString(kept));
  EXPECT_TRUE(boxes.Messages.isEmpty());
  EXPECT_EQ(miscOptions.LogFile, kept);
  // rfind at position 0 checks that the old lines are still at the start, so the file was not
  // truncated.
  EXPECT_EQ(ReadFile(kept).rfind("earlier lines\n", 0), 0u);

  const std::string bad = dir.File("no/such/folder/x.log");
  // "no/such" is made a plain file, so no folder can be created under it and x.log cannot be made.
  std::filesystem::create_directories(dir.File("no"));
  WriteFile(dir.File("no/such"), "a file, not a folder");
  miscPackage.edtLogFile->setText(QString::fromStdString(bad));
  ASSERT_EQ(boxes.Messages.size(), 1);
  const std::string message = boxes.Messages[0].toStdString();
  // The message begins with the quoted path and ends with the request for another file. After the
  // refusal the field is empty again.
  EXPECT_EQ(message.rfind("Can not create log file \"" + bad + "\": ", 0), 0u) << message;
  EXPECT_NE(message.find(", please select another file."), std::string::npos);
  EXPECT_EQ(miscPackage.edtLogFile->text(), "");
}

}  // namespace
