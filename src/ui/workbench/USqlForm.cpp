/*
 * A query window: SQL from the editor is prepared (definitions, then macros whose values the user
 * is asked for) and run on a worker thread while a local event loop keeps the window alive, with a
 * progress dialog once the run outlasts a short delay. Results go either to the grid, which shows
 * an editable cached-updates model over the query's rows, or to the memo, which collects messages,
 * affected counts and timings. Running_ and Task_ mark a run in progress, and the actions, the
 * stop timer and closeEvent all check them. FieldKinds_ keeps the column types of the last opened
 * result for the cell viewer.
 */
#include "USqlForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFontDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>
#include <memory>
#include <thread>

#include "UActionGuard.h"
#include "UCachedUpdatesModel.h"
#include "UDBDictionary.h"
#include "UDBObjectFactory.h"
#include "UDefinedValuesParser.h"
#include "UException.h"
#include "UFileChooser.h"
#include "ULog.h"
#include "UMessageDlg.h"
#include "UNumberText.h"
#include "UPanDBGrid.h"
#include "UQueryDataModel.h"
#include "UScriptMacros.h"
#include "USqlEditor.h"
#include "USqlMruList.h"
#include "UTextViewerForm.h"
#include "UUniConnection.h"
#include "UUniQuery.h"
#include "UUniScript.h"

namespace {

// One asker for the whole process, held in a function-local static; while it is empty, AskValue
// falls back to a Qt text input dialog.
TSqlForm::TAskValue& ValueAsker() {
  static TSqlForm::TAskValue asker;
  return asker;
}

// Returns false when the user cancels; the caller then uses an empty value.
bool AskValue(QWidget* parent, const QString& title, const QString& prompt, QString& value) {
  if (ValueAsker()) return ValueAsker()(parent, title, prompt, value);
  bool ok = false;
  value = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, QString(), &ok);
  return ok;
}

// Milliseconds to seconds as a plain number: 1500 gives "1.5", 2000 gives "2".
QString Seconds(int64_t ms) { return QString::number(double(ms) / 1000.0); }

// Text cells longer than this (or with a line break) open in the viewer.
constexpr int kLongText = 100;

const char* const kSqlFilter = "Sql file (*.sql)";

}  // namespace

// Replaces the asker for every form, since all of them share the one static.
void TSqlForm::SetValueAsker(TAskValue asker) { ValueAsker() = std::move(asker); }

TSqlForm::TSqlForm(QWidget* parent)
    : QWidget(parent),
      qrySql(std::make_unique<TUniQuery>()),
      scrSql(std::make_unique<TUniScript>()),
      FDefinedValues(std::make_unique<TDefinedValuesParser>()),
      FMruList(std::make_unique<TSqlMruList>()) {
  setObjectName("SqlForm");
  setWindowTitle("Query");
  // The script gets the form's query as its data set; Run reads any opened result from qrySql,
  // whichever way the text ran.
  scrSql->SetDataSet(qrySql.get());
  CreateLayout();
  CreateActions();
  // Repeats every 50 ms once started, asking the running task to interrupt again; only StopExecute
  // starts it, and RunTask stops it when the run ends.
  tmrInterrupt = new QTimer(this);
  tmrInterrupt->setInterval(50);
  connect(tmrInterrupt, &QTimer::timeout, this, [this] {
    if (Task_) Task_->InterruptAgain();
  });
}

TSqlForm::~TSqlForm() {
  // Clears from the top down: the cached edits read rows through dsQuery, and dsQuery reads from
  // qrySql, so the query is closed last.
  Edits_->Clear();
  dsQuery->Clear();
  qrySql->Close();
}

void TSqlForm::CreateLayout() {
  tlbSql = new QToolBar(this);
  tlbSql->setObjectName("tlbSql");
  tlbSql->setToolButtonStyle(Qt::ToolButtonTextOnly);

  edtSql = new TSqlEditor(this);
  edtSql->setObjectName("edtSql");

  pnlGrid = new QWidget(this);
  pnlGrid->setObjectName("pnlGrid");
  dbnvgr1 = new QToolBar(pnlGrid);
  dbnvgr1->setObjectName("dbnvgr1");
  dbnvgr1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  SqlGrid = new TPanDBGrid(pnlGrid);
  SqlGrid->setObjectName("SqlGrid");
  dsQuery = new TQueryDataModel(this);
  dsQuery->setObjectName("dsQuery");
  Edits_ = new TCachedUpdatesModel(this);
  // The grid displays the cached-updates model, and SetDataModel also hands it the underlying
  // query model.
  SqlGrid->SetDataModel(dsQuery);
  SqlGrid->setModel(Edits_);
  SqlGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  connect(SqlGrid, &QAbstractItemView::clicked, this, &TSqlForm::CellClicked);
  auto* gridLayout = new QVBoxLayout(pnlGrid);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->setSpacing(0);
  gridLayout->addWidget(dbnvgr1);
  gridLayout->addWidget(SqlGrid);

  memInfo = new QPlainTextEdit(this);
  memInfo->setObjectName("memInfo");
  memInfo->setReadOnly(true);

  auto* result = new QWidget(this);
  auto* resultLayout = new QVBoxLayout(result);
  resultLayout->setContentsMargins(0, 0, 0, 0);
  resultLayout->addWidget(pnlGrid, 3);
  resultLayout->addWidget(memInfo, 1);

  splSql = new QSplitter(Qt::Vertical, this);
  splSql->setObjectName("splSql");
  splSql->addWidget(edtSql);
  splSql->addWidget(result);
  splSql->setStretchFactor(0, 2);
  splSql->setStretchFactor(1, 3);

  SqlStatusBar = new QStatusBar(this);
  SqlStatusBar->setObjectName("SqlStatusBar");
  SqlStatusBar->setSizeGripEnabled(false);
  SqlStatusPanel = new QLabel(SqlStatusBar);
  SqlStatusPanel->setObjectName("SqlStatusPanel");
  SqlStatusBar->addWidget(SqlStatusPanel, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(tlbSql);
  layout->addWidget(splSql, 1);
  layout->addWidget(SqlStatusBar);
  ShowGrid(false);
}

void TSqlForm::CreateActions() {
  // Every action's handler runs through TActionGuard::Run; the hint serves as both tooltip and
  // status tip.
  auto make = [this](const char* name, const QString& caption, const QString& hint, auto handler) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    connect(a, &QAction::triggered, this, [handler] { TActionGuard::Run(handler); });
    return a;
  };
  actRun = make("actRun", "Run", "Run the selection, or the whole text (F5, F8, Ctrl+Enter)",
                [this] { RunSql(); });
  actRun->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::Key_F8),
                        QKeySequence(Qt::CTRL | Qt::Key_Return),
                        QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  // Limited to this form and its children, so when several query windows are open, the keys reach
  // only the one that has focus.
  actRun->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(actRun);
  actRunScript = make("actRunScript", "Run As Script",
                      "Run every statement of the selection or the whole text as a script "
                      "(Shift+F5)",
                      [this] { RunSqlAsScript(); });
  actRunScript->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
  actRunScript->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(actRunScript);
  actClear = make("actClear", "Clear", "Clear Text", [this] { edtSql->clear(); });
  actStopExecute = make("actStopExecute", "Stop Execute", "Stop the running statement",
                        [this] { StopExecute(); });
  actStopExecute->setEnabled(false);
  actCopy = make("actCopy", "Copy", "Copy From Grid", [this] { SqlGrid->CopySelection(); });
  actPaste = make("actPaste", "Paste", "Paste To Grid", [this] { PasteToGrid(); });
  actOpenSqlFile =
      make("actOpenSqlFile", "Open Sql File", "Open Sql File", [this] { OpenSqlFileClicked(); });
  actSaveSql = make("actSaveSql", "Save Sql", "Save Sql", [this] { SaveSqlClicked(); });
  actWordWrap = make("actWordWrap", "Word Wrap", "Word Wrap",
                     [this] { edtSql->SetWordWrap(actWordWrap->isChecked()); });
  actWordWrap->setCheckable(true);
  actFont = make("actFont", "Font", "Grid Font", [this] { FontClicked(); });
  actPost = make("actPost", "Apply Updates", "Apply the edited values to the database",
                 [this] { ApplyUpdates(); });
  actCancelUpdates = make("actCancelUpdates", "Cancel Updates", "Forget the edited values",
                          [this] { CancelUpdates(); });

  tlbSql->addAction(actRun);
  tlbSql->addAction(actRunScript);
  tlbSql->addAction(actStopExecute);
  tlbSql->addSeparator();
  tlbSql->addAction(actOpenSqlFile);
  tlbSql->addAction(actSaveSql);
  tlbSql->addAction(actClear);
  tlbSql->addAction(actWordWrap);
  tlbSql->addSeparator();
  tlbSql->addAction(actCopy);
  tlbSql->addAction(actPaste);

  // Navigation moves the current cell through MoveTo, which ignores rows out of range, so Prior on
  // the first row and Next on the last do nothing.
  auto nav = [this](const char* name, const QString& caption, auto move) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, move);
    dbnvgr1->addAction(a);
  };
  nav("actFirst", "First", [this] { MoveTo(0); });
  nav("actPrior", "Prior", [this] { MoveTo(SqlGrid->currentIndex().row() - 1); });
  nav("actNext", "Next", [this] { MoveTo(SqlGrid->currentIndex().row() + 1); });
  nav("actLast", "Last", [this] {
    // Rows arrive on demand, so Last fetches the rest first; otherwise the row count would stop at
    // the rows already read.
    TActionGuard::Run([this] { dsQuery->FetchAll(); });
    MoveTo(Edits_->rowCount() - 1);
  });
  dbnvgr1->addSeparator();
  dbnvgr1->addAction(actPost);
  dbnvgr1->addAction(actCancelUpdates);

  // The editor's own menu holds Cut, Copy, Paste, Undo and Select All.
  // The grid's menu: Font, then the grid's own Copy, then Paste.
  QList<QAction*> gridActions = SqlGrid->actions();
  // Inserting before the first existing action puts Font ahead of the grid's Copy; when the grid
  // has no actions, a null position appends it.
  SqlGrid->insertAction(gridActions.isEmpty() ? nullptr : gridActions.first(), actFont);
  SqlGrid->addAction(actPaste);
}

void TSqlForm::BindFactory(TDBObjectFactory& factory) {
  BindConnection(&factory.GetConnection(), &factory.GetDBDictionary());
}

void TSqlForm::BindConnection(TUniConnection* connection, TDBDictionary* dictionary) {
  Connection_ = connection;
  Dictionary_ = dictionary;
  qrySql->SetConnection(connection);
  scrSql->SetConnection(connection);
  // Rows come on demand as the grid scrolls.
  qrySql->SpecificOptions().SetValue("FetchAll", "False");
}

void TSqlForm::SetSqlText(const QString& text) {
  edtSql->setText(text);
  // Text set from outside counts as unchanged, so closing does not ask to save it.
  edtSql->setModified(false);
}

bool TSqlForm::HasUnsavedText() const {
  // Modified text that is blank or only whitespace does not trigger a warning.
  return edtSql->isModified() && !edtSql->text().trimmed().isEmpty();
}

QString TSqlForm::SqlText() const { return edtSql->text(); }

// Reads the file as UTF-8 and throws with the system's error text when it cannot be opened; a
// loaded file counts as unchanged and joins the recent-files list.
void TSqlForm::LoadSqlFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception("Cannot open \"" + fileName.toStdString() +
                    "\": " + file.errorString().toStdString());
  edtSql->setText(QString::fromUtf8(file.readAll()));
  edtSql->setModified(false);
  FMruList->Add(fileName.toStdString());
}

void TSqlForm::SaveSqlFile(const QString& fileName) {
  // An empty editor writes nothing and shows no message.
  if (edtSql->text().isEmpty()) return;
  QFile file(fileName);
  // A failed open, write or flush throws before the editor is marked unchanged, so the text still
  // counts as unsaved.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(edtSql->text().toUtf8()) < 0 || !file.flush())
    throw Exception("Cannot write \"" + fileName.toStdString() +
                    "\": " + file.errorString().toStdString());
  file.close();
  edtSql->setModified(false);
  FMruList->Add(fileName.toStdString());
  TMessageDlg::ShowMessage(this, "Sql File \"" + fileName + "\" Saved");
}

void TSqlForm::OpenSqlFileClicked() {
  QString name = TFileChooser::OpenFileName(this, "Open Sql File", QString(), QString(kSqlFilter));
  if (!name.isEmpty()) LoadSqlFile(name);
}

void TSqlForm::SaveSqlClicked() {
  if (edtSql->text().isEmpty()) return;
  QString name =
      TFileChooser::SaveFileName(this, "Save Sql", QString(), QString(kSqlFilter), "sql");
  if (name.isEmpty()) return;
  SaveSqlFile(name);
}

void TSqlForm::FontClicked() {
  bool ok = false;
  QFont font = QFontDialog::getFont(&ok, SqlGrid->font(), this, "Font");
  if (ok) SqlGrid->setFont(font);
}

// --- memo -----------------------------------------------------------------

void TSqlForm::SetMemo(const QString& text, bool error) {
  // MemoError_ tracks whether the memo is red; only SetMemo turns it back to black.
  MemoError_ = error;
  memInfo->setStyleSheet(error ? "QPlainTextEdit { color: red; }"
                               : "QPlainTextEdit { color: black; }");
  memInfo->setPlainText(text);
}

void TSqlForm::AddMemoLine(const QString& line, bool error) {
  // One error line turns the whole memo red, and it stays red through later plain lines until the
  // next SetMemo.
  if (error && !MemoError_) {
    MemoError_ = true;
    memInfo->setStyleSheet("QPlainTextEdit { color: red; }");
  }
  memInfo->appendPlainText(line);
}

void TSqlForm::SetFirstMemoLine(const QString& line) {
  // Replaces the text of the first line only; RunTask's progress updates rewrite the
  // "Executing..." line that Run put there.
  QTextCursor cursor(memInfo->document()->firstBlock());
  cursor.select(QTextCursor::BlockUnderCursor);
  cursor.insertText(line);
}

void TSqlForm::DeleteFirstMemoLine() {
  QTextCursor cursor(memInfo->document()->firstBlock());
  // Selects the first line together with its line break; when there is no second line, the move
  // fails, the cursor stays at 0 and the whole text is taken instead.
  cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
  if (cursor.position() == 0) cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

QString TSqlForm::MemoText() const { return memInfo->toPlainText(); }

void TSqlForm::ShowGrid(bool grid) {
  pnlGrid->setVisible(grid);
  memInfo->setVisible(!grid);
}

// Uses isHidden rather than isVisible, so the answer holds even while the form itself is not on
// screen.
bool TSqlForm::GridShown() const { return !pnlGrid->isHidden(); }

QString TSqlForm::StatusText() const { return SqlStatusPanel->text(); }

// --- running --------------------------------------------------------------

void TSqlForm::RunSql() { Run(false); }

void TSqlForm::RunSqlAsScript() { Run(true); }

namespace {
// Whether a text that ran may have changed tables or views.
bool ChangesSchema(const std::string& text) {
  // Matches whole words only, in any letter case and anywhere in the text: "DROP TABLE t" matches,
  // "select created from t" does not.
  const QString lower = QString::fromStdString(text).toLower();
  static const QRegularExpression ddl("\\b(create|drop|alter)\\b");
  return lower.contains(ddl);
}
}  // namespace

void TSqlForm::Run(bool asScript) {
  // A second request while a run is in progress is ignored.
  if (Running_) return;
  const std::string text = edtSql->TextToRun().toStdString();
  TotalAffected_ = 0;
  Elapsed_ = 0;
  QElapsedTimer clock;
  clock.start();
  SqlStatusPanel->clear();
  // Execute adds its lines under this "Executing..." line, which DeleteFirstMemoLine removes once
  // the run is over.
  SetMemo("Executing...", false);
  // Without a live connection nothing runs, and this message replaces the memo in red.
  if (!Connection_ || !Connection_->Connected()) {
    SetMemo("Not connected to a database.", true);
    return;
  }
  TSqlRunTask::TResult result;
  Execute(text, asScript, result);
  DeleteFirstMemoLine();
  // Emitted whenever the text holds one of the schema words, even after an error.
  if (ChangesSchema(text)) emit SchemaChanged();
  if (result.DataSetOpen) {
    // The grid is bound to the opened query only after the run, so no model reads from it while
    // the worker uses it; a memo holding error lines stays visible under the grid.
    FieldKinds_ = result.FieldKinds;
    TActionGuard::Run([&] {
      dsQuery->SetQuery(qrySql.get());
      Edits_->SetRows(dsQuery, qrySql->SQL(), Connection_, Dictionary_);
    });
    ShowGrid(true);
    if (MemoError_) memInfo->setVisible(true);
    SqlGrid->FitColumns();
    // The time counts from before the macro prompts to after the columns are fitted; with 1500 ms
    // the status ends in "1.5 second(s)", preceded by the grouped row count when rows were
    // counted.
    Elapsed_ = clock.elapsed();
    QString status;
    if (result.Counted) status = TNumberText::Grouped(result.RecordCount) + " record(s)  ";
    SqlStatusPanel->setText(status + Seconds(Elapsed_) + " second(s)");
    return;
  }
  Elapsed_ = clock.elapsed();
  ShowGrid(false);
  // After an error or a stop, "0 Affected" would read as success.
  if (!result.Error || TotalAffected_ > 0)
    AddMemoLine(QString::number(TotalAffected_) + " Affected", false);
  AddMemoLine(Seconds(Elapsed_) + " seconds. ", false);
}

// Definitions and macros: the text as it is handed to the database.
std::string TSqlForm::PrepareText(const std::string& text) {
  // Definitions are applied first, so macros are found in the substituted text; each distinct name
  // is asked for once, in order of first appearance, and a cancelled prompt leaves it empty.
  FDefinedValues->ParseDefines(text);
  std::string prepared = FDefinedValues->PrepareText(text);
  TScriptMacros macros;
  macros.Parse(prepared);
  for (const std::string& name : macros.Names()) {
    QString value;
    if (!AskValue(this, "Set Value", "Enter value for \"" + QString::fromStdString(name) + "\"",
                  value))
      value.clear();
    macros.SetValue(name, value.toStdString());
  }
  return macros.Apply(prepared);
}

void TSqlForm::Execute(const std::string& text, bool asScript, TSqlRunTask::TResult& result) {
  TLogger& log = TLog::GlobalLogger();
  if (log.IsEnabled(llDebug)) log.Debug(text);
  ShowGrid(false);
  edtSql->viewport()->setCursor(Qt::WaitCursor);
  std::string prepared = PrepareText(text);
  // The dictionary decides whether result rows are counted; without a dictionary they always are.
  bool count = Dictionary_ ? Dictionary_->CanCountRecords(prepared) : true;
  RunTask(prepared, count, asScript, result);
  edtSql->viewport()->unsetCursor();
  TotalAffected_ = result.TotalAffected;
  for (const std::string& line : result.Lines)
    AddMemoLine(QString::fromStdString(line), result.Error);
}

// Runs the task on a worker thread; the window's events go on meanwhile.
// Until the progress window shows, user input waits (it is handled after
// the run); the progress window is application-modal, so no other window
// can reach the connection while the worker uses it, and the connection is
// held, so that grids over it read no rows on their own meanwhile (it is
// opened without SQLite's lock: one thread at a time).
void TSqlForm::RunTask(const std::string& text, bool countRecords, bool asScript,
                       TSqlRunTask::TResult& result) {
  // The models let go of the query before the worker takes it, and FieldKinds_ is cleared so the
  // viewer sees no stale types.
  Edits_->Clear();
  dsQuery->Clear();
  FieldKinds_.clear();
  Task_ = std::make_unique<TSqlRunTask>(Connection_, qrySql.get(), scrSql.get());
  // Called on the worker thread; the update is queued to this form and runs on the GUI thread.
  Task_->OnProgress = [this](int64_t total) {
    QMetaObject::invokeMethod(
        this,
        [this, total] { SetFirstMemoLine("Executing... " + QString::number(total) + " Affected"); },
        Qt::QueuedConnection);
  };
  Running_ = true;
  actRun->setEnabled(false);
  actRunScript->setEnabled(false);
  actStopExecute->setEnabled(true);

  QEventLoop loop;
  bool done = false;
  std::exception_ptr failure;
  std::unique_ptr<TUniConnection::THold> hold;
  // The hold is released only after the worker has joined, so it covers the whole run.
  if (Connection_) hold = std::make_unique<TUniConnection::THold>(*Connection_);
  // An exception from the task is caught on the worker and kept in failure, to be rethrown on the
  // GUI thread after clean-up.
  std::thread worker([&] {
    try {
      result = Task_->Run(text, countRecords, asScript);
    } catch (...) {
      failure = std::current_exception();
    }
    // done is set on the GUI thread through a queued call on the loop, so the worker never writes
    // it.
    QMetaObject::invokeMethod(
        &loop,
        [&] {
          done = true;
          loop.quit();
        },
        Qt::QueuedConnection);
  });
  // A short first wait with user input held back: a quick run ends within it, and no progress
  // window appears.
  QTimer::singleShot(kProgressDelayMs, &loop, [&] { loop.quit(); });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!done) {
    prgExecute = new QProgressDialog(this);
    prgExecute->setObjectName("prgExecute");
    prgExecute->setWindowTitle("Query");
    prgExecute->setLabelText("Executing...");
    prgExecute->setCancelButtonText("Stop");
    // A range of 0 to 0 shows a busy indicator, since the run reports no known total.
    prgExecute->setRange(0, 0);
    prgExecute->setMinimumDuration(0);
    prgExecute->setAutoClose(false);
    prgExecute->setAutoReset(false);
    prgExecute->setWindowModality(Qt::ApplicationModal);
    // The Stop button cancels through StopExecute, the same way the toolbar action does.
    connect(prgExecute, &QProgressDialog::canceled, this, &TSqlForm::StopExecute);
    QProgressDialog* progress = prgExecute;
    connect(memInfo, &QPlainTextEdit::textChanged, progress,
            [this, progress] { progress->setLabelText(memInfo->document()->firstBlock().text()); });
    prgExecute->show();
    while (!done) loop.exec();
    prgExecute->hide();
    // The label connection is cut before the dialog's deferred deletion, so memo changes in
    // between no longer reach it.
    disconnect(memInfo, nullptr, prgExecute, nullptr);
    prgExecute->deleteLater();
    prgExecute = nullptr;
  }
  worker.join();
  hold.reset();
  // Progress texts posted before the end are shown before the results.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  tmrInterrupt->stop();
  Task_.reset();
  Running_ = false;
  actRun->setEnabled(true);
  actRunScript->setEnabled(true);
  actStopExecute->setEnabled(false);
  // Failures are rethrown only after the run state and actions are restored, so a failed run
  // leaves the window usable.
  if (failure) std::rethrow_exception(failure);
}

void TSqlForm::StopExecute() {
  // Does nothing outside a run.
  if (!Running_ || !Task_) return;
  Task_->Cancel();
  // A statement that was only starting may miss the first interrupt.
  tmrInterrupt->start();
}

void TSqlForm::RunModal() {
  // Detaches the form into its own application-modal top-level window of 900 by 600, centred on
  // the primary screen.
  setParent(nullptr);
  setWindowFlags(Qt::Window);
  setWindowModality(Qt::ApplicationModal);
  resize(900, 600);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
  // Runs the text already in the editor, then waits in a local loop until Closed; if the window
  // has already closed, it returns at once.
  RunSql();
  QEventLoop loop;
  connect(this, &TSqlForm::Closed, &loop, &QEventLoop::quit);
  if (isVisible()) loop.exec();
}

void TSqlForm::closeEvent(QCloseEvent* event) {
  if (Running_) {
    // The run must end first: on the user's word it stops, and the window
    // can be closed again once it has.
    if (TMessageDlg::Confirm(this,
                             "A statement is still running in \"" + windowTitle() + "\". Stop it?"))
      StopExecute();
    // The close is refused either way; StopExecute only starts the stop.
    event->ignore();
    return;
  }
  if (HasUnsavedText() &&
      !TMessageDlg::Confirm(this, "The SQL text of \"" + windowTitle() +
                                      "\" is not saved. Close the window and lose it?")) {
    event->ignore();
    return;
  }
  // Models are cleared before the query is closed, as in the destructor, and Closed ends any
  // RunModal wait.
  Edits_->Clear();
  dsQuery->Clear();
  qrySql->Close();
  event->accept();
  emit Closed();
}

// --- grid -----------------------------------------------------------------

void TSqlForm::MoveTo(int row) {
  if (row < 0 || row >= Edits_->rowCount()) return;
  // Keeps the current column, or the first one when no cell is current.
  int column = std::max(SqlGrid->currentIndex().column(), 0);
  SqlGrid->setCurrentIndex(Edits_->index(row, column));
}

void TSqlForm::ApplyUpdates() {
  // An apply error goes to the memo in red, followed by a blank line, and the memo is shown beside
  // the grid instead of the error propagating.
  try {
    Edits_->ApplyUpdates();
  } catch (const std::exception& e) {
    AddMemoLine(QString::fromUtf8(e.what()), true);
    AddMemoLine(QString(), true);
    memInfo->setVisible(true);
  }
}

void TSqlForm::CancelUpdates() { Edits_->CancelUpdates(); }

void TSqlForm::PasteToGrid() {
  QModelIndex index = SqlGrid->currentIndex();
  if (!index.isValid()) return;
  // The whole clipboard text goes into the current cell as one edit of the cached-updates model.
  Edits_->setData(index, QGuiApplication::clipboard()->text(), Qt::EditRole);
}

void TSqlForm::CellClicked(const QModelIndex& index) {
  if (index.isValid()) ViewCell(index.row(), index.column());
}

void TSqlForm::ViewCell(int row, int column) {
  // FieldKinds_ holds one kind per column of the last opened result; clicks outside it are
  // ignored.
  if (column < 0 || column >= int(FieldKinds_.size()) || row < 0 || row >= Edits_->rowCount())
    return;
  TFieldType kind = FieldKinds_[size_t(column)];
  QString value = Edits_->data(Edits_->index(row, column), Qt::EditRole).toString();
  bool bytes =
      kind == ftVarBytes || kind == ftBytes || kind == ftBlob || dsQuery->IsBlob(row, column);
  bool memo = kind == ftMemo || kind == ftWideMemo;
  // Byte fields and blob cells always open; memo text opens only when longer than 100 characters
  // or spread over several lines, so an 80-character one-line memo stays in the grid.
  if (!bytes && !(memo && (value.size() > kLongText || value.contains('\n')))) return;
  auto* viewer = new TTextViewerForm(this);
  // The viewer deletes itself when closed; open shows it window-modal without blocking.
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  if (bytes)
    viewer->SetBytes(dsQuery->Bytes(row, column));
  else
    viewer->SetText(value);
  viewer->open();
}
