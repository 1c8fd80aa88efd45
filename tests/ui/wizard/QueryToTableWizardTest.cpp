// The Query To Table wizard clicked through offscreen, as a user does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <map>

#include "TestSupport.h"
#include "UConvertDlg.h"
#include "UConvertSession.h"
#include "UConvertSessionExecuteController.h"
#include "UConvertSessionExecutor.h"
#include "UConvertSessionViewConfiguration.h"
#include "UCreateTableDlg.h"
#include "UElidedLabel.h"
#include "USessionSaveDlg.h"
#include "USqlEditor.h"
#include "WizardFixture.h"

using namespace tabulo::test;

namespace {

// Drives the Query To Table wizard through its source, target, summary and run steps by clicking
// its controls, then checks the messages it shows, the grids it fills and the rows that reach the
// target database. Each test starts from a fixture that seeds a source people table of three rows
// and a target persons table of three older rows with an extra column. kQuery selects the people
// columns and renames city to town, so only that column has no target field of the same name. The
// helpers reach the target step's field grid, whose column 0 holds each row's include check and
// column 2 a combo box of destination fields.
const char* const kQuery = "select id,\n       name,\n       city as town from people";

class QueryToTableWizardTest : public WizardFixture {
 protected:
  // persons gets ids 1 to 3, so an Update keyed on id has a row to hit for every source row.
  void SetUp() override {
    WizardFixture::SetUp();
    SourceSql(
        "create table people(id integer primary key, name text, city text);"
        "insert into people values (1, 'Ann', 'Oslo'), (2, 'Bob', 'Rome'), (3, 'Cid', 'Lima');");
    TargetSql(
        "create table persons(id integer primary key, name text, place text, extra text);"
        "insert into persons values (1, 'old1', 'x', 'e'), (2, 'old2', 'y', 'e'),"
        " (3, 'old3', 'z', 'e');");
  }

  // Sets the editor's text directly; the wizard reads it only when Get Fields or Next is clicked.
  void TypeQuery(const char* sql) {
    Control<TSqlEditor>(kSource, "edtSql")->setText(QString::fromUtf8(sql));
  }
  // Row n of the field grid is the query field at index n counted from 0; its column 2 holds the
  // destination combo as a cell widget, which the cast assumes.
  QComboBox* DestFieldBox(int row) {
    auto* grid = Control<QTableWidget>(kTarget, "grdFields");
    return static_cast<QComboBox*>(grid->cellWidget(row, 2));
  }
  // Chooses a destination field in the grid as a user does.
  void ChooseDestField(int row, const QString& field) {
    QComboBox* box = DestFieldBox(row);
    const int index = box->findText(field);
    // An ASSERT inside a helper returns only from the helper, so a missing field fails the test
    // but the caller goes on.
    ASSERT_GE(index, 0);
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // it is emitted here to run the wizard's handler as a click would.
    emit box->activated(index);
  }
  void SetIncluded(int row, bool included) {
    auto* grid = Control<QTableWidget>(kTarget, "grdFields");
    // Column 0 carries the check that includes the row in the conversion.
    grid->item(row, 0)->setCheckState(included ? Qt::Checked : Qt::Unchecked);
  }
  std::string Memo() {
    return Control<QPlainTextEdit>(kConvert, "memOutput")->toPlainText().toStdString();
  }
};

TEST_F(QueryToTableWizardTest, UpdatesAnExistingTableByKeyWithPartOfTheRowsAndALogFile) {
  NewWizard().Start();
  ASSERT_EQ(Current(), kSource);
  EXPECT_FALSE(Control<QPushButton>(kSource, "btnBack")->isVisible());

  // An empty query is refused and the step stays.
  Click(kSource, "btnNext");
  EXPECT_EQ(TakeMessage(), "Please input query.");
  EXPECT_EQ(Current(), kSource);

  // Get Fields runs the query into the sample grid, whose column n holds query column n counted
  // from 1: header 3 is town, and row 1, column 2 is Bob's name.
  TypeQuery(kQuery);
  Click(kSource, "btnGetFields");
  auto* data = Control<QTableWidget>(kSource, "grdData");
  ASSERT_EQ(data->rowCount(), 3);
  EXPECT_EQ(data->horizontalHeaderItem(3)->text(), "town");
  EXPECT_EQ(data->item(1, 2)->text(), "Bob");
  EXPECT_EQ(data->item(2, 0)->text(), "3");

  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget);

  // Next without a table, then Update without a key, are refused.
  Click(kTarget, "btnNext");
  EXPECT_EQ(TakeMessage(), "Choose the target table from the list, or make one with New.");
  Choose(kTarget, "cbbDestTable", "persons");
  Choose(kTarget, "cbbLoadType", "Update");
  // Choosing Update shows the key box, which Next then requires.
  EXPECT_TRUE(Control<QComboBox>(kTarget, "cbbUpdateKey")->isVisible());
  Click(kTarget, "btnNext");
  EXPECT_EQ(TakeMessage(), "Choose the update key: the column that finds each row to update.");
  EXPECT_EQ(Current(), kTarget);
  Control<QComboBox>(kTarget, "cbbUpdateKey")->setCurrentText("id");
  // Refresh reads the tables again and keeps the key, still a column.
  Control<QToolButton>(kTarget, "btnRefreshTables")->click();
  EXPECT_EQ(Control<QComboBox>(kTarget, "cbbUpdateKey")->currentText(), "id");

  // Mapped by name; "town" has no field of its name and is mapped by hand.
  EXPECT_EQ(DestFieldBox(0)->currentText(), "id");
  EXPECT_EQ(DestFieldBox(1)->currentText(), "name");
  EXPECT_EQ(DestFieldBox(2)->currentText(), "");
  Click(kTarget, "btnNext");
  // Messages count fields from 1: grid row 2 is reported as Field 3, and rows 1 and 2 both mapped
  // to name as Fields 2 and 3.
  EXPECT_EQ(TakeMessage(), "Field 3 has no target column: choose one.");
  ChooseDestField(2, "name");
  Click(kTarget, "btnNext");
  EXPECT_EQ(TakeMessage(), "Fields 2 and 3 go to the same target column: choose another for one of them.");
  ChooseDestField(2, "place");

  // A key that no included row feeds is refused; nothing typed is lost.
  SetIncluded(0, false);
  // Row 0 is the only field mapped to id, so unchecking it leaves the update key unfed.
  Click(kTarget, "btnNext");
  EXPECT_EQ(TakeMessage(), "Please check Update Key: id");
  EXPECT_EQ(Current(), kTarget);
  EXPECT_EQ(DestFieldBox(2)->currentText(), "place");
  SetIncluded(0, true);
  Click(kTarget, "btnNext");
  // The streamed message is read only on failure, to show why the step did not advance.
  ASSERT_EQ(Current(), kSummary) << TakeMessage();

  // Back keeps the earlier steps as they were.
  Click(kSummary, "btnBack");
  ASSERT_EQ(Current(), kTarget);
  EXPECT_EQ(Control<QComboBox>(kTarget, "cbbDestTable")->currentText(), "persons");
  Click(kTarget, "btnBack");
  ASSERT_EQ(Current(), kSource);
  EXPECT_EQ(Control<TSqlEditor>(kSource, "edtSql")->text(), kQuery);
  // Next from both steps with nothing entered again must reach the summary, so the target choices
  // also survived going back.
  Click(kSource, "btnNext");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary);

  const std::string summary =
      Control<QPlainTextEdit>(kSummary, "memSummary")->toPlainText().toStdString();
  // Matching only the query's first line keeps the check independent of how the summary lays out
  // the query's newlines.
  EXPECT_NE(summary.find("From : select id,"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Table: persons"), std::string::npos) << summary;
  // How the rows go in: the load type and the key.
  EXPECT_NE(summary.find("Load Type : Update"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Update Key : id"), std::string::npos) << summary;

  // Part shows the row count box; 2 limits the run to the first two query rows.
  Choose(kSummary, "cbbConvertRows", "Part");
  EXPECT_TRUE(Control<QSpinBox>(kSummary, "edtConvertRows")->isVisible());
  Control<QSpinBox>(kSummary, "edtConvertRows")->setValue(2);
  // The log file must receive the same progress text as the run screen's memo.
  const std::string log = Dir.File("run.log");
  Control<QLineEdit>(kSummary, "edtLogFile")->setText(QString::fromStdString(log));

  // Next on the summary runs the conversion; once it returns the run has ended, so Close is
  // enabled and Stop is not.
  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);
  EXPECT_TRUE(Control<QPushButton>(kConvert, "btnClose")->isEnabled());
  EXPECT_FALSE(Control<QPushButton>(kConvert, "btnStop")->isEnabled());
  // Update by id with two rows: ids 1 and 2 become Ann in Oslo and Bob in Rome through the
  // town-to-place mapping, while id 3 keeps old3.
  EXPECT_EQ(QueryInt(Dir.File("target.db"),
                     "select count(*) from persons where name in "
                     "('Ann','Bob') and place in ('Oslo','Rome')"),
            2);
  EXPECT_EQ(QueryInt(Dir.File("target.db"), "select count(*) from persons where name = 'old3'"), 1);
  EXPECT_NE(Memo().find("Converting..."), std::string::npos) << Memo();
  EXPECT_NE(ReadFile(log).find("Converting..."), std::string::npos);
  // No error box may have been raised during the run.
  EXPECT_TRUE(Dialogs->Errors.empty());
}

TEST_F(QueryToTableWizardTest, AppendsIntoATableMadeByCreateNewTable) {
  std::vector<QString> outcomes;
  // The handler collects the create-table dialog's outcome messages; it captures outcomes by
  // reference, so it is cleared right after the click, before the vector goes out of scope.
  TCreateTableDlg::SetOutcomeHandler(
      [&](const QString& message, bool, const QString&) { outcomes.push_back(message); });
  NewWizard().Start();
  TypeQuery(kQuery);
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget);

  // The create-table dialog opens with the query's columns; OK creates it.
  QString shownName;
  // The dialog runs modally inside the click below; a zero-delay timer queued now fires inside
  // that modal loop, reads the proposed name and accepts it.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TCreateTableDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shownName = QString::fromStdString(dialog->TableName());
    dialog->accept();
  });
  Control<QToolButton>(kTarget, "btnNewTable")->click();
  TCreateTableDlg::SetOutcomeHandler(nullptr);
  // The proposed name is Data and the new table takes the query's columns, so town now maps by
  // name.
  EXPECT_EQ(shownName, "Data");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0], "Table created.");
  EXPECT_EQ(Control<QComboBox>(kTarget, "cbbDestTable")->currentText(), "Data");
  EXPECT_EQ(DestFieldBox(2)->currentText(), "town");

  Choose(kTarget, "cbbLoadType", "Append");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);
  // Append into the new empty table copies all three query rows, Lima among them.
  EXPECT_EQ(QueryInt(Dir.File("target.db"), "select count(*) from Data"), 3);
  EXPECT_EQ(QueryInt(Dir.File("target.db"), "select count(*) from Data where town = 'Lima'"), 1);
}

TEST_F(QueryToTableWizardTest, ShowDataSelectsTheTargetTableNamedLikeTheSourceItem) {
  // DATA differs only in case from the name Data the create-table dialog proposes for this query,
  // yet Next picks it as the destination.
  TargetSql("create table DATA(id integer, name text, town text);");
  NewWizard().Start();
  TypeQuery(kQuery);
  Click(kSource, "btnGetFields");
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget);
  EXPECT_EQ(Control<QComboBox>(kTarget, "cbbDestTable")->currentText(), "DATA");
  EXPECT_EQ(DestFieldBox(2)->currentText(), "town");
  // A query of other columns refills the grid and maps it again.
  Click(kTarget, "btnBack");
  // One column replacing three: the field grid must shrink to one row, mapped by name to DATA's
  // town.
  TypeQuery("select name as town from people");
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget);
  auto* grid = Control<QTableWidget>(kTarget, "grdFields");
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(DestFieldBox(0)->currentText(), "town");
}

}  // namespace

namespace {

// The caption's Alt+letter ("&Next" gives 'n'); null when it has none.
QChar Mnemonic(const QString& text) {
  // A doubled && is a literal ampersand and is skipped whole, and a lone & as the last character
  // has no letter after it. Example: "A&&B&c" skips indexes 1 and 2, then returns 'c'.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

TEST_F(QueryToTableWizardTest, EveryButtonAndLabelledFieldHasItsOwnAltLetter) {
  NewWizard().Start();
  TypeQuery(kQuery);
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget) << TakeMessage();
  Choose(kTarget, "cbbDestTable", "persons");
  ChooseDestField(2, "place");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  // Each step's dialog is checked on its own, so a letter may serve again on another step.
  for (int step : {kSource, kTarget, kSummary}) {
    TWizardDlg* dialog = Wizard->Dialogs()[size_t(step)].get();
    std::map<QChar, QString> seen;
    std::vector<QWidget*> controls;
    // isVisibleTo asks whether the control would show with its dialog, so steps not on screen are
    // checked too while controls hidden within a step are skipped; captions without a letter are
    // skipped as well.
    for (auto* b : dialog->findChildren<QAbstractButton*>())
      if (b->isVisibleTo(dialog) && b->text().contains(QRegularExpression("[A-Za-z]")))
        controls.push_back(b);
    // Only labels with a buddy give a field its letter.
    for (auto* l : dialog->findChildren<QLabel*>())
      if (l->buddy() && l->isVisibleTo(dialog)) controls.push_back(l);
    for (QWidget* w : controls) {
      const QString text = qobject_cast<QAbstractButton*>(w)
                                ? qobject_cast<QAbstractButton*>(w)->text()
                                : qobject_cast<QLabel*>(w)->text();
      const QChar key = Mnemonic(text);
      EXPECT_FALSE(key.isNull()) << step << ": " << text.toStdString();
      if (key.isNull()) continue;
      // The streamed operands run only on failure, when key is already in seen, so seen[key] adds
      // no entry.
      EXPECT_EQ(seen.count(key), 0u) << step << ": " << text.toStdString() << " and "
                                     << seen[key].toStdString();
      seen[key] = text;
    }
  }
  EXPECT_EQ(Control<QPushButton>(kSummary, "btnNext")->text(), "&Next");
  EXPECT_EQ(Control<QPushButton>(kSummary, "btnBack")->text(), "&Back");

  // Alt+N on the target step's editable table field presses Next and types
  // nothing into the field.
  Click(kSummary, "btnBack");
  ASSERT_EQ(Current(), kTarget);
  QComboBox* table = Control<QComboBox>(kTarget, "cbbDestTable");
  TWizardDlg* target = Wizard->CurrentDialog();
  // Qt delivers shortcuts only to the active window, so the target dialog is activated and awaited
  // before the key is sent.
  target->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(target));
  table->setFocus();
  QPushButton* next = Control<QPushButton>(kTarget, "btnNext");
  EXPECT_EQ(next->shortcut(), QKeySequence("Alt+N"));
  // The key goes to whatever holds focus, the editable table field, so the test fails if that
  // field takes the key as typed text.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(table->currentText(), "persons");
  // The key pressed the button (it clicks when it comes up again).
  EXPECT_TRUE(next->isDown());
}

// The source step's sample shows a NULL as "NULL" apart from an empty
// text, as the data viewer does; the run screen's status line ends a long
// query in "…".
TEST_F(QueryToTableWizardTest, PreviewTellsNullFromEmptyTextAndTheStatusLineElidesALongQuery) {
  // Row 4 has an empty name and a NULL city, the two cases the sample must tell apart.
  SourceSql("insert into people values (4, '', null)");
  NewWizard().Start();
  std::string query = "select id, name, city from people where id = 4";
  // Each clause adds 16 characters and is true for any non-NULL name, so the 686-character query
  // still returns row 4 alone.
  for (int i = 0; i < 40; ++i) query += " and name = name";
  TypeQuery(query.c_str());
  Click(kSource, "btnGetFields");
  auto* data = Control<QTableWidget>(kSource, "grdData");
  ASSERT_EQ(data->rowCount(), 1);
  // Grid column 2 is name and column 3 is city, counted from 1 as in the other tests.
  EXPECT_EQ(data->item(0, 2)->text(), "");
  EXPECT_EQ(data->item(0, 3)->text(), "NULL");
  EXPECT_NE(data->item(0, 3)->foreground().color(), data->item(0, 2)->foreground().color());

  Click(kSource, "btnNext");
  Choose(kTarget, "cbbDestTable", "persons");
  ChooseDestField(2, "place");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);
  auto* status = Control<TElidedLabel>(kConvert, "lblMessage");
  // The full status text carries the query and so runs past 300 characters; the shown text must
  // end in an ellipsis and fit the label's width.
  ASSERT_GT(status->text().size(), 300) << status->text().toStdString();
  const QString shown = status->ShownText();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_LT(status->fontMetrics().horizontalAdvance(shown), status->width() + 1);
}

// A new session closed before its target step asks nothing: no target was
// chosen.
TEST_F(QueryToTableWizardTest, ClosingAtTheFirstStepAsksNothing) {
  NewWizard().Start();
  TypeQuery(kQuery);
  Wizard->CurrentDialog()->close();
  EXPECT_TRUE(Wizard->Finished());
  // Questions[0] is streamed only on failure, that is, when the list is not empty.
  EXPECT_TRUE(Questions.empty()) << Questions[0];
}

TEST(SessionSaveDlgTest, ANameShownAgainIsSelectedAndEveryControlHasAnAltLetter) {
  // Called first because this plain TEST has no fixture to set the app up.
  tabulo::test::UiApp();
  TSessionSaveDlg dialog;
  dialog.Setup("From : people", "/tmp/old.ulq", "Query To Table Session (*.ulq)", "ulq");
  auto* edit = dialog.findChild<QLineEdit*>("edtSessionFile");
  ASSERT_NE(edit, nullptr);
  // Typing replaces the old name instead of adding to it.
  EXPECT_EQ(edit->selectedText(), "/tmp/old.ulq");
  QTest::keyClicks(edit, "new.ulq");
  EXPECT_EQ(edit->text(), "new.ulq");
  std::map<QChar, QString> seen;
  // Each of the three buttons needs a letter, none shared; the label's letter, checked last, must
  // differ from all three.
  for (const char* name : {"btnSave", "btnBatch", "btnCancel"}) {
    const QString text = dialog.findChild<QPushButton*>(name)->text();
    const QChar key = Mnemonic(text);
    ASSERT_FALSE(key.isNull()) << text.toStdString();
    EXPECT_EQ(seen.count(key), 0u) << text.toStdString();
    seen[key] = text;
  }
  auto* label = dialog.findChild<QLabel*>("lblSessionFile");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->buddy(), edit);
  EXPECT_EQ(seen.count(Mnemonic(label->text())), 0u) << label->text().toStdString();
}

}  // namespace
