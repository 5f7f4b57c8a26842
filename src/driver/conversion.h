#ifndef PLOVIX_DRIVER_CONVERSION_H_
#define PLOVIX_DRIVER_CONVERSION_H_

#include "driver/run_settings.h"
#include "output/ascii_list_writer.h"
#include "output/control_file_writer.h"
#include "output/mecca_list_writer.h"
#include "output/toml_area_writer.h"
#include "settings/settings_file.h"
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
};

// Reads every area of `reader`: the ones a SKIP line matches are passed
// over, the others get the level of the first matching Priv line (else
// defaultpriv) and the next number from run.firstNumber, and go to `visitor`.
void visitAreas(SettingsFile* settings, AreaReader* reader, const RunSettings& run,
                AreaVisitor* visitor);

// The writers every converted area goes to, in the order they get it; the
// revival's file only where the settings ask for it.
struct AreaWriters {
  ControlFileWriter* controlFile;
  AsciiListWriter* asciiList;
  MeccaListWriter* meccaList;
  TomlAreaWriter* tomlFile;  // null when not written
};

// Writes both list headers, every converted area of `reader`, then both
// list footers.
void convertAreas(SettingsFile* settings, AreaReader* reader, const RunSettings& run,
                  const AreaWriters& writers);

}  // namespace plovix

#endif  // PLOVIX_DRIVER_CONVERSION_H_
