// The reward table "renwu.xml": a property list of records keyed by name, each mapping the item
// keys of carnival::kRewardKindTable to whole counts written as text. It is read afresh on every
// call, so nothing of it is cached.
//
// Decided here: the pack's records list all eight keys (zeros included), so a missing key is a
// fault of the file: it is logged and reads 0, like a count that is no whole number and a record
// that is not there (every count 0). A missing or malformed file is logged by the reader and
// gives a record of zeros; the screens still work.
#pragma once

#include <array>
#include <string>

#include "arena/ArenaConstants.h"

namespace carnival {

using RewardRecord = std::array<int, kRewardKinds>;  // counts in key order

RewardRecord readRewardRecord(const std::string& name, const std::string& path = kRewardTable);
// The prize of milestone `index` (0-based): record "hard_<index + 1>".
RewardRecord milestonePrize(int index);

}  // namespace carnival
