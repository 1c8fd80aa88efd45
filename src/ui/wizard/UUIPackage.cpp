/*
 * Looks a control up by name, checking the form itself first and then its descendants. With no
 * form nothing is found, and a required lookup then raises with an empty form name.
 */
#include "UUIPackage.h"

QObject* TUIPackage::FindNamed(QWidget* form, const std::string& name, bool required) {
  const QString qname = QString::fromStdString(name);
  QObject* found = nullptr;
  if (form && form->objectName() == qname) found = form;
  if (!found && form) found = form->findChild<QObject*>(qname);
  if (!found && required)
    throw Exception("Can not find '" + name + "' in '" +
                    (form ? form->objectName().toStdString() : std::string()) + "'");
  return found;
}
