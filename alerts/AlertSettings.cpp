/*
 * Turns alert rules into the bytes of settings entries and back. WriteAlertRecord and
 * ReadAlertRecord go through the same fields in the same order, and the fields carry no tags here,
 * so a change to one needs the same change in the other. LoadAlerts and SaveAlerts hand over a
 * callback that gets the archive of one entry at a time. Reading stops at the first field that
 * fails, which may leave the record partly filled.
 */
#include "alerts/AlertSettings.h"

#include "alerts/AlertRecord.h"

#include "toolkit/GroupSettings.h"
#include "toolkit/ObjectArchive.h"

#include <algorithm>

namespace {

// The smallest string: a one-byte length of 0.
constexpr std::size_t kAlertMinStringSize = 1;

void WriteAlertLevel(ObjectArchiveWriter& archive, const CAlertLevel& level)
{
    archive.WriteString(level.m_strValue);
    archive.WriteString(level.m_strCurrency);
    archive.WriteString(level.m_strRefValue);
    archive.WriteByte(static_cast<std::uint8_t>(level.m_nRefKind));
    archive.WriteByte(static_cast<std::uint8_t>(level.m_bPercent));
}

bool ReadAlertLevel(ObjectArchiveReader& archive, CAlertLevel& level)
{
    // The two numbers pass through byte-sized locals, so the level's own numbers change once the
    // five reads have succeeded; its strings may have changed before a failure.
    std::uint8_t refKind = 0;
    std::uint8_t percent = 0;
    if (!archive.ReadString(level.m_strValue) || !archive.ReadString(level.m_strCurrency) ||
        !archive.ReadString(level.m_strRefValue) || !archive.ReadByte(refKind) || !archive.ReadByte(percent))
        return false;
    level.m_nRefKind = refKind;
    level.m_bPercent = percent;
    return true;
}

}  // namespace

void WriteAlertRecord(ObjectArchiveWriter& archive, const CAlertRecord& rule)
{
    archive.WriteByte(static_cast<std::uint8_t>(rule.m_nType));
    archive.WriteByte(static_cast<std::uint8_t>(rule.m_bEnabled));
    WriteItemGroup(archive, rule.m_Issue);
    WriteItemGroup(archive, rule.m_Firm);
    WriteItemGroup(archive, rule.m_NewsTapes);
    archive.WriteDword(rule.m_nPriceTypes);
    archive.WriteDword(rule.m_nActivity);
    archive.WriteString(rule.m_strSound);
    archive.WriteString(rule.m_strNote);
    // The count is stored in 16 bits, so of 70000 words the first 65535 are written. The loop must
    // use the same cut count, or the reader would take the extra strings for the fields that
    // follow.
    const std::size_t words = std::min<std::size_t>(rule.m_Words.size(), 0xFFFF);
    archive.WriteWord(static_cast<std::uint16_t>(words));
    for (std::size_t i = 0; i < words; ++i)
        archive.WriteString(rule.m_Words[i]);
    archive.WriteByte(static_cast<std::uint8_t>(rule.m_nAction));
    archive.WriteByte(static_cast<std::uint8_t>(rule.m_nAction2));
    WriteAlertLevel(archive, rule.m_Rise);
    WriteAlertLevel(archive, rule.m_Drop);
}

bool ReadAlertRecord(ObjectArchiveReader& archive, CAlertRecord& rule)
{
    std::uint8_t type = 0;
    std::uint8_t enabled = 0;
    // The kind is tested before the record is touched, so an unknown one leaves it as it was.
    if (!archive.ReadByte(type) || !archive.ReadByte(enabled) || !IsAlertKind(type))
        return false;
    rule.m_nType = type;
    rule.m_bEnabled = enabled;
    if (!ReadItemGroup(archive, rule.m_Issue) || !ReadItemGroup(archive, rule.m_Firm) ||
        !ReadItemGroup(archive, rule.m_NewsTapes) || !archive.ReadDword(rule.m_nPriceTypes) ||
        !archive.ReadDword(rule.m_nActivity) || !archive.ReadString(rule.m_strSound) ||
        !archive.ReadString(rule.m_strNote))
        return false;
    std::uint16_t words = 0;
    if (!archive.ReadCount(words, kAlertMinStringSize))
        return false;
    // Replaces the words the record held before; the loop then fills the new empty strings in
    // place.
    rule.m_Words.assign(words, QString());
    for (QString& word : rule.m_Words)
        if (!archive.ReadString(word))
            return false;
    std::uint8_t action = 0;
    std::uint8_t action2 = 0;
    if (!archive.ReadByte(action) || !archive.ReadByte(action2) || !ReadAlertLevel(archive, rule.m_Rise) ||
        !ReadAlertLevel(archive, rule.m_Drop))
        return false;
    rule.m_nAction = action;
    rule.m_nAction2 = action2;
    // The group still had to be read above, since the later fields come after it in the bytes; its
    // value is dropped here.
    if (rule.m_nType == kAlertMarketMakerRule)
        rule.m_Issue.Clear();
    return true;
}

void LoadAlerts(std::vector<CAlertRecord>& rules)
{
    rules.clear();
    LoadArchivedEntries(QStringLiteral("Alert"), [&rules](ObjectArchiveReader& archive) {
        // A new record for each entry, so a read that fails halfway leaves nothing behind for the
        // next one.
        CAlertRecord rule;
        if (!ReadAlertRecord(archive, rule))
            return false;
        rules.push_back(std::move(rule));
        return true;
    });
}

bool SaveAlerts(std::vector<CAlertRecord>& rules)
{
    // The clearing is done in the caller's own list, so it stays even when the write fails.
    for (CAlertRecord& rule : rules)
        if (rule.m_nType == kAlertMarketMakerRule)
            rule.m_Issue.Clear();
    return SaveArchivedEntries(QStringLiteral("Alert"), rules.size(),
                               [&rules](std::size_t i, ObjectArchiveWriter& archive) { WriteAlertRecord(archive, rules[i]); });
}
