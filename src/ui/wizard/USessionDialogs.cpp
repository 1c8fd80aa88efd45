#include "USessionDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QString>

#include "UMessageDlg.h"
#include "USessionManager.h"

namespace {
// "Import From Query Session(*.ulq)|*.ulq" as a file dialog filter.
QString DialogFilter(const std::string& filter) {
  const size_t bar = filter.find('|');
  return QString::fromStdString(bar == std::string::npos ? filter : filter.substr(0, bar));
}
}  // namespace

void TSessionDialogs::Install(TSessionManager& manager) {
  manager.AskYesNo = [](const std::string& question) {
    return TMessageDlg::Confirm(QApplication::activeWindow(),
                                QString::fromStdString(question).replace("\r\n", "\n"));
  };
  manager.ShowSaveDialog = [](TSaveSessionRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(),
                       QString::fromStdString(request.Description).replace("\r\n", "  "),
                       QString::fromStdString(request.FileName), DialogFilter(request.FileFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExt));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    request.ChosenFileName = dialog.selectedFiles().first().toStdString();
    return true;
  };
}
