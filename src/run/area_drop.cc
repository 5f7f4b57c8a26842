#include "run/area_drop.h"

#include "run/settings_keys.h"

#include "run/run_preparation.h"
#include "text/decimal.h"

namespace plovix {

bool dropBeyondLimit(uint64_t oldAreas, uint64_t newAreas, int64_t maxDrop) {
  if (maxDrop >= kMaxDropOff || newAreas >= oldAreas) return false;
  uint64_t dropped = oldAreas - newAreas;
  if (dropped <= kFreeDrop) return false;
  uint64_t share = maxDrop > 0 ? static_cast<uint64_t>(maxDrop) : 0;
  // dropped * 100 > share * old, without the products: with old = 100q + r,
  // share * old / 100 = share * q + share * r / 100, and a whole number
  // exceeds a fraction exactly when it exceeds its whole part. share * q is
  // at most old and share * r below 10,000.
  uint64_t allowed = share * (oldAreas / 100) + share * (oldAreas % 100) / 100;
  return dropped > allowed;
}

AreaDrop measureAreaDrop(const RunPreparation& preparation, size_t converted,
                         size_t leftOutOfAreasFile) {
  AreaDrop drop;
  drop.maxDrop = preparation.runSettings().maxDrop;
  if (drop.maxDrop >= kMaxDropOff) return drop;
  const OldAreasFile& areasFile = preparation.oldAreas();
  if (preparation.oldControlFileBlocks()) {
    drop.measured = true;
    drop.oldAreas = *preparation.oldControlFileBlocks();
    drop.newAreas = converted;
  } else if (areasFile.read && areasFile.merge) {
    // Compared like with like: the areas file's own areas, new and old.
    drop.measured = true;
    drop.oldAreas = areasFile.merge->counts().replacedAreas;
    drop.newAreas = converted - leftOutOfAreasFile;
  }
  return drop;
}

std::string dropCountsText(const AreaDrop& drop) {
  std::string text = counted(static_cast<size_t>(drop.newAreas), "area");
  text += " where the outputs hold ";
  appendDecimal(&text, static_cast<int64_t>(drop.oldAreas));
  return text;
}

std::string maxDropText(const AreaDrop& drop) {
  std::string text(keyName(Key::kMaxDrop));
  text.push_back(' ');
  appendDecimal(&text, drop.maxDrop);
  return text;
}

std::string dropRefusedReason(const AreaDrop& drop) {
  return dropCountsText(drop) + "; nothing replaced (" + maxDropText(drop) + "; --" +
         std::string(kAllowDropOptionName) + " for this run)";
}

}  // namespace plovix
