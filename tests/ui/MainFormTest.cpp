/*
 * Drives TMainForm against two temporary SQLite files, and ends with checks on the start-task
 * dialog. It covers logon through an injected function, which actions are enabled, the object
 * trees, data and SQL child tabs, help and log windows, the exception file, and the remembered
 * window size. MainFormFixture creates both databases, closes them, and hands the form each side's
 * connection, dictionary and executor, plus a logon callback that reconnects both sides and counts
 * its runs. Modal dialogs are answered either by TModalCloser or by zero-delay timers started
 * before the blocking call. Tests that swap the desktop opener or the help folder set them back
 * before finishing.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "UDbRegistration.h"
#include "UDesktopOpener.h"
#include "UExceptionStat.h"
#include "UHelpPages.h"
#include "UHelpWindow.h"
#include "ULog.h"
#include "ULogViewerForm.h"
#include "UMDIPager.h"
#include "UMainForm.h"
#include "UMruList.h"
#include "UPanDBGrid.h"
#include "URegUtils.h"
#include "URegistryStore.h"
#include "USqlEditor.h"
#include "USqlForm.h"
#include "USqliteDBDictionary.h"
#include "UStartTaskDlg.h"
#include "UViewDataForm.h"
#include "UiDbFixture.h"
#include "UiTestSupport.h"

using namespace tabulo::test;

namespace {
// Closes the next modal dialog as soon as it is shown and remembers its
// name; nothing when none opens.
class TModalCloser {
 public:
  TModalCloser() {
    // A zero-interval timer fires on each pass of any event loop, a modal dialog's included, so
    // every modal dialog shown while the closer lives is closed at once and its object name
    // recorded.
    Timer_.setInterval(0);
    QObject::connect(&Timer_, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        Seen << modal->objectName();
        modal->close();
      }
    });
    Timer_.start();
  }
  QStringList Seen;

 private:
  QTimer Timer_;
};

struct MainFormFixture : UiTest {
  MainFormFixture() {
    UiApp();
    RegisterDbClasses();
    // Turning the start dialog off keeps AfterShow from opening it in every test except the one
    // that turns it back on.
    WriteNotShowLaunch(true);
    SourceDb = OpenSqlite(Dir.File("source.db"));
    SourceDb->ExecSQL(
        "create table t1(a, b); insert into t1 values (1, 'x'); create view v1 as select a from "
        "t1");
    TargetDb = OpenSqlite(Dir.File("target.db"));
    TargetDb->ExecSQL("create table dest(a)");
    // Both databases are filled and then closed, so the form starts logged off and only the logon
    // callback reconnects them.
    SourceDb->Disconnect();
    TargetDb->Disconnect();
    SourceExec.SetConnection(SourceDb.get());
    TargetExec.SetConnection(TargetDb.get());
    SourceDict.SetConnection(SourceDb.get());
    TargetDict.SetConnection(TargetDb.get());
    Form = std::make_unique<TMainForm>(Env(), Side(SourceDb.get(), &SourceDict, &SourceExec),
                                       Side(TargetDb.get(), &TargetDict, &TargetExec),
                                       [this](QWidget*) {
                                         // Counting runs lets tests check that the logon was
                                         // attempted. Returning false without connecting is how a
                                         // cancelled logon is simulated.
                                         ++LogonRuns;
                                         if (!AcceptLogon) return false;
                                         SourceDb->Connect();
                                         TargetDb->Connect();
                                         return true;
                                       });
    Form->show();
  }
  static TWorkbenchEnv Env() {
    TWorkbenchEnv env;
    env.SourceDBInfo = [] { return std::string("DB Type: Sqlite\r\nVersion: 3"); };
    // The target side's info function returns an empty string, while the source side gives a
    // two-line description.
    env.DestDBInfo = [] { return std::string(); };
    env.ExceptionFileName = "/home/user/.config/tabulo/exception.log";
    return env;
  }
  static TMainForm::TDBSide Side(TUniConnection* c, TDBDictionary* d, TSqlExecutor* e) {
    TMainForm::TDBSide side;
    side.Connection = c;
    side.Dictionary = d;
    side.Executor = e;
    // Logoff reports success only when the connection is actually closed afterwards.
    side.Logoff = [c] {
      c->Disconnect();
      return !c->Connected();
    };
    return side;
  }
  QAction* Action(const char* name) { return Form->findChild<QAction*>(name); }
  QTreeWidget* Tree(const char* name) { return Form->findChild<QTreeWidget*>(name); }
  void SelectSource(const QString& name) {
    QTreeWidget* tree = Tree("tvSourceDB");
    auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    // ASSERT is allowed here because the helper returns void; a failure returns from SelectSource
    // only.
    ASSERT_EQ(found.size(), 1);
    tree->setCurrentItem(found[0]);
  }

  TempDir Dir;
  std::unique_ptr<TUniConnection> SourceDb, TargetDb;
  TSqliteDBDictionary SourceDict, TargetDict;
  TUniSqlExecutor SourceExec, TargetExec;
  bool AcceptLogon = true;
  int LogonRuns = 0;
  TRecordedDialogs Dialogs;
  std::unique_ptr<TMainForm> Form;
};
}  // namespace

TEST_F(MainFormFixture, StartsNotLoggedOnWithOnlyLogonAndExitWorking) {
  // Before logon only Logon and Exit are enabled, the child tab area is hidden, and the two
  // database pages are captioned.
  EXPECT_EQ(Form->windowTitle(), "Tabulo");
  EXPECT_TRUE(Action("actLogon")->isEnabled());
  EXPECT_TRUE(Action("actExit")->isEnabled());
  for (const char* name : {"actLogoff", "actDBInfo", "actTaskList", "actSourceViewTableData",
                           "actTargetViewTableData"})
    EXPECT_FALSE(Action(name)->isEnabled()) << name;
  for (const char* name : {"btnLogon", "btnLogoff", "btnTaskList"})
    EXPECT_NE(Form->findChild<QToolButton*>(name), nullptr) << name;
  EXPECT_FALSE(Form->findChild<QTabWidget*>("pgcChild")->isVisible());
  auto* pages = Form->findChild<QTabWidget*>("pgDBs");
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->tabText(0), "Source DB");
  EXPECT_EQ(pages->tabText(1), "Target DB");
}

TEST_F(MainFormFixture, CancelledLogonAtStartLeavesDatabaseActionsDisabled) {
  AcceptLogon = false;
  // One cancelled logon run leaves Logon enabled, Logoff disabled and the source tree empty.
  Form->AfterShow();
  EXPECT_EQ(LogonRuns, 1);
  EXPECT_FALSE(Action("actLogoff")->isEnabled());
  EXPECT_TRUE(Action("actLogon")->isEnabled());
  EXPECT_EQ(Tree("tvSourceDB")->topLevelItemCount(), 0);
}

TEST_F(MainFormFixture, LogonBindsTreesEnablesActionsAndSetsCaption) {
  Form->AfterShow();  // "Do not show on start" is set: no start dialog
  ASSERT_TRUE(Form->IsLoggedOn());
  // The caption joins both file paths, with two spaces before the target part.
  EXPECT_EQ(Form->windowTitle().toStdString(), "Tabulo -- Source SQLite: " + Dir.File("source.db") +
                                                   "  Target SQLite: " + Dir.File("target.db"));
  EXPECT_FALSE(Action("actLogon")->isEnabled());
  EXPECT_TRUE(Action("actLogoff")->isEnabled());
  EXPECT_TRUE(Action("actTaskList")->isEnabled());
  // Each tree is filled from its own database: the source has t1 and v1, and the target has dest.
  EXPECT_EQ(Tree("tvSourceDB")->findItems("t1", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
  EXPECT_EQ(Tree("tvSourceDB")->findItems("v1", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
  EXPECT_EQ(Tree("tvTargetDB")->findItems("dest", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
}

TEST_F(MainFormFixture, StartDialogOpensAtStartOnlyWhenAllowedAndOnlyOnce) {
  WriteNotShowLaunch(false);
  TModalCloser closer;
  // Two AfterShow calls open the start dialog only once, which the closer's single recorded name
  // shows.
  Form->AfterShow();
  Form->AfterShow();
  EXPECT_EQ(closer.Seen, QStringList({"StartTaskDlg"}));
  Action("actTaskList")->trigger();  // the toolbar button still opens it
  EXPECT_EQ(closer.Seen, QStringList({"StartTaskDlg", "StartTaskDlg"}));
}

TEST_F(MainFormFixture, ViewTableDataNeedsASelectionOnItsSide) {
  Form->Logon();
  // With nothing selected, each side's action shows its own message and opens no child.
  Action("actSourceViewTableData")->trigger();
  Action("actTargetViewTableData")->trigger();
  EXPECT_EQ(Dialogs.Messages, QStringList({"Please select a source table or view.",
                                           "Please select a target table or view."}));
  EXPECT_EQ(Form->Pager()->ChildCount(), 0);
}

TEST_F(MainFormFixture, ViewTableDataOpensAChildTabAndLogoffClosesIt) {
  Form->Logon();
  SelectSource("t1");
  Action("actSourceViewTableData")->trigger();
  SelectSource("v1");
  Action("actSourceViewTableData")->trigger();
  ASSERT_EQ(Form->Pager()->ChildCount(), 2);
  auto* tabs = Form->findChild<QTabWidget*>("pgcChild");
  // The data tab's caption is the side's name followed by the query it runs; one row was inserted
  // into t1, hence "1 Records".
  EXPECT_EQ(tabs->tabText(0), "Source SQLite: select * from [t1]");
  EXPECT_TRUE(tabs->isVisible());
  auto* data = qobject_cast<TViewDataForm*>(Form->Pager()->Child(0));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->RecordCountText(), "1 Records");
  // Escape in a data tab does not close it.
  QTest::keyClick(data->Grid(), Qt::Key_Escape);
  FlushDeletes();
  EXPECT_EQ(Form->Pager()->ChildCount(), 2);

  // Logoff closes both data tabs, disconnects both files, resets the caption, and empties the
  // trees.
  EXPECT_TRUE(Form->Logoff());
  FlushDeletes();
  EXPECT_EQ(Form->Pager()->ChildCount(), 0);
  EXPECT_FALSE(SourceDb->Connected());
  EXPECT_FALSE(TargetDb->Connected());
  EXPECT_EQ(Form->windowTitle(), "Tabulo -- Not Logged On");
  EXPECT_TRUE(Action("actLogon")->isEnabled());
  EXPECT_FALSE(Action("actLogoff")->isEnabled());
  EXPECT_FALSE(Action("actSourceViewTableData")->isEnabled());
  EXPECT_EQ(Tree("tvSourceDB")->topLevelItemCount(), 0);
}

TEST_F(MainFormFixture, SqlWindowDdlRefreshesItsTreeAndUnsavedTextStopsLogoff) {
  Form->Logon();
  // The window is opened with a DDL statement that creates a table which then appears in the
  // target tree.
  TSqlForm* sql = Form->OpenSqlWindow(false, QString(), "create table made_here(a)", true);
  ASSERT_NE(sql, nullptr);
  EXPECT_EQ(
      Tree("tvTargetDB")->findItems("made_here", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
  sql->Editor()->setFocus();
  // Typing makes the SQL text unsaved. With the answer no, the logoff stops with the tab still
  // open and the target still connected; with the answer yes, it completes.
  QTest::keyClicks(sql->Editor(), " -- typed");
  Dialogs.Answer = false;
  EXPECT_FALSE(Form->Logoff());
  EXPECT_EQ(Form->Pager()->ChildCount(), 1);
  EXPECT_TRUE(TargetDb->Connected());
  ASSERT_EQ(Dialogs.Messages.size(), 1);
  EXPECT_TRUE(Dialogs.Messages[0].contains("is not saved"));
  Dialogs.Answer = true;
  EXPECT_TRUE(Form->Logoff());
  // The window keys read as keys.
  for (const char* name : {"actWindowNext", "actWindowPrevious"})
    EXPECT_FALSE(Action(name)->shortcut().toString().contains("Backtab")) << name;
}

TEST_F(MainFormFixture, HelpMenuOpensPagesAndTheExceptionFile) {
  std::vector<QUrl> opened;
  // The handler records each URL and reports success, so nothing is opened on the desktop.
  TDesktopOpener::SetHandler([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  // TABULO_SOURCE_DIR supplies the source tree, whose help folder holds the pages.
  THelpPages::SetFolder(QString::fromStdString(std::string(TABULO_SOURCE_DIR) + "/help"));
  Action("actHelpContent")->trigger();
  Action("actOpenExceptionFile")->trigger();  // no file yet: says so
  TDesktopOpener::SetHandler(nullptr);
  THelpPages::SetFolder(QString());
  // Only the help contents produced a URL; with no exception file written, the second action shows
  // a message instead.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].toLocalFile().endsWith("/help/index.html"));
  ASSERT_EQ(Dialogs.Messages.size(), 1);
  EXPECT_TRUE(Dialogs.Messages[0].startsWith("No errors have been written"));
}

TEST_F(MainFormFixture, ShowLogListsWhatWasLoggedInThisRunAndWhereErrorsAreKept) {
  // The error is logged while collection is on, then cleared from the collector, yet the log
  // window still shows it.
  TExceptionStat::StartErrorCollection();
  TLog::GlobalLogger().Info("Start tabulo");
  TLog::GlobalLogger().Error("Cannot open \"/data/x.db\"");
  // The application's error display empties its collector once shown.
  TExceptionStat::ClearCollectedErrors();
  TExceptionStat::StopErrorCollection();
  QString shown;
  QString note;
  // The log window is modal, so the timer reads its text and note from inside it and then closes
  // it.
  QTimer::singleShot(0, [&] {
    if (auto* log = qobject_cast<TLogViewerForm*>(QApplication::activeModalWidget())) {
      EXPECT_EQ(log->windowTitle(), "Log");
      shown = log->LogText();
      if (auto* label = log->findChild<QLabel*>("lblLogNote")) note = label->text();
      log->close();
    }
  });
  Action("actShowLog")->trigger();
  EXPECT_TRUE(shown.contains("Start tabulo")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("Cannot open \"/data/x.db\"")) << shown.toStdString();
  // The shown log text contains no carriage returns.
  EXPECT_FALSE(shown.contains('\r'));
  EXPECT_TRUE(note.contains("/home/user/.config/tabulo/exception.log")) << note.toStdString();
}

TEST_F(MainFormFixture, AnExceptionFileWithoutAProgramToOpenItIsNamed) {
  TempDir folder;
  const std::string file = folder.File("exception.log");
  WriteFile(file, "[error] x\r\n");
  TWorkbenchEnv env = Env();
  env.ExceptionFileName = file;
  // The form has no database sides and no logon function; only the exception-file action is used.
  TMainForm form(env, TMainForm::TDBSide(), TMainForm::TDBSide(), TMainForm::TRunLogon());
  // The handler reports failure, so the form falls back to a message that names the file.
  TDesktopOpener::SetHandler([](const QUrl&) { return false; });
  form.findChild<QAction*>("actOpenExceptionFile")->trigger();
  TDesktopOpener::SetHandler(nullptr);
  ASSERT_EQ(Dialogs.Messages.size(), 1);
  EXPECT_TRUE(Dialogs.Messages[0].contains(QString::fromStdString(file)))
      << Dialogs.Messages[0].toStdString();
}

TEST_F(MainFormFixture, HelpOpensInItsOwnWindowWhereTheDesktopHasNoBrowser) {
  // With the desktop refusing to open the page, the help is shown in the program's own window
  // instead.
  TDesktopOpener::SetHandler([](const QUrl&) { return false; });
  THelpPages::SetFolder(QString::fromStdString(std::string(TABULO_SOURCE_DIR) + "/help"));
  THelpPages::ShowTopic(Form.get(), "/logon/sqlite_logon.html");
  TDesktopOpener::SetHandler(nullptr);
  THelpWindow* help = THelpWindow::Instance();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->Page().toLocalFile().endsWith("/help/logon/sqlite_logon.html"))
      << help->Page().toString().toStdString();
  EXPECT_FALSE(help->PageTitle().isEmpty());
  // "Contents" goes to the index page; the same window serves the next topic.
  help->findChild<QAction*>("actHelpContents")->trigger();
  EXPECT_TRUE(help->Page().toLocalFile().endsWith("/help/index.html"));
  TDesktopOpener::SetHandler([](const QUrl&) { return false; });
  Action("actHelpContent")->trigger();
  TDesktopOpener::SetHandler(nullptr);
  THelpPages::SetFolder(QString());
  // A second help request reuses the existing window, and closing it clears Instance once deferred
  // deletes run.
  EXPECT_EQ(THelpWindow::Instance(), help);
  help->close();
  FlushDeletes();
  EXPECT_EQ(THelpWindow::Instance(), nullptr);
  EXPECT_TRUE(Dialogs.Messages.isEmpty());

  // Without the pages, the error report names the folder.
  THelpPages::SetFolder(QString::fromStdString(Dir.File("no-help")));
  Action("actHelpContent")->trigger();
  THelpPages::SetFolder(QString());
  ASSERT_EQ(Dialogs.Errors.size(), 1u);
  EXPECT_NE(Dialogs.Errors[0].find("no-help"), std::string::npos) << Dialogs.Errors[0];
}

TEST_F(MainFormFixture, NextWindowOpensWithTheSizeTheLastOneClosedWith) {
  // The size the form had when it closed is what the next form opens with.
  Form->resize(900, 610);
  Form->close();
  TMainForm next(Env(), TMainForm::TDBSide(), TMainForm::TDBSide(), TMainForm::TRunLogon());
  EXPECT_EQ(next.size(), QSize(900, 610));
}

// Tab walks the wizards' column, then the sessions' column; every link,
// the check box and Close have their own Alt+letter.
TEST(StartTaskDlgTest, TabWalksOneColumnThenTheOtherAndEveryControlHasAnAltLetter) {
  UiApp();
  TStartTaskDlg::TStarts starts;
  TStartTaskDlg dialog(starts);
  QStringList order;
  // Following nextInFocusChain from the dialog until it comes back round gives the Tab order; only
  // links and recent buttons are kept.
  for (QWidget* w = dialog.nextInFocusChain(); w && w != &dialog; w = w->nextInFocusChain())
    if (w->objectName().startsWith("lbl") || w->objectName().startsWith("btnRecent"))
      order << w->objectName();
  EXPECT_EQ(order, QStringList({"lblWizardTable", "lblWizardQuery", "lblWizardAllTables",
                                "lblWizardSimilarTables", "lblOpenTable", "btnRecentTable",
                                "lblOpenQuery", "btnRecentQuery", "lblOpenAllTables",
                                "btnRecentAllTables", "lblOpenSimilarTables",
                                "btnRecentSimilarTables"}))
      << order.join(",").toStdString();
  QSet<QChar> keys;
  for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
    if (b->text() == "...") continue;
    const QString text = b->text();
    // The pattern finds the first "&" that is not part of an escaped "&&", and the next character
    // is the Alt letter, compared in lower case.
    const qsizetype at = text.indexOf(QRegularExpression("&[^&]"));
    ASSERT_GE(at, 0) << text.toStdString();
    const QChar key = text[at + 1].toLower();
    EXPECT_FALSE(keys.contains(key)) << text.toStdString();
    keys.insert(key);
  }
  // Buttons labelled "..." are skipped; the rest must give ten distinct letters.
  EXPECT_EQ(keys.size(), 10);
}

TEST(StartTaskDlgTest, ListsRecentSessionsAndRemembersDoNotShow) {
  UiApp();
  TempDir dir;
  const QString older = QString::fromStdString(dir.File("old.ulq"));
  const QString newer = QString::fromStdString(dir.File("new.ulq"));
  const QString gone = QString::fromStdString(dir.File("gone.ulq"));
  WriteFile(older.toStdString(), "[Load]\n");
  WriteFile(newer.toStdString(), "[Load]\n");
  std::string key = std::string(kTabuloRegKey) + "\\QuerySessions";
  // The key is deleted first, so entries stored by earlier runs do not leak into the list.
  TRegistryStore::CurrentUser().DeleteKey(key);
  // Used in this order: the gone file, the old one, the new one.
  TMruList list;
  list.SetKey(key);
  // gone.ulq is never written, so it is the entry that shows as missing.
  list.Add(gone.toStdString());
  list.Add(older.toStdString());
  list.Add(newer.toStdString());
  WriteNotShowLaunch(false);
  TRecordedDialogs dialogs;
  std::vector<std::pair<int, QString>> chosen;
  TStartTaskDlg::TStarts starts;
  // The callback records the kind and file instead of opening anything.
  starts.OpenRecent = [&](int kind, const QString& file) { chosen.emplace_back(kind, file); };
  TStartTaskDlg dialog(starts);
  EXPECT_EQ(dialog.windowTitle(), "Start a task - Tabulo");
  // Newest first.
  EXPECT_EQ(dialog.RecentFiles(1), QStringList({newer, older, gone}));
  // All three sessions appear under kind 1, and kind 0 has no recent files.
  EXPECT_TRUE(dialog.RecentFiles(0).isEmpty());
  // Links of starts the program does not offer are disabled, not faked.
  EXPECT_FALSE(dialog.findChild<QToolButton*>("lblWizardTable")->isEnabled());
  auto* recent = dialog.findChild<QToolButton*>("btnRecentQuery");
  ASSERT_NE(recent, nullptr);
  QList<QAction*> entries = recent->menu()->actions();
  ASSERT_GE(entries.size(), 3);
  EXPECT_EQ(entries[0]->text(), newer);
  // The gone file says so; choosing it offers to take it off the list.
  EXPECT_EQ(entries[2]->text(), gone + "  (file not found)");
  dialogs.Answer = true;
  // Answering yes removes the missing file from both the dialog's list and the stored list; no
  // open request is made.
  entries[2]->trigger();
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_EQ(dialogs.Messages[0],
            "The session file \"" + gone + "\" no longer exists. Remove it from the recent list?");
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(dialog.RecentFiles(1), QStringList({newer, older}));
  EXPECT_EQ(TStartTaskDlg::ReadRecentFiles(key), QStringList({newer, older}));
  for (QAction* entry : recent->menu()->actions())
    EXPECT_NE(entry->text(), "Remove Missing Files") << "no file is missing now";
  // Choosing the newest entry calls OpenRecent once, with kind 1 and that file.
  recent->menu()->actions().value(0)->trigger();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].first, 1);
  EXPECT_EQ(chosen[0].second, newer);

  auto* notShow = dialog.findChild<QCheckBox*>("chkNotShow");
  ASSERT_NE(notShow, nullptr);
  EXPECT_FALSE(notShow->isChecked());
  // Each click writes the check box state to the NotShowLaunch value, "-1" when checked and "0"
  // when unchecked.
  notShow->click();
  EXPECT_EQ(RegReadString(kTabuloRegKey, "NotShowLaunch"), "-1");
  notShow->click();
  EXPECT_EQ(RegReadString(kTabuloRegKey, "NotShowLaunch"), "0");
}
