/*
 * Collects the session, log and batch file names of an unattended run, shows the logon settings of
 * both sides, and writes the files through a TLogonBatchOptions that the dialog owns. Each file
 * row has an edit and a browse button, and every browse goes through the replaceable ChooseFile.
 * Editing the session name updates the log and batch names by comparing them with the names
 * derived from LastSession_. OK and "Create & Schedule Task" both run inside TActionGuard::Run and
 * share WriteFiles, which makes the names absolute, validates them, asks before replacing a file
 * and sets Created_. Execute refreshes the labels, runs the modal loop and answers Created_.
 */
#include "ULogonBatchFileCreateDlg.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "UActionGuard.h"
#include "UBatchOptions.h"
#include "UCrontabScheduler.h"
#include "UDesktopOpener.h"
#include "UFileChooser.h"
#include "ULogonBatchOptions.h"
#include "ULogonOption.h"
#include "UMessageDlg.h"
#include "UScheduleEditDlg.h"
#include "UTaskListDlg.h"

namespace {
// Filters in Qt's form: each entry is a caption with its wildcard list, and entries are separated
// by ";;".
const char* const kSessionFilter =
    "Session files (*.uld *.ulq *.ula *.uls);;All files (*)";
const char* const kLogFilter = "Log files (*.log);;All files (*)";
const char* const kBatchFilter = "Batch files (*.sh);;All files (*)";

QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

TLogonBatchFileCreateDlg::TLogonBatchFileCreateDlg(TLogonOption* source, TLogonOption* target,
                                                   QWidget* parent)
    : QDialog(parent), Options_(std::make_unique<TLogonBatchOptions>()) {
  setObjectName("LogonBatchFileCreateDlg");
  setWindowTitle("Create Batch File");
  // The logon options are stored as given and are not owned. Either may be null; FillLogonLabels
  // then shows "(none)".
  Options_->SourceLogonOption = source;
  Options_->TargetLogonOption = target;
  // By default ChooseFile opens the save dialog or the open dialog, depending on the flag.
  // Replacing the member lets the dialog run without a file dialog.
  ChooseFile = [this](const QString& caption, const QString& current, const QString& filter,
                      bool save) {
    return save ? TFileChooser::SaveFileName(this, caption, current, filter)
                : TFileChooser::OpenFileName(this, caption, current, filter);
  };

  auto* lblHint = new QLabel(
      "The batch file runs the session without a window, for example from a scheduled task. "
      "The logon settings below are stored in the session file, the password enciphered; the "
      "batch file holds only the names of the session and the log file.",
      this);
  lblHint->setObjectName("lblHint");
  lblHint->setWordWrap(true);

  auto* filesBox = new QGroupBox("Files", this);
  filesBox->setObjectName("gbFiles");
  auto* grid = new QGridLayout(filesBox);
  edtSessionFile = AddFileRow(grid, 0, "&Session file:", "edtSessionFile", "btnSessionFile",
                              kSessionFilter, false);
  edtLogFile = AddFileRow(grid, 1, "&Log file:", "edtLogFile", "btnLogFile", kLogFilter, true);
  edtBatchFile =
      AddFileRow(grid, 2, "&Batch file:", "edtBatchFile", "btnBatchFile", kBatchFilter, true);
  // textEdited fires only on typing, not on setText. Prefill therefore does not trigger it, and
  // the browse button calls SessionFileEdited itself.
  connect(edtSessionFile, &QLineEdit::textEdited, this,
          &TLogonBatchFileCreateDlg::SessionFileEdited);

  auto* logonBox = new QGroupBox("Logon settings stored in the session file", this);
  logonBox->setObjectName("gbLogon");
  auto* logonLayout = new QVBoxLayout(logonBox);
  auto makeLabel = [logonBox, logonLayout](const char* name, const QString& text, bool bold) {
    auto* label = new QLabel(text, logonBox);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (bold) {
      QFont font = label->font();
      font.setBold(true);
      label->setFont(font);
    }
    logonLayout->addWidget(label);
    return label;
  };
  lblSourceDBType = makeLabel("lblSourceDBType", "Source DB", true);
  lblSourceDBOptionString = makeLabel("lblSourceDBOptionString", QString(), false);
  lblDestDBType = makeLabel("lblDestDBType", "Target DB", true);
  lblDestDBOptionString = makeLabel("lblDestDBOptionString", QString(), false);

  auto* buttons = new QDialogButtonBox(this);
  btnOK = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  // "&&" shows a single literal ampersand on the button instead of marking a mnemonic.
  btnScheduleTask = buttons->addButton("Create && Schedule Task", QDialogButtonBox::ActionRole);
  btnScheduleTask->setObjectName("btnScheduleTask");
  btnCancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  btnCancel->setObjectName("btnCancel");
  // Each button's work runs inside TActionGuard::Run, so an exception from writing the files ends
  // up there and not in the Qt event loop.
  connect(btnOK, &QPushButton::clicked, this,
          [this] { TActionGuard::Run([this] { CreateBatchFile(); }); });
  connect(btnScheduleTask, &QPushButton::clicked, this,
          [this] { TActionGuard::Run([this] { ScheduleTask(); }); });
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    // Cancel clears Created_, so Execute answers false even when ScheduleTask already wrote the
    // files before its schedule editor was cancelled.
    Created_ = false;
    reject();
  });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblHint);
  layout->addWidget(filesBox);
  layout->addWidget(logonBox);
  layout->addStretch(1);
  layout->addWidget(buttons);
  // The labels are filled here and again in Execute, so changes to the logon options made between
  // construction and Execute are shown.
  FillLogonLabels();
  // The width is fixed at 640 and the height comes from what the layout needs.
  resize(640, sizeHint().height());
}

TLogonBatchFileCreateDlg::~TLogonBatchFileCreateDlg() = default;

QLineEdit* TLogonBatchFileCreateDlg::AddFileRow(QGridLayout* grid, int row, const QString& caption,
                                                const char* editName, const char* buttonName,
                                                const QString& filter, bool save) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(editName);
  auto* label = new QLabel(caption, this);
  label->setBuddy(edit);
  auto* browse = new QToolButton(this);
  browse->setObjectName(buttonName);
  browse->setText("...");
  // The caption of the file dialog is the label without its mnemonic and colon: "&Session file:"
  // becomes "Session file".
  const QString plainCaption = QString(caption).remove('&').remove(':');
  connect(browse, &QToolButton::clicked, this, [this, edit, filter, save, plainCaption] {
    const QString name = ChooseFile(plainCaption, edit->text(), filter, save);
    // An empty answer means the chooser was cancelled, and the field keeps its text.
    if (name.isEmpty()) return;
    edit->setText(name);
    // setText does not emit textEdited, so the session row updates the other two names here.
    if (edit == edtSessionFile) SessionFileEdited(name);
  });
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(browse, row, 2);
  return edit;
}

// The log and batch file follow the session file while they still hold
// the names made from the previous one (or nothing).
void TLogonBatchFileCreateDlg::SessionFileEdited(const QString& text) {
  const std::string previous = LastSession_.toStdString();
  const std::string session = text.trimmed().toStdString();
  // A field is replaced only when it is empty or still holds the name derived from the previous
  // session. A name the user typed stays. For example, if the log field holds
  // DeriveLogFile("a.uld") and the session becomes "b.uld", the log field becomes
  // DeriveLogFile("b.uld").
  auto follow = [&](QLineEdit* edit, const std::string& before, const std::string& now) {
    if (edit->text().isEmpty() || edit->text().toStdString() == before) edit->setText(Q(now));
  };
  // An empty name derives "". Clearing the session field therefore also clears log and batch names
  // that were still derived from the old session.
  follow(edtLogFile, previous.empty() ? "" : TBatchOptions::DeriveLogFile(previous),
         session.empty() ? "" : TBatchOptions::DeriveLogFile(session));
  follow(edtBatchFile, previous.empty() ? "" : TBatchOptions::DeriveBatchFile(previous),
         session.empty() ? "" : TBatchOptions::DeriveBatchFile(session));
  // The trimmed name is stored, matching the trimmed name used above for "now".
  LastSession_ = Q(session);
}

void TLogonBatchFileCreateDlg::Prefill(const std::string& sessionFile, const std::string& logFile,
                                       const std::string& batchFile) {
  edtSessionFile->setText(Q(sessionFile));
  edtLogFile->setText(Q(logFile));
  edtBatchFile->setText(Q(batchFile));
  // With LastSession_ set to the prefilled session, the prefilled log and batch names follow later
  // edits only if they equal the names derived from that session.
  LastSession_ = Q(sessionFile);
}

void TLogonBatchFileCreateDlg::FillLogonLabels() {
  // For a null option, only the parameter label changes; the kind label keeps its default bold
  // caption. An empty display type also leaves the default caption in place.
  auto fill = [](TLogonOption* option, QLabel* type, QLabel* params, const char* role) {
    if (!option) {
      params->setText("(none)");
      return;
    }
    const std::string kind = option->GetDisplayType();
    if (!kind.empty()) type->setText(Q(kind) + " (" + role + ")");
    // HidePassword receives the command-line parameters and the password, so the password is
    // masked before the text reaches the label.
    params->setText(Q(TLogonBatchOptions::HidePassword(option->GetCmdLineParams(),
                                                       option->GetPassword()))
                        .trimmed());
  };
  fill(Options_->SourceLogonOption, lblSourceDBType, lblSourceDBOptionString, "Source DB");
  fill(Options_->TargetLogonOption, lblDestDBType, lblDestDBOptionString, "Target DB");
}

bool TLogonBatchFileCreateDlg::Execute() {
  FillLogonLabels();
  // The result of exec is ignored; the answer is Created_ as the buttons left it.
  exec();
  return Created_;
}

// Names are made absolute: cron starts the script in the home folder.
bool TLogonBatchFileCreateDlg::WriteFiles() {
  // Each edit is rewritten with its absolute path, so the user sees the name that is stored. A
  // relative name such as "run.sh" is resolved against the process's current folder. An empty
  // field stays empty and is left for Validate to reject.
  auto absolute = [](QLineEdit* edit) {
    const QString name = edit->text().trimmed();
    if (!name.isEmpty()) edit->setText(QFileInfo(name).absoluteFilePath());
    return edit->text().trimmed().toStdString();
  };
  Options_->SessionFile = absolute(edtSessionFile);
  Options_->LogFile = absolute(edtLogFile);
  Options_->BatchFile = absolute(edtBatchFile);
  // A failed check shows the options' ErrorMessage and returns before anything is written.
  if (!Options_->Validate()) {
    TMessageDlg::ShowMessage(this, Q(Options_->ErrorMessage));
    return false;
  }
  const QString batch = Q(Options_->BatchFile);
  // Answering No leaves every file as it was and keeps the dialog open.
  if (Options_->ReplacesOtherContent() &&
      !TMessageDlg::AskYesNo(this, "The file \"" + batch +
                                       "\" already exists. Replace it with the batch file? Its "
                                       "present content is kept in \"" +
                                       batch + ".bak\"."))
    return false;
  // Created_ is set only after CreateBatchFile returns. If writing raises, Created_ keeps its old
  // value and the exception reaches the guard.
  Options_->CreateBatchFile();
  Created_ = true;
  return true;
}

bool TLogonBatchFileCreateDlg::CreateBatchFile() {
  if (!WriteFiles()) return false;
  // The dialog reports and then opens the script. Whether opening succeeded is not checked, and
  // the dialog closes in either case.
  TMessageDlg::ShowMessage(this, "File " + Q(Options_->BatchFile) + " Created.");
  TDesktopOpener::OpenFile(Q(Options_->BatchFile));
  accept();
  return true;
}

bool TLogonBatchFileCreateDlg::ScheduleTask() {
  TCrontabScheduler scheduler;
  // The crontab check comes before WriteFiles, so nothing is written when the command is missing.
  if (!scheduler.IsAvailable()) {
    TMessageDlg::ShowError(this, "Task Scheduler", Q(scheduler.MissingCommandMessage()));
    return false;
  }
  if (!WriteFiles()) return false;
  const std::string script = Options_->BatchFile;
  // A task of this batch file that the user disabled stays disabled unless
  // the editor enables it.
  TCrontabScheduler::TTask task;
  // The answer of TaskOf is not used. When the script has no task, the task's fields stay as
  // constructed and the editor starts from them.
  scheduler.TaskOf(script, task);
  // Enabled is passed by address so that the editor can change it. An empty answer means the
  // editor was cancelled.
  const std::string schedule = TScheduleEditDlg::Ask(this, Q(script), Q(Options_->SessionFile),
                                                     task.Schedule, &task.Enabled);
  // Cancelled: the batch file is written, the dialog stays for OK or Cancel.
  if (schedule.empty()) return false;
  // The task is set with the schedule text, the absolute script name and the editor's enabled
  // state.
  scheduler.Schedule({schedule, script, task.Enabled});
  TTaskListDlg tasks(this);
  // The task list opens with the new script already selected. The dialog closes only after the
  // list is closed.
  tasks.SelectScript(script);
  tasks.exec();
  accept();
  return true;
}
