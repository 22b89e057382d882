#pragma once

#include "toolkit/DragHeaderWnd.h"
#include "toolkit/ExternHeaderWnd.h"
#include "toolkit/FECurWnd.h"
#include "toolkit/FEListWnd.h"
#include "toolkit/ListColumnSets.h"

#include "tables/RegistryInfo.h"

// The "Info" page: every Registry row with its section under a readable label and the statistics
// values formatted, for reference. The rows belong to the global information table, which outlives
// the page and which other lists may show too; the page opens it when nobody has yet.
class CInfoWnd : public CFECurWnd {
public:
    using CInfoComposite = TExternHeaderWnd<CInfoDataObject, CInfoSizeInfo, CDragHeaderWnd, CFEListWnd>;

    static constexpr int kListFlags = 0x20;
    static constexpr UINT kListId = 1000;

    // data: the information table (the global one unless told).
    explicit CInfoWnd(CInfoDataObject* data = g_pInfoDataObject);
    ~CInfoWnd() override;

    // The page window and its list composite (id 1000); FALSE when either fails.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;

    Window* GetListWnd() override { return &m_header.GetListWindow(); }
    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CInfoWnd"); }
    LOGFONT* GetLogFont() override { return m_header.GetListFont(); }

    CInfoComposite& GetListComposite() { return m_header; }

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    LRESULT OnSetFontHere(WPARAM wParam, LPARAM lParam);

    CInfoComposite m_header;
};
