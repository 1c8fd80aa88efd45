/*
 * Builds the read-only "Database Information" dialog: a toolbar with Close and Copy above one tab
 * that holds the text. SetDatabaseTexts composes the shown text from the two database
 * descriptions, and CopyClick puts that text on the clipboard by way of a hidden second text box.
 */
#include "UDBInfoDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TDBInfoDlg::TDBInfoDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("DBInfoDlg");
  setWindowTitle("Database Information");
  auto* tools = new QToolBar(this);
  tools->setObjectName("tlbInfo");
  tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QAction* close = tools->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), "Close");
  close->setObjectName("btnClose");
  QAction* copy =
      tools->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), "Copy");
  copy->setObjectName("btnCopy");
  connect(close, &QAction::triggered, this, &QDialog::accept);
  connect(copy, &QAction::triggered, this, &TDBInfoDlg::CopyClick);

  auto* pages = new QTabWidget(this);
  pages->setObjectName("pgcInfo");
  memInfo = new QPlainTextEdit;
  memInfo->setObjectName("memInfo");
  memInfo->setReadOnly(true);
  pages->addTab(memInfo, " Info");
  // memCopy is parented to the dialog but never added to the layout, so it stays hidden; CopyClick
  // fills and selects it, then reads its text back.
  memCopy = new QPlainTextEdit(this);
  memCopy->setObjectName("memCopy");
  memCopy->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(tools);
  layout->addWidget(pages, 1);
  resize(480, 320);
}

void TDBInfoDlg::SetDatabaseTexts(const std::string& sourceText, const std::string& targetText) {
  QStringList lines;
  // Each non-empty text adds three lines: the title, the text with every '\r' removed (so "\r\n"
  // line ends become "\n"), and an empty line. An empty text adds nothing, so two empty texts
  // leave the box empty.
  auto add = [&lines](const char* title, const std::string& text) {
    if (text.empty()) return;
    lines << title << QString::fromStdString(text).remove('\r') << QString();
  };
  add("[Source DB]", sourceText);
  add("[Target DB]", targetText);
  memInfo->setPlainText(lines.join('\n'));
}

QString TDBInfoDlg::InfoText() const { return memInfo->toPlainText(); }

void TDBInfoDlg::CopyClick() {
  memCopy->setPlainText(memInfo->toPlainText());
  memCopy->selectAll();
  QApplication::clipboard()->setText(memCopy->toPlainText());
}
