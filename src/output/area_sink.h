#ifndef PLOVIX_OUTPUT_AREA_SINK_H_
#define PLOVIX_OUTPUT_AREA_SINK_H_

#include "area/area_definition.h"

namespace plovix {

// One output of the conversion, as the run sees it: told the start, every
// converted area in input order, and the end. The run holds a list of
// these, so nothing depends on which outputs there are.
class AreaSink {
 public:
  virtual ~AreaSink() = default;
  // Before the first area: a header, if the output has one.
  virtual void begin() {}
  // One converted area.
  virtual void writeArea(const AreaDefinition& area) = 0;
  // After the last area: a footer, if the output has one.
  virtual void end() {}
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_AREA_SINK_H_
