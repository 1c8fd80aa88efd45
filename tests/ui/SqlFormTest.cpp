// The SQL window on real SQLite files, offscreen.
#include <QAbstractItemModel>
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "TestSupport.h"
#include "UCachedUpdatesModel.h"
#include "UDbRegistration.h"
#include "UPanDBGrid.h"
#include "USqlEditor.h"
#include "USqlForm.h"
#include "USqlMruList.h"
#include "USqliteDBDictionary.h"
#include "UTextViewerForm.h"
#include "UUniQuery.h"
#include "UiDbFixture.h"
#include "UiTestSupport.h"

using namespace tabulo::test;

namespace {

// Fixture for the SQL window on a fresh SQLite file. The UiTest base makes the application object
// first, then members are built in declaration order: the folder before the connection on a file
// in it, and the recorded dialogs before the form, so the form's message boxes are caught from its
// first use.
class SqlFormTest : public UiTest {
 protected:
  SqlFormTest() {
    // Registration comes before the connection is opened, since OpenSqlite picks its provider by
    // the name "SQLite".
    RegisterDbClasses();
    Db = OpenSqlite(Dir.File("work.db"));
    // Seed rows used throughout: ids 1 to 3 ordered as Ann, Bob, Cid by both id and name, and Cid
    // has a NULL score so a later edit turns a NULL into a value.
    Db->ExecSQL(
        "create table people(id integer primary key, name text, score real);"
        "insert into people values (1, 'Ann', 1.5), (2, 'Bob', 2.25), (3, 'Cid', null);");
    Dict.SetConnection(Db.get());
    // The dictionary gets the connection before the form is bound to both.
    Form.BindConnection(Db.get(), &Dict);
  }
  // The value asker is set through the class, not this form, so it outlives the fixture; clearing
  // it keeps a lambda that captured one test's locals by reference from answering a later test.
  ~SqlFormTest() override { TSqlForm::SetValueAsker(nullptr); }

  // Reads the first column of the first row through a separate query on the same connection, so it
  // shows what the database holds rather than what the grid shows; NULL becomes "<null>" to tell
  // it from an empty string.
  std::string Scalar(const std::string& sql) {
    TUniQuery q(Db.get());
    q.SetSQL(sql);
    q.Open();
    return q.IsNull(0) ? "<null>" : q.AsString(0);
  }
  // RunSql returns only after the run ends, so callers check results right after it; timers posted
  // before it still fire while it runs.
  void Run(const QString& text) {
    Form.SetSqlText(text);
    Form.RunSql();
  }

  TempDir Dir;
  std::unique_ptr<TUniConnection> Db;
  TSqliteDBDictionary Dict;
  TRecordedDialogs Dialogs;
  TSqlForm Form;
};

// Row 1 is Bob and column 1 is name because of the order by id; index (2, 2) is Cid's NULL score.
TEST_F(SqlFormTest, SelectShowsCountedRowsThatCanBeEditedAndApplied) {
  Run("select * from people order by id");
  ASSERT_TRUE(Form.GridShown()) << Form.MemoText().toStdString();
  EXPECT_TRUE(Form.StatusText().startsWith("3 record(s)  "));
  EXPECT_TRUE(Form.StatusText().endsWith(" second(s)"));
  QAbstractItemModel* model = Form.Grid()->model();
  ASSERT_EQ(model->rowCount(), 3);
  EXPECT_EQ(model->data(model->index(1, 1)).toString(), "Bob");
  EXPECT_TRUE(model->flags(model->index(1, 1)) & Qt::ItemIsEditable);

  EXPECT_TRUE(model->setData(model->index(1, 1), "Bea"));
  EXPECT_TRUE(model->setData(model->index(2, 2), "4.5"));
  EXPECT_EQ(model->data(model->index(1, 1)).toString(), "Bea");
  // Grid edits stay in the model until applied, so the database still holds the old name.
  EXPECT_EQ(Scalar("select name from people where id = 2"), "Bob");  // cached until applied
  Form.ApplyUpdates();
  EXPECT_FALSE(Form.ResultModel()->HasUpdates());
  EXPECT_EQ(Scalar("select name from people where id = 2"), "Bea");
  EXPECT_EQ(Scalar("select score from people where id = 3"), "4.5");
  EXPECT_EQ(Scalar("select count(*) from people where name = 'Bea'"), "1");

  // A second edit of the same row finds it by its key as it is now.
  EXPECT_TRUE(model->setData(model->index(1, 1), "Bo"));
  Form.ApplyUpdates();
  EXPECT_EQ(Scalar("select name from people where id = 2"), "Bo");
}

// Rows are ordered by name (Ann, Bob, Cid) and column 1 is score; the error names the grid's
// second row.
TEST_F(SqlFormTest, AnUpdateOfAVanishedRowIsRefusedInRedAndWritesNothing) {
  Run("select name, score from people order by name");
  QAbstractItemModel* model = Form.Grid()->model();
  ASSERT_EQ(model->rowCount(), 3);
  model->setData(model->index(0, 1), "9");  // Ann
  model->setData(model->index(1, 1), "8");  // Bob, deleted below
  // Bob vanishes behind the grid's back, after its edit was cached.
  Db->ExecSQL("delete from people where name = 'Bob'");
  Form.ApplyUpdates();
  EXPECT_TRUE(Form.MemoIsError());
  EXPECT_TRUE(Form.MemoText().contains("Row 2 was not found in table people"))
      << Form.MemoText().toStdString();
  // Ann's edit is not written either, and both edits stay pending for another try.
  EXPECT_EQ(Scalar("select score from people where name = 'Ann'"), "1.5");
  EXPECT_TRUE(Form.ResultModel()->HasUpdates());
}

TEST_F(SqlFormTest, ResultsThatAreNotOneTablesRowsAreReadOnly) {
  for (const char* sql : {"select count(*) from people", "select a.id from people a, people b",
                          "select id from people union select 1", "pragma table_info(people)"}) {
    Run(sql);
    ASSERT_TRUE(Form.GridShown()) << sql;
    QAbstractItemModel* model = Form.Grid()->model();
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable) << sql;
  }
}

// The count is 2 inserted + 5 updated (3 seeded + 2 new) + 1 deleted = 8, reported as one total on
// the first of exactly two memo lines.
TEST_F(SqlFormTest, AScriptReportsTheRowsItsStatementsChanged) {
  Run("insert into people values (4, 'Dan', 1), (5, 'Eve', 2);\n"
      "update people set score = 0;\n"
      "delete from people where id = 1;");
  EXPECT_FALSE(Form.GridShown());
  EXPECT_EQ(Form.TotalAffected(), 8);
  QStringList lines = Form.MemoText().split('\n');
  ASSERT_EQ(lines.size(), 2) << Form.MemoText().toStdString();
  EXPECT_EQ(lines[0], "8 Affected");
  EXPECT_TRUE(lines[1].endsWith(" seconds. "));
  EXPECT_FALSE(Form.MemoIsError());
}

// Only the first statement runs: 3 seeded + 1 = 4 rows, and the third insert never starts.
TEST_F(SqlFormTest, AFailingStatementShowsTheDatabaseMessageInRedAndStopsTheScript) {
  Run("insert into people values (4, 'Dan', 1);\n"
      "insert into nosuch values (1);\n"
      "insert into people values (5, 'Eve', 2);");
  EXPECT_TRUE(Form.MemoIsError());
  EXPECT_TRUE(Form.MemoText().contains("no such table: nosuch")) << Form.MemoText().toStdString();
  EXPECT_EQ(Scalar("select count(*) from people"), "4");
  EXPECT_TRUE(Form.MemoText().contains("1 Affected")) << Form.MemoText().toStdString();
  // Here nothing ran before the failure.
  Run("select * from nosuch");
  EXPECT_FALSE(Form.GridShown());
  EXPECT_TRUE(Form.MemoIsError());
  EXPECT_TRUE(Form.MemoText().startsWith("no such table: nosuch"));
  // Nothing changed: no "0 Affected" that reads as success.
  EXPECT_FALSE(Form.MemoText().contains("Affected")) << Form.MemoText().toStdString();
  Run("insert into nosuch values (1)");
  EXPECT_FALSE(Form.MemoText().contains("Affected")) << Form.MemoText().toStdString();
}

// Two selects in a plain run are refused with a hint; the same kind of text goes through the
// script action. SchemaChanged fires once for the single create table, and a later select does not
// fire it again.
TEST_F(SqlFormTest, RunAsScriptRunsSeveralSelectsAndDdlAsksForATreeRefresh) {
  int schemaChanges = 0;
  QObject::connect(&Form, &TSqlForm::SchemaChanged, [&] { ++schemaChanges; });
  Run("select 1; select 2;");
  EXPECT_TRUE(Form.MemoIsError());
  EXPECT_TRUE(Form.MemoText().contains("run it as a script")) << Form.MemoText().toStdString();
  Form.SetSqlText("create table made(a);\ninsert into made values (1), (2);\nselect * from made;");
  Form.findChild<QAction*>("actRunScript")->trigger();
  EXPECT_FALSE(Form.MemoIsError()) << Form.MemoText().toStdString();
  EXPECT_EQ(Scalar("select count(*) from made"), "2");
  EXPECT_EQ(schemaChanges, 1);
  Run("select * from made");
  EXPECT_EQ(schemaChanges, 1);
}

TEST_F(SqlFormTest, ClosingAsksBeforeUnsavedTextIsLost) {
  Form.show();
  Form.SetSqlText("select 1");
  // Text set by SetSqlText is not unsaved, so closing asks nothing.
  EXPECT_TRUE(Form.close());  // text put there by the program, not typed
  EXPECT_TRUE(Dialogs.Messages.isEmpty());
  Form.show();
  Form.Editor()->setFocus();
  // Typed keys do mark the text as unsaved.
  QTest::keyClicks(Form.Editor(), " -- mine");
  EXPECT_TRUE(Form.HasUnsavedText());
  // Answering no to the question keeps the window open.
  Dialogs.Answer = false;
  EXPECT_FALSE(Form.close());
  ASSERT_EQ(Dialogs.Messages.size(), 1);
  EXPECT_TRUE(Dialogs.Messages[0].contains("is not saved")) << Dialogs.Messages[0].toStdString();
  EXPECT_TRUE(Form.isVisible());
  // Saving clears the unsaved state, so the next close asks nothing.
  Form.SaveSqlFile(QString::fromStdString(Dir.File("mine.sql")));
  EXPECT_FALSE(Form.HasUnsavedText());
  Dialogs.Messages.clear();
  EXPECT_TRUE(Form.close());
  EXPECT_TRUE(Dialogs.Messages.isEmpty());
}

// "&&tab" comes from the DEFINE line, while "&id" and "&ID" are one macro, asked for once. With 2,
// the filter is id = 2 or id + 1 = 2, which matches ids 2 and 1: two records.
TEST_F(SqlFormTest, DefinitionsAndMacrosShapeTheTextThatRuns) {
  QStringList prompts;
  TSqlForm::SetValueAsker([&](QWidget*, const QString& title, const QString& prompt, QString& v) {
    EXPECT_EQ(title, "Set Value");
    prompts << prompt;
    v = "2";
    return true;
  });
  Run("DEFINE tab = people\nselect name from &&tab where id = &id or id + 1 = &ID");
  ASSERT_TRUE(Form.GridShown()) << Form.MemoText().toStdString();
  EXPECT_EQ(prompts, QStringList{"Enter value for \"id\""});
  EXPECT_TRUE(Form.StatusText().startsWith("2 record(s)"));

  // A cancelled question leaves the macro empty: the statement then fails
  // with the database's own message.
  TSqlForm::SetValueAsker([](QWidget*, const QString&, const QString&, QString&) { return false; });
  Run("select name from people where id = &id");
  EXPECT_TRUE(Form.MemoIsError());
  EXPECT_TRUE(Form.MemoText().contains("incomplete input")) << Form.MemoText().toStdString();
}

TEST_F(SqlFormTest, ThousandsOfAffectedRowsAreReportedWhileTheScriptRuns) {
  // The script commits 2500 separate inserts.
  Db->ExecSQL("pragma synchronous = off");  // 2500 commits without waiting for the disk
  std::string script;
  for (int i = 0; i < 2500; ++i) script += "insert into people(name) values ('n');\n";
  QStringList firstLines;
  auto* memo = Form.findChild<QPlainTextEdit*>("memInfo");
  ASSERT_NE(memo, nullptr);
  // Each change to the memo's first line is recorded once, skipping repeats, so the list shows the
  // order of the progress lines.
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [&] {
    QString first = memo->document()->firstBlock().text();
    if (firstLines.isEmpty() || firstLines.last() != first) firstLines << first;
  });
  Run(QString::fromStdString(script));
  // Progress shows at 1000 and 2000 while running, in that order, before the final count.
  EXPECT_TRUE(firstLines.contains("Executing... 1000 Affected"));
  EXPECT_TRUE(firstLines.contains("Executing... 2000 Affected"));
  EXPECT_LT(firstLines.indexOf("Executing... 1000 Affected"),
            firstLines.indexOf("Executing... 2000 Affected"));
  EXPECT_TRUE(Form.MemoText().startsWith("2500 Affected\n")) << Form.MemoText().toStdString();
}

// The recursive query never ends on its own, so only StopExecute ends it; the zero-delay timer
// fires inside Run while the query is busy.
TEST_F(SqlFormTest, ALongQueryIsStoppedAndTheConnectionStaysUsable) {
  QTimer::singleShot(0, &Form, [this] {
    EXPECT_TRUE(Form.IsRunning());
    Form.StopExecute();
  });
  Run("with recursive c(x) as (select 1 union all select x + 1 from c) "
      "select count(*) from c");
  EXPECT_FALSE(Form.IsRunning());
  EXPECT_FALSE(Form.GridShown());
  EXPECT_TRUE(Form.MemoIsError());
  EXPECT_TRUE(Form.MemoText().contains("interrupted")) << Form.MemoText().toStdString();

  // After the interrupt, the same connection still answers a normal query.
  Run("select count(*) from people");
  ASSERT_TRUE(Form.GridShown()) << Form.MemoText().toStdString();
  EXPECT_EQ(Form.Grid()->model()->data(Form.Grid()->model()->index(0, 0)).toString(), "3");
}

TEST_F(SqlFormTest, ClosingDuringARunAsksToStopItAndKeepsTheWindowOpen) {
  Form.show();
  bool closed = true;
  // The close is tried from inside the running query; the recorded dialogs answer yes, which stops
  // the run but leaves the window open.
  QTimer::singleShot(0, &Form, [&] { closed = Form.close(); });
  Run("with recursive c(x) as (select 1 union all select x + 1 from c) "
      "select count(*) from c");
  EXPECT_FALSE(closed);
  ASSERT_EQ(Dialogs.Messages.size(), 1);
  EXPECT_TRUE(Dialogs.Messages[0].contains("is still running"))
      << Dialogs.Messages[0].toStdString();
  EXPECT_TRUE(Form.MemoText().contains("interrupted")) << Form.MemoText().toStdString();
  EXPECT_TRUE(Form.isVisible());
}

// The stop fires as soon as events run, during either the first insert or the endless second one.
TEST_F(SqlFormTest, AStoppedScriptUndoesTheStoppedStatementAndRunsNoFurther) {
  QTimer::singleShot(0, &Form, [this] { Form.StopExecute(); });
  Run("insert into people values (4, 'Dan', 1);\n"
      "insert into people(name) with recursive c(x) as (select 1 union all select x + 1 from c) "
      "select 'z' from c;\n"
      "insert into people values (6, 'Fay', 1);");
  EXPECT_TRUE(Form.MemoText().contains("interrupted")) << Form.MemoText().toStdString();
  // The stop may reach the first statement or the endless second one;
  // either way the stopped statement left nothing and the last never ran.
  EXPECT_EQ(Scalar("select count(*) from people where name = 'z'"), "0");
  EXPECT_EQ(Scalar("select count(*) from people where id = 6"), "0");
  // The seeded rows are untouched.
  EXPECT_EQ(Scalar("select count(*) from people where id <= 3"), "3");
}

TEST_F(SqlFormTest, PragmaOpensInTheGridWithoutARecordCount) {
  Run("pragma table_info(people)");
  ASSERT_TRUE(Form.GridShown());
  EXPECT_FALSE(Form.StatusText().contains("record(s)"));
  EXPECT_TRUE(Form.StatusText().endsWith(" second(s)"));
  EXPECT_EQ(Form.Grid()->model()->rowCount(), 3);
}

TEST_F(SqlFormTest, OnlyTheSelectionRunsAndTrailingCommentsKeepAQuery) {
  Form.SetSqlText("delete from people;\nselect * from people where id < 3 -- two\n-- end\n");
  Form.Editor()->setSelection(1, 0, 3, 0);
  Form.RunSql();
  ASSERT_TRUE(Form.GridShown()) << Form.MemoText().toStdString();
  EXPECT_TRUE(Form.StatusText().startsWith("2 record(s)"));
  EXPECT_EQ(Scalar("select count(*) from people"), "3");
}

// Typed over a selection (all of it, or one word), the new text is what
// runs, before the caret has moved.
TEST_F(SqlFormTest, TextTypedOverASelectionIsWhatRuns) {
  Form.show();
  // The window must be active for the key events to reach the editor.
  Form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
  TSqlEditor* editor = Form.Editor();
  // A long line, scrolled to its end.
  Form.SetSqlText("select '" + QString(400, 'x') + "'");
  editor->setFocus();
  editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  // The caret at the end of a 400-character line scrolls it sideways.
  EXPECT_GT(editor->SendScintilla(QsciScintilla::SCI_GETXOFFSET), 0);
  // Ctrl+A selects everything, so the typed text replaces it.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "delete from people where id = 1");
  // The short text shows from its first column.
  EXPECT_EQ(editor->SendScintilla(QsciScintilla::SCI_GETXOFFSET), 0);
  QTest::keyClick(editor, Qt::Key_F5);
  EXPECT_FALSE(Form.MemoIsError()) << Form.MemoText().toStdString();
  EXPECT_TRUE(Form.MemoText().startsWith("1 Affected")) << Form.MemoText().toStdString();
  EXPECT_EQ(Scalar("select count(*) from people"), "2");

  // A word selected and typed over.
  Form.SetSqlText("delete from people where id = 2");
  // Columns 30 to 31 cover the "2" in "id = 2", so typing "3" gives "id = 3"; row 2 then remains
  // as the only row.
  editor->setSelection(0, 30, 0, 31);
  QTest::keyClicks(editor, "3");
  QTest::keyClick(editor, Qt::Key_F5);
  EXPECT_EQ(Scalar("select count(*) from people where id = 3"), "0");
  EXPECT_EQ(Scalar("select count(*) from people"), "1");

  // Invalid text typed over a selection reports its error.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "selec nothing");
  QTest::keyClick(editor, Qt::Key_F5);
  EXPECT_TRUE(Form.MemoIsError()) << Form.MemoText().toStdString();
}

TEST_F(SqlFormTest, SavesAndLoadsSqlFilesAndRemembersThem) {
  Form.SetSqlText("select 42;");
  const std::string file = Dir.File("q.sql");
  // The save reports itself in a message box carrying the full path.
  Form.SaveSqlFile(QString::fromStdString(file));
  ASSERT_FALSE(Dialogs.Messages.isEmpty());
  EXPECT_EQ(Dialogs.Messages.last(), QString::fromStdString("Sql File \"" + file + "\" Saved"));
  EXPECT_EQ(ReadFile(file), "select 42;");
  TSqlForm other;
  other.LoadSqlFile(QString::fromStdString(file));
  EXPECT_EQ(other.SqlText(), "select 42;");
  // A freshly built list already holds the file first, so the file was recorded where new lists
  // read from.
  EXPECT_EQ(TSqlMruList().Files().front(), file);
}

// Applying grid edits writes only the cells the user changed: a blob is
// never written back (it is not editable as text), and a cell opened and
// left unchanged (a NULL shows as an empty editor) is no edit.
TEST_F(SqlFormTest, AppliedEditsNeverRewriteBlobsOrCellsLeftUnchanged) {
  // Row 1 has a 7-byte blob; row 2 has a NULL name and an empty blob, which is still a blob.
  Db->ExecSQL(
      "create table files(id integer primary key, name text, data blob);"
      "insert into files values (1, 'a', x'00FF10DEADBEEF'), (2, null, x'');");
  Run("select * from files order by id");
  ASSERT_TRUE(Form.GridShown()) << Form.MemoText().toStdString();
  QAbstractItemModel* model = Form.Grid()->model();
  // Blobs show their size and cannot be edited as text, and setData on them is refused.
  EXPECT_EQ(model->data(model->index(0, 2)).toString(), "(BLOB, 7 bytes)");
  EXPECT_EQ(model->data(model->index(1, 2)).toString(), "(BLOB, 0 bytes)");
  EXPECT_EQ(model->data(model->index(1, 1)).toString(), "NULL");
  EXPECT_FALSE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model->setData(model->index(0, 2), "text"));

  Form.show();
  TPanDBGrid* grid = Form.Grid();
  grid->setCurrentIndex(model->index(1, 1));
  grid->edit(model->index(1, 1));
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // The NULL shown as "NULL" opens as an empty editor; leaving it with Tab must not count as
  // setting it to empty text.
  EXPECT_EQ(editor->text(), "");
  QTest::keyClick(editor, Qt::Key_Tab);  // leaves the NULL unchanged
  EXPECT_FALSE(Form.ResultModel()->HasUpdates());

  EXPECT_TRUE(model->setData(model->index(0, 1), "b"));
  Form.ApplyUpdates();
  EXPECT_FALSE(Form.MemoIsError()) << Form.MemoText().toStdString();
  EXPECT_EQ(Scalar("select name from files where id = 1"), "b");
  // Writing the name left the blob bytes and type as they were, and row 2 kept its NULL and its
  // blob.
  EXPECT_EQ(Scalar("select hex(data) || typeof(data) from files where id = 1"),
            "00FF10DEADBEEFblob");
  EXPECT_EQ(Scalar("select typeof(name) || typeof(data) from files where id = 2"), "nullblob");
}

TEST_F(SqlFormTest, LongTextAndBytesOpenInTheTextViewer) {
  Db->ExecSQL("create table docs(body text, data blob);");
  TUniQuery insert(Db.get());
  insert.SetSQL("insert into docs values (:b, :d)");
  insert.ParamByName("b").SetText(std::string(150, 'x'));
  // A 3-byte blob, set with its length so the bytes are taken exactly.
  insert.ParamByName("d").SetBlob(std::string("\x01\x0a\x41", 3));
  insert.ExecSQL();
  Run("select * from docs");
  ASSERT_TRUE(Form.GridShown());
  // The blob opens as hex, one pair of digits per byte.
  Form.ViewCell(0, 1);
  auto* viewer = Form.findChild<TTextViewerForm*>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->windowTitle(), "Text");
  EXPECT_EQ(viewer->Text(), "010A41");
  viewer->close();
  // The closed viewer is freed by a deferred deletion; flushing it makes the next findChild find
  // the new viewer, not the old one.
  FlushDeletes();
  Form.ViewCell(0, 0);
  viewer = Form.findChild<TTextViewerForm*>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Text(), QString(150, 'x'));
}

}  // namespace
