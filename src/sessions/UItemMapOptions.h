// The base of the object that ties run item i of a session to one source
// item and one destination. It refers to the session's source and
// destination sets (not owned).
#pragma once

#include <string>
#include <vector>

#include "UDataConvertModel.h"
#include "UDestSetOptions.h"
#include "USourceSetOptions.h"

class TConvertMiscOptions;

class TItemMapOptions : public TDataConvertModel {
 public:
  virtual void SetSourceSet(TSourceSetOptions* sourceSet) { FSourceSet = sourceSet; }
  virtual void SetDestSet(TDestSetOptions* destSet) { FDestSet = destSet; }
  // The source set's item count.
  virtual int ItemCount() const;
  // Points both sets at item index; the result is meaningful for N-to-1
  // maps only (whether the item is the last one).
  virtual bool ConfigItem(int /*index*/) { return false; }
  virtual void AfterConvertItem(int /*index*/) {}
  // The destination of the item ConfigItem set up last, named before its
  // source is read, so also when that setup failed; empty when the map
  // does not tell it apart from the destination set's.
  virtual std::string ConfiguredDestName() const { return {}; }
  // After the last item of a run: what the map does once for the whole
  // run (a tables-to-tables map copies views and triggers when misc says
  // so); the lines are for the run's log.
  virtual std::vector<std::string> AfterConvertAll(const TConvertMiscOptions& /*misc*/) {
    return {};
  }

  TSourceSetOptions* SourceSet() const { return FSourceSet; }
  TDestSetOptions* DestSet() const { return FDestSet; }

 protected:
  TSourceSetOptions* FSourceSet = nullptr;
  TDestSetOptions* FDestSet = nullptr;
};
