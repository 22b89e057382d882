#include "alerts/AlertRecord.h"

void CAlertRecord::Clear()
{
    m_nType = 0;
    m_bEnabled = 0;
    m_Issue.Clear();
    m_Firm.Clear();
    m_NewsTapes.Clear();
    m_nPriceTypes = 0;
    m_nActivity = 0;
    m_strSound.clear();
    m_strNote.clear();
    m_Words.clear();
    m_nAction = 0;
    m_nAction2 = 0;
    m_nObjectId = 0;
    m_bHVN = 0;
    m_nEvent = 0;
    m_bRising = 0;
    m_bSelected = 0;
    m_nBitmap = 0;
    m_crCaption = 0;
    m_strCaption.clear();
    m_rcBox = RECT{-1, -1, -1, -1};
    m_Lines.clear();
}
