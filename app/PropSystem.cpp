/*
 * Keeps coins and tool counts in memory and passes changes on to DataManager. The constructor
 * loads the counts and copies them as the saved state; syncData later compares the two sets,
 * forwards the differences and brings the copies up to date. A change to a count therefore reaches
 * the player data at the next syncData or SaveData, not before.
 */
#include "app/PropSystem.h"

#include <cstddef>
#include <iterator>
#include <limits>

#include "app/DataManager.h"
#include "app/MyUtils.h"
#include "app/ResetDiscardedInstance.h"
#include "engine/director.h"

namespace {

// A director reset deletes the object, so fetch it through getInstance rather than keeping the
// pointer across a reset.
ResetDiscardedInstance<PropSystem> g_instance;

// Without the special case, adding 3 to a locked count would give -1 + 3 = 2 instead of 3.
void addCount(int32_t& count, int n) {
    if (count == -1) {
        count = n;
        return;
    }
    count = MyUtils::saturatingAdd(count, n);
}

}  // namespace

PropSystem* PropSystem::getInstance() {
    return g_instance.get([] { return new PropSystem(); });
}

PropSystem::PropSystem() {
    DataManager* data = DataManager::getInstance();
    coin = data->getMoney();
    tool1 = data->getTool(0);
    tool2 = data->getTool(1);
    tool3 = data->getTool(2);
    outTool1 = data->getTool(3);
    outTool2 = data->getTool(4);
    outTool3 = data->getTool(5);
    savedCoin = coin;
    savedTool1 = tool1;
    savedTool2 = tool2;
    savedTool3 = tool3;
    savedOutTool1 = outTool1;
    savedOutTool2 = outTool2;
    savedOutTool3 = outTool3;
}

void PropSystem::addTool1(int n) { addCount(tool1, n); }
void PropSystem::addTool2(int n) { addCount(tool2, n); }
void PropSystem::addTool3(int n) { addCount(tool3, n); }
void PropSystem::addOutTool1(int n) { addCount(outTool1, n); }
void PropSystem::addOutTool2(int n) { addCount(outTool2, n); }
void PropSystem::addOutTool3(int n) { addCount(outTool3, n); }

void PropSystem::SaveData() {
    // Must run before the save, or the file would miss the latest counts.
    syncData();
    DataManager::getInstance()->saveData(true);
}

void PropSystem::syncData() {
    DataManager* data = DataManager::getInstance();
    if (coin != savedCoin) {
        data->setMoney(coin);
        savedCoin = coin;
    }
    struct Pair {
        int32_t live;
        int32_t* saved;
    };
    // The position in this array is the index passed to setTool, so outTool1 goes out as 3; it has
    // to match the getTool calls in the constructor.
    const Pair tools[] = {{tool1, &savedTool1},    {tool2, &savedTool2},    {tool3, &savedTool3},
                          {outTool1, &savedOutTool1}, {outTool2, &savedOutTool2}, {outTool3, &savedOutTool3}};
    // Index order is DataManager::setTool's: the in-level tools, then the pre-level boosters.
    for (std::size_t index = 0; index < std::size(tools); ++index) {
        if (tools[index].live == *tools[index].saved) continue;
        data->setTool(static_cast<int>(index), tools[index].live);
        *tools[index].saved = tools[index].live;
    }
}
