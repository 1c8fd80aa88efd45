/*
 * Ties the misc controls to change notifications and lets the log file name come only from the
 * browse button. The chooser is a function-local static shared by every view; once set through
 * SetChooseLogFile, it replaces the file dialog. Each new name is opened for appending by
 * CheckLogFile. If that fails, the name is refused with its message and the edit is cleared. The
 * default log name appears only as a placeholder.
 */
#include "UConvertMiscView.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "UAppFolders.h"

namespace {
TConvertMiscView::TChooseLogFile& Chooser() {
  // Built on first use and empty until SetChooseLogFile sets it, so the file dialog is used by
  // default.
  static TConvertMiscView::TChooseLogFile chooser;
  return chooser;
}
}  // namespace

void TConvertMiscView::SetChooseLogFile(TChooseLogFile chooser) { Chooser() = std::move(chooser); }

TConvertMiscView::TConvertMiscView(TConvertMiscUIPackage& package) : FPackage(package) {
  // Names come from the browse button only; the edit looks as read-only
  // as it is, its text still selectable.
  FPackage.edtLogFile->setReadOnly(true);
  QPalette readOnly = FPackage.edtLogFile->palette();
  // Taking Base from the Window colour makes the read-only edit look inactive.
  readOnly.setColor(QPalette::Base, readOnly.color(QPalette::Window));
  FPackage.edtLogFile->setPalette(readOnly);
  if (FPackage.edtLogFile->toolTip().isEmpty())
    FPackage.edtLogFile->setToolTip("Choose the log file with the button beside it");
  RegisterEvent(FPackage.edtLogFile, "OnChange");
  RegisterEvent(FPackage.edtErrorsToAllow, "OnChange");
  RegisterEvent(FPackage.chkVerify, "OnClick");
  RegisterEvent(FPackage.cbbTypeMismatch, "OnChange");
  RegisterEvent(FPackage.chkCopyViewsAndTriggers, "OnClick");
  QObject::connect(FPackage.cbbTypeMismatch, &QComboBox::currentIndexChanged, Context(),
                   [this] { NotifyChange(FPackage.cbbTypeMismatch); });
  QObject::connect(FPackage.chkCopyViewsAndTriggers, &QCheckBox::toggled, Context(),
                   [this] { NotifyChange(FPackage.chkCopyViewsAndTriggers); });
  QObject::connect(FPackage.edtLogFile, &QLineEdit::textChanged, Context(),
                   [this] { LogFileChanged(); });
  QObject::connect(FPackage.edtErrorsToAllow, &QSpinBox::valueChanged, Context(),
                   [this] { NotifyChange(FPackage.edtErrorsToAllow); });
  QObject::connect(FPackage.chkVerify, &QCheckBox::toggled, Context(),
                   [this] { NotifyChange(FPackage.chkVerify); });
  // The rows-per-commit controls are wired only when both exist, the same check the controller
  // makes.
  if (FPackage.edtRowsPerCommit && FPackage.chkCommitAll) {
    RegisterEvent(FPackage.edtRowsPerCommit, "OnChange");
    RegisterEvent(FPackage.chkCommitAll, "OnClick");
    QObject::connect(FPackage.edtRowsPerCommit, &QSpinBox::valueChanged, Context(),
                     [this] { NotifyChange(FPackage.edtRowsPerCommit); });
    // A count means nothing while every row goes in one transaction.
    QObject::connect(FPackage.chkCommitAll, &QCheckBox::toggled, Context(), [this](bool all) {
      FPackage.edtRowsPerCommit->setEnabled(!all);
      NotifyChange(FPackage.chkCommitAll);
    });
  }
  if (FPackage.btnLogFile)
    QObject::connect(FPackage.btnLogFile, &QToolButton::clicked, Context(), [this] {
      const std::string current = FPackage.edtLogFile->text().toStdString();
      std::string chosen;
      // A chooser that has been set takes the place of the file dialog, with the same parent and
      // starting name.
      if (Chooser()) {
        chosen = Chooser()(FPackage.edtLogFile->window(), current);
      } else {
        chosen = QFileDialog::getSaveFileName(FPackage.edtLogFile->window(), "Log File",
                                              QString::fromStdString(current),
                                              "Log files (*.log);;All files (*)")
                     .toStdString();
      }
      // An empty answer, such as a cancelled dialog, keeps the current name.
      if (!chosen.empty()) FPackage.edtLogFile->setText(QString::fromStdString(chosen));
    });
  // A run without a chosen log writes to today's log of the user's data
  // folder; the edit shows where, but the session stores no name of the
  // user's own folders unless one is chosen.
  FPackage.edtLogFile->setPlaceholderText(QString::fromStdString(DefaultLogFileName()));
}

std::string TConvertMiscView::DefaultLogFileName() {
  std::string app = QCoreApplication::applicationName().toStdString();
  // Used when the application sets no name of its own.
  if (app.empty()) app = "tabulo";
  // The date part has eight digits in year, month, day order, so one file holds each day's runs.
  return GetAppDataFolder(app) + QDate::currentDate().toString("yyyyMMdd").toStdString() + ".log";
}

std::string TConvertMiscView::CheckLogFile(const std::string& fileName) {
  // Opened for appending, so that an existing log keeps its lines.
  if (std::FILE* file = std::fopen(fileName.c_str(), "a")) {
    std::fclose(file);
    return std::string();
  }
  // errno is read right after fopen fails, so strerror gives that failure's reason.
  const std::string error = "Cannot create \"" + fileName + "\". " + std::strerror(errno);
  return "Can not create log file \"" + fileName + "\": " + error + ", please select another file.";
}

void TConvertMiscView::LogFileChanged() {
  const std::string name = FPackage.edtLogFile->text().toStdString();
  // An empty name is not checked, because the run then uses the default log.
  if (!name.empty()) {
    const std::string refusal = CheckLogFile(name);
    if (!refusal.empty()) {
      Refuse(FPackage.edtLogFile, refusal);
      // Clearing fires textChanged again with an empty name, which skips the check and notifies
      // the change.
      FPackage.edtLogFile->clear();
      return;
    }
  }
  NotifyChange(FPackage.edtLogFile);
}
