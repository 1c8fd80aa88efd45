// The logon dialog of window mode: one page per role, each showing that
// role's logon form; "Ok" closes it only when both databases are connected.
#pragma once

#include <QDialog>

class QPushButton;
class QTabWidget;
class QWidget;
class TDBLogonWindow;
class TDBObjectFactory;

class TDBToDBLogonForm : public QDialog {
  Q_OBJECT
 public:
  // Takes each role's logon form from its factory's logon (the forms stay
  // owned there; the dialog gives them back when it is freed).
  TDBToDBLogonForm(TDBObjectFactory* source, TDBObjectFactory* target, QWidget* parent = nullptr);
  ~TDBToDBLogonForm() override;

  // Shows the dialog modally; true when both connections are open then.
  // Cancelled, each page shows again the file its connection holds.
  bool Execute();
  bool BothConnected() const;
  // "Ok": connects each page that shows something not yet connected (a
  // failure is reported and the dialog stays on that page); then the page
  // of the first side that is still not connected, with "Please log on to
  // source " (or "target ") + provider name; else closes.
  void OkClick();
  void HelpClick();

  TDBLogonWindow* SourceForm() const { return SourceForm_; }
  TDBLogonWindow* TargetForm() const { return TargetForm_; }
  QTabWidget* Pages() const { return pgcDB; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TDBLogonWindow* PlaceForm(TDBObjectFactory* factory, QWidget* page, const QString& role);

  TDBObjectFactory* Source_;
  TDBObjectFactory* Target_;
  QTabWidget* pgcDB;
  QWidget* tsSource;
  QWidget* tsDest;
  TDBLogonWindow* SourceForm_ = nullptr;
  TDBLogonWindow* TargetForm_ = nullptr;
  QPushButton* Ok_ = nullptr;
};
