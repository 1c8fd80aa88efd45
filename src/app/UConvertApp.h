// The application object's second layer: the session object factory, the
// session manager and the batch file creator, and the date/time switch.
//
// Construction has two phases. The constructor refuses a second
// application object and stores this one; Init then builds the owned
// objects through the virtual operations below (a C++ constructor cannot
// reach the overrides of its derived classes). Whoever builds the object
// calls Init before using it.
#pragma once

#include <memory>

#include "UApp.h"
#include "USessionManager.h"

class TPublishedSessionObjectFactory;

class TConvertApp : public TApp {
 public:
  // Raises EAbort when an application object already exists.
  TConvertApp();
  ~TConvertApp() override;

  // TApp::Run, then frees the application object: nothing of the object
  // may be used after Run returns.
  void Run() override;

  // The session manager of the window (created by Init).
  TSessionManager* SessionManager() const { return FSessionManager.get(); }

 protected:
  // The session object factory's test of a file name's extension.
  bool IsSessionFileName(const std::string& fileName) const override;

  // Builds the factories, publishes them and creates the session manager.
  // A failure shows the error report with its message and raises EAbort.
  void Init();

  // Creates and publishes the database object factories of both sides.
  virtual void CreateDBObjects() {}
  virtual void FreeDBObjects() {}
  // Stores the session object factory in FSessionObjectFactory.
  virtual void CreateSessionObjectFactory() = 0;
  // The value of GlobalFixedDateTimeText.
  virtual bool UseFixedDateTimeText() const { return false; }
  // The logon options of the two sides, given to the batch file creator.
  // Their type, the logon option, comes with the database layer.
  virtual TObject* GetSourceLogonOption() = 0;
  virtual TObject* GetDestLogonOption() = 0;

  // The sessions layer's session object factory (published as
  // GlobalSessionObjectFactory), session manager and batch file creator.
  // Empty until that layer provides their classes.
  std::unique_ptr<TObject> FSessionObjectFactory;
  std::unique_ptr<TSessionManager> FSessionManager;
  std::unique_ptr<TObject> FBatchFileCreator;

 private:
  // Publishes FSessionObjectFactory as GlobalSessionObjectFactory.
  std::unique_ptr<TPublishedSessionObjectFactory> FPublishedSessionObjectFactory;
};

// The application object as a TConvertApp; raises "TConvertApp not
// create." without one and "Cast Error: " when it is of another class.
TConvertApp& ConvertApp();
