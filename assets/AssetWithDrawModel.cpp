/*
 * Holds the page's state as one mode number and derives the enabled controls from it. Mode 0 means
 * no customer; 1 and 2 are money, 3 to 5 securities with a chosen instrument (3 while none is
 * chosen), 6 and 7 securities fixed by the pair. In 2, 5 and 7 everything is withdrawn, so no
 * amount is typed. The handlers only move the mode, and Controls reads nothing but its arguments.
 */
#include "assets/AssetWithDrawModel.h"

#include "link/Bcd.h"

#include <cstdint>
#include <string>

// The fixed case is tested first because an empty instrument box does not matter there.
int CAssetWithDrawModel::SecuritiesMode(const AssetWithDrawInputs& in) const
{
    if (in.fixedInstrument)
        return in.withdrawAllSecurities ? 7 : 6;
    if (in.instrumentEmpty)
        return 3;
    return in.withdrawAllSecurities ? 5 : 4;
}

void CAssetWithDrawModel::OnCustomerEdit(const AssetWithDrawInputs& in)
{
    if (in.customerEmpty)
        m_nMode = 0;
    else if (Kind() == 1)
        m_nMode = in.withdrawAllSecurities ? 5 : 4;
    else
        m_nMode = in.withdrawAllMoney ? 2 : 1;
}

void CAssetWithDrawModel::OnKindChanged(int kind, const AssetWithDrawInputs& in)
{
    if (in.customerEmpty)
        m_nMode = 0;
    else if (kind == 0)
        m_nMode = in.withdrawAllMoney ? 2 : 1;
    else
        m_nMode = SecuritiesMode(in);
}

void CAssetWithDrawModel::OnInstrumentSelected(const AssetWithDrawInputs& in)
{
    if (Kind() != 1)
        return;
    // The flag is cleared on a copy, so choosing an instrument leads to 3, 4 or 5 and not to a
    // fixed mode.
    AssetWithDrawInputs plain = in;
    plain.fixedInstrument = false;
    m_nMode = SecuritiesMode(plain);
}

void CAssetWithDrawModel::OnIssueSelected(const AssetWithDrawInputs& in)
{
    if (Kind() == 1)
        m_nMode = in.withdrawAllSecurities ? 5 : 4;
}

void CAssetWithDrawModel::OnWithdrawAllMoney(bool ticked)
{
    m_nMode = ticked ? 2 : 1;
}

void CAssetWithDrawModel::OnWithdrawAllSecurities(bool ticked, bool fixedInstrument)
{
    if (fixedInstrument)
        m_nMode = ticked ? 7 : 6;
    else
        m_nMode = ticked ? 5 : 4;
}

// Keeps the Withdraw All choice while switching: 4 becomes 6 and 5 becomes 7. Other modes stay as
// they are, and OnPlainPair is the reverse.
void CAssetWithDrawModel::OnFixedPair()
{
    if (m_nMode == 4)
        m_nMode = 6;
    else if (m_nMode == 5)
        m_nMode = 7;
}

void CAssetWithDrawModel::OnPlainPair()
{
    if (m_nMode == 6)
        m_nMode = 4;
    else if (m_nMode == 7)
        m_nMode = 5;
}

AssetWithDrawControls CAssetWithDrawModel::Controls(int mode, const std::optional<AssetWithDrawIssue>& issue)
{
    AssetWithDrawControls c;
    if (mode == 6 || mode == 7) {
        // A fixed asset: named by the pair's currency, no instrument or issue to choose.
        c.instrument = false;
        c.issue = false;
        c.withdrawAllSecurities = true;
        c.securitiesAmount = mode == 6;
        c.deliver = true;
        return c;
    }
    c.withdrawAllMoney = mode == 1 || mode == 2;
    c.moneyAmount = mode == 1;
    if (mode == 1 || mode == 2)
        c.deliver = true;
    // The securities part: (allow-all, on, allow-amount) of the mode.
    const bool on = mode >= 3;
    // This is also true in modes 0 to 2, so it counts only together with "on". Mode 4 opens both
    // the tick and the amount, mode 5 the tick alone, mode 3 neither.
    const bool allowAll = mode != 3;
    const bool allowAmount = mode != 3 && mode != 5;
    c.instrument = on;
    c.withdrawAllSecurities = on && allowAll;
    c.securitiesAmount = on && allowAll && allowAmount;
    if (issue) {
        c.issue = on && issue->issueCodes;
        // In the money modes the issue has no say over delivery, which stays enabled as set above.
        if (on) {
            c.deliver = issue->deliverable;
            c.clearDeliver = !issue->deliverable;
        }
    }
    return c;
}

QString GetWithdrawAllAmount(const QString& available, long long reserve)
{
    std::uint8_t amount[13];
    std::uint8_t held[13];
    // Text that does not read as a number is handed back unchanged.
    if (BcdFromTextW(amount, kBcdMoney, available.toStdU16String().c_str()) != 0)
        return available;
    if (BcdFromTextA(held, kBcdMoney, std::to_string(reserve).c_str()) != 0)
        SetBcdZero(held, kBcdMoney);
    std::uint8_t taken[13];
    CopyBcd(taken, amount, kBcdMoney);
    // Subtracting only when the amount is the larger keeps the result above zero: 1000 with 250
    // held gives 750. If the subtraction fails, the full amount is restored, as the target may
    // have been written to.
    if (CompareBcd(amount, kBcdMoney, held, kBcdMoney) > 0 &&
        SubtractBcd(taken, kBcdMoney, amount, kBcdMoney, held, kBcdMoney) != 0)
        CopyBcd(taken, amount, kBcdMoney);
    char16_t text[BcdTextCapacity(kBcdMoney, 2)];
    BcdToTextW(text, taken, kBcdMoney, 2);
    return QString::fromUtf16(text);
}
