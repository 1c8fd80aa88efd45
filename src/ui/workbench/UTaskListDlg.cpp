/*
 * Lists the crontab tasks that the scheduler reports, one table row per task, and acts on the
 * selected row. Refresh rebuilds Tasks_ and the grid together, so a grid row index is also an
 * index into Tasks_. Every action finds its task through SelectedRow and ends by calling Refresh.
 * RunNow starts the batch file in the background and counts it in Running_, which keeps Run Now
 * disabled until the process ends. Button and double-click handlers all go through
 * TActionGuard::Run.
 */
#include "UTaskListDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "UActionGuard.h"
#include "UException.h"
#include "UMessageDlg.h"
#include "UScheduleEditDlg.h"

namespace {
// Converts the scheduler's std::string values for Qt widgets; fromStdString reads them as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Column indexes of grdTasks; kColumnCount sizes the per-column arrays below and in Refresh.
enum TColumn { colSession, colSchedule, colLastRun, colBatchFile, kColumnCount };

// The widest each column of the list gets, in characters; longer texts
// are shortened in the middle and shown whole in their tooltip. The last
// run gets the most room: its outcome word and counts are read at a glance.
constexpr int kMaxColumnChars[kColumnCount] = {32, 40, 84, 48};
}  // namespace

TTaskListDlg::TTaskListDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("TaskListDlg");
  setWindowTitle("Task Scheduler");

  lblHint = new QLabel(
      "Batch files that cron runs from your crontab. Lines of the crontab that Tabulo did not "
      "write are not shown and never changed.",
      this);
  lblHint->setObjectName("lblHint");
  lblHint->setWordWrap(true);

  grdTasks = new QTableWidget(0, kColumnCount, this);
  grdTasks->setObjectName("grdTasks");
  grdTasks->setHorizontalHeaderLabels({"Session", "Schedule", "Last Run", "Batch File"});
  grdTasks->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdTasks->setSelectionMode(QAbstractItemView::SingleSelection);
  grdTasks->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdTasks->verticalHeader()->hide();
  // No wrapping plus middle elision keeps each task on one line, so the width cap in Refresh cuts
  // long paths in the middle and the tooltip shows them whole.
  grdTasks->setWordWrap(false);
  grdTasks->setTextElideMode(Qt::ElideMiddle);
  grdTasks->horizontalHeader()->setStretchLastSection(true);
  connect(grdTasks, &QTableWidget::itemSelectionChanged, this, &TTaskListDlg::UpdateButtons);
  // Double-clicking a cell opens the schedule editor for the selected row, through the same guard
  // as the buttons.
  connect(grdTasks, &QTableWidget::cellDoubleClicked, this,
          [this] { TActionGuard::Run([this] { EditSchedule(); }); });

  lblStatus = new QLabel(this);
  lblStatus->setObjectName("lblStatus");
  lblStatus->setWordWrap(true);
  lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long message wraps or is cut at the window's edge; it never widens
  // the window.
  lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lblStatus->setMinimumWidth(1);

  auto* buttons = new QDialogButtonBox(this);
  // Each action button calls a member-function pointer through TActionGuard::Run; auto-default is
  // off so that pressing Enter does not press a focused action button such as Delete.
  auto addButton = [this, buttons](const char* name, const QString& caption, auto body) {
    QPushButton* b = buttons->addButton(caption, QDialogButtonBox::ActionRole);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, body] { TActionGuard::Run([this, body] { (this->*body)(); }); });
    return b;
  };
  btnRunNow = addButton("btnRunNow", "&Run Now", &TTaskListDlg::RunNow);
  btnEdit = addButton("btnEdit", "&Edit...", &TTaskListDlg::EditSchedule);
  btnDelete = addButton("btnDelete", "&Delete", &TTaskListDlg::DeleteTask);
  btnRefresh = addButton("btnRefresh", "Re&fresh", &TTaskListDlg::Refresh);
  // Close has the reject role, so it ends the dialog through the rejected signal connected below.
  QPushButton* btnClose = buttons->addButton(QDialogButtonBox::Close);
  btnClose->setObjectName("btnClose");
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblHint);
  layout->addWidget(grdTasks, 1);
  layout->addWidget(lblStatus);
  layout->addWidget(buttons);
  resize(1000, 360);
  // Fills the list at once, so the dialog opens already showing the crontab's tasks or the reason
  // they cannot be read.
  Refresh();
}

void TTaskListDlg::Refresh() {
  // The selection is remembered by script path, because the rows are rebuilt and a task may move
  // to another row.
  const std::string selected =
      SelectedRow() >= 0 ? Tasks_[size_t(SelectedRow())].Task.Script : std::string();
  Tasks_.clear();
  grdTasks->setRowCount(0);
  // Without a crontab command the list stays empty and Refresh is disabled too; with no selection,
  // UpdateButtons disables the rest.
  if (!Scheduler_.IsAvailable()) {
    lblStatus->setText(Q(Scheduler_.MissingCommandMessage()));
    btnRefresh->setEnabled(false);
    UpdateButtons();
    return;
  }
  // When reading fails, tasks read before the failure stay listed and the error goes to the status
  // label; otherwise the label is left as it was, so a run's result survives the refresh.
  try {
    for (const TCrontabScheduler::TTask& task : Scheduler_.List())
      Tasks_.push_back(TScheduledTask::Read(task));
  } catch (const Exception& e) {
    lblStatus->setText(Q(e.Message()));
  }
  grdTasks->setRowCount(int(Tasks_.size()));
  // The first row is the default selection; a task whose script matches the previous selection
  // overrides it, and the last match wins if scripts repeat.
  int reselect = Tasks_.empty() ? -1 : 0;
  for (size_t i = 0; i < Tasks_.size(); ++i) {
    const TScheduledTask& t = Tasks_[i];
    const QString session =
        t.SessionFile.empty() ? QString("-") : QFileInfo(Q(t.SessionFile)).fileName();
    const QString texts[kColumnCount] = {session, Q(t.ScheduleText), Q(t.LastRun),
                                         Q(t.Task.Script)};
    // Tooltips hold the full texts: the session's full path, the raw cron schedule, and the last
    // run followed by its log file path when there is one.
    const QString tips[kColumnCount] = {
        Q(t.SessionFile), Q(t.Task.Schedule),
        t.LogFile.empty() ? Q(t.LastRun) : Q(t.LastRun) + "\n" + Q(t.LogFile), Q(t.Task.Script)};
    for (int c = 0; c < kColumnCount; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      item->setToolTip(tips[c]);
      grdTasks->setItem(int(i), c, item);
    }
    if (t.Task.Script == selected) reselect = int(i);
  }
  // The hint replaces only an empty status, so an error or a run's result is not overwritten.
  if (Tasks_.empty() && lblStatus->text().isEmpty())
    lblStatus->setText("No scheduled tasks yet: \"Create & Schedule Task\" in the batch file "
                       "dialog adds one.");
  // Columns first fit their contents, then each is capped at its kMaxColumnChars in average
  // characters. For example, with a 7-pixel average width the Last Run column stops at 84 × 7 =
  // 588 pixels.
  grdTasks->resizeColumnsToContents();
  for (int c = 0; c < kColumnCount; ++c) {
    const int widest = grdTasks->fontMetrics().averageCharWidth() * kMaxColumnChars[c];
    if (grdTasks->columnWidth(c) > widest) grdTasks->setColumnWidth(c, widest);
  }
  // Selecting a row emits itemSelectionChanged and so calls UpdateButtons; the explicit call below
  // covers an empty list, where no selection changes.
  if (reselect >= 0) SelectTask(reselect);
  UpdateButtons();
}

void TTaskListDlg::SelectTask(int row) { grdTasks->selectRow(row); }

void TTaskListDlg::SelectScript(const std::string& script) {
  for (size_t i = 0; i < Tasks_.size(); ++i) {
    if (Tasks_[i].Task.Script != script) continue;
    SelectTask(int(i));
    return;
  }
}

// Takes the top row of the first selected range; a row beyond Tasks_ counts as none, so callers
// can index Tasks_ directly.
int TTaskListDlg::SelectedRow() const {
  const QList<QTableWidgetSelectionRange> ranges = grdTasks->selectedRanges();
  if (ranges.isEmpty()) return -1;
  const int row = ranges.first().topRow();
  return row < int(Tasks_.size()) ? row : -1;
}

void TTaskListDlg::UpdateButtons() {
  // Run Now also waits for any earlier Run Now to end, since IsRunning counts every process
  // started here.
  const int row = SelectedRow();
  const bool selected = row >= 0;
  // A disabled task does not run until the user enables it (Edit).
  btnRunNow->setEnabled(selected && !IsRunning() && Tasks_[size_t(row)].Task.Enabled);
  btnEdit->setEnabled(selected);
  btnDelete->setEnabled(selected);
}

void TTaskListDlg::RunNow() {
  const int row = SelectedRow();
  if (row < 0) return;
  const std::string script = Tasks_[size_t(row)].Task.Script;
  // Checked again here because RunNow is public and can be called without the button that
  // UpdateButtons disables.
  if (!Tasks_[size_t(row)].Task.Enabled) return;
  if (!QFileInfo::exists(Q(script))) {
    lblStatus->setText("The batch file " + Q(script) +
                       " is missing, so the task cannot run. Make it again with \"Create Batch "
                       "File\" (Tools menu), or delete the task.");
    return;
  }
  // The process belongs to the application, so that a copy goes on when
  // the list closes; the list hears of its end only while it is open.
  auto* process = new QProcess(qApp);
  // The process deletes itself when it finishes or fails to start, so finished processes do not
  // pile up under the application.
  connect(process, &QProcess::finished, process, &QObject::deleteLater);
  connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) process->deleteLater();
  });
  const QString log = Q(Tasks_[size_t(row)].LogFile);
  // With this as the context object, Qt drops the connection if the dialog is destroyed first, so
  // Running_ and lblStatus are not touched afterwards.
  connect(process, &QProcess::finished, this,
          [this, script, log](int exitCode, QProcess::ExitStatus status) {
            --Running_;
            // A crash yields -1, so only exit code 0 counts as success; for example, exit 3 shows
            // "ended with exit code 3" plus the log hint.
            const int code = status == QProcess::NormalExit ? exitCode : -1;
            QString why = "; its log file " + log + " tells why.";
            // The log hint points only to a log file that exists now; otherwise it suggests
            // running the script in a terminal.
            if (log.isEmpty() || !QFileInfo::exists(log))
              why = " before it wrote a log file; run it in a terminal to see why.";
            lblStatus->setText(
                Q(script) + (code == 0 ? QString(" finished.")
                                       : " ended with exit code " + QString::number(code) + why));
            Refresh();
            emit RunFinished(code);
          });
  // The batch file is given to the scheduler's shell as its only argument, and both output streams
  // are discarded.
  process->setProgram(TCrontabScheduler::kShell);
  process->setArguments({Q(script)});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  // Running_ is raised before start so that IsRunning holds during waitForStarted; a failed start
  // lowers it again and throws to the caller.
  ++Running_;
  process->start();
  if (!process->waitForStarted()) {
    --Running_;
    throw Exception("Cannot start " + script + ": " + process->errorString().toStdString());
  }
  lblStatus->setText("Running " + Q(script) + " ...");
  UpdateButtons();
}

void TTaskListDlg::EditSchedule() {
  const int row = SelectedRow();
  if (row < 0) return;
  // Copied because the editor runs its own event loop, during which a finishing run can call
  // Refresh and rebuild Tasks_.
  const TScheduledTask task = Tasks_[size_t(row)];
  bool enabled = task.Task.Enabled;
  const std::string schedule = TScheduleEditDlg::Ask(this, Q(task.Task.Script), Q(task.SessionFile),
                                                     task.Task.Schedule, &enabled);
  // An empty result from the editor leaves the crontab untouched.
  if (schedule.empty()) return;
  // Replace gets the old task to find its line, and a new one with the same script, the new
  // schedule and the enabled flag the editor may have changed.
  Scheduler_.Replace(task.Task, {schedule, task.Task.Script, enabled});
  Refresh();
}

void TTaskListDlg::DeleteTask() {
  const int row = SelectedRow();
  if (row < 0) return;
  // Copied for the same reason as in EditSchedule: the confirmation runs an event loop in which
  // Refresh can rebuild Tasks_.
  const TScheduledTask task = Tasks_[size_t(row)];
  const QString which = task.Task.Enabled ? "the scheduled task" : "the disabled scheduled task";
  if (!TMessageDlg::Confirm(this, "Delete " + which + " that runs " + Q(task.Task.Script) +
                                      "? The batch file and the session stay."))
    return;
  Scheduler_.RemoveTask(task.Task);
  // The status is cleared so that the empty-list hint can appear if this was the last task.
  lblStatus->clear();
  Refresh();
}
