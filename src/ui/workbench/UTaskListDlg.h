// "Task Scheduler": this program's tasks in the user's crontab, one row per
// marked line with its session, its schedule in plain words, how its last
// run ended and its batch file; Run Now, Edit and Delete act on the
// selected row. Lines of the crontab that this program did not write are
// neither shown nor changed. Without a crontab command the list says what
// to install and offers nothing.
#pragma once

#include <QDialog>
#include <vector>

#include "UCrontabScheduler.h"
#include "UScheduledTask.h"

class QLabel;
class QPushButton;
class QTableWidget;

class TTaskListDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TTaskListDlg(QWidget* parent = nullptr);

  // Reads the crontab again; the selection stays on the same task when it
  // is still there.
  void Refresh();
  const std::vector<TScheduledTask>& Tasks() const { return Tasks_; }
  void SelectTask(int row);
  // Selects the first task that runs script, when there is one.
  void SelectScript(const std::string& script);

  // Starts the selected task's batch file now, without waiting for it;
  // RunFinished reports its exit code and the list shows the new outcome.
  // The run goes on when the dialog closes.
  void RunNow();
  // The schedule editor for the selected task; saving changes its line.
  void EditSchedule();
  // Asks, then removes the selected task's line (the batch file stays).
  void DeleteTask();
  bool IsRunning() const { return Running_ > 0; }

 signals:
  void RunFinished(int exitCode);

 private:
  int SelectedRow() const;
  void UpdateButtons();

  TCrontabScheduler Scheduler_;
  std::vector<TScheduledTask> Tasks_;
  int Running_ = 0;

  QLabel* lblHint;
  QLabel* lblStatus;
  QTableWidget* grdTasks;
  QPushButton* btnRunNow;
  QPushButton* btnEdit;
  QPushButton* btnDelete;
  QPushButton* btnRefresh;
};
