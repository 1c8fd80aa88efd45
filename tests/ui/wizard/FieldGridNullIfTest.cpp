// The field grid's NULLIF texts: a text that reads "NULL" is data unless
// the session says otherwise, a session that says so shows it, and a
// change in the grid alone is a change of the session.
#include <gtest/gtest.h>

#include <QTableWidget>

#include "TestSupport.h"
#include "UConvertSessionExecuteController.h"
#include "UConvertSessionExecutor.h"
#include "UConvertSessionViewConfiguration.h"
#include "USqlEditor.h"
#include "WizardFixture.h"

using namespace tabulo::test;

namespace {

constexpr int kNullIfColumn = 4;

class FieldGridNullIfTest : public WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    SourceSql(
        "create table words(id integer, word text);"
        "insert into words values (1, 'NULL'), (2, 'null'), (3, NULL), (4, 'x');");
    TargetSql("create table words_copy(id integer, word text, note text);");
  }
  QTableWidget* Fields() { return Control<QTableWidget>(kTarget, "grdFields"); }
  long long Target(const std::string& where) {
    return QueryInt(Dir.File("target.db"), "select count(*) from words_copy where " + where);
  }
  const TConvertRunResult& LastRun() const {
    return Wizard->ViewConfiguration().ExecuteController().Executor().LastResult();
  }
  // The wizard built by hand, run and saved to SaveAs.
  void BuildRunAndSave() {
    NewWizard().Start();
    Control<TSqlEditor>(kSource, "edtSql")->setText("select id, word from words");
    Click(kSource, "btnNext");
    ASSERT_EQ(Current(), kTarget) << TakeMessage();
    Choose(kTarget, "cbbDestTable", "words_copy");
    ASSERT_EQ(Fields()->rowCount(), 2);
    EXPECT_TRUE(Fields()->isColumnHidden(kNullIfColumn));
    for (int r = 0; r < 2; ++r) EXPECT_EQ(Fields()->item(r, kNullIfColumn)->text(), "") << r;
    Click(kTarget, "btnNext");
    ASSERT_EQ(Current(), kSummary) << TakeMessage();
    Click(kSummary, "btnNext");
    ASSERT_TRUE(LastRun().AllSucceeded()) << TakeMessage();
    SaveAs = Dir.File("words.ulq");
    Click(kConvert, "btnSaveConfig");
    ASSERT_FALSE(ReadFile(SaveAs).empty());
  }
  // Closes the wizard as the user does; the questions it asked are kept.
  void CloseWizard() {
    Wizard->CurrentDialog()->close();
    Wizard.reset();
  }
};

TEST_F(FieldGridNullIfTest, ANewSessionCopiesTextsThatReadNullAsTexts) {
  BuildRunAndSave();
  EXPECT_EQ(Target("word = 'NULL'"), 1);
  EXPECT_EQ(Target("word = 'null'"), 1);
  EXPECT_EQ(Target("word is null"), 1);
  EXPECT_EQ(Target("word = 'x'"), 1);
  // The saved field list carries no NULLIF text.
  const std::string saved = ReadFile(SaveAs);
  const size_t at = saved.find("DestFields=");
  ASSERT_NE(at, std::string::npos) << saved;
  const std::string fields = saved.substr(at, saved.find('\n', at) - at);
  EXPECT_EQ(fields.find("NULL"), std::string::npos) << fields;
}

TEST_F(FieldGridNullIfTest, ASessionsNullIfTextsShowAndClearingOneAsksToSave) {
  BuildRunAndSave();
  // A file that says "NULL" is NULL for the word keeps it as written.
  std::string text = ReadFile(SaveAs);
  const size_t at = text.find("DestFields=");
  ASSERT_NE(at, std::string::npos);
  const size_t end = text.find_first_of("\r\n", at);
  text.replace(at, end - at, "DestFields=id;integer;;|word;text;;NULL");
  WriteFile(SaveAs, text);
  Wizard.reset();

  NewWizard().OpenSessionFile(SaveAs);
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  ASSERT_EQ(Fields()->rowCount(), 2);
  EXPECT_FALSE(Fields()->isColumnHidden(kNullIfColumn));
  EXPECT_EQ(Fields()->item(0, kNullIfColumn)->text(), "");
  EXPECT_EQ(Fields()->item(1, kNullIfColumn)->text(), "NULL");
  // Unchanged, it closes without a question.
  CloseWizard();
  EXPECT_TRUE(Questions.empty()) << Questions[0];

  // The user clears the text: the change is offered for saving on close.
  NewWizard().OpenSessionFile(SaveAs);
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  Click(kSummary, "btnBack");
  ASSERT_EQ(Current(), kTarget);
  Fields()->item(1, kNullIfColumn)->setText("");
  CloseWizard();
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0], "Save changed session now?\r\n" + SaveAs);
}

// The same holds for a change of the destination fields alone: the source
// columns stay selected as they were, one goes to another field.
TEST_F(FieldGridNullIfTest, AChangeOfTheDestinationFieldsAloneAsksToSave) {
  BuildRunAndSave();
  Wizard.reset();
  NewWizard().OpenSessionFile(SaveAs);
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  Click(kSummary, "btnBack");
  ASSERT_EQ(Current(), kTarget);
  auto* dest = static_cast<QComboBox*>(Fields()->cellWidget(1, 2));
  ASSERT_EQ(dest->currentText(), "word");
  dest->setCurrentIndex(dest->findText("note"));
  CloseWizard();
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0], "Save changed session now?\r\n" + SaveAs);
}

}  // namespace
