// The small base of classes that are created or cast by name through the
// class registry (TRttiUtil). Only those classes need it.
#pragma once

#include <string>
#include <typeinfo>

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The class name of the object's dynamic type ("TSqliteDBHelper").
  virtual std::string ClassName() const;
};

// A TObject created with an owner (forms, providers). The owner is only
// recorded: whoever created the component owns it.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner = nullptr) : Owner_(owner) {}
  TComponent* Owner() const { return Owner_; }

 private:
  TComponent* Owner_;
};

// The class name of a C++ type as written in code, without namespaces of
// the standard library added by the compiler.
std::string TypeNameOf(const std::type_info& type);
