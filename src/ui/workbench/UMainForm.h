// The window of window mode: logon and logoff, the source and target
// database trees, the child windows as tabs, the start-task dialog and the
// Help menu. It holds no database state of its own: the connections,
// dictionaries and executors belong to the two sides it is given.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "UWorkbenchEnv.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TDBDictionary;
class TMemoryLogAppender;
class TDBObjectFactory;
class TDBToDBLogonForm;
class TDBObjectView;
class TMDIPager;
class TSqlExecutor;
class TSqlForm;
class TUniConnection;

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  // One database role as the window uses it (nothing owned).
  struct TDBSide {
    TUniConnection* Connection = nullptr;
    TDBDictionary* Dictionary = nullptr;
    TSqlExecutor* Executor = nullptr;
    // Closes the connection; true when it is closed afterwards.
    std::function<bool()> Logoff;
  };
  // Runs the logon dialog; true when both sides are connected afterwards.
  using TRunLogon = std::function<bool(QWidget* parent)>;

  TMainForm(const TWorkbenchEnv& env, TDBSide source, TDBSide target, TRunLogon runLogon,
            QWidget* parent = nullptr);
  // The window over the two roles' factories (not owned): logon through
  // the dual logon dialog, logoff through each role's facade.
  TMainForm(const TWorkbenchEnv& env, TDBObjectFactory* source, TDBObjectFactory* target,
            QWidget* parent = nullptr);
  ~TMainForm() override;

  // What the window does once it is on screen: logon when a side is not
  // connected, then the start-task dialog (once per run, unless the user
  // turned it off).
  void AfterShow();

  // Runs the logon dialog; on success enables the database actions, binds
  // the trees and sets the caption.
  bool Logon();
  // Closes the child windows and both connections; on success disables the
  // database actions and empties the trees. False when a child or a
  // connection would not close.
  bool Logoff();
  bool IsLoggedOn() const;
  // The data of the table or view selected in that side's tree, in a new
  // child window.
  void ViewTableData(bool source);
  // A new SQL window on that side as a child window, with the file or the
  // text in its editor; run: the text runs at once.
  TSqlForm* OpenSqlWindow(bool source, const QString& fileName = QString(),
                          const QString& text = QString(), bool run = false);
  // Asks for an SQL file and opens it in a new SQL window on that side.
  void OpenSqlFile(bool source);

  // The session kinds in the order of the actions, menus and the start
  // dialog: "TableToTable", "QueryToTable", "TableSetToTableSet",
  // "TableSetToTable".
  static constexpr int kKindCount = 4;
  // A new session of the kind (its index) in its wizard; waits until the
  // wizard ends.
  void StartWizard(int kind);
  // Asks for a session file of the kind and opens it at its summary.
  void OpenSession(int kind);
  // Opens the file in the wizard of the kind its content names; a file that
  // cannot be opened says why and opens nothing.
  void OpenSessionFile(int kind, const QString& fileName);
  void ShowStartTaskDialog();
  void ShowDatabaseInformation();
  // The log window with what was logged in this run from the information
  // level up (logon failures included), and where errors are kept.
  void ShowLog();
  void OpenExceptionFile();

  TMDIPager* Pager() const { return Pager_; }
  // The logon dialog once it has been run (null before).
  TDBToDBLogonForm* LogonForm() const { return LogonForm_; }
  TDBObjectView* SourceView() const { return SourceView_; }
  TDBObjectView* TargetView() const { return TargetView_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateSessionActions();
  void CreateMenus();
  void CreateToolsMenu();
  void CreateToolBar();
  QWidget* CreateTreePage(const QString& side, QTreeWidget*& tree, QLabel*& label, QComboBox*& box,
                          QMenu*& popup, bool schemaOnTop);
  void EnableDBActions(bool loggedOn);
  QString SidePrefix(bool source) const;
  static TDBSide SideOf(TDBObjectFactory* factory);
  void RestoreLayout();
  void SaveLayout() const;

  TWorkbenchEnv Env_;
  TDBSide Source_;
  TDBSide Target_;
  TRunLogon RunLogon_;
  bool StartTaskShown_ = false;
  TDBToDBLogonForm* LogonForm_ = nullptr;
  // The lines logged while the window exists, for "Show Log".
  std::unique_ptr<TMemoryLogAppender> RunLog_;

  QAction* actLogon;
  QAction* actLogoff;
  QAction* actExit;
  QAction* actDBInfo;
  QAction* actTaskList;
  QAction* actQuerySource;
  QAction* actQueryTarget;
  QAction* actOpenSourceSql;
  QAction* actOpenTargetSql;
  QAction* actSourceViewTableData;
  QAction* actTargetViewTableData;
  // actWizardTable, actWizardQuery, actWizardAllTables, actWizardSimilarTables.
  std::array<QAction*, kKindCount> actWizards{};
  // actOpenTableSession, actOpenQuerySession, actOpenAllTableSession,
  // actOpenSimilarTableSession.
  std::array<QAction*, kKindCount> actOpenSessions{};
  QMenu* mnuOpenSession = nullptr;
  QAction* actWindowClose;
  QAction* actWindowCloseAll;
  QAction* actWindowNext;
  QAction* actWindowPrevious;
  QAction* actHelpContent;
  QAction* actShowLog;
  QAction* actOpenExceptionFile;
  QAction* actAbout;

  QToolBar* tlbMain;
  QSplitter* splMain;
  QTabWidget* pgDBs;
  QTabWidget* pgcChild;
  QLabel* lblChildHint;
  QTreeWidget* tvSourceDB;
  QTreeWidget* tvTargetDB;
  QLabel* lblSourceSchema;
  QLabel* lblTargetSchema;
  QComboBox* cbbSourceSchema;
  QComboBox* cbbTargetSchema;
  QMenu* pmSourceDBTree;
  QMenu* pmTargetDBTree;
  QToolButton* btnWizard = nullptr;
  QToolButton* btnSession = nullptr;

  TMDIPager* Pager_;
  TDBObjectView* SourceView_;
  TDBObjectView* TargetView_;
};
