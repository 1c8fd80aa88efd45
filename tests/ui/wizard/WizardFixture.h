// Window tests of the wizards: the source and target databases of
// SessionDBFixture, this system's session object factory published, the
// wizard classes registered, message boxes recorded, and a session manager
// whose save dialog answers with SaveAs.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <string>

#include "../UiTestSupport.h"
#include "SessionDBFixture.h"
#include "UClonaroSessionObjectFactory.h"
#include "UConvertTypeOptions.h"
#include "UPublishedSessionObjectFactory.h"
#include "USessionManager.h"
#include "UT1To1Wizard.h"
#include "UWizardRegistration.h"

class WizardFixture : public SessionDBFixture {
 protected:
  void SetUp() override {
    tabulo::test::UiApp();
    SessionDBFixture::SetUp();
    RegisterWizardClasses();
    Factory = std::make_unique<TClonaroSessionObjectFactory>();
    PublishedNames = std::make_unique<TPublishedSessionObjectFactory>(Factory.get());
    Dialogs = std::make_unique<tabulo::test::TRecordedDialogs>();
    Manager.AskYesNo = [this](const std::string& question) {
      Questions.push_back(question);
      return AnswerYes;
    };
    Manager.ShowSaveDialog = [this](TSaveSessionRequest& request) {
      if (SaveAs.empty()) return false;
      request.ChosenFileName = SaveAs;
      return true;
    };
  }
  void TearDown() override {
    Wizard.reset();
    Dialogs.reset();
    PublishedNames.reset();
    SessionDBFixture::TearDown();
  }

  T1To1Wizard& NewWizard(const std::string& kind = "QueryToTable") {
    auto options = TConvertTypeOptions::CreateFromConvertType(kind);
    auto wizard = std::make_unique<T1To1Wizard>(*options, *Factory, Manager);
    T1To1Wizard& made = *wizard;
    Wizard = std::move(wizard);
    return made;
  }

  // The control named name on the wizard's step dialog index.
  template <class T>
  T* Control(int step, const char* name) const {
    T* control = Wizard->Dialogs()[size_t(step)]->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  void Click(int step, const char* name) const { Control<QPushButton>(step, name)->click(); }
  // Chooses an entry as a user does (the change handlers run).
  void Choose(int step, const char* name, const QString& text) const {
    QComboBox* box = Control<QComboBox>(step, name);
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << name << ": " << text.toStdString();
    box->setCurrentIndex(index);
  }
  int Current() const {
    TWizardDlg* current = Wizard->CurrentDialog();
    for (size_t i = 0; i < Wizard->Dialogs().size(); ++i)
      if (Wizard->Dialogs()[i].get() == current) return int(i);
    return -1;
  }
  // The last message box text, then forgets the boxes.
  std::string TakeMessage() {
    std::string last =
        Dialogs->Messages.isEmpty() ? std::string() : Dialogs->Messages.last().toStdString();
    Dialogs->Messages.clear();
    return last;
  }

  static constexpr int kSource = 0, kTarget = 1, kSummary = 2, kConvert = 3;

  std::unique_ptr<TClonaroSessionObjectFactory> Factory;
  std::unique_ptr<TPublishedSessionObjectFactory> PublishedNames;
  std::unique_ptr<tabulo::test::TRecordedDialogs> Dialogs;
  TSessionManager Manager;
  std::unique_ptr<TConvertWizard> Wizard;
  std::vector<std::string> Questions;
  bool AnswerYes = false;
  std::string SaveAs;
};
