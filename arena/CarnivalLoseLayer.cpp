/*
 * Supplies the arena's answers to the hooks of the shared lose popup: the event names and the
 * scene to return to, the title, the life taken and the interstitial. The level shown and reported
 * is the arena's current one.
 */
#include "arena/CarnivalLoseLayer.h"

#include <string>

#include "app/SDKUtil.h"
#include "arena/Carnival.h"
#include "engine/ui_text.h"

CarnivalLoseLayer* CarnivalLoseLayer::create() { return eng::make<CarnivalLoseLayer>(); }

const LoseLayer::Flavour& CarnivalLoseLayer::flavour() const {
    // Static storage keeps the returned reference valid after the call.
    static constexpr Flavour kArena{"arena_retry_ad_click", "arena_lose_retry_click", "arena_lose_retry_show",
                                    "arena_retry_ad_get",   "arena_lose_retry_get",   "fail_carnival_close",
                                    &Carnival::createScene};
    return kArena;
}

void CarnivalLoseLayer::settleAfterUi() {
    SDKUtil* sdk = SDKUtil::getInstance();
    sdk->FirebaselogEvent("arena_lv_lose", "", std::to_string(Carnival::g_curLevel).c_str(), "");
    sdk->dataPoint("CarnivalLoseLevel_Tap");
    // The life goes only while lives are counted, yet the loss is reported either way.
    if (livesCounted()) spendLife();
}

void CarnivalLoseLayer::dressPanel() {
    // Without a panel there is no title to set, and the popup keeps working.
    if (!panel) return;
    if (auto* title = panel->getChildByName<eng::ui::Text>("Text_2_0")) title->setString(std::to_string(Carnival::g_curLevel));
}

void CarnivalLoseLayer::requestInterstitial() {
    SDKUtil::getInstance()->addInterstitialEvent(kLevelLostInterstitial);
    SDKUtil::getInstance()->FirebaselogEvent("sreen_ad_lose", "", "", "");
}
