// The batch file dialog, the schedule editor and the task list, against a
// stand-in crontab command that keeps the table in a file, with the
// scripts run by sh as cron would.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>

#include "CrontabStandIn.h"
#include "UAppConfig.h"
#include "UBatchFileTools.h"
#include "UDbRegistration.h"
#include "UDesktopOpener.h"
#include "UEncryptedDatabase.h"
#include "UIniFile.h"
#include "ULogonBatchFileCreateDlg.h"
#include "ULogonBatchFileCreator.h"
#include "ULogonBatchOptions.h"
#include "UMainForm.h"
#include "UMruList.h"
#include "URegUtils.h"
#include "UScheduleEditDlg.h"
#include "USqliteDBDictionary.h"
#include "USqliteDBLogonOption.h"
#include "UTaskListDlg.h"
#include "UUniSqlExecutor.h"
#include "UiDbFixture.h"
#include "UiTestSupport.h"

using namespace tabulo::test;

namespace {

// Answers each modal dialog once, by its object name, as soon as it is
// shown. A handler fills controls and queues its button click, so that a
// dialog the click opens gets its turn too.
class TModalAnswers {
 public:
  using THandler = std::function<void(QWidget*)>;
  // A zero-interval timer fires on every pass of the event loop, including the nested loop a modal
  // dialog's exec runs. That lets the lambda reach each dialog while the code that opened it is
  // still blocked.
  explicit TModalAnswers(std::map<QString, THandler> handlers) : Handlers_(std::move(handlers)) {
    Timer_.setInterval(0);
    QObject::connect(&Timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      // Done_ holds guarded pointers, so a dialog that has been deleted turns null and cannot be
      // mistaken for a new one. Each dialog is answered once, even though the timer keeps firing
      // while it stays open.
      if (!modal || Done_.contains(modal)) return;
      Done_ << modal;
      // Seen keeps the order in which dialogs appeared, and the tests compare it with the chain
      // they expect.
      Seen << modal->objectName();
      auto it = Handlers_.find(modal->objectName());
      // A dialog with no handler is closed, so an unexpected modal cannot block a test. An empty
      // map, as in ScheduledTasksMenuOpensTheTaskList, still records each dialog in Seen.
      if (it != Handlers_.end())
        it->second(modal);
      else
        modal->close();
    });
    // The timer starts at once, so the object must exist before the action that opens the first
    // dialog. It stops when the object goes out of scope.
    Timer_.start();
  }
  QStringList Seen;

 private:
  std::map<QString, THandler> Handlers_;
  QList<QPointer<QWidget>> Done_;
  // Declared last so it is destroyed first: the lambda can no longer fire once Handlers_ and Done_
  // are gone.
  QTimer Timer_;
};

void Click(QWidget* dialog, const char* button) {
  auto* b = dialog->findChild<QPushButton*>(button);
  ASSERT_NE(b, nullptr) << button;
  // The click is queued, so the handler returns first and the click then runs inside the dialog's
  // own event loop. A dialog the click opens is caught on a later timer pass. ASSERT_NE only
  // returns from Click; it does not end the test.
  QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
}

unsigned Mode(const std::string& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  // Keeps only the permission bits; a regular file with mode 0100700 gives 0700.
  return st.st_mode & 0777;
}

// Every label's text in a dialog, one per line.
QString LabelTexts(QWidget* dialog) {
  QStringList texts;
  // findChildren searches recursively, so labels inside nested layouts and group boxes are
  // included.
  for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
  return texts.join('\n');
}

// Lines the program did not write: a comment, a variable assignment, a job with a trailing
// comment, a blank line, and a job whose comment resembles the marker. The tests expect each of
// them to come back byte for byte.
const char* const kForeignLines =
    "# m h dom mon dow command\n"
    "MAILTO=\"me@example.org\"\n"
    "0 1 * * *   /usr/bin/backup --all   # nightly\n"
    "\n"
    "*/5 * * * * /opt/poll.sh # tabulo-like but not ours\n";

struct BatchFileFixture : UiTest {
  BatchFileFixture() {
    std::filesystem::create_directories(Home);
    RegisterDbClasses();
    TBatchFileTools::Register();
    Table = Dir.File("crontab.table");
    // The table file does not exist yet, so "-l" fails the way it does for a user who has no
    // crontab.
    UseCrontab(WriteCrontabStandIn(Dir.Path().string(), Table));

    Source = Dir.File("source.db");
    Target = Dir.File("target.db");
    // The source has three rows and the target the same table with none, so "count(*) = 3" on the
    // target shows that a run copied everything.
    auto s = OpenSqlite(Source);
    s->ExecSQL(
        "create table t(id integer primary key, name text);"
        "insert into t values (1, 'a'), (2, 'b'), (3, 'c');");
    auto t = OpenSqlite(Target);
    t->ExecSQL("create table t(id integer primary key, name text);");
    SourceLogon.SetDatabase(Source);
    TargetLogon.SetDatabase(Target);

    // The space in the name checks quoting in the script and in the crontab line. The expected
    // script and log names are derived from it as "nightly copy.sh" and "nightly copy.log".
    SessionFile = Dir.File("nightly copy.uld");
    // A minimal session with CRLF line endings that copies table t of the source into table t of
    // the target.
    WriteFile(SessionFile,
              "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
              "SourceTable=t\r\nDestTable=t\r\n");
    // The tests record opened files instead of launching them, and answer true so the opener
    // counts as successful.
    TDesktopOpener::SetHandler([this](const QUrl& url) {
      Opened << url.toLocalFile();
      return true;
    });
  }
  ~BatchFileFixture() override {
    TDesktopOpener::SetHandler(nullptr);
    TAppConfig::SetCurrent(TAppConfig());
  }
  static void UseCrontab(const std::string& command) {
    TAppConfig config;
    config.CrontabCommand = command;
    TAppConfig::SetCurrent(config);
  }
  std::string Script() const { return Dir.File("nightly copy.sh"); }
  std::string Log() const { return Dir.File("nightly copy.log"); }
  // The dialog's options write a script that starts the program under test.
  static void StartTheProgram(QWidget* dialog) {
    // Points the generated script at the built executable, so running the script runs the program
    // under test.
    qobject_cast<TLogonBatchFileCreateDlg*>(dialog)->Options().Program = TABULO_EXE;
  }
  // A batch file and its crontab line as the dialog writes them.
  void ScheduleNightly(const std::string& schedule) {
    // Sets up the same options the dialog would: it writes the script, then adds its crontab line
    // through the scheduler, without opening any dialog.
    TLogonBatchOptions o;
    o.Program = TABULO_EXE;
    o.SourceLogonOption = &SourceLogon;
    o.TargetLogonOption = &TargetLogon;
    o.SessionFile = SessionFile;
    o.LogFile = Log();
    o.BatchFile = Script();
    o.CreateBatchFile();
    TCrontabScheduler scheduler;
    scheduler.Schedule({schedule, Script()});
  }

  // Declared first because members are initialised in order and Home uses Dir. In reverse order at
  // destruction, the environment scopes restore HOME and XDG before Dir is removed.
  TempDir Dir;
  // The test's own user: its settings, and those of the runs it starts
  // (the command line keeps the recent sessions), stay in its folder.
  std::string Home = Dir.File("home");
  // Runs started through RunShell inherit these variables unless a test clears them with "env -i".
  EnvScope HomeScope{"HOME", Home};
  EnvScope ConfigScope{"XDG_CONFIG_HOME", Home + "/.config"};
  EnvScope DataScope{"XDG_DATA_HOME", Home + "/.local/share"};
  std::string Table, Source, Target, SessionFile;
  TSqliteDBLogonOption SourceLogon, TargetLogon;
  QStringList Opened;
  // Tests read the recorded Messages and Errors from it, and set Answer for yes-or-no questions.
  TRecordedDialogs Dialogs;
};

TEST_F(BatchFileFixture, ToolsCreateBatchFileOpensTheDialogPrefilledAndOkWritesARunnableScript) {
  // Makes SessionFile the last session saved, which is what the dialog prefills.
  TMruList recent;  // the session saved last
  recent.SetKey(std::string(kTabuloRegKey) + "\\TableSessions");
  recent.Add(SessionFile);

  auto source = OpenSqlite(Source), target = OpenSqlite(Target);
  // Both start disconnected, so the form's logon callback is what connects them.
  source->Disconnect();
  target->Disconnect();
  TSqliteDBDictionary sourceDict, targetDict;
  TUniSqlExecutor sourceExec, targetExec;
  // Builds one side of the form from a connection, dictionary and executor; its Logoff disconnects
  // and reports success.
  auto side = [](TUniConnection* c, TDBDictionary* d, TSqlExecutor* e) {
    TMainForm::TDBSide s;
    s.Connection = c;
    s.Dictionary = d;
    s.Executor = e;
    s.Logoff = [c] {
      c->Disconnect();
      return true;
    };
    return s;
  };
  sourceDict.SetConnection(source.get());
  targetDict.SetConnection(target.get());
  sourceExec.SetConnection(source.get());
  targetExec.SetConnection(target.get());
  TLogonBatchFileCreator creator(&SourceLogon, &TargetLogon);
  TWorkbenchEnv env;
  env.BatchFileCreator = &creator;
  WriteNotShowLaunch(true);
  TMainForm form(env, side(source.get(), &sourceDict, &sourceExec),
                 side(target.get(), &targetDict, &targetExec), [&](QWidget*) {
                   source->Connect();
                   target->Connect();
                   return true;
                 });
  auto* tools = form.findChild<QMenu*>("mnuTools");
  ASSERT_NE(tools, nullptr);
  // Exactly two actions are expected in the Tools menu.
  EXPECT_EQ(tools->actions().size(), 2);
  // Before logon the command says what is missing and opens nothing.
  form.findChild<QAction*>("actCreateBatchFile")->trigger();
  ASSERT_EQ(Dialogs.Messages.size(), 1);
  EXPECT_TRUE(Dialogs.Messages[0].startsWith("Log on to the source and the target database"));
  // Logon runs the callback passed to the form, which connects both databases.
  ASSERT_TRUE(form.Logon());

  QString prefilled[3], sourceType, sourceParams;
  TModalAnswers answers({{"LogonBatchFileCreateDlg", [&](QWidget* d) {
                            prefilled[0] = d->findChild<QLineEdit*>("edtSessionFile")->text();
                            prefilled[1] = d->findChild<QLineEdit*>("edtLogFile")->text();
                            prefilled[2] = d->findChild<QLineEdit*>("edtBatchFile")->text();
                            sourceType = d->findChild<QLabel*>("lblSourceDBType")->text();
                            sourceParams = d->findChild<QLabel*>("lblSourceDBOptionString")->text();
                            EXPECT_EQ(d->findChild<QPushButton*>("btnScheduleTask")->text(),
                                      "Create && Schedule Task");
                            StartTheProgram(d);
                            Click(d, "btnOK");
                          }}});
  // Cleared so that the check below sees only the message from the successful creation.
  Dialogs.Messages.clear();
  form.findChild<QAction*>("actCreateBatchFile")->trigger();
  EXPECT_EQ(answers.Seen, QStringList{"LogonBatchFileCreateDlg"});
  EXPECT_EQ(prefilled[0].toStdString(), SessionFile);
  EXPECT_EQ(prefilled[1].toStdString(), Log());
  EXPECT_EQ(prefilled[2].toStdString(), Script());
  EXPECT_EQ(sourceType, "Sqlite (Source DB)");
  // No password: no password parameter, not six asterisks.
  EXPECT_EQ(sourceParams.toStdString(), "sqlite_database=\"" + Source + "\" sqlite_unicode=\"\"");
  EXPECT_EQ(Dialogs.Messages, QStringList{QString::fromStdString("File " + Script() + " Created.")});
  EXPECT_EQ(Opened, QStringList{QString::fromStdString(Script())});
  EXPECT_TRUE(Dialogs.Errors.empty());

  // Owner read, write and execute only.
  EXPECT_EQ(Mode(Script()), 0700u);
  // OK also stores both database paths in the session file's SourceDB and TargetDB sections, so
  // the script can run from the file alone.
  TIniFile ini(SessionFile);
  EXPECT_EQ(ini.ReadString("SourceDB", "Database", ""), Source);
  EXPECT_EQ(ini.ReadString("TargetDB", "Database", ""), Target);
  // Releases the test's connections before the script's separate process writes to the target.
  source->Disconnect();
  target->Disconnect();
  // "env -i" with only HOME imitates the bare environment cron gives a job.
  const RunResult run = RunShell("env -i HOME='" + Home + "' '" + Script() + "'");
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(QueryInt(Target, "select count(*) from t"), 3);
  // The first 16 characters are dropped so that only the fixed tail of the outcome is compared.
  EXPECT_EQ(TScheduledTask::LastRunOutcome(Log()).substr(16),
            ": succeeded: 3 rows copied, 1 of 1 items succeeded")
      << ReadFile(Log());
}

TEST_F(BatchFileFixture, CreateAndScheduleTaskAddsOneMarkedLineAndLeavesOtherLines) {
  WriteFile(Table, kForeignLines);
  TLogonBatchFileCreator creator(&SourceLogon, &TargetLogon);
  QString described;
  QStringList nextRuns;
  int listed = -1;
  TModalAnswers answers(
      {{"LogonBatchFileCreateDlg",
        [&](QWidget* d) {
          EXPECT_EQ(d->findChild<QLineEdit*>("edtBatchFile")->text().toStdString(), Script());
          EXPECT_EQ(d->findChild<QLineEdit*>("edtLogFile")->text().toStdString(), Log());
          StartTheProgram(d);
          // Schedule Task opens the schedule editor and then the task list, one after the other.
          // TModalAnswers answers each in turn because every click is queued.
          Click(d, "btnScheduleTask");
        }},
       {"ScheduleEditDlg",
        [&](QWidget* d) {
          // Weekly on Monday and Friday at 22:15 gives the line "15 22 * * 1,5".
          d->findChild<QRadioButton*>("rbWeekly")->click();
          d->findChild<QCheckBox*>("chkMonday")->setChecked(true);
          d->findChild<QCheckBox*>("chkFriday")->setChecked(true);
          d->findChild<QTimeEdit*>("tmeTime")->setTime(QTime(22, 15));
          described = d->findChild<QLabel*>("lblDescription")->text();
          nextRuns = qobject_cast<TScheduleEditDlg*>(d)->NextRunTexts();
          Click(d, "btnSave");
        }},
       {"TaskListDlg", [&](QWidget* d) {
          auto* grid = d->findChild<QTableWidget*>("grdTasks");
          listed = grid->rowCount();
          // The task just scheduled is selected in the list.
          EXPECT_TRUE(grid->item(0, 0)->isSelected());
          Click(d, "btnClose");
        }}});
  // The session manager's "Save & Make Batch File" comes this way.
  EXPECT_TRUE(creator.ExecuteForSession(SessionFile));
  EXPECT_EQ(answers.Seen,
            (QStringList{"LogonBatchFileCreateDlg", "ScheduleEditDlg", "TaskListDlg"}));
  EXPECT_EQ(described, "Every Monday and Friday at 22:15");
  ASSERT_EQ(nextRuns.size(), 5);
  for (const QString& run : nextRuns)
    EXPECT_TRUE(run.startsWith("Monday, ") || run.startsWith("Friday, ")) << run.toStdString();
  EXPECT_EQ(listed, 1);
  // Minute, hour, day of month, month and weekday, then the quoted script path (its name has a
  // space), then the "# tabulo" marker. The line is appended after the foreign lines.
  const std::string line = "15 22 * * 1,5 \"" + Script() + "\" # tabulo\n";
  EXPECT_EQ(ReadFile(Table), kForeignLines + line);

  // Scheduling the same batch file again changes its line, adds none.
  TModalAnswers again({{"ScheduleEditDlg", [&](QWidget* d) {
                          // The editor opens with the task's saved schedule. Switching it to daily
                          // keeps 22:15, and the existing line is rewritten in place, giving "15
                          // 22 * * *".
                          EXPECT_TRUE(d->findChild<QRadioButton*>("rbWeekly")->isChecked());
                          d->findChild<QRadioButton*>("rbDaily")->click();
                          Click(d, "btnSave");
                        }}});
  EXPECT_TRUE(TBatchFileTools::ScheduleSession(nullptr, SessionFile));
  EXPECT_EQ(ReadFile(Table), kForeignLines + ("15 22 * * * \"" + Script() + "\" # tabulo\n"));
  EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
}

TEST_F(BatchFileFixture, TaskListRunsEditsAndDeletesOnlyItsOwnLine) {
  WriteFile(Table, kForeignLines);
  ScheduleNightly("30 2 * * *");
  // marked is just the line the scheduler appended after the foreign lines.
  const std::string marked = ReadFile(Table).substr(std::string(kForeignLines).size());
  // A foreign line after ours checks that edits and deletes also keep what follows the task's
  // line.
  WriteFile(Table, kForeignLines + marked + "@reboot /usr/bin/other\n");
  const std::string foreignAfter = "@reboot /usr/bin/other\n";

  TTaskListDlg list;
  auto* grid = list.findChild<QTableWidget*>("grdTasks");
  ASSERT_EQ(grid->rowCount(), 1);
  // The columns hold the session file name, the schedule description, the last outcome and the
  // script path.
  EXPECT_EQ(grid->item(0, 0)->text(), "nightly copy.uld");
  EXPECT_EQ(grid->item(0, 1)->text(), "Every day at 02:30");
  EXPECT_EQ(grid->item(0, 2)->text(), "Not run yet");
  EXPECT_EQ(grid->item(0, 3)->text().toStdString(), Script());

  // RunNow returns before the script ends. RunFinished carries the exit code, and the wait allows
  // up to 60 seconds.
  QSignalSpy finished(&list, &TTaskListDlg::RunFinished);
  list.RunNow();
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
  EXPECT_EQ(QueryInt(Target, "select count(*) from t"), 3);
  EXPECT_TRUE(
      grid->item(0, 2)->text().endsWith(": succeeded: 3 rows copied, 1 of 1 items succeeded"))
      << grid->item(0, 2)->text().toStdString();

  TModalAnswers answers({{"ScheduleEditDlg", [&](QWidget* d) {
                            EXPECT_TRUE(d->findChild<QRadioButton*>("rbDaily")->isChecked());
                            EXPECT_EQ(d->findChild<QTimeEdit*>("tmeTime")->time(), QTime(2, 30));
                            d->findChild<QRadioButton*>("rbCustom")->click();
                            auto* edit = d->findChild<QLineEdit*>("edtCronExpression");
                            EXPECT_EQ(edit->text(), "30 2 * * *");
                            // Hour 25 is rejected: Save is disabled and the description shows the
                            // error instead of a schedule.
                            edit->setText("0 25 * * *");
                            EXPECT_FALSE(d->findChild<QPushButton*>("btnSave")->isEnabled());
                            EXPECT_EQ(d->findChild<QLabel*>("lblDescription")->text(),
                                      "Hour: 25 is out of range 0-23.");
                            edit->setText("*/20 6-9 * * *");
                            Click(d, "btnSave");
                          }}});
  list.EditSchedule();
  EXPECT_EQ(grid->item(0, 1)->text(), "Every 20 minutes from 06:00 to 09:59");
  EXPECT_EQ(ReadFile(Table), kForeignLines + ("*/20 6-9 * * * \"" + Script() + "\" # tabulo\n") +
                                 foreignAfter);

  Dialogs.Answer = false;  // "Delete ...?" answered Cancel: nothing changes
  list.DeleteTask();
  EXPECT_EQ(grid->rowCount(), 1);
  Dialogs.Answer = true;
  list.DeleteTask();
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_EQ(ReadFile(Table), kForeignLines + foreignAfter);
  // Deleting a task removes only its crontab line; the script stays on disk.
  EXPECT_TRUE(std::filesystem::exists(Script()));
  EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
}

// The batch file never takes the session's place; a file of the user's
// own is replaced only after a Yes, its content kept as ".bak"; a session
// file that does not exist is refused, and nothing is written then.
TEST_F(BatchFileFixture, CreateBatchFileNeverLosesTheSessionOrAnotherFile) {
  const std::string session = ReadFile(SessionFile);
  // Builds the dialog directly and calls CreateBatchFile without exec. Messages are cleared so
  // each case sees only its own.
  auto create = [&](const std::string& sessionFile, const std::string& batchFile) {
    TLogonBatchFileCreateDlg dialog(&SourceLogon, &TargetLogon);
    dialog.Options().Program = TABULO_EXE;
    dialog.Prefill(sessionFile, Log(), batchFile);
    Dialogs.Messages.clear();
    return dialog.CreateBatchFile();
  };
  // A batch file path equal to the session path is refused before anything is written.
  EXPECT_FALSE(create(SessionFile, SessionFile));
  ASSERT_EQ(Dialogs.Messages.size(), 1);
  EXPECT_TRUE(Dialogs.Messages[0].startsWith("The batch file cannot be the session file"));
  EXPECT_EQ(ReadFile(SessionFile), session);

  const std::string gone = Dir.File("gone.uld");
  // A missing session is refused, and neither the session nor the script is created.
  EXPECT_FALSE(create(gone, Script()));
  ASSERT_EQ(Dialogs.Messages.size(), 1);
  EXPECT_TRUE(
      Dialogs.Messages[0].contains(QString::fromStdString("\"" + gone + "\" does not exist")));
  EXPECT_FALSE(std::filesystem::exists(gone));
  EXPECT_FALSE(std::filesystem::exists(Script()));

  const std::string mine = "#!/bin/sh\necho my own\n";
  WriteFile(Script(), mine);
  Dialogs.Answer = false;  // "Replace it?" No: nothing changes
  EXPECT_FALSE(create(SessionFile, Script()));
  ASSERT_EQ(Dialogs.Messages.size(), 1);
  EXPECT_TRUE(Dialogs.Messages[0].startsWith(
      QString::fromStdString("The file \"" + Script() + "\" already exists. Replace it")));
  EXPECT_EQ(ReadFile(Script()), mine);
  EXPECT_EQ(ReadFile(SessionFile), session);
  Dialogs.Answer = true;
  EXPECT_TRUE(create(SessionFile, Script()));
  // After Yes, the earlier content is kept as ".bak" and the new script refers to the session.
  EXPECT_EQ(ReadFile(Script() + ".bak"), mine);
  EXPECT_NE(ReadFile(Script()).find(SessionFile), std::string::npos);
  EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
}

// A task scheduled for an enciphered source keeps the password only sealed
// in the session file: neither the session, the script nor the crontab line
// holds it, and cron (the same user, no terminal, no variable) runs it.
TEST_F(BatchFileFixture, ScheduledTaskKeepsThePasswordSealedAndRunsFromCron) {
  const std::string password = "Cron-81d0a3f2-secret";
  // The plain source is removed so it can be created again enciphered, with the same three rows.
  std::filesystem::remove(Source);
  sqlite3* db = OpenEncryptedDatabase(Source, "leAES256", password,
                                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ASSERT_EQ(sqlite3_exec(db,
                         "create table t(id integer primary key, name text);"
                         "insert into t values (1, 'a'), (2, 'b'), (3, 'c');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  SourceLogon.SetPassword(password);
  ScheduleNightly("30 2 * * *");
  // The session's Password entry is stored in its sealed form with the expected prefix, never in
  // clear.
  EXPECT_TRUE(ReadFile(SessionFile).find("Password=kf1:") != std::string::npos)
      << ReadFile(SessionFile);
  // None of the three files holds the clear password.
  for (const std::string& file : {SessionFile, Script(), Table})
    EXPECT_EQ(ReadFile(file).find(password), std::string::npos) << file;

  // cron gives the script HOME alone.
  const RunResult r = RunShell("env -i HOME='" + Home + "' '" + Script() + "' </dev/null");
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(QueryInt(Target, "select count(*) from t"), 3);
  EXPECT_EQ(ReadFile(Log()).find(password), std::string::npos);
}

// A line the user disabled with "#" is listed as disabled, does not run,
// and an edit keeps it disabled until "Enabled" is checked.
TEST_F(BatchFileFixture, ADisabledTaskIsShownAsSuchAndEditKeepsIt) {
  ScheduleNightly("30 2 * * *");
  // A leading "#" on the task's own line is how the user disables it.
  WriteFile(Table, kForeignLines + ("#" + ReadFile(Table)));
  TTaskListDlg list;
  auto* grid = list.findChild<QTableWidget*>("grdTasks");
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 1)->text(), "Disabled: Every day at 02:30");
  // A disabled task cannot be run now, but it can still be edited.
  EXPECT_FALSE(list.findChild<QPushButton*>("btnRunNow")->isEnabled());
  EXPECT_TRUE(list.findChild<QPushButton*>("btnEdit")->isEnabled());

  bool shownEnabled = true;
  TModalAnswers keep({{"ScheduleEditDlg", [&](QWidget* d) {
                         shownEnabled = d->findChild<QCheckBox*>("chkEnabled")->isChecked();
                         d->findChild<QTimeEdit*>("tmeTime")->setTime(QTime(3, 15));
                         Click(d, "btnSave");
                       }}});
  list.EditSchedule();
  EXPECT_FALSE(shownEnabled);
  // Changing only the time keeps the "#" in front of the line.
  EXPECT_EQ(ReadFile(Table), kForeignLines + ("#15 3 * * * \"" + Script() + "\" # tabulo\n"));

  TModalAnswers enable({{"ScheduleEditDlg", [&](QWidget* d) {
                           d->findChild<QCheckBox*>("chkEnabled")->setChecked(true);
                           Click(d, "btnSave");
                         }}});
  list.EditSchedule();
  // Checking Enabled removes the "#", and the task can run again.
  EXPECT_EQ(ReadFile(Table), kForeignLines + ("15 3 * * * \"" + Script() + "\" # tabulo\n"));
  EXPECT_EQ(grid->item(0, 1)->text(), "Every day at 03:15");
  EXPECT_TRUE(list.findChild<QPushButton*>("btnRunNow")->isEnabled());
  EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
}

// Run Now on a batch file that is gone says so; a run that fails before
// its log exists does not point at the log. Long paths never widen the
// window, and the schedule editor shows all its next runs.
TEST_F(BatchFileFixture, RunNowTellsWhatIsMissingAndLongPathsKeepTheWindowsSize) {
  // Two tasks are scheduled directly: one whose script does not exist, and one whose script exits
  // with code 3 without writing a log.
  TCrontabScheduler scheduler;
  const std::string gone = Dir.File("gone.sh");
  scheduler.Schedule({"0 2 * * *", gone});
  std::string deep = Dir.Path().string();
  // Six folder levels of 40 characters each make a path of more than 240 characters, to test the
  // window width.
  for (int i = 0; i < 6; ++i) deep += "/" + std::string(40, char('a' + i));
  std::filesystem::create_directories(deep);
  const std::string failing = deep + "/nightly copy of a long name.sh";
  WriteFile(failing, "#!/bin/sh\nexit 3\n");
  scheduler.Schedule({"0 3 * * *", failing});

  TTaskListDlg list;
  list.show();
  // Lets the layout settle, so the measured width is the shown one.
  QCoreApplication::processEvents();
  const int width = list.width();
  auto* status = list.findChild<QLabel*>("lblStatus");
  list.SelectScript(gone);
  // For a missing script the status says so and no process starts.
  list.RunNow();
  EXPECT_TRUE(status->text().contains("is missing")) << status->text().toStdString();
  EXPECT_FALSE(list.IsRunning());

  list.SelectScript(failing);
  QSignalSpy finished(&list, &TTaskListDlg::RunFinished);
  list.RunNow();
  ASSERT_TRUE(finished.wait(60000));
  // The script's exit code 3 comes through unchanged.
  EXPECT_EQ(finished.at(0).at(0).toInt(), 3);
  EXPECT_TRUE(status->text().contains("before it wrote a log file"))
      << status->text().toStdString();
  QCoreApplication::processEvents();
  EXPECT_EQ(list.width(), width);
  EXPECT_LE(list.minimumSizeHint().width(), width);

  TScheduleEditDlg editor;
  editor.SetTask(QString::fromStdString(failing), QString::fromStdString(deep + "/s.uld"));
  editor.show();
  QCoreApplication::processEvents();
  EXPECT_LT(editor.width(), 800);
  auto* runs = editor.findChild<QListWidget*>("lstNextRuns");
  ASSERT_EQ(runs->count(), 5);
  // The list is tall enough to show all five next runs without scrolling.
  EXPECT_GE(runs->viewport()->height(), runs->sizeHintForRow(0) * 5);
  // The full script and session paths are in the label's tooltip, one per line.
  EXPECT_EQ(editor.findChild<QLabel*>("lblTask")->toolTip().toStdString(),
            failing + "\n" + deep + "/s.uld");
}

TEST_F(BatchFileFixture, ScheduledTasksMenuOpensTheTaskList) {
  TWorkbenchEnv env;
  // Empty database sides and a null logon callback are enough to open the task list. The empty
  // answer map closes it once it has been recorded.
  TMainForm form(env, TMainForm::TDBSide(), TMainForm::TDBSide(), nullptr);
  TModalAnswers answers({});
  form.findChild<QAction*>("actScheduledTasks")->trigger();
  EXPECT_EQ(answers.Seen, QStringList{"TaskListDlg"});
}

TEST_F(BatchFileFixture, WithoutACrontabCommandTheDialogsSayWhatToInstallAndChangeNothing) {
  // Points at a command that does not exist, the same as a system without cron.
  UseCrontab(Dir.File("no-such-crontab"));
  const std::string session = ReadFile(SessionFile);
  TTaskListDlg list;
  EXPECT_EQ(list.findChild<QTableWidget*>("grdTasks")->rowCount(), 0);
  const QString status = list.findChild<QLabel*>("lblStatus")->text();
  EXPECT_TRUE(status.contains("is not installed")) << status.toStdString();
  EXPECT_TRUE(status.contains("apt-get install cron"));

  // Scheduling fails before writing anything: no script, no change to the session and no table.
  EXPECT_FALSE(TBatchFileTools::ScheduleSession(nullptr, SessionFile));
  ASSERT_EQ(Dialogs.Messages.size(), 1);
  EXPECT_TRUE(Dialogs.Messages[0].contains("apt-get install cron"));
  EXPECT_FALSE(std::filesystem::exists(Script()));
  EXPECT_EQ(ReadFile(SessionFile), session);
  EXPECT_FALSE(std::filesystem::exists(Table));
}

// A crontab that cannot be read is not taken for an empty one: nothing is
// written over it.
TEST_F(BatchFileFixture, ACrontabThatCannotBeReadIsNotReplaced) {
  const std::string failing = Dir.File("failing-crontab");
  WriteFile(failing, "#!/bin/sh\n[ \"$1\" = -l ] && { echo 'cannot open table' >&2; exit 1; }\n"
                     "cat > '" + Table + "'\n");
  ::chmod(failing.c_str(), 0700);
  UseCrontab(failing);
  TCrontabScheduler scheduler;
  try {
    scheduler.Schedule({"0 2 * * *", Script()});
    // Reached only when Schedule does not throw.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The message names the command and passes on what it wrote to standard error.
    EXPECT_EQ(e.Message(), "Cannot read the crontab through " + failing + ": cannot open table");
  }
  // The table was never created, so the failed read stopped the write.
  EXPECT_FALSE(std::filesystem::exists(Table));
}

// The password reaches only the session file, enciphered: not the script,
// not the crontab, not a label of the dialogs, not the run's log.
TEST_F(BatchFileFixture, NoPasswordInScriptCrontabLabelsOrLog) {
  // A quote, a space, a dollar sign and a variable name catch any leak of the password through
  // shell quoting or expansion. The fragment "ss w0rd" also catches a split or partly quoted copy.
  const std::string password = "pa\"ss w0rd$HOME";
  SourceLogon.SetPassword(password);
  TargetLogon.SetPassword(password);
  TLogonBatchFileCreator creator(&SourceLogon, &TargetLogon);
  QString labels;
  TModalAnswers answers({{"LogonBatchFileCreateDlg",
                          [&](QWidget* d) {
                            labels += LabelTexts(d);
                            StartTheProgram(d);
                            Click(d, "btnScheduleTask");
                          }},
                         {"ScheduleEditDlg",
                          [&](QWidget* d) {
                            labels += LabelTexts(d);
                            Click(d, "btnSave");
                          }},
                         {"TaskListDlg", [&](QWidget* d) {
                            labels += LabelTexts(d);
                            // Table cells and their tooltips are searched as well as labels.
                            for (auto* item : d->findChildren<QTableWidget*>()) {
                              for (int r = 0; r < item->rowCount(); ++r)
                                for (int c = 0; c < item->columnCount(); ++c)
                                  labels += "\n" + item->item(r, c)->text() + "\n" +
                                            item->item(r, c)->toolTip();
                            }
                            Click(d, "btnClose");
                          }}});
  EXPECT_TRUE(creator.ExecuteForSession(SessionFile));
  ASSERT_EQ(answers.Seen.size(), 3);
  // Runs the script so a log exists to search.
  RunShell("env -i HOME='" + Home + "' '" + Script() + "'");

  struct Place {
    const char* Name;
    std::string Text;
  } places[] = {{"script", ReadFile(Script())},
                {"crontab", ReadFile(Table)},
                {"labels", labels.toStdString()},
                {"log", ReadFile(Log())},
                {"session file", ReadFile(SessionFile)}};
  for (const auto& p : places) {
    // Every place must be non-empty, so a missing file cannot pass the absence check below.
    EXPECT_FALSE(p.Text.empty()) << p.Name;
    for (const std::string& part : {password, std::string("ss w0rd")})
      EXPECT_EQ(p.Text.find(part), std::string::npos) << p.Name << ": " << p.Text;
  }
  // The dialog shows the password parameter masked as six asterisks.
  EXPECT_TRUE(labels.contains("sqlite_password=\"******\" sqlite_unicode"));
  // A fresh option read back from the session yields the original password, so the sealed form can
  // be recovered.
  TSqliteDBLogonOption back;
  back.LoadFromIni(SessionFile, "SourceDB");
  EXPECT_EQ(back.GetPassword(), password);
}

}  // namespace
