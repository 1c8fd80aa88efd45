// A control package: the controls of one screen area, found by name on the
// form they sit on. InitByForm keeps references to them; the form owns the
// controls.
#pragma once

#include <QWidget>
#include <string>

#include "UObject.h"
#include "URttiUtil.h"

class TUIPackage : public TObject {
 public:
  virtual void InitByForm(QWidget* form) = 0;

 protected:
  // The control named name on form (the form itself included), as T. A
  // required control that is missing raises "Can not find '" + name +
  // "' in '" + form name + "'"; an optional one gives nullptr. A control of
  // another class raises the class registry's cast error.
  template <class T>
  static T* FindControl(QWidget* form, const std::string& name, bool required = true) {
    QObject* found = FindNamed(form, name, required);
    if (!found) return nullptr;
    if (T* t = dynamic_cast<T*>(found)) return t;
    throw Exception(TRttiUtil::CastErrorText("QObject", T::staticMetaObject.className(),
                                             found->metaObject()->className()));
  }

 private:
  static QObject* FindNamed(QWidget* form, const std::string& name, bool required);
};

// A package for one screen area; on its own an empty package.
class TPartUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* /*form*/) override {}
};
