#ifndef PLOVIX_RUN_CONVERSION_H_
#define PLOVIX_RUN_CONVERSION_H_

#include <vector>

#include "output/area_sink.h"
#include "run/run_settings.h"
#include "ttick/ttick_reader.h"

namespace plovix {

// Receives every area of the input in order, as the run decides on it.
class AreaVisitor {
 public:
  virtual ~AreaVisitor() = default;
  // `area` is converted: its fields, number and access level are set.
  virtual void convertedArea(const AreaDefinition& area) = 0;
  // `area` is left out by a SKIP line; only its tag is read.
  virtual void skippedArea(const AreaDefinition& area) = 0;
  // `area` got a number the number file cannot hold, so that the next run
  // could not read it back: told before convertedArea, and the area is
  // converted all the same; a run then publishes nothing.
  virtual void numberPastFile(const AreaDefinition& /*area*/) {}
};

// Reads every area of `reader`: the ones a SKIP line matches are passed
// over, the others get the level of the first matching Priv line (else
// defaultpriv), their number (the number file's, else the next from
// firstnr) and, where their own description says nothing, the echo lists'
// for their tag, as `settings` give them, and go to `visitor`, which hears
// of each number past what the number file holds.
void visitAreas(AreaReader* reader, const RunSettings& settings, AreaVisitor* visitor);

// Tells every sink of `sinks` the start, every converted area of `reader`
// (in the order of the list), then the end; `also`, when set, visits every
// area after the sinks.
void convertAreas(AreaReader* reader, const RunSettings& settings,
                  const std::vector<AreaSink*>& sinks, AreaVisitor* also = nullptr);

}  // namespace plovix

#endif  // PLOVIX_RUN_CONVERSION_H_
