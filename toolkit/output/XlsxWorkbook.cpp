/*
 * Offers the spreadsheet interface on top of libxlsxwriter, with one workbook of one worksheet at
 * a time. The calls go in order: AddWorkbook, then SetRangeText row by row, then SaveAs, which
 * closes the workbook and moves the finished file from its temporary folder to the chosen path.
 * The folder lasts until Quit or the next AddWorkbook. A refused call returns false through Fail,
 * which keeps the reason for LastError.
 */
#include "toolkit/output/XlsxWorkbook.h"

#include "toolkit/output/ExcelCellNames.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

class BuiltInProvider final : public ExcelProvider {
public:
    int ResolveProgId(const QString& progId) override
    {
        // The value is above INT_MAX, hence the cast; as an int it is -2147221005.
        constexpr int kClassNotRegistered = static_cast<int>(0x800401F3u);  // CO_E_CLASSSTRING
        return progId == QString::fromLatin1(kExcelProgId) ? 0 : kClassNotRegistered;
    }
    std::unique_ptr<ExcelApplication> CreateApplication(int& error) override
    {
        error = 0;
        return std::make_unique<CXlsxApplication>();
    }
};

QString LibraryReason(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

// A workbook writes a control character as "_xHHHH_" (the library does that); a text that holds such
// a sequence itself keeps it by escaping its underscore, or a spreadsheet would read the character.
QString KeepEscapeLookalikes(const QString& text)
{
    // Spares the regular expression for texts that cannot match.
    if (!text.contains(QStringLiteral("_x")))
        return text;
    static const QRegularExpression lookalike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString kept = text;
    // "_x0041_" becomes "_x005F_x0041_": a reader decodes "_x005F_" to an underscore and leaves
    // "x0041_" as it is, so the original seven characters return instead of "A".
    return kept.replace(lookalike, QStringLiteral("_x005F_\\1"));
}

}  // namespace

ExcelProvider& BuiltInExcelProvider()
{
    static BuiltInProvider provider;
    return provider;
}

CXlsxApplication::CXlsxApplication() = default;

CXlsxApplication::~CXlsxApplication()
{
    Quit();
}

bool CXlsxApplication::AddWorkbook(int templateKind)
{
    if (templateKind != xlWBATWorksheet)
        return Fail(QStringLiteral("only a workbook of one worksheet can be made"));
    if (m_workbook)
        return Fail(QStringLiteral("a workbook is open already"));
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vantor-workbook-XXXXXX"));
    if (!m_folder->isValid())
        return Fail(m_folder->errorString());
    const QByteArray file = QFile::encodeName(m_folder->filePath(QStringLiteral("Book1.xlsx")));
    QByteArray folder = QFile::encodeName(m_folder->path());
    lxw_workbook_options options{};
    // In this mode the library holds one row in memory and writes it out when a later row begins,
    // which is why cells must come in row order.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder.data();
    m_workbook = workbook_new_opt(file.constData(), &options);
    if (!m_workbook)
        return Fail(QStringLiteral("the workbook cannot be made"));
    m_sheet = workbook_add_worksheet(m_workbook, nullptr);
    if (!m_sheet) {
        // Frees the workbook and its folder, so that a later AddWorkbook does not find one open
        // already.
        Quit();
        return Fail(QStringLiteral("the worksheet cannot be made"));
    }
    return true;
}

bool CXlsxApplication::GetSheet(int index)
{
    // Worksheets are counted from 1, and there is just the one.
    if (!m_sheet || index != 1)
        return Fail(QStringLiteral("the workbook has no worksheet %1").arg(index));
    return true;
}

bool CXlsxApplication::SetRangeText(const QString& range, const QString& text)
{
    if (!m_sheet)
        return Fail(QStringLiteral("no worksheet"));
    const qsizetype colon = range.indexOf(QLatin1Char(':'));
    const QStringView first = QStringView(range).left(colon < 0 ? range.size() : colon);
    int row = 0;
    int column = 0;
    // Both ends must name the same cell: "B2" and "B2:B2" pass, "A3:B3" does not.
    if (!ParseExcelCell(first, row, column) || (colon >= 0 && QStringView(range).mid(colon + 1) != first))
        return Fail(QStringLiteral("\"%1\" is not one cell").arg(range));
    // The row counts from 1 and the column from 0, so the last row equals its limit while the last
    // column is one below its own.
    if (row > LXW_ROW_MAX || column >= LXW_COL_MAX)
        return Fail(QStringLiteral("\"%1\" lies outside the worksheet").arg(range));
    const QByteArray utf8 = KeepEscapeLookalikes(text).toUtf8();
    const lxw_error error = worksheet_write_string(m_sheet, static_cast<lxw_row_t>(row - 1),
                                                   static_cast<lxw_col_t>(column), utf8.constData(), nullptr);
    return error == LXW_NO_ERROR || Fail(LibraryReason(error));
}

bool CXlsxApplication::SetDisplayAlerts(bool)
{
    // Nothing asks: SaveAs replaces an existing file, as the application does with its alerts off.
    return true;
}

bool CXlsxApplication::SetDefaultSaveFormat(int fileFormat)
{
    return fileFormat == xlWorkbookNormal || Fail(QStringLiteral("file format %1 is not written").arg(fileFormat));
}

bool CXlsxApplication::SaveAs(const QString& path, int fileFormat)
{
    if (fileFormat != xlWorkbookNormal)
        return Fail(QStringLiteral("file format %1 is not written").arg(fileFormat));
    if (!m_workbook)
        return Fail(QStringLiteral("no workbook"));
    const QString assembled = m_folder->filePath(QStringLiteral("Book1.xlsx"));
    // Closing assembles the file and frees the workbook even when it fails, so both pointers are
    // dropped before the result is looked at. Keeping them would make Quit free the workbook
    // twice.
    const lxw_error error = workbook_close(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    if (error != LXW_NO_ERROR)
        return Fail(LibraryReason(error));
    return MoveIntoPlace(assembled, path);
}

// May be called again, as the destructor does after an explicit Quit, because each pointer is
// cleared. The workbook is freed before the folder that holds its temporary files is removed.
void CXlsxApplication::Quit()
{
    if (m_workbook)
        lxw_workbook_free(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    m_folder.reset();
}

bool CXlsxApplication::Fail(const QString& reason)
{
    m_error = reason;
    return false;
}

bool CXlsxApplication::MoveIntoPlace(const QString& from, const QString& to)
{
    // Within one file system a rename replaces the target in a single step, so a reader sees the
    // old file or the new one.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    const int error = errno;
    // EXDEV means that the temporary folder and the target lie on different file systems, where
    // rename cannot work; other errors are final.
    if (error != EXDEV)
        return Fail(QString::fromLocal8Bit(std::strerror(error)));
    // Another file system: copied beside the target, then put in its place at once.
    QFile source(from);
    // Writes to a temporary file next to the target; the target changes at commit.
    QSaveFile target(to);
    if (!source.open(QIODevice::ReadOnly))
        return Fail(source.errorString());
    if (!target.open(QIODevice::WriteOnly))
        return Fail(target.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        // An empty chunk before the end of the source is a read error; without this test the loop
        // would not end.
        if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            return Fail(source.error() != QFileDevice::NoError ? source.errorString() : target.errorString());
        }
    }
    return target.commit() || Fail(target.errorString());
}
