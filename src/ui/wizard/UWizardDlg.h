// The base form of every wizard step: the step list on the left (wimg1),
// the step's own controls in pnlWork, and Back / Next / Cancel in
// pnlBottom. The form only reports: Next calls OnNext, Back calls OnBack,
// Cancel closes the form, and closing calls OnClose. OnCloseQuery, when
// set, may refuse a close (the run step uses it).
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QHBoxLayout;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class QWidget;

class TWizardDlg : public QDialog {
  Q_OBJECT
 public:
  // name = comment pairs, one per step.
  using TStepList = std::vector<std::pair<std::string, std::string>>;

  explicit TWizardDlg(QWidget* parent = nullptr);
  ~TWizardDlg() override;

  // One list entry per step, captioned with its name and showing its
  // comment; entry index is selected and the caption becomes its name.
  void SetSteps(const TStepList& steps, int index);
  void HideBackButton();

  std::function<void(TWizardDlg* dialog)> OnNext;
  std::function<void(TWizardDlg* dialog)> OnBack;
  std::function<void(TWizardDlg* dialog)> OnClose;
  // Answers whether the form may close; unset means yes.
  std::function<bool(TWizardDlg* dialog)> OnCloseQuery;

  QWidget* WorkPanel() const { return pnlWork; }
  QPushButton* NextButton() const { return btnNext; }
  QPushButton* BackButton() const { return btnBack; }
  QPushButton* CancelButton() const { return btnCancel; }

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Gives the step's controls their Alt+letters (TMnemonics), Back, Next
  // and Cancel first.
  void showEvent(QShowEvent* event) override;
  // The layout of pnlWork, for the step's controls.
  QVBoxLayout* WorkLayout() const { return WorkLayout_; }
  // The layout of pnlBottom, for extra buttons (placed before Back).
  QHBoxLayout* BottomLayout() const { return BottomLayout_; }

 private:
  QListWidget* wimg1;
  QWidget* pnlRight;
  QWidget* pnlWork;
  QWidget* pnlBottom;
  QPushButton* btnBack;
  QPushButton* btnNext;
  QPushButton* btnCancel;
  QVBoxLayout* WorkLayout_;
  QHBoxLayout* BottomLayout_;
};
