#ifndef PLOVIX_DRIVER_RUN_SETTINGS_H_
#define PLOVIX_DRIVER_RUN_SETTINGS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "output/colour_settings.h"
#include "settings/settings_file.h"

namespace plovix {

// The settings read once after every file is open.
struct RunSettings {
  std::string defaultPriv;  // access level when no Priv line matches
  ColourSettings colours;
  int32_t firstNumber = 100;  // AreaNumber of the first converted area
};

// Reads defaultpriv, the five colours and firstnr, in that order, each with
// its default where the settings file does not give it.
void readRunSettings(SettingsFile* settings, RunSettings* run);

// The firstnr text as a number: blanks skipped, an optional sign, then
// decimal digits; no digit gives 0, values past 32 bits saturate.
int32_t parseFirstNumber(std::string_view text);

}  // namespace plovix

#endif  // PLOVIX_DRIVER_RUN_SETTINGS_H_
