#ifndef PLOVIX_DRIVER_RUN_SETTINGS_H_
#define PLOVIX_DRIVER_RUN_SETTINGS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "output/colour_settings.h"
#include "output/toml_area_writer.h"
#include "settings/settings_file.h"

namespace plovix {

// The settings read once after every file is open.
struct RunSettings {
  std::string defaultPriv;  // access level when no Priv line matches
  ColourSettings colours;
  int32_t firstNumber = 100;  // AreaNumber of the first converted area
  NgSettings ng;              // path rules and upload path of the revival's file
};

// Reads defaultpriv, the five colours, firstnr, the ngpath rules and
// ngupload and ngdivision, each with its default where the settings file does not give it.
void readRunSettings(SettingsFile* settings, RunSettings* run);

// The firstnr text as a number: blanks skipped, an optional sign, then
// decimal digits; no digit gives 0, values past 32 bits saturate.
int32_t parseFirstNumber(std::string_view text);

}  // namespace plovix

#endif  // PLOVIX_DRIVER_RUN_SETTINGS_H_
