// Renders every window and dialog of window mode offscreen to PNG files, so
// that anyone can look at them: tabulo_screenshots <output folder>.
// The windows work on two small SQLite files in a temporary folder; the
// settings go to a temporary configuration folder, never the user's.
#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <QLineEdit>
#include <QPushButton>
#include "UAboutBox.h"
#include "UActionGuard.h"
#include "UAppConfig.h"
#include "UBatchOptions.h"
#include "UCrontabScheduler.h"
#include "ULogonBatchFileCreateDlg.h"
#include "ULogonBatchOptions.h"
#include "UScheduleEditDlg.h"
#include "USqliteDBLogonOption.h"
#include "UTaskListDlg.h"
#include "UCreateTableDlg.h"
#include "UDBGlobalStore.h"
#include "UDBInfoDlg.h"
#include "UDBLogon.h"
#include "UDBLogonWindow.h"
#include "UDBObjectFactory.h"
#include "UDBToDBLogonForm.h"
#include "UDbRegistration.h"
#include "UDesktopOpener.h"
#include "UHelpPages.h"
#include "UHelpWindow.h"
#include "ULogViewerForm.h"
#include "UMDIPager.h"
#include "UMainForm.h"
#include "USqlExecutor.h"
#include "USqlForm.h"
#include "USqliteDBDictionary.h"
#include "USqliteTableCreator.h"
#include "UStartTaskDlg.h"
#include "UMruList.h"
#include "URegUtils.h"
#include "USessionSaveDlg.h"
#include "UTabRenameDlg.h"
#include "UTableInfo.h"
#include "UUniConnection.h"
#include "UViewDataForm.h"
#include "UWorkbenchRegistration.h"

namespace {

// Folder every shot is written to. It is set once in main before the first Save, and Save joins it
// with the shot name plus ".png", so "about" with the default gives screenshots/about.png.
QString OutDir;
// Counts shots that could not be written. The run keeps going after a failed write, and main turns
// any nonzero count into exit status 1.
int Failures = 0;

// Processing pending events after show lets layout and painting finish, so that grab captures the
// widget as it appears on screen. A failed write goes to stderr and into Failures; a written
// file's path goes to stdout.
void Save(QWidget& widget, const QString& name) {
  widget.show();
  QApplication::processEvents();
  QPixmap shot = widget.grab();
  QString file = QDir(OutDir).filePath(name + ".png");
  if (!shot.save(file)) {
    std::fprintf(stderr, "cannot write %s\n", file.toStdString().c_str());
    ++Failures;
    return;
  }
  std::printf("%s\n", file.toStdString().c_str());
}

// The whole script runs in one ExecSQL, and the connection is handed back disconnected. Callers
// connect again when they need it, as the Logon callback in main does. ForceCreateDatabase lets
// the file be made when it does not exist yet.
std::unique_ptr<TUniConnection> MakeDb(const std::string& path, const std::string& sql) {
  auto c = std::make_unique<TUniConnection>();
  c->SetProviderName("SQLite");
  c->SetDatabase(path);
  c->SpecificOptions().SetValue("ForceCreateDatabase", "True");
  c->Connect();
  c->ExecSQL(sql);
  c->Disconnect();
  return c;
}

}  // namespace

// Gives the other shot files a way to reach Save, which has internal linkage inside the anonymous
// namespace.
void SaveShot(QWidget& widget, const QString& name) { Save(widget, name); }
// The copy wizard's steps (WizardShots.cpp).
void SaveWizardShots(const std::string& folder);
// The set wizards' steps (SetWizardShots.cpp).
void SaveSetWizardShots(const std::string& folder);

int main(int argc, char** argv) {
  // The temporary folder holds both the configuration and every database and script file of the
  // run. It is removed when main returns.
  QTemporaryDir config;
  // This must come before QApplication is built and before any settings are read, so they land
  // under the temporary folder. The last argument 1 overwrites a value the environment already
  // has.
  setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);
  // Without an argument the shots go to "screenshots", relative to the working directory. mkpath
  // creates nested folders and does nothing if the folder exists.
  OutDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("screenshots");
  QDir().mkpath(OutDir);
  RegisterDbClasses();
  std::string folder = config.path().toStdString();

  // The recursive query inserts customers 1 to 2500, with the city picked by x % 3: 1 gives Oslo,
  // 2 gives Tallinn, 3 gives Lisbon. The Documents rows mix empty text, NULL text, NULL blobs, a
  // zero-length blob and blobs of several sizes.
  auto source = MakeDb(folder + "/northwind.db",
                       "create table Customers(Id integer primary key, Name text, City text);"
                       "create table Orders(Id integer primary key, CustomerId integer, "
                       "Total real, OrderDate text);"
                       "create table Products(Id integer primary key, Name text, Price real);"
                       "create view BigOrders as select * from Orders where Total > 100;"
                       "with recursive c(x) as (select 1 union all select x + 1 from c "
                       "where x < 2500) insert into Customers select x, 'Customer ' || x, "
                       "case x % 3 when 0 then 'Lisbon' when 1 then 'Oslo' else 'Tallinn' end "
                       "from c;"
                       "create table Documents(Id integer primary key, Title text, Note text, "
                       "Scan blob);"
                       "insert into Documents values (1, 'Invoice 1001', '', x'89504E470D0A1A0A'),"
                       " (2, 'Invoice 1002', NULL, x'00FF10'), (3, NULL, 'lost title', NULL),"
                       " (4, 'Contract', 'signed', x'DEADBEEF'), (5, '', NULL, x'');");
  auto target = MakeDb(folder + "/archive.db", "create table Customers(Id integer, Name text);");
  // The dictionaries hold raw pointers to the connections. They are declared after source and
  // target, so they are destroyed before them.
  TSqliteDBDictionary sourceDict, targetDict;
  sourceDict.SetConnection(source.get());
  targetDict.SetConnection(target.get());

  // Builds one side of the main form. Its Logoff disconnects that connection and always reports
  // success.
  auto side = [](TUniConnection* c, TDBDictionary* d) {
    TMainForm::TDBSide s;
    s.Connection = c;
    s.Dictionary = d;
    s.Logoff = [c] {
      c->Disconnect();
      return true;
    };
    return s;
  };
  TWorkbenchEnv env;
  // Both info texts capture the connections by reference and read the server version on each call.
  // They are only called while the connections are alive.
  env.SourceDBInfo = [&] {
    return std::string("DB Type: Sqlite\r\nVersion: ") + source->ServerVersion();
  };
  env.DestDBInfo = [&] {
    return std::string("DB Type: Sqlite\r\nVersion: ") + target->ServerVersion();
  };
  {
    // The block scope makes sure the form and every dialog parented to it are gone before the
    // top-level windows further down are created. The logon callback connects both files and
    // always succeeds.
    TMainForm form(env, side(source.get(), &sourceDict), side(target.get(), &targetDict),
                   [&](QWidget*) {
                     source->Connect();
                     target->Connect();
                     return true;
                   });
    form.resize(1100, 700);
    Save(form, "main_form_not_logged_on");
    // Logging on between the two shots captures the form before and after connecting.
    form.Logon();
    Save(form, "main_form_logged_on");
    auto* tree = form.findChild<QTreeWidget*>("tvSourceDB");
    auto found = tree->findItems("Customers", Qt::MatchExactly | Qt::MatchRecursive);
    // When no Customers item is found, the current item is left as it is, and ViewTableData works
    // on that.
    if (!found.isEmpty()) tree->setCurrentItem(found[0]);
    form.ViewTableData(true);
    Save(form, "main_form_view_data");

    TDBInfoDlg info(&form);
    info.SetDatabaseTexts(env.SourceDBInfo(), env.DestDBInfo());
    Save(info, "database_information");
    TViewDataForm view(&form);
    view.BindConnection(source.get(), &sourceDict);
    // Shows the 2500 customers; the Documents query below shows the NULL and blob cases.
    view.OpenData("select * from [Customers]");
    Save(view, "view_data");
    // NULL apart from empty text, blobs by their size.
    view.OpenData("select * from [Documents]");
    Save(view, "view_data_nulls_blobs");

    // The query groups the customers with Id above 10 by their three cities and sorts by the
    // count.
    form.OpenSqlWindow(true, QString(),
                       "-- customers per city\n"
                       "select City, count(*) as Customers, min(Name) as First\n"
                       "  from Customers\n"
                       " where Id > 10\n"
                       " group by City\n"
                       " order by 2 desc;",
                       true);
    Save(form, "main_form_sql_window");
    // This SQL window stands alone, with no parent, at its own size of 800 by 500.
    TSqlForm sql;
    sql.BindConnection(source.get(), &sourceDict);
    sql.SetSqlText(
        "DEFINE tab=Customers\nupdate &&tab set City = 'Oslo' where Id < 5;\n"
        "delete from Orders where Total < 0;");
    sql.resize(800, 500);
    sql.RunSql();
    Save(sql, "sql_window_script");
    // The source has no table named Customer, so this run fails, and the shot shows the error
    // state.
    sql.SetSqlText("select Name, Total\n  from Customer\n where Id < 10;");
    sql.RunSql();
    Save(sql, "sql_window_error");

    TSqliteTableCreator creator;
    TCreateTableDlg create(&form);
    create.SetTableCreator(&creator);
    std::unique_ptr<TTableInfo> info2 = sourceDict.GetTableInfo("", "Orders");
    // Each index is given as name=columns, and its kind is given under the same name in
    // FIndexTypes. idx_date spans two columns.
    info2->FIndexes.Add("idx_customer=CustomerId");
    info2->FIndexTypes.Add("idx_customer=NON_UNIQUE");
    info2->FIndexes.Add("idx_date=OrderDate,CustomerId");
    info2->FIndexTypes.Add("idx_date=UNIQUE");
    create.FillFromTableInfo(*info2);
    // The name contains a space, which shows in the generated SQL of the third shot.
    create.SetTableName("Orders Archive");
    Save(create, "create_table_columns");
    // Page 1 of pcTable holds the indexes; ViewSql then shows the statement built from both pages.
    create.findChild<QTabWidget*>("pcTable")->setCurrentIndex(1);
    Save(create, "create_table_indexes");
    create.ViewSql();
    Save(create, "create_table_sql");

    // The session starts: the menus and the toolbar's drop-downs, popped
    // up under their place in the window.
    auto popUp = [&](const char* name, const QString& shot, QWidget* under) {
      auto* menu = form.findChild<QMenu*>(name);
      if (!menu) return;
      menu->popup(under ? under->mapToGlobal(QPoint(0, under->height())) : form.pos());
      Save(*menu, shot);
      menu->hide();
    };
    popUp("mnuWizard", "main_menu_wizard", nullptr);
    popUp("mnuOpenSession", "main_menu_open_session", nullptr);
    popUp("mnuTools", "main_menu_tools", nullptr);
    popUp("pmWizard", "main_toolbar_wizard", form.findChild<QToolButton*>("btnWizard"));
    popUp("pmSession", "main_toolbar_session", form.findChild<QToolButton*>("btnSession"));
    popUp("pmSourceDBTree", "main_tree_popup", tree);

    // The start dialog with live links and recent files (newest first; a
    // file that is gone is marked).
    {
      TMruList recent;
      // daily is created as an empty file and added last, so it is the newest entry. The "moved
      // away" file is never created, so it is the missing one.
      recent.SetKey(std::string(kTabuloRegKey) + "\\QuerySessions");
      const std::string daily = folder + "/daily orders.ulq";
      if (std::FILE* f = std::fopen(daily.c_str(), "w")) std::fclose(f);
      recent.Add(folder + "/moved away.ulq");
      recent.Add(daily);
      TStartTaskDlg::TStarts live;
      // The two arrays are paired by index with the Wizards and OpenSessions slots. The loop bound
      // of 4 matches both arrays.
      const char* wizards[] = {"actWizardTable", "actWizardQuery", "actWizardAllTables",
                               "actWizardSimilarTables"};
      const char* opens[] = {"actOpenTableSession", "actOpenQuerySession",
                             "actOpenAllTableSession", "actOpenSimilarTableSession"};
      for (size_t k = 0; k < 4; ++k) {
        live.Wizards[k] = form.findChild<QAction*>(wizards[k]);
        live.OpenSessions[k] = form.findChild<QAction*>(opens[k]);
      }
      // Picking a recent file does nothing here.
      live.OpenRecent = [](int, const QString&) {};
      TStartTaskDlg start(live, &form);
      Save(start, "start_task_logged_on");
      auto* button = start.findChild<QToolButton*>("btnRecentQuery");
      // The recent-files shot is skipped when the button or its menu is not there.
      if (button && button->menu()) {
        button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
        Save(*button->menu(), "start_task_recent_files");
        button->menu()->hide();
      }
    }
    {
      TSessionSaveDlg save(&form);
      save.Setup("Save Session (From : select * from Orders  To : DB: archive.db, Table: Orders)",
                 "daily orders", "Import From Query Session(*.ulq)|*.ulq", "ulq");
      Save(save, "session_save");
    }
    // Logs off while the form still exists, before the block ends and destroys it.
    form.Logoff();
  }
  TStartTaskDlg::TStarts starts;
  // An empty TStarts, with no actions and no recent-file handler, next to the logged-on shot
  // above.
  TStartTaskDlg start(starts);
  Save(start, "start_task");
  TTabRenameDlg rename;
  rename.SetCurrentName("Source SQLite: select * from [Customers]");
  Save(rename, "tab_rename");
  TLogViewerForm log;
  // A tab separates the time from the message, and the line ends with CR LF.
  log.SetLogText("2024-05-01 10:00:00:000\tCannot open \"/data/x.db\"\r\n");
  Save(log, "log_viewer");
  TAboutBox about;
  Save(about, "about");
  // The program's own help window, where the desktop has no browser.
  // The pages are copied beside the program, one folder down in the build.
  for (const char* folder : {"help", "src/help"}) {
    QDir pages(QDir(QCoreApplication::applicationDirPath()).filePath(folder));
    if (pages.exists("index.html")) THelpPages::SetFolder(pages.absolutePath());
  }
  TDesktopOpener::SetHandler([](const QUrl&) { return false; });
  TActionGuard::Run([] { THelpPages::ShowTopic(nullptr, "/logon/sqlite_logon.html"); });
  // No shot is taken when no help window exists.
  if (THelpWindow* help = THelpWindow::Instance()) {
    Save(*help, "help_window");
    help->close();
  }
  TDesktopOpener::SetHandler(nullptr);

  // Batch files and scheduled tasks, against a stand-in crontab that keeps
  // the table in the temporary folder.
  {
    const std::string table = folder + "/crontab.table";
    const std::string stub = folder + "/crontab";
    std::FILE* f = std::fopen(stub.c_str(), "w");
    // The script prints the table for -l, or exits with status 1 when the table file does not
    // exist. For "-" it writes its standard input to the table. chmod 0700 makes it executable.
    std::fprintf(f,
                 "#!/bin/sh\ncase \"$1\" in\n  -l) [ -f '%s' ] || { echo 'no crontab for "
                 "you' >&2; exit 1; }; cat '%s' ;;\n  -) cat > '%s' ;;\nesac\n",
                 table.c_str(), table.c_str(), table.c_str());
    std::fclose(f);
    ::chmod(stub.c_str(), 0700);
    TAppConfig config;
    config.CrontabCommand = stub;
    TAppConfig::SetCurrent(config);

    TSqliteDBLogonOption sourceLogon, targetLogon;
    sourceLogon.SetDatabase(folder + "/northwind.db");
    // Only the source logon carries a password.
    sourceLogon.SetPassword("secret");
    sourceLogon.SetUseUnicode("True");
    targetLogon.SetDatabase(folder + "/archive.db");
    targetLogon.SetUseUnicode("True");
    const std::string session = folder + "/nightly customers.uld";
    TLogonBatchFileCreateDlg batch(&sourceLogon, &targetLogon);
    batch.Prefill(session, TBatchOptions::DeriveLogFile(session),
                  TBatchOptions::DeriveBatchFile(session));
    Save(batch, "batch_file_create");

    TScheduleEditDlg schedule;
    schedule.SetTask(QString::fromStdString(TBatchOptions::DeriveBatchFile(session)),
                     QString::fromStdString(session));
    schedule.SetSchedule("0 22 * * 1-5");
    Save(schedule, "schedule_task");
    // Hour 25 is out of the 0 to 23 range, which gives the invalid state.
    schedule.SetSchedule("0 25 * * *");
    Save(schedule, "schedule_task_invalid");
    // Long paths are shortened in the middle; the window keeps its width.
    std::string deep = folder;
    for (const char* part : {"/customers and suppliers of the northern region",
                             "/exports for the nightly archive", "/2026 december"})
      deep += part;
    const std::string longSession = deep + "/nightly customers with a long name.uld";
    TScheduleEditDlg longSchedule;
    longSchedule.SetTask(QString::fromStdString(TBatchOptions::DeriveBatchFile(longSession)),
                         QString::fromStdString(longSession));
    Save(longSchedule, "schedule_task_long_path");

    TLogonBatchOptions o;
    o.SessionFile = session;
    o.LogFile = TBatchOptions::DeriveLogFile(session);
    o.BatchFile = TBatchOptions::DeriveBatchFile(session);
    // Writes the batch script to o.BatchFile. A log with one finished run is then written at the
    // derived log path.
    o.WriteScript();
    std::FILE* log = std::fopen(o.LogFile.c_str(), "w");
    std::fprintf(log,
                 "[2026-12-14 22:00:00:012] [info]\tStart Convert\n"
                 "[2026-12-14 22:00:03:871] [info]\tTotal Convert Records: 2500\n"
                 "[2026-12-14 22:00:03:872] [info]\tEnd Convert\n"
                 "[2026-12-14 22:00:03:873] [info]\tsession file: %s: 2500 rows copied, 1 of 1 "
                 "items succeeded.\n",
                 session.c_str());
    std::fclose(log);
    // The table starts with an entry that was not made by the scheduler. The two Schedule calls
    // then add their lines to it.
    std::FILE* t = std::fopen(table.c_str(), "w");
    std::fprintf(t, "MAILTO=me@example.org\n0 1 * * * /usr/bin/backup\n");
    std::fclose(t);
    TCrontabScheduler scheduler;
    scheduler.Schedule({"0 22 * * 1-5", o.BatchFile});
    scheduler.Schedule({"*/30 8-18 * * *", folder + "/orders.sh"});
    TTaskListDlg tasks;
    Save(tasks, "task_list");
    // A disabled line, and Run Now on a batch file with a long path that is
    // gone: the message wraps, the window keeps its size.
    t = std::fopen(table.c_str(), "a");
    std::fprintf(t, "#0 3 * * 6 \"%s/weekly.sh\" # tabulo\n", folder.c_str());
    std::fclose(t);
    const std::string gone = deep + "/nightly customers with a long name.sh";
    // The "gone" script is scheduled but never written, and RunNow is then tried on it.
    scheduler.Schedule({"15 4 * * *", gone});
    TTaskListDlg moreTasks;
    moreTasks.SelectScript(gone);
    moreTasks.RunNow();
    Save(moreTasks, "task_list_disabled_and_missing");
    TAppConfig::SetCurrent(TAppConfig());
  }

  // The logon dialog over real factories: the source page before any
  // attempt, after a failed one, and the target page connected.
  RegisterWorkbenchClasses();
  {
    TDBObjectFactory sourceFactory("Sqlite"), targetFactory("Sqlite");
    SourceDBObjectFactory = &sourceFactory;
    TargetDBObjectFactory = &targetFactory;
    {
      TDBToDBLogonForm logon(&sourceFactory, &targetFactory);
      Save(logon, "logon_source");
      logon.SourceForm()
          ->findChild<QLineEdit*>("edtSqliteFile")
          ->setText(QString::fromStdString(folder + "/missing.db"));
      // The file name points at a database that was never made.
      TActionGuard::Run([&] { logon.SourceForm()->TryConnect(); });
      Save(logon, "logon_source_failed");
      // Page 1 is the target side.
      logon.Pages()->setCurrentIndex(1);
      logon.TargetForm()
          ->findChild<QLineEdit*>("edtSqliteFile")
          ->setText(QString::fromStdString(folder + "/archive.db"));
      TActionGuard::Run([&] { logon.TargetForm()->TryConnect(); });
      Save(logon, "logon_target_connected");
    }
    SourceDBObjectFactory = nullptr;
    TargetDBObjectFactory = nullptr;
  }
  // Each of these calls makes its own databases in the temporary folder.
  SaveWizardShots(folder);
  SaveSetWizardShots(folder);
  // The exit status is 1 if any shot was not written, otherwise 0.
  return Failures == 0 ? 0 : 1;
}
