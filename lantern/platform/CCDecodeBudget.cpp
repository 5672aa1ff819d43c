/*
 * Keeps one decode account per thread, made by the outermost Scope and deleted when it closes;
 * inner scopes only point at it. Both counters go through take, which marks the account spent on
 * the first amount that would pass its limit and refuses everything after.
 */
#include "platform/CCDecodeBudget.h"

#include <string>

#include "platform/CCCommon.h"

NS_CC_BEGIN

struct CCDecodeBudget::Account
{
    std::string name;
    unsigned long long imageBytes = 0;
    unsigned long long scans = 0;
    bool spent = false;
};

thread_local CCDecodeBudget::Account* CCDecodeBudget::s_pCurrent = nullptr;

CCDecodeBudget::Scope::Scope(const std::string& name) : m_pAccount(s_pCurrent), m_bOwner(!s_pCurrent)
{
    if (m_bOwner)
    {
        m_pAccount = new Account();
        m_pAccount->name = name;
        s_pCurrent = m_pAccount;
    }
}

CCDecodeBudget::Scope::~Scope()
{
    if (m_bOwner)
    {
        // Clearing the pointer lets the next scope opened on this thread make a fresh account.
        s_pCurrent = nullptr;
        delete m_pAccount;
    }
}

bool CCDecodeBudget::spent()
{
    return s_pCurrent && s_pCurrent->spent;
}

bool CCDecodeBudget::takeImageBytes(unsigned long long bytes)
{
    return take(&Account::imageBytes, kMaxImageBytes, bytes, "decoded bytes");
}

bool CCDecodeBudget::takeScans(unsigned long count)
{
    return take(&Account::scans, kMaxScans, count, "JPEG scans");
}

bool CCDecodeBudget::take(unsigned long long Account::*counter, unsigned long long limit, unsigned long long amount,
                          const char* units)
{
    Account* account = s_pCurrent;
    if (!account)
    {
        return true;
    }
    if (account->spent)
    {
        return false;
    }
    unsigned long long& used = account->*counter;
    // Written as limit - used, which cannot wrap because used never passes limit; with 100 MiB
    // used, a 40 MiB image fails against the 28 MiB left.
    if (amount > limit - used)
    {
        account->spent = true;
        CCLog("CCImage: the images of %s take more than %llu %s: the rest are refused", account->name.c_str(), limit,
              units);
        return false;
    }
    used += amount;
    return true;
}

NS_CC_END
