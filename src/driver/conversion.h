#ifndef PLOVIX_DRIVER_CONVERSION_H_
#define PLOVIX_DRIVER_CONVERSION_H_

#include "driver/run_settings.h"
#include "output/ascii_list_writer.h"
#include "output/control_file_writer.h"
#include "output/mecca_list_writer.h"
#include "settings/settings_file.h"
#include "ttick/ttick_reader.h"

namespace plovix {

// The three writers every converted area goes to, in the order they get it.
struct AreaWriters {
  ControlFileWriter* controlFile;
  AsciiListWriter* asciiList;
  MeccaListWriter* meccaList;
};

// Writes both list headers, every area of `reader` that no SKIP line leaves
// out (numbered from run.firstNumber, access level from Priv or
// defaultpriv), then both list footers.
void convertAreas(SettingsFile* settings, TtickReader* reader, const RunSettings& run,
                  const AreaWriters& writers);

}  // namespace plovix

#endif  // PLOVIX_DRIVER_CONVERSION_H_
