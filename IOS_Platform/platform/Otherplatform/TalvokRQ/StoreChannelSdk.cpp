/*
 * Logs each store SDK call and does nothing else. setDelegate keeps no pointer, so no callback
 * ever arrives: a TalvokRQManager on this base never gets cancelUpdateCallBack and so never opens
 * its login view from initConnection.
 */
#include "StoreChannelSdk.h"

#include "platform/CCCommon.h"

using lantern::CCLog;

void StoreChannelSdk::setDelegate(StoreChannelSdkDelegate*) { CCLog("store SDK: delegate set (no SDK on this system)"); }
void StoreChannelSdk::checkUpdate() { CCLog("store SDK: update check (no SDK on this system)"); }
void StoreChannelSdk::setLoginOption(int option) { CCLog("store SDK: login option %d (no SDK on this system)", option); }
void StoreChannelSdk::showLoginView() { CCLog("store SDK: login view (no SDK on this system)"); }
void StoreChannelSdk::logout() { CCLog("store SDK: logout (no SDK on this system)"); }
void StoreChannelSdk::showAccountSettings() { CCLog("store SDK: account settings (no SDK on this system)"); }
