#pragma once
// What the report pages' print tests read back (the print file's bytes, the pages of a PDF) and their
// answer to the print dialog.
#include "platform/ui/ModalHook.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace trade_dlg_test {

inline QByteArray Utf16Le(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), static_cast<qsizetype>(text.size() * 2));
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline int PdfPageCount(const QString& path)
{
    return static_cast<int>(
        QString::fromLatin1(ReadAll(path)).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// Answers the print dialog: OK into the PDF file (counted), or Cancel without one.
inline std::unique_ptr<ScopedModalHook> AnswerPrintDialog(const QString& pdf, int& dialogs)
{
    return std::make_unique<ScopedModalHook>([&dialogs, pdf](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::CommonDialog || r.name != u"Print")
            return std::nullopt;
        ++dialogs;
        if (pdf.isEmpty())
            return IDCANCEL;
        QVariantMap chosen = r.reply.toMap();
        chosen[QStringLiteral("outputFile")] = pdf;
        r.reply = chosen;
        return IDOK;
    });
}

}  // namespace trade_dlg_test
