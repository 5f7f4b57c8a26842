#include "driver/conversion.h"

#include <cstdint>

namespace plovix {

void convertAreas(SettingsFile* settings, TtickReader* reader, const RunSettings& run,
                  const AreaWriters& writers) {
  writers.asciiList->writeHeader();
  writers.meccaList->writeHeader();

  AreaDefinition area;
  TableLine row;  // rendered once for both lists
  int64_t areaNumber = run.firstNumber;
  while (reader->nextAreaTag(&area)) {
    if (settings->findTag("SKIP", area.tag) == 0) {
      reader->skipRestOfLine();
      continue;
    }
    if (settings->findTagValue("Priv", area.tag) == 0) {
      area.accessLevel.assign(settings->value());
    } else {
      area.accessLevel.assign(run.defaultPriv);
    }
    reader->readRestOfArea(&area);
    area.number = areaNumber;
    writers.controlFile->writeArea(area);
    table::rowLine(area, &row);
    writers.asciiList->writeRow(row);
    writers.meccaList->writeRow(area, row);
    // Counted in 64 bits: past the 32-bit range the numbers go on, so no
    // two areas share one.
    ++areaNumber;
  }

  writers.asciiList->writeFooter();
  writers.meccaList->writeFooter();
}

}  // namespace plovix
