/*
 * Lays out the about dialog as an icon beside a title and a wrapped text, with one OK button
 * below. The text shows the version together with the Qt and SQLite versions in use at run time.
 */
#include "UAboutBox.h"

#include <sqlite3.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About Tabulo");
  auto* icon = new QLabel(this);
  // Uses a standard style icon, so the box needs no image resource.
  icon->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
  icon->setAlignment(Qt::AlignTop);
  auto* title = new QLabel("<h2>Tabulo</h2>", this);
  title->setObjectName("lblProduct");
  // When the application has no version set, the compile-time TABULO_VERSION_TEXT is shown
  // instead.
  QString version = QApplication::applicationVersion();
  auto* text = new QLabel(this);
  text->setObjectName("lblAbout");
  text->setWordWrap(true);
  text->setText(
      QString("<p>Version %1</p>"
              "<p>Copies data from one SQLite database file into another: a table, the rows of "
              "a query, a set of tables, or similar tables into one.</p>"
              "<p>Built with Qt %2 and SQLite %3.</p>")
          .arg(version.isEmpty() ? QString(TABULO_VERSION_TEXT) : version, qVersion(),
               sqlite3_libversion()));
  // With word wrap on, this minimum width keeps the label from wrapping into a tall, narrow
  // column.
  text->setMinimumWidth(320);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOk");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* column = new QVBoxLayout;
  column->addWidget(title);
  column->addWidget(text);
  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addLayout(column, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
  // SetFixedSize fixes the dialog at its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}
