// "Create Batch File": the session file, the log file and the batch file
// (a shell script) of an unattended run, and what the run will log on
// with: each database's kind and parameters, the password shown as six
// asterisks. OK writes the logon settings into the session file and the
// script beside it and opens the script in the desktop's text editor;
// "Create & Schedule Task" writes them too and goes on to the schedule of
// a crontab task that runs the script, then to the task list.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "UBatchFileCreator.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TLogonBatchOptions;
class TLogonOption;

class TLogonBatchFileCreateDlg : public QDialog, public TBatchFileCreator::TDialog {
  Q_OBJECT
 public:
  // The logon options (not owned) may be null.
  TLogonBatchFileCreateDlg(TLogonOption* source, TLogonOption* target, QWidget* parent = nullptr);
  ~TLogonBatchFileCreateDlg() override;

  void Prefill(const std::string& sessionFile, const std::string& logFile,
               const std::string& batchFile) override;
  // Fills the logon labels, shows the dialog modally; true when a batch
  // file was written.
  bool Execute() override;
  bool Created() const { return Created_; }
  // The options the dialog fills and writes (the program the script
  // starts is the running one unless changed here).
  TLogonBatchOptions& Options() { return *Options_; }

  // The three buttons' work, callable without the modal loop.
  // OK: checks, writes, says so, opens the script; true when written.
  bool CreateBatchFile();
  // Create & Schedule Task: checks that a crontab command exists (else
  // says what to install and writes nothing), writes like OK, asks for the
  // schedule and sets it, then shows the task list. True when scheduled.
  bool ScheduleTask();

  // Asks for a file name (the file dialog unless replaced).
  std::function<QString(const QString& caption, const QString& current, const QString& filter,
                        bool save)>
      ChooseFile;

 private:
  void FillLogonLabels();
  // The edits into the options, the check, the writing; a failed check is
  // shown and nothing is written.
  bool WriteFiles();
  QLineEdit* AddFileRow(class QGridLayout* grid, int row, const QString& caption,
                        const char* editName, const char* buttonName, const QString& filter,
                        bool save);
  void SessionFileEdited(const QString& text);

  std::unique_ptr<TLogonBatchOptions> Options_;
  bool Created_ = false;
  QString LastSession_;

  QLineEdit* edtSessionFile;
  QLineEdit* edtLogFile;
  QLineEdit* edtBatchFile;
  QLabel* lblSourceDBType;
  QLabel* lblSourceDBOptionString;
  QLabel* lblDestDBType;
  QLabel* lblDestDBOptionString;
  QPushButton* btnOK;
  QPushButton* btnScheduleTask;
  QPushButton* btnCancel;
};
