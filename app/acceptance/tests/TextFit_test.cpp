// Every text whole: each dialog template made into a dialog as it stands, and each page of both tab strips
// and the side panes on the market after the program has filled them, measured as drawn, with the fonts
// the program installs, at the default size. A static, button, check box, group box, edit or combo box
// whose text does not fit inside the part of the control that draws it is a cut; so is a folder tab's
// caption, a column caption of a header band and a cell of a list. An empty price or quantity edit is measured holding the widest
// value it takes on the market: its fraction digits and three integer digits (a quantity, six), grouped.
// A text fits when its ink does: a line's glyphs, not the blank of its leading and trailing bearings.
//
// The known cuts are listed below, each with the reason it stays; any other cut fails the test, and every
// cut found is printed, so that a change that cuts a text shows where.
#include "app/acceptance/tests/LadderQuickOrder.h"
#include "app/acceptance/tests/Workstation.h"

#include "toolkit/FolderTabCtrl.h"
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/Converter.h"
#include "toolkit/lists/EasyDragHeaderWnd.h"
#include "toolkit/lists/FEHeaderBaseWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/ListColumnSets.h"
#include "toolkit/lists/SizeInfo.h"
#include "toolkit/lists/SizeInfoEx.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Font.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace textfit {

// One text that does not fit: where it is, the text, and the room it needs and has (pixels, w x h).
struct Cut {
    QString where;
    QString text;
    QSize need;
    QSize room;
    QString Describe() const
    {
        return QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
            .arg(where, text)
            .arg(need.width())
            .arg(need.height())
            .arg(room.width())
            .arg(room.height());
    }
};

// The cuts that stay, by a part of their description (the page left out), each with why.
struct Allowed {
    const char* where;
    const char* why;
};
// A list's column is as wide as its column set's sample text in the list font, with no margin, and its
// cells keep 3 pixels clear on either side; a drag header's captions have the same width less 3 pixels
// on either side. Both widths are the column sets' own: a text as wide as the sample, or wider, is cut.
constexpr const char* kSampleWidth = "the column set's sample text gives the column its width";
const Allowed kAllowed[] = {
    // The column sets' widths.
    {"/ CFEListFilterWnd column ", kSampleWidth},
    {"/ CFEListRAWnd column Subject:", kSampleWidth},
    {"/ CFEListWnd column ", kSampleWidth},
    {"/ CFEListWnd_Ext column ", kSampleWidth},
    {"/ CMMListWnd column Instr:", kSampleWidth},
    {"/ COwnQuotesListWnd column ", kSampleWidth},
    {"/ CReportsListWnd column ", kSampleWidth},
    {"/ CTradesListWnd column ", kSampleWidth},
    {"/ CWideIssueListWnd column ", kSampleWidth},
    {"/ CAllQuotesListWnd column ", kSampleWidth},
    {"/ CMarketViewListWnd column Moment:", kSampleWidth},
    {"/ CAllQuotesHeader caption:", kSampleWidth},
    {"/ CAssetStatList caption:", kSampleWidth},
    {"/ CBQWnd caption: \"Act\"", kSampleWidth},
    {"/ CGlassWnd caption: \"Act\"", kSampleWidth},
    {"/ CMarketViewHeader caption:", kSampleWidth},
    {"/ COwnQuotesHeader caption: \"Workstation\"", kSampleWidth},
    {"SizeInfo> caption: \"From day\"", kSampleWidth},
    {"/ CReportsHeader caption:", kSampleWidth},
    {"/ CSettlPairsList caption:", kSampleWidth},
    {"/ CTradesHeader caption:", kSampleWidth},
    {"CParticipantsSizeInfo, CDragHeaderWnd> caption:", kSampleWidth},
    {"CIssueSizeInfo, CDragHeaderWnd> caption:", kSampleWidth},
    // Layouts of other folders, each short by the width Qt's controls take beyond the platform's.
    {"IDC_COLORS_WINDOWS: \"Named\"", "the order pages' check box is 32 dialog units; Qt's indicator and gap take 20 pixels of it"},
    {"IDD_STOCK_PORTFOLIO / ", "the portfolio dialog's labels (orders/) wrap by a pixel"},
    {"IDD_TABSORDER / Window IDC_DOWN:", "the tab-order dialog's button (orders/) is a pixel short"},
    {"IDD_ORDERSFILTER / Window IDC_SAF_CUST_ONE:", "the orders filter's radio button (orders/): Qt's indicator and gap"},
    {"IDD_SET_LIMITS / Window IDC_SL_BY_GROUP:", "the limits dialog's radio button (assets/): Qt's indicator and gap"},
    {"IDD_ALERT_PAGE_GAIN_LOSS / ", "the alert page's \"%\" (alerts/, another engineer's) is a pixel short"},
    {"IDD_EDIT_GROUP / Window IDC_GRP_REMOVE_ALL:", "the group dialog's button (alerts/, another engineer's) is a pixel short"},
};

bool IsAllowed(const Cut& cut)
{
    for (const Allowed& a : kAllowed) {
        if (*a.where && cut.Describe().contains(QString::fromUtf8(a.where)))
            return true;
    }
    return false;
}

QString WithoutMnemonics(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// How far right the text's ink reaches from where it starts: its advance less the last glyph's right bearing
// (a colon or a narrow letter's bearing is room the text does not use).
int InkWidth(const QFont& font, const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QFontMetricsF fm(font);
    const qreal bearing = std::max<qreal>(0, fm.rightBearing(text.back()));
    return static_cast<int>(std::ceil(fm.horizontalAdvance(text) - bearing - 0.01));
}

// The height of the text's ink on one line (a line of nothing but blanks: the font's line).
int InkHeight(const QFont& font, const QString& text)
{
    const QFontMetrics fm(font);
    const QRect ink = fm.tightBoundingRect(text);
    return ink.isEmpty() ? fm.height() : ink.height();
}

// Whether the text of that size fits the room.
bool Fits(QSize need, QSize room) { return need.width() <= room.width() && need.height() <= room.height(); }

QString Describe(const QWidget* w)
{
    QString name;
    if (const Window* window = Window::FromWidget(w)) {
        name = WindowClassName(window);
        const int id = window->GetDlgCtrlID();
        const QString symbol = Resources::SymbolName(static_cast<UINT>(id));
        name += QStringLiteral(" %1").arg(symbol.isEmpty() ? QString::number(id) : symbol);
    } else {
        name = QString::fromLatin1(w->metaObject()->className());
    }
    return name;
}

// The widest value an empty number edit takes.
QString WidestNumber(const CBcdEdit& edit)
{
    const CConverter* converter = edit.GetConverter();
    const int fraction = converter ? std::max(0, converter->GetMaxFractionDigits()) : 0;
    int integer = fraction > 0 ? 3 : 6;
    if (converter && converter->GetMaxIntegerDigits() > 0)
        integer = std::min(integer, converter->GetMaxIntegerDigits());
    QString digits(integer, u'8');
    for (int at = integer - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return fraction > 0 ? digits + u'.' + QString(fraction, u'8') : digits;
}

class Checker {
public:
    std::vector<Cut> cuts;

    void Add(const QString& where, const QString& text, QSize need, QSize room)
    {
        if (!Fits(need, room))
            cuts.push_back({where, text, need, room});
    }

    // The dialog controls under root that are shown (or would be, root being shown).
    void Controls(QWidget* root, const QString& place)
    {
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(root) || w->width() <= 0 || w->height() <= 0)
                continue;
            const QString where = place + QStringLiteral(" / ") + Describe(w);
            if (auto* tabs = dynamic_cast<CFolderTabCtrl*>(Window::FromWidget(w)); tabs && tabs->GetWidget() == w)
                FolderTabs(tabs, where);
            else if (auto* label = qobject_cast<QLabel*>(w))
                Label(label, where);
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                Group(group, where);
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                Button(button, where);
            else if (auto* edit = qobject_cast<QLineEdit*>(w))
                LineEdit(edit, where);
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                Combo(combo, where);
        }
    }

    // The header bands and lists under root that are shown.
    void Lists(QWidget* root, const QString& place)
    {
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(root->window()) || w->width() <= 0)
                continue;
            Window* window = Window::FromWidget(w);
            if (!window || window->GetWidget() != w)
                continue;
            const QString where = place + QStringLiteral(" / ") + WindowClassName(window);
            if (auto* band = dynamic_cast<CFEHeaderBaseWnd*>(window))
                Band(band, where);
            else if (auto* header = dynamic_cast<CEasyDragHeaderWnd*>(window))
                DragHeader(header, where);
            else if (auto* list = dynamic_cast<CFEListWnd*>(window))
                Cells(list, where);
        }
    }

private:
    void Label(QLabel* label, const QString& where)
    {
        const QString text = WithoutMnemonics(label->text());
        if (text.trimmed().isEmpty() || !label->pixmap().isNull())
            return;
        const QFontMetrics fm(label->font());
        QRect room = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(), label->margin(),
                                                                    label->margin()));
        int flags = Qt::TextSingleLine;
        if (label->wordWrap())
            flags = Qt::TextWordWrap;
        const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 10000), flags | Qt::AlignLeft | Qt::AlignTop, text);
        // A word longer than the line is not broken: it overflows the width.
        int widest = 0;
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            widest = std::max(widest, InkWidth(label->font(), word));
        const int width = label->wordWrap() ? widest : InkWidth(label->font(), text);
        const int height = need.height() > fm.height() ? need.height() : InkHeight(label->font(), text);
        Add(where, text, QSize(width, height), room.size());
    }

    // Folder tabs: each caption on one line in its tab less 4 pixels on every side, in the tabs' font. A tab
    // that runs past the control's right edge has only the room left inside the control.
    void FolderTabs(CFolderTabCtrl* tabs, const QString& where)
    {
        const QFont font = LogFontToQFont(tabs->GetTabFont().LogFont(), DeviceDpiY(nullptr));
        const int right = tabs->GetWidget()->width();
        for (int i = 0; i < tabs->GetTabCount(); ++i) {
            const CFolderTab& tab = tabs->GetTab(i);
            const int width = std::min(tab.rect.right, right) - tab.rect.left - 8;
            Add(where + QStringLiteral(" tab"), tab.text, QSize(InkWidth(font, tab.text), InkHeight(font, tab.text)),
                QSize(std::max(0, width), tab.rect.Height() - 8));
        }
    }

    void Group(QGroupBox* group, const QString& where)
    {
        const QString text = WithoutMnemonics(group->title());
        if (text.isEmpty())
            return;
        // The title sits in the frame's top edge, clear of its corners.
        Add(where, text, QSize(InkWidth(group->font(), text), InkHeight(group->font(), text)),
            QSize(group->width() - 16, group->height()));
    }

    void Button(QAbstractButton* button, const QString& where)
    {
        if (!button->icon().isNull() || button->text().isEmpty())
            return;
        const QFontMetrics fm(button->font());
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle* style = button->style();
        QRect room;
        if (qobject_cast<QCheckBox*>(button))
            room = style->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
        else if (qobject_cast<QRadioButton*>(button))
            room = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        else if (auto* push = qobject_cast<QPushButton*>(button); push && !push->isFlat())
            room = button->rect().adjusted(2, 2, -2, -2);  // inside the bevel; the label is not clipped to less
        else
            return;
        QSize need = fm.size(Qt::TextShowMnemonic, button->text());
        if (!button->text().contains(u'\n'))
            need = QSize(InkWidth(button->font(), WithoutMnemonics(button->text())),
                         InkHeight(button->font(), WithoutMnemonics(button->text())));
        Add(where, WithoutMnemonics(button->text()), need, room.size());
    }

    void LineEdit(QLineEdit* edit, const QString& where)
    {
        QString text = edit->text();
        if (text.isEmpty()) {
            if (const auto* number = dynamic_cast<const CBcdEdit*>(Window::FromWidget(edit)))
                text = WidestNumber(*number);
        }
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        room = room.marginsRemoved(edit->textMargins());
        // The line edit keeps two pixels clear left and right, one above and below.
        room.adjust(2, 1, -2, -1);
        Add(where, text.isEmpty() ? QStringLiteral("(empty)") : text,
            QSize(InkWidth(edit->font(), text), InkHeight(edit->font(), text)), room.size());
    }

    void Combo(QComboBox* combo, const QString& where)
    {
        const QString text = combo->currentText();
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = true;
        option.currentText = text;
        const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        Add(where, text.isEmpty() ? QStringLiteral("(empty)") : text,
            QSize(text.isEmpty() ? 0 : InkWidth(combo->font(), text) + 2, InkHeight(combo->font(), text)), room.size());
    }

    // A plain band: each caption centred in its cell shrunk by 2 pixels across and 1 down.
    void Band(CFEHeaderBaseWnd* band, const QString& where)
    {
        CSizeInfo* layout = band->GetSizeInfo();
        // The order books' bands draw marks, not captions.
        if (!layout || dynamic_cast<CQuoteSizeInfo*>(layout) || layout->GetHeaderHeight() <= 0)
            return;
        const QFont font = LogFontToQFont(*band->GetLogFont(), DeviceDpiY(nullptr));
        for (int i = 0; i < layout->GetColumnCount(); ++i) {
            const QString caption = layout->GetCaption(i);
            Add(where + QStringLiteral(" caption"), caption, QSize(InkWidth(font, caption), InkHeight(font, caption)),
                QSize(layout->GetColumnWidth(i) - 4, layout->GetHeaderHeight() - 3));
        }
    }

    // A drag header: each caption in its cell shrunk by 3 pixels on every side, in the status font.
    void DragHeader(CEasyDragHeaderWnd* header, const QString& where)
    {
        CSizeInfoEx* layout = header->GetSizeInfo();
        if (!layout)
            return;
        const QFont font = LogFontToQFont(GetNonClientMetrics().lfStatusFont, DeviceDpiY(nullptr));
        for (int i = 0; i < layout->GetColumnCount(); ++i) {
            const QString caption = layout->GetCaption(i);
            Add(where + QStringLiteral(" caption"), caption, QSize(InkWidth(font, caption), InkHeight(font, caption)),
                QSize(layout->GetColumnWidth(i) - 6, layout->GetHeaderHeight() - 6));
        }
    }

    // The cells of the rows shown: each text in its column less 3 pixels on either side, one line a row.
    void Cells(CFEListWnd* list, const QString& where)
    {
        CSizeInfoBase* layout = list->GetSizeInfo();
        if (!layout)
            return;
        const QFont font = LogFontToQFont(*list->GetLogFont(), DeviceDpiY(nullptr));
        const int rowHeight = list->GetRowHeight();
        const int rows = rowHeight > 0 ? list->GetWidget()->height() / rowHeight + 1 : 0;
        const Shown shown = ReadList(list);
        std::set<int> reported;
        for (std::size_t r = 0; r < shown.rows.size() && static_cast<int>(r) < list->GetTopRow() + rows; ++r) {
            if (static_cast<int>(r) < list->GetTopRow())
                continue;
            const QStringList& cells = shown.rows[r];
            for (int c = 0; c < layout->GetColumnCount() && c < cells.size(); ++c) {
                const QString text = cells[c].trimmed();
                if (text.isEmpty() || reported.count(c))
                    continue;
                const QSize need(InkWidth(font, text), InkHeight(font, text));
                const QSize room(layout->GetColumnWidth(c) - 6, rowHeight);
                if (Fits(need, room))
                    continue;
                // One cut a column is enough to tell.
                reported.insert(c);
                const QString caption = c < shown.captions.size() ? shown.captions[c] : QString::number(c);
                Add(where + QStringLiteral(" column ") + caption, text, need, room);
            }
        }
    }
};

// Prints every cut once (a side pane seen on every page counts once, under the first page it was seen on)
// and fails for those not allowed.
void Report(const std::vector<Cut>& cuts, const char* what)
{
    std::map<QString, QString> lines;  // the cut without its page -> as printed
    std::vector<QString> unexpected;
    for (const Cut& cut : cuts) {
        const QString line = cut.Describe();
        const QString key = line.mid(line.indexOf(QStringLiteral(" / ")));
        if (!lines.emplace(key, line).second)
            continue;
        if (!IsAllowed(cut))
            unexpected.push_back(line);
    }
    std::printf("[ textfit ] %s: %zu cut texts\n", what, lines.size());
    for (const auto& [key, line] : lines)
        std::printf("[ textfit ]   %s%s\n", qPrintable(line), std::find(unexpected.begin(), unexpected.end(), line) ==
                                                                  unexpected.end() ? " (allowed)" : "");
    QStringList failures;
    for (const QString& line : unexpected)
        failures << line;
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " cut texts not allowed:\n"
                                    << failures.join(u'\n').toStdString();
}

}  // namespace textfit

// Every template as it stands: made into a plain dialog (no code of its own fills it), never shown.
TEST(TextFit, EveryDialogTemplateHoldsItsTexts)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    const int code = w.Run([&](Workstation&) {
        textfit::Checker checker;
        for (const DialogTemplate* t : Resources::Dialogs()) {
            DialogTemplate hidden = *t;
            hidden.style = (hidden.style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
            Dialog dialog;
            if (!dialog.CreateIndirect(hidden, nullptr) || !dialog.GetWidget())
                continue;
            const QString symbol = t->symbol.isEmpty() ? QString::number(t->id) : t->symbol;
            checker.Controls(dialog.GetWidget(), symbol);
            dialog.DestroyWindow();
        }
        textfit::Report(checker.cuts, "dialog templates");
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
}

// Every page of both strips and the side panes, on the market as the program fills them.
TEST(TextFit, EveryPageHoldsItsTextsOnTheMarket)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    const int code = w.Run([&](Workstation& w) {
        ASSERT_TRUE(Workstation::WaitUntil([&] { return w.StatusText(1) == QStringLiteral("ON LINE"); }));
        Workstation::Wait(1500);
        textfit::Checker checker;
        const auto look = [&](const QString& page) {
            checker.Controls(w.MainWindow(), page);
            checker.Lists(w.MainWindow(), page);
        };
        for (const QString& tab : Workstation::TabTexts(w.UpperTabs())) {
            if (!Workstation::ClickTab(w.UpperTabs(), tab))
                continue;
            Workstation::Wait(400);
            look(tab.trimmed());
        }
        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Market View")));
        for (const QString& tab : Workstation::TabTexts(w.LowerTabs())) {
            if (!Workstation::ClickTab(w.LowerTabs(), tab))
                continue;
            Workstation::Wait(400);
            look(tab.trimmed());
        }
        textfit::Report(checker.cuts, "pages");
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
}

// The Quick Order as the trader brings it up from the ladder: its controls and its folder tabs' captions,
// which the templates alone do not show (the tabs are made in place of a placeholder).
TEST(TextFit, TheQuickOrderHoldsItsTextsAndItsTabCaptions)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    const int code = w.Run([&](Workstation& w) {
        ASSERT_TRUE(Workstation::WaitUntil([&] { return w.StatusText(1) == QStringLiteral("ON LINE"); }));
        textfit::Checker checker;
        int tabs = 0;
        QString why;
        ASSERT_TRUE(ladder_quick_order::LookAtTheQuickOrder(
            w,
            [&](Window* dialog) {
                if (auto* folderTabs = FindWindowOf<CFolderTabCtrl>(dialog->GetWidget()))
                    tabs = folderTabs->GetTabCount();
                checker.Controls(dialog->GetWidget(), QStringLiteral("Quick Order"));
            },
            &why))
            << why.toStdString();
        EXPECT_EQ(tabs, 2) << "Counteroffer and New Order";
        textfit::Report(checker.cuts, "the Quick Order");
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
}
