#ifndef PLOVIX_RUN_AREA_DROP_H_
#define PLOVIX_RUN_AREA_DROP_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plovix {

class RunPreparation;

// A drop of this many areas or fewer is always let through, even to none:
// a hub that retires a few areas is no mistake.
constexpr uint64_t kFreeDrop = 5;
// The maxdrop that lets every drop through: the check is off.
constexpr int64_t kMaxDropOff = 100;
// The share of the areas, in per cent, a run may drop beyond kFreeDrop.
constexpr std::string_view kDefaultMaxDropText = "50";
// The command-line option that lets one run through whatever it drops.
inline constexpr char kAllowDropOptionName[] = "allow-drop";

// Whether going from `oldAreas` to `newAreas` drops more than a run may:
// more than kFreeDrop areas and more than `maxDrop` per cent of the old
// ones. Exact for any counts (no product can overflow); a `maxDrop` of
// kMaxDropOff or more lets everything through.
bool dropBeyondLimit(uint64_t oldAreas, uint64_t newAreas, int64_t maxDrop);

// The areas the outputs publish now and those a run would publish instead.
struct AreaDrop {
  bool measured = false;  // the outputs tell how many they publish: the check applies
  uint64_t oldAreas = 0;
  uint64_t newAreas = 0;
  int64_t maxDrop = 0;  // the maxdrop setting the run holds it to

  uint64_t dropped() const { return oldAreas > newAreas ? oldAreas - newAreas : 0; }
  // Whether a run without --allow-drop is refused.
  bool beyondLimit() const { return measured && dropBeyondLimit(oldAreas, newAreas, maxDrop); }
};

// The drop of a run prepared as `preparation` that converted `converted`
// areas, of which the areas file left out `leftOutOfAreasFile`. The old
// count is the old control file's FileArea blocks where it is a regular
// file, else the division's tables in the old areas file where that is
// one; else nothing is measured (the number file keeps gone tags, so it
// measures nothing). With maxdrop at kMaxDropOff nothing is measured.
AreaDrop measureAreaDrop(const RunPreparation& preparation, size_t converted,
                         size_t leftOutOfAreasFile);

// "maxdrop 50": the setting the run holds `drop` to, as the messages and
// the log name it.
std::string maxDropText(const AreaDrop& drop);

// The counts of `drop`: "0 areas where the outputs hold 29".
std::string dropCountsText(const AreaDrop& drop);

// Why a run that drops `drop` is refused, after the input's name: "0 areas
// where the outputs hold 29; nothing replaced (maxdrop 50; --allow-drop for
// this run)".
std::string dropRefusedReason(const AreaDrop& drop);

}  // namespace plovix

#endif  // PLOVIX_RUN_AREA_DROP_H_
