/*
 * Supplies the program's icon, taking it from a file in the current directory or else drawing a
 * white letter on a blue square.
 */
#include "shell/frame/ProgramIcon.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPixmap>

QIcon BuiltInProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(QColor(0x1F, 0x4E, 0x8C));
        QPainter painter(&pixmap);
        painter.setPen(Qt::white);
        QFont font;
        font.setBold(true);
        // Three quarters of the side: 12 pixels for 16, 24 for 32.
        font.setPixelSize(size * 3 / 4);
        painter.setFont(font);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("V"));
        // Painting must end before the icon takes the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon LoadProgramIcon()
{
    const QString path = QDir::current().filePath(QStringLiteral("Icon.ico"));
    const QPixmap file(path);
    if (!file.isNull())
        return QIcon(file);
    return BuiltInProgramIcon();
}
