// The schedule of a task that runs a batch file: every day at a time, on
// chosen days of the week, monthly on a day, every N minutes, or a crontab
// expression typed by hand. The dialog checks the schedule as it changes
// and shows it in plain words with its next five run times; Save is only
// possible for a schedule that runs.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <ctime>
#include <functional>
#include <string>

#include "UCronSchedule.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

class TScheduleEditDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TScheduleEditDlg(QWidget* parent = nullptr);

  // The batch file and session shown at the top (they are not edited).
  void SetTask(const QString& batchFile, const QString& sessionFile);
  // Shows the schedule in the form that holds it (a text of no simple
  // form in the expression edit).
  void SetSchedule(const std::string& schedule);
  // The schedule as a crontab text; empty while it is not valid.
  std::string Schedule() const { return Valid_ ? Text_ : std::string(); }
  bool IsScheduleValid() const { return Valid_; }
  // The texts of the next runs as listed.
  QStringList NextRunTexts() const;
  // The "Enabled" check box: a disabled task keeps its line in the crontab
  // as a comment, so cron does not run it. Checked unless set.
  void SetTaskEnabled(bool enabled);
  bool TaskEnabled() const;

  // Shows the dialog for a batch file, starting from schedule (every day
  // at 02:00 when empty) and, when given, from *enabled; the saved
  // schedule (and *enabled as the user left it), or empty when cancelled.
  static std::string Ask(QWidget* parent, const QString& batchFile, const QString& sessionFile,
                         const std::string& schedule, bool* enabled = nullptr);

  // The time the next runs are counted from; the clock unless set.
  std::function<std::time_t()> Now;

 private:
  TCronSchedule::TForm FormFromControls() const;
  void Refresh();

  QLabel* lblTask;
  QButtonGroup* grpKind;
  std::array<QRadioButton*, 5> rbKinds{};
  QTimeEdit* tmeTime;
  std::array<QCheckBox*, 7> chkDays{};
  QSpinBox* speDayOfMonth;
  QSpinBox* speInterval;
  QLineEdit* edtCronExpression;
  QLabel* lblExpression;
  QLabel* lblDescription;
  QListWidget* lstNextRuns;
  QCheckBox* chkEnabled;
  QPushButton* btnSave;

  std::string Text_;
  bool Valid_ = false;
};
