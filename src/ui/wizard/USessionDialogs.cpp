/*
 * Installs the window-side implementations of the session manager's three hooks as lambdas: a
 * Yes/No confirmation, a Yes/No/Cancel question mapped to TSaveAnswer, and the save dialog that
 * fills the request. Each one opens over the application's active window. The questions turn CRLF
 * line breaks into plain newlines before they are shown.
 */
#include "USessionDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "UMessageDlg.h"
#include "USessionManager.h"
#include "USessionSaveDlg.h"

void TSessionDialogs::Install(TSessionManager& manager) {
  manager.AskYesNo = [](const std::string& question) {
    return TMessageDlg::Confirm(QApplication::activeWindow(),
                                QString::fromStdString(question).replace("\r\n", "\n"));
  };
  manager.AskYesNoCancel = [](const std::string& question) {
    // Yes is the default button. Any result other than Yes or No, such as closing the box, counts
    // as Cancel.
    switch (QMessageBox::question(QApplication::activeWindow(), "Tabulo",
                                  QString::fromStdString(question).replace("\r\n", "\n"),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
      case QMessageBox::Yes:
        return TSaveAnswer::Yes;
      case QMessageBox::No:
        return TSaveAnswer::No;
      default:
        return TSaveAnswer::Cancel;
    }
  };
  manager.ShowSaveDialog = [](TSaveSessionRequest& request) {
    TSessionSaveDlg dialog(QApplication::activeWindow());
    dialog.Setup(request.Description, request.FileName, request.FileFilter, request.DefaultExt);
    // A dismissed dialog reports false and leaves the request's chosen name and batch flag as they
    // were.
    if (!dialog.Execute()) return false;
    request.ChosenFileName = dialog.FileName();
    request.MakeBatchFile = dialog.MakeBatch();
    return true;
  };
}
