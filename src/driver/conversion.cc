#include "driver/conversion.h"

#include <limits>

namespace plovix {

void convertAreas(SettingsFile* settings, TtickReader* reader, const RunSettings& run,
                  const AreaWriters& writers) {
  writers.asciiList->writeHeader();
  writers.meccaList->writeHeader();

  AreaDefinition area;
  TableLine row;  // rendered once for both lists
  int32_t areaNumber = run.firstNumber;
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
    // The count stops at the top of its range rather than wrap around.
    if (areaNumber < std::numeric_limits<int32_t>::max()) ++areaNumber;
  }

  writers.asciiList->writeFooter();
  writers.meccaList->writeFooter();
}

}  // namespace plovix
