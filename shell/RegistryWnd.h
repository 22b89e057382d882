#pragma once

#include "shell/RegistryListWnd.h"

#include "toolkit/DragHeaderWnd.h"
#include "toolkit/FECurWnd.h"
#include "toolkit/HeaderWnd.h"
#include "toolkit/ListColumnSets.h"

#include "tables/RegistryDataObject.h"

class StreamRegistry;

// The "Registry" page: the whole Registry table, one collapsible group per section, for administrators.
// The page owns its table object (opened live at construction) and lets nothing be edited here: the
// double-click of a record opens the Registry dialog through the table object's default command.
class CRegistryWnd : public CFECurWnd {
public:
    using CRegistryComposite = THeaderWnd<CRegistryListWnd, CRegistryDataObject, CRegistrySizeInfo, CDragHeaderWnd>;

    static constexpr int kListFlags = 0x200;
    static constexpr UINT kListId = 1000;

    explicit CRegistryWnd(StreamRegistry& registry);
    ~CRegistryWnd() override;

    // The page window and its list composite (id 1000); FALSE when either fails.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;

    Window* GetListWnd() override { return &m_header.GetListWindow(); }
    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CRegistryWnd"); }
    LOGFONT* GetLogFont() override { return m_header.GetListFont(); }

    CRegistryComposite& GetListComposite() { return m_header; }

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    CRegistryComposite m_header;
};
