// Advert placement numbers. The host receives them unchanged as ints, so each enum is a plain int
// enum: a screen may name a placement or pass its number, and a value outside the list still
// reaches the host as it is.
#pragma once

// Rewarded-video placement. Every screen that offers a video requests it with its own value and
// acts on "VideoCallback" only when the facade's videoType is that value.
enum VideoType : int {
    kVideoBoxVideo = 0,         // the hub's video box: a free reward per video
    kDailyRewardVideo = 3,      // doubles the day's reward
    kBoosterShopVideo = 5,      // free coins in the booster-buy popup
    kWinBonusVideo = 7,         // win popups, regular and arena
    kInLevelOfferVideo = 10,    // the offer during play
    kOneLifeVideo = 11,         // out-of-lives popup
    kExtraMovesVideo = 15,      // out-of-moves offer
    kRetryVideo = 17,           // lose popups, regular and arena
    kFreeBoostersVideo = 18,    // level-start popup
    kChestVideo = 20,           // chest opening
    kCostumeVideo = 21,         // costume popup and pet page
    kOfflineRewardVideo = 23,   // offline reward
    kVideoQuestVideo = 24,      // daily quests
};

enum InterstitialType : int {
    kChestLeftInterstitial = 0,     // leaving the chest-opening popup
    kLevelWonInterstitial = 2,      // shown at the end of a won level, preloaded when one opens
    kLevelLostInterstitial = 3,     // a lose popup opens, or a level is left from the settings
    kSettingsClosedInterstitial = 4,
};

// Only the title screen's native advert reaches the host; the hub's value is dropped.
enum NativeADType : int {
    kTitleNativeAd = 5,
    kHubNativeAd = 6,
};

// Banners are never shown; the hub only asks to hide one.
enum BannerType : int {
    kHubBanner = 0,
};
