// The interface of the probe components that the component layer's tests load: small
// libraries that hold one class each and count their live objects.
#pragma once

#include "automation/object.h"

namespace automation::testing {

class Probe : public virtual Object {
 public:
  // The objects of this library that are alive now.
  virtual int LiveObjects() const = 0;
};

}  // namespace automation::testing
