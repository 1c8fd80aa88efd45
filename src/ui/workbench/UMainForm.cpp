/*
 * The main window. Each database has a tree on a tab on the left, child windows sit in a TMDIPager
 * on the right, and actions, menus and a toolbar open SQL windows, table data, wizards and session
 * files. Whether the user is logged on is read from the two TDBSide connections. EnableDBActions
 * switches the actions to match, Logon binds the trees, and Logoff closes the child windows before
 * the connections. Every action handler runs inside TActionGuard::Run. The run's log is captured
 * by a memory appender that is attached to the global logger for the life of the window, and the
 * window's layout is restored at construction and saved on close.
 */
#include "UMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "UAboutBox.h"
#include "UActionGuard.h"
#include "UBatchFileTools.h"
#include "UDBDictionary.h"
#include "UDBFacade.h"
#include "UDBInfoDlg.h"
#include "UDBObjectFactory.h"
#include "UDBObjectView.h"
#include "UDBToDBLogonForm.h"
#include "UDesktopOpener.h"
#include "UException.h"
#include "UFileChooser.h"
#include "UHelpPages.h"
#include "ULog.h"
#include "ULogViewerForm.h"
#include "UMDIPager.h"
#include "UMemoryLogAppender.h"
#include "UMessageDlg.h"
#include "URegUtils.h"
#include "USqlForm.h"
#include "UStartTaskDlg.h"
#include "UUniConnection.h"
#include "UViewDataForm.h"
#include "UWizardStarter.h"

namespace {
// Where the window keeps its size and splitter position.
const std::string kLayoutKey = std::string(kTabuloRegKey) + "\\MainForm";
// "Show Log" keeps the last this many characters of the run's log.
constexpr size_t kRunLogLength = 1 << 20;

// The owner parents the action. The default empty key sequence means the action has no shortcut.
QAction* MakeAction(QObject* owner, const char* name, const QString& caption,
                    const QKeySequence& key = QKeySequence()) {
  auto* action = new QAction(caption, owner);
  action->setObjectName(name);
  action->setShortcut(key);
  return action;
}

// The wizard and open-session actions of each session kind, in the order
// of TStartTaskDlg::kConvertTypes.
struct TKindActions {
  const char* WizardName;
  const char* WizardCaption;
  const char* OpenName;
  const char* OpenCaption;
  // A caption and pattern in "caption|pattern" form, which TFileChooser::FilterOf turns into a Qt
  // filter.
  const char* Filter;
};
// Index k here matches index k of TStartTaskDlg::kConvertTypes, actWizards and actOpenSessions;
// index 1 is the query kind.
constexpr std::array<TKindActions, TMainForm::kKindCount> kKindActions = {{
    {"actWizardTable", "Table To Table Copy", "actOpenTableSession", "Table To Table Session",
     "Import Table Session File (*.uld)|*.uld"},
    {"actWizardQuery", "Query To Table Copy", "actOpenQuerySession", "Query To Table Session",
     "Import Qeury Session File (*.ulq)|*.ulq"},
    {"actWizardAllTables", "Tables To Tables Copy", "actOpenAllTableSession",
     "Tables To Tables Session", "Batch Import Tables Session File (*.ula)|*.ula"},
    {"actWizardSimilarTables", "Similar Tables To 1 Table Copy", "actOpenSimilarTableSession",
     "Similar Tables To 1 Table Session", "Import Similar Tables Session File (*.uls)|*.uls"},
}};

// A side without a connection counts as not connected.
bool IsConnected(const TMainForm::TDBSide& side) {
  return side.Connection && side.Connection->Connected();
}
}  // namespace

TMainForm::TMainForm(const TWorkbenchEnv& env, TDBSide source, TDBSide target, TRunLogon runLogon,
                     QWidget* parent)
    : QMainWindow(parent),
      Env_(env),
      Source_(std::move(source)),
      Target_(std::move(target)),
      RunLogon_(std::move(runLogon)) {
  setObjectName("MainForm");
  // The appender keeps the last 1 << 20 = 1048576 characters. The logger holds its address until
  // the destructor removes it.
  RunLog_ = std::make_unique<TMemoryLogAppender>(kRunLogLength);
  RunLog_->SetLevelInfo();
  TLog::GlobalLogger().AddAppender(RunLog_.get());
  // The actions must exist before the tree menus, the menus and the toolbar, which all add them.
  CreateActions();

  pgDBs = new QTabWidget;
  pgDBs->setObjectName("pgDBs");
  // CreateTreePage fills the tree, label, combo box and menu members through its reference
  // parameters. The schema panel goes on top for the source and below the tree for the target.
  pgDBs->addTab(
      CreateTreePage("Source", tvSourceDB, lblSourceSchema, cbbSourceSchema, pmSourceDBTree, true),
      "Source DB");
  pgDBs->addTab(
      CreateTreePage("Target", tvTargetDB, lblTargetSchema, cbbTargetSchema, pmTargetDBTree, false),
      "Target DB");
  auto* pnlBg = new QWidget;
  pnlBg->setObjectName("pnlBg");
  auto* bgLayout = new QVBoxLayout(pnlBg);
  bgLayout->setContentsMargins(4, 4, 0, 4);
  bgLayout->addWidget(pgDBs);

  // The child area: the tabs of the child windows, hidden while there are
  // none; then a hint says how to open one.
  auto* pnlChildArea = new QWidget;
  pnlChildArea->setObjectName("pnlChildArea");
  pgcChild = new QTabWidget(pnlChildArea);
  pgcChild->setObjectName("pgcChild");
  lblChildHint = new QLabel(pnlChildArea);
  lblChildHint->setObjectName("lblChildHint");
  lblChildHint->setAlignment(Qt::AlignCenter);
  lblChildHint->setWordWrap(true);
  // The hint is drawn in the placeholder colour; EnableDBActions sets its text.
  lblChildHint->setForegroundRole(QPalette::PlaceholderText);
  auto* childLayout = new QVBoxLayout(pnlChildArea);
  childLayout->setContentsMargins(0, 4, 4, 4);
  childLayout->addWidget(pgcChild, 1);
  // Both get stretch 1, but only one of them is visible at a time: the pager hides pgcChild while
  // there are no children and the hint is hidden while there are.
  childLayout->addWidget(lblChildHint, 1);

  splMain = new QSplitter(Qt::Horizontal);
  splMain->setObjectName("splMain");
  splMain->addWidget(pnlBg);
  splMain->addWidget(pnlChildArea);
  // Only the child area grows with the window. The sizes 260 and 740 apply until RestoreLayout
  // finds a saved splitter state.
  splMain->setStretchFactor(0, 0);
  splMain->setStretchFactor(1, 1);
  splMain->setChildrenCollapsible(false);
  splMain->setSizes({260, 740});
  setCentralWidget(splMain);

  // The tree menus start the wizards too; the tree's own entries go
  // before them.
  pmSourceDBTree->addActions({actWizards.begin(), actWizards.end()});
  // Both tree menus offer the same wizard actions.
  pmTargetDBTree->addActions({actWizards.begin(), actWizards.end()});

  // The pager is built after pgcChild exists, and its constructor hides pgcChild.
  Pager_ = new TMDIPager(pgcChild, this);
  connect(Pager_, &TMDIPager::ChildCountChanged, this,
          [this](int count) { lblChildHint->setVisible(count == 0); });
  SourceView_ =
      new TDBObjectView(tvSourceDB, lblSourceSchema, cbbSourceSchema, pmSourceDBTree, this);
  TargetView_ =
      new TDBObjectView(tvTargetDB, lblTargetSchema, cbbTargetSchema, pmTargetDBTree, this);
  // Double-clicking a tree item goes through the View Table Data action of its side, so it takes
  // the same path as the menu.
  SourceView_->OnViewData = [this] { actSourceViewTableData->trigger(); };
  TargetView_->OnViewData = [this] { actTargetViewTableData->trigger(); };

  CreateMenus();
  CreateToolsMenu();
  CreateToolBar();
  statusBar()->setObjectName("stbMain");
  // The window starts in the logged-off state with its hint text.
  EnableDBActions(false);
  setWindowTitle(QString::fromStdString(Env_.Title));
  resize(1000, 680);
  // Restoring after resize lets a saved geometry replace the default size.
  RestoreLayout();
}

TMainForm::TMainForm(const TWorkbenchEnv& env, TDBObjectFactory* source, TDBObjectFactory* target,
                     QWidget* parent)
    : TMainForm(env, SideOf(source), SideOf(target), TRunLogon(), parent) {
  // The logon form is created on the first logon and reused afterwards. Its parent is this window,
  // which owns it.
  RunLogon_ = [this, source, target](QWidget*) {
    if (!LogonForm_) LogonForm_ = new TDBToDBLogonForm(source, target, this);
    return LogonForm_->Execute();
  };
}

// The appender is removed here, before the RunLog_ member is destroyed after this body.
TMainForm::~TMainForm() { TLog::GlobalLogger().RemoveAppender(RunLog_.get()); }

TMainForm::TDBSide TMainForm::SideOf(TDBObjectFactory* factory) {
  TDBSide side;
  // A null factory gives an empty side: not connected, with no Logoff to call.
  if (!factory) return side;
  side.Connection = &factory->GetConnection();
  side.Dictionary = &factory->GetDBDictionary();
  side.Executor = &factory->GetSqlExecutor();
  // The factory is captured as a pointer and must outlive the side.
  side.Logoff = [factory] { return TDBFacade(factory).Logoff(); };
  return side;
}

QWidget* TMainForm::CreateTreePage(const QString& side, QTreeWidget*& tree, QLabel*& label,
                                   QComboBox*& box, QMenu*& popup, bool schemaOnTop) {
  auto* page = new QWidget;
  page->setObjectName("ts" + side + "DB");
  auto* panel = new QWidget(page);
  panel->setObjectName("pnl" + side + "Schema");
  label = new QLabel("Schema", panel);
  label->setObjectName("lbl" + side + "Schema");
  box = new QComboBox(panel);
  box->setObjectName("cbb" + side + "Schema");
  box->setEnabled(false);
  label->setBuddy(box);
  auto* panelLayout = new QHBoxLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(label);
  panelLayout->addWidget(box, 1);
  tree = new QTreeWidget(page);
  tree->setObjectName("tv" + side + "DB");
  popup = new QMenu(tree);
  popup->setObjectName("pm" + side + "DBTree");
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  if (schemaOnTop) layout->addWidget(panel);
  layout->addWidget(tree, 1);
  if (!schemaOnTop) layout->addWidget(panel);
  return page;
}

void TMainForm::CreateActions() {
  QStyle* s = style();
  actLogon = MakeAction(this, "actLogon", "Logon", QKeySequence(Qt::CTRL | Qt::Key_L));
  actLogon->setIcon(s->standardIcon(QStyle::SP_DialogYesButton));
  actLogon->setStatusTip("Log on to the source and the target database");
  actLogoff = MakeAction(this, "actLogoff", "Logoff");
  actLogoff->setIcon(s->standardIcon(QStyle::SP_DialogNoButton));
  actLogoff->setStatusTip("Close both databases and their windows");
  actExit = MakeAction(this, "actExit", "Exit", QKeySequence::Quit);
  actDBInfo = MakeAction(this, "actDBInfo", "Database Information");
  actTaskList = MakeAction(this, "actTaskList", "Select Task");
  actTaskList->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
  actTaskList->setToolTip("Select Task");
  actQuerySource = MakeAction(this, "actQuerySource", "Source DB Sql Query");
  actQueryTarget = MakeAction(this, "actQueryTarget", "Target DB Sql Query");
  actOpenSourceSql = MakeAction(this, "actOpenSourceSql", "Open Source DB Sql File");
  actOpenTargetSql = MakeAction(this, "actOpenTargetSql", "Open Target DB Sql File");
  actSourceViewTableData = MakeAction(this, "actSourceViewTableData", "View Table Data");
  actTargetViewTableData = MakeAction(this, "actTargetViewTableData", "View Table Data");
  actWindowClose = MakeAction(this, "actWindowClose", "Close", QKeySequence(Qt::CTRL | Qt::Key_W));
  actWindowCloseAll = MakeAction(this, "actWindowCloseAll", "Close All",
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
  // The menu shows the first key of each; the platform's own child keys
  // (Ctrl+Tab, Ctrl+Shift+Tab) work as well.
  actWindowNext = MakeAction(this, "actWindowNext", "Next Window");
  // The menu shows the first shortcut of each action; the second is the platform's own next or
  // previous child key.
  actWindowNext->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(QKeySequence::NextChild)});
  actWindowPrevious = MakeAction(this, "actWindowPrevious", "Previous Window");
  actWindowPrevious->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_PageUp), QKeySequence(QKeySequence::PreviousChild)});
  actHelpContent = MakeAction(this, "actHelpContent", "Content", QKeySequence::HelpContents);
  actShowLog = MakeAction(this, "actShowLog", "Show Log");
  actOpenExceptionFile = MakeAction(this, "actOpenExceptionFile", "Open Exception File");
  actAbout = MakeAction(this, "actAbout", "About Tabulo");
  CreateSessionActions();

  // Each body is wrapped in TActionGuard::Run by this helper, so handlers need no exception
  // handling of their own.
  auto guarded = [this](QAction* action, std::function<void()> body) {
    connect(action, &QAction::triggered, this, [body] { TActionGuard::Run(body); });
  };
  guarded(actLogon, [this] { Logon(); });
  guarded(actLogoff, [this] { Logoff(); });
  // Exit goes through close(), so closeEvent can still stop it.
  connect(actExit, &QAction::triggered, this, &QWidget::close);
  guarded(actDBInfo, [this] { ShowDatabaseInformation(); });
  guarded(actTaskList, [this] { ShowStartTaskDialog(); });
  guarded(actQuerySource, [this] { OpenSqlWindow(true); });
  guarded(actQueryTarget, [this] { OpenSqlWindow(false); });
  guarded(actOpenSourceSql, [this] { OpenSqlFile(true); });
  guarded(actOpenTargetSql, [this] { OpenSqlFile(false); });
  guarded(actSourceViewTableData, [this] { ViewTableData(true); });
  guarded(actTargetViewTableData, [this] { ViewTableData(false); });
  guarded(actWindowClose, [this] {
    if (QWidget* child = Pager_->ActiveChild()) Pager_->CloseChild(child);
  });
  guarded(actWindowCloseAll, [this] { Pager_->CloseAll(); });
  guarded(actWindowNext, [this] {
    if (pgcChild->count() > 1)
      pgcChild->setCurrentIndex((pgcChild->currentIndex() + 1) % pgcChild->count());
  });
  guarded(actWindowPrevious, [this] {
    int n = pgcChild->count();
    // Adding n - 1 keeps the value non-negative: index 0 with n = 3 gives (0 + 2) % 3 = 2.
    if (n > 1) pgcChild->setCurrentIndex((pgcChild->currentIndex() + n - 1) % n);
  });
  // An empty topic opens the contents page.
  guarded(actHelpContent, [this] { THelpPages::ShowTopic(this, QString()); });
  guarded(actShowLog, [this] { ShowLog(); });
  guarded(actOpenExceptionFile, [this] { OpenExceptionFile(); });
  guarded(actAbout, [this] {
    TAboutBox about(this);
    about.exec();
  });
}

void TMainForm::CreateSessionActions() {
  QStyle* s = style();
  for (int k = 0; k < kKindCount; ++k) {
    const TKindActions& kind = kKindActions[size_t(k)];
    QAction* wizard = MakeAction(this, kind.WizardName, kind.WizardCaption);
    wizard->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    wizard->setStatusTip(QString("A new ") + kind.WizardCaption + " session in its wizard");
    QAction* open = MakeAction(this, kind.OpenName, kind.OpenCaption);
    open->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    open->setStatusTip(QString("Open a saved ") + kind.OpenCaption + " file at its summary");
    // k is captured by value, so each pair of actions keeps its own kind.
    connect(wizard, &QAction::triggered, this,
            [this, k] { TActionGuard::Run([this, k] { StartWizard(k); }); });
    connect(open, &QAction::triggered, this,
            [this, k] { TActionGuard::Run([this, k] { OpenSession(k); }); });
    actWizards[size_t(k)] = wizard;
    actOpenSessions[size_t(k)] = open;
  }
  // Ctrl+N starts the copy most used, a query into a table.
  actWizards[1]->setShortcut(QKeySequence::New);
  // Ctrl+N and Ctrl+O both act on index 1, the query kind.
  actOpenSessions[1]->setShortcut(QKeySequence::Open);
}

void TMainForm::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mnuFile");
  file->addAction(actQuerySource);
  file->addAction(actQueryTarget);
  file->addAction(actOpenSourceSql);
  file->addAction(actOpenTargetSql);
  file->addSeparator();
  // The submenu is kept in a member so that EnableDBActions can disable it as a whole.
  mnuOpenSession = file->addMenu("Open Session");
  mnuOpenSession->setObjectName("mnuOpenSession");
  mnuOpenSession->addActions({actOpenSessions.begin(), actOpenSessions.end()});
  file->addSeparator();
  file->addAction(actExit);
  QMenu* wizard = menuBar()->addMenu("Wi&zard");
  wizard->setObjectName("mnuWizard");
  wizard->addActions({actWizards.begin(), actWizards.end()});
  QMenu* database = menuBar()->addMenu("&Database");
  database->setObjectName("mnuDatabase");
  database->addAction(actLogon);
  database->addAction(actLogoff);
  database->addSeparator();
  database->addAction(actDBInfo);
  QMenu* window = menuBar()->addMenu("&Window");
  window->setObjectName("mnuWindow");
  window->addAction(actWindowClose);
  window->addAction(actWindowCloseAll);
  window->addSeparator();
  window->addAction(actWindowNext);
  window->addAction(actWindowPrevious);
  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mnuHelp");
  help->addAction(actHelpContent);
  help->addAction(actShowLog);
  help->addAction(actOpenExceptionFile);
  help->addSeparator();
  help->addAction(actAbout);
}

// "Tools": batch files and scheduled tasks, before the "Window" menu.
void TMainForm::CreateToolsMenu() {
  // The Window menu is found by object name, so this must run after CreateMenus. If it is not
  // found, nullptr goes to AddToolsMenu.
  auto* window = findChild<QMenu*>("mnuWindow");
  // The callback lets the Tools menu read the logon state when it is used, not when it is built.
  TBatchFileTools::AddToolsMenu(this, window ? window->menuAction() : nullptr,
                                Env_.BatchFileCreator, [this] { return IsLoggedOn(); });
}

void TMainForm::CreateToolBar() {
  tlbMain = addToolBar("Main");
  tlbMain->setObjectName("tlbMain");
  tlbMain->setMovable(false);
  tlbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tlbMain->addAction(actLogon);
  // widgetForAction names the button that the toolbar made for the action.
  tlbMain->widgetForAction(actLogon)->setObjectName("btnLogon");
  tlbMain->addAction(actLogoff);
  tlbMain->widgetForAction(actLogoff)->setObjectName("btnLogoff");
  tlbMain->addSeparator();
  auto dropDown = [this](const char* name, const char* menuName, const QString& text,
                         const QIcon& icon, const std::array<QAction*, kKindCount>& actions) {
    // The drop-down button has no action of its own; InstantPopup opens its menu on any click.
    auto* menu = new QMenu(this);
    menu->setObjectName(menuName);
    menu->addActions({actions.begin(), actions.end()});
    auto* button = new QToolButton(tlbMain);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    tlbMain->addWidget(button);
    return button;
  };
  btnWizard = dropDown("btnWizard", "pmWizard", "Wizard",
                       style()->standardIcon(QStyle::SP_FileIcon), actWizards);
  btnSession = dropDown("btnSession", "pmSession", "Session",
                        style()->standardIcon(QStyle::SP_DialogOpenButton), actOpenSessions);
  btnSession->setToolTip("Open Session File");
  tlbMain->addAction(actTaskList);
  tlbMain->widgetForAction(actTaskList)->setObjectName("btnTaskList");
  auto* pmQuery = new QMenu(this);
  pmQuery->setObjectName("pmQuery");
  pmQuery->addActions({actQuerySource, actQueryTarget, actOpenSourceSql, actOpenTargetSql});
  auto* btnQuery = new QToolButton(tlbMain);
  btnQuery->setObjectName("btnQuery");
  btnQuery->setText("Sql Query");
  btnQuery->setMenu(pmQuery);
  btnQuery->setPopupMode(QToolButton::InstantPopup);
  tlbMain->addWidget(btnQuery);
}

// Both sides must be connected; one connected side still counts as logged off.
bool TMainForm::IsLoggedOn() const { return IsConnected(Source_) && IsConnected(Target_); }

void TMainForm::EnableDBActions(bool loggedOn) {
  lblChildHint->setText(loggedOn ? "Double-click a table or view to see its rows."
                                 : "Log on to a source and a target database to begin "
                                   "(Database > Logon).");
  actLogon->setEnabled(!loggedOn);
  actLogoff->setEnabled(loggedOn);
  actDBInfo->setEnabled(loggedOn);
  actTaskList->setEnabled(loggedOn);
  actQuerySource->setEnabled(loggedOn);
  actQueryTarget->setEnabled(loggedOn);
  actOpenSourceSql->setEnabled(loggedOn);
  actOpenTargetSql->setEnabled(loggedOn);
  actSourceViewTableData->setEnabled(loggedOn);
  actTargetViewTableData->setEnabled(loggedOn);
  for (QAction* action : actWizards) action->setEnabled(loggedOn);
  for (QAction* action : actOpenSessions) action->setEnabled(loggedOn);
  // The submenu and the two drop-down buttons are not actions, so they are disabled here
  // explicitly.
  mnuOpenSession->setEnabled(loggedOn);
  btnWizard->setEnabled(loggedOn);
  btnSession->setEnabled(loggedOn);
}

void TMainForm::AfterShow() {
  // A logon is tried first. The start dialog appears at most once per window, and not when
  // ReadNotShowLaunch answers true.
  if (!IsLoggedOn()) Logon();
  if (IsLoggedOn() && !StartTaskShown_ && !ReadNotShowLaunch()) ShowStartTaskDialog();
}

bool TMainForm::Logon() {
  // Nothing changes when there is no logon function, the logon is cancelled or fails, or both
  // connections are not up afterwards.
  if (!RunLogon_ || !RunLogon_(this) || !IsLoggedOn()) return false;
  EnableDBActions(true);
  SourceView_->Bind(Source_.Dictionary, Source_.Executor);
  TargetView_->Bind(Target_.Dictionary, Target_.Executor);
  auto sideText = [](const TDBSide& side) {
    // The title becomes, for example, Title + " -- Source P: D  Target Q: E", with the provider
    // and database names of each side.
    return side.Dictionary->GetProviderName() + ": " + side.Dictionary->GetDatabaseName();
  };
  setWindowTitle(QString::fromStdString(Env_.Title + " -- Source " + sideText(Source_) +
                                        "  Target " + sideText(Target_)));
  return true;
}

// The child windows close first, so that no query of theirs is open when
// the connections close.
bool TMainForm::Logoff() {
  // A child that refuses to close stops the logoff, and both connections stay open.
  if (!Pager_->CloseAll()) return false;
  // Both logoffs are attempted even if the first one fails. On any failure the actions stay
  // enabled, although one side may already be closed.
  bool sourceClosed = !Source_.Logoff || Source_.Logoff();
  bool targetClosed = !Target_.Logoff || Target_.Logoff();
  if (!sourceClosed || !targetClosed) return false;
  EnableDBActions(false);
  SourceView_->Clear();
  TargetView_->Clear();
  setWindowTitle(QString::fromStdString(Env_.Title + " -- Not Logged On"));
  return true;
}

QString TMainForm::SidePrefix(bool source) const {
  const TDBSide& side = source ? Source_ : Target_;
  // A side without a dictionary gives "Source :" or "Target :".
  std::string provider = side.Dictionary ? side.Dictionary->GetProviderName() : std::string();
  return QString::fromStdString((source ? "Source " : "Target ") + provider + ":");
}

TSqlForm* TMainForm::OpenSqlWindow(bool source, const QString& fileName, const QString& text,
                                   bool run) {
  const TDBSide& side = source ? Source_ : Target_;
  // The caption is the side prefix plus the file's name, or "Query" when no file is given.
  QString caption = SidePrefix(source) + " " +
                    (fileName.isEmpty() ? QString("Query") : QFileInfo(fileName).fileName());
  QWidget* child = Pager_->AddChild(
      [&]() -> std::unique_ptr<QWidget> {
        auto form = std::make_unique<TSqlForm>();
        form->BindConnection(side.Connection, side.Dictionary);
        if (!fileName.isEmpty()) form->LoadSqlFile(fileName);
        if (!text.isEmpty()) form->SetSqlText(text);
        return form;
      },
      caption);
  auto* form = qobject_cast<TSqlForm*>(child);
  // A null child means creation failed and AddChild has already shown its error box.
  if (!form) return form;
  // Tables made or dropped in the window show in that side's tree.
  TDBObjectView* view = source ? SourceView_ : TargetView_;
  // view is the context object, so the connection goes away with the view.
  connect(form, &TSqlForm::SchemaChanged, view,
          [view] { TActionGuard::Run([view] { view->Refresh(); }); });
  // The statement runs only after the SchemaChanged connection exists, so a table it creates shows
  // in the tree.
  if (run) form->RunSql();
  return form;
}

void TMainForm::OpenSqlFile(bool source) {
  QString name = TFileChooser::OpenFileName(
      this, source ? "Open Source DB Sql File" : "Open Target DB Sql File", QString(),
      TFileChooser::FilterOf("Sql File (*.sql)|*.sql"));
  if (!name.isEmpty()) OpenSqlWindow(source, name);
}

void TMainForm::StartWizard(int kind) {
  const std::string convertType = TStartTaskDlg::kConvertTypes[size_t(kind)];
  // The message appears when there is no wizard provider, or when the provider has no wizard for
  // this kind.
  if (!Env_.Wizards || !Env_.Wizards->HasWizard(convertType)) {
    TMessageDlg::ShowMessage(
        this, QString("There is no wizard for ") + kKindActions[size_t(kind)].WizardCaption +
                  " in this version of Tabulo. Such sessions can be run from the command line "
                  "(tabulo session=FILE).");
    return;
  }
  Env_.Wizards->NewSession(convertType, this);
}

void TMainForm::OpenSession(int kind) {
  const TKindActions& actions = kKindActions[size_t(kind)];
  QString name =
      TFileChooser::OpenFileName(this, actions.OpenCaption, QString(),
                                 TFileChooser::FilterOf(actions.Filter) + ";;All Files (*)");
  if (!name.isEmpty()) OpenSessionFile(kind, name);
}

void TMainForm::OpenSessionFile(int kind, const QString& fileName) {
  if (!Env_.Wizards) {
    TMessageDlg::ShowMessage(
        this, "There are no session wizards in this version of Tabulo; \"" + fileName +
                  "\" can be run from the command line (tabulo session=FILE).");
    return;
  }
  try {
    // Exception is shown as a plain error. Other exceptions propagate to the action's guard.
    Env_.Wizards->OpenSession(TStartTaskDlg::kConvertTypes[size_t(kind)], fileName.toStdString(),
                              this);
  } catch (const Exception& e) {
    // The file's own fault: said plainly, nothing opened.
    TMessageDlg::ShowError(this, "Open Session", QString::fromStdString(e.Message()));
  }
}

void TMainForm::ViewTableData(bool source) {
  const TDBSide& side = source ? Source_ : Target_;
  TDBObjectView* view = source ? SourceView_ : TargetView_;
  std::string name = view->GetSelectedObjectName();
  // No selected object, or no dictionary for the side, gives the message and opens nothing.
  if (name.empty() || !side.Dictionary) {
    TMessageDlg::ShowMessage(this, source ? "Please select a source table or view."
                                          : "Please select a target table or view.");
    return;
  }
  // The statement text also forms the caption of the window after the side prefix.
  std::string text = side.Dictionary->GetSelectAllSql(view->GetSchemaName(), name);
  QString caption = SidePrefix(source) + " " + QString::fromStdString(text);
  std::string failure;
  Pager_->AddChild(
      [&]() -> std::unique_ptr<QWidget> {
        auto form = std::make_unique<TViewDataForm>();
        form->BindConnection(side.Connection, side.Dictionary);
        try {
          // The message is kept and the exception rethrown. AddChild catches it, shows its "System
          // Error" box and answers null, and then the kept message is raised below for the guard.
          form->OpenData(text);
        } catch (const std::exception& e) {
          failure = e.what();
          throw;
        }
        return form;
      },
      caption);
  // A statement that fails is the database's error, not a window failure.
  if (!failure.empty()) throw Exception(failure);
}

void TMainForm::ShowStartTaskDialog() {
  // The flag is set before the dialog, so AfterShow does not open the dialog again.
  StartTaskShown_ = true;
  TStartTaskDlg::TStarts starts;
  starts.Wizards = actWizards;
  starts.OpenSessions = actOpenSessions;
  starts.OpenRecent = [this](int kind, const QString& fileName) {
    // Capturing by reference is valid because the guard runs the body at once, while kind and
    // fileName are still alive.
    TActionGuard::Run([&] { OpenSessionFile(kind, fileName); });
  };
  TStartTaskDlg dialog(starts, this);
  dialog.exec();
}

void TMainForm::ShowDatabaseInformation() {
  TDBInfoDlg dialog(this);
  // A side without an info function shows empty text.
  dialog.SetDatabaseTexts(Env_.SourceDBInfo ? Env_.SourceDBInfo() : std::string(),
                          Env_.DestDBInfo ? Env_.DestDBInfo() : std::string());
  dialog.exec();
}

void TMainForm::ShowLog() {
  TLogViewerForm form(this);
  // The text comes from the memory appender, so at most kRunLogLength characters of the run are
  // shown.
  form.SetLogText(QString::fromStdString(RunLog_->GetText()));
  if (!Env_.ExceptionFileName.empty())
    form.SetNote("Errors are also kept in \"" + QString::fromStdString(Env_.ExceptionFileName) +
                 "\" (Help > Open Exception File).");
  form.exec();
}

void TMainForm::OpenExceptionFile() {
  QString file = QString::fromStdString(Env_.ExceptionFileName);
  // Both an unset name and a file not yet written give the message; the name is added when it is
  // known.
  if (file.isEmpty() || !QFileInfo::exists(file)) {
    TMessageDlg::ShowMessage(this, "No errors have been written to the exception file yet" +
                                       (file.isEmpty() ? QString(".") : " (" + file + ")."));
    return;
  }
  if (!TDesktopOpener::OpenFile(file))
    TMessageDlg::ShowMessage(this,
                             "There is no program on this desktop to open the exception "
                             "file with. Open \"" +
                                 file + "\" in a text editor.");
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // An open wizard goes first: a changed session is offered for saving.
  if (Env_.Wizards && !Env_.Wizards->CloseWizard()) {
    // A wizard that refuses, for example because the user chose to keep editing, keeps the window
    // open.
    event->ignore();
    return;
  }
  // The child windows close after the wizard. A refusal keeps the window open, with the children
  // before the refusing one still open.
  if (!Pager_->CloseAll()) {
    event->ignore();
    return;
  }
  // The layout is saved only when the close actually goes ahead.
  SaveLayout();
  event->accept();
}

void TMainForm::RestoreLayout() {
  // The values are stored as base64 text. A missing value decodes to an empty array and is
  // skipped, which keeps the defaults.
  QByteArray geometry =
      QByteArray::fromBase64(QByteArray::fromStdString(RegReadString(kLayoutKey, "Geometry")));
  QByteArray splitter =
      QByteArray::fromBase64(QByteArray::fromStdString(RegReadString(kLayoutKey, "Splitter")));
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  if (!splitter.isEmpty()) splMain->restoreState(splitter);
}

void TMainForm::SaveLayout() const {
  // Qt's binary geometry and splitter state are stored as base64 so they fit in string settings.
  RegWriteString(kLayoutKey, "Geometry", saveGeometry().toBase64().toStdString());
  RegWriteString(kLayoutKey, "Splitter", splMain->saveState().toBase64().toStdString());
}
