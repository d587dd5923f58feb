#pragma once

// A window's picture held against the one committed beside the tests, pixel for pixel. Text is
// drawn with the machine's fonts, so the pictures hold for the font and Qt version they were made
// with (written next to them); another machine skips instead of failing on glyph shapes.
// M712_GOLDEN_UPDATE=1 writes the pictures anew.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QStyle>
#include <QWidget>

namespace testing {

inline QString GoldenFolder()
{
    return QStringLiteral(M712_SOURCE_DIR "/tests/golden/images");
}

inline bool GoldenUpdate()
{
    return qEnvironmentVariableIntValue("M712_GOLDEN_UPDATE") == 1;
}

// The font and Qt version that shape the text in the pictures.
inline QString GoldenSetup()
{
    const QFontInfo font(QApplication::font());
    return QStringLiteral("%1 %2px, Qt %3, style %4")
        .arg(font.family())
        .arg(font.pixelSize())
        .arg(QString::fromLatin1(qVersion()))
        .arg(QApplication::style()->name());
}

// Empty when the pictures were made on a setup like this one, else why not.
inline QString GoldenSetupMismatch()
{
    QFile file(GoldenFolder() + QStringLiteral("/SETUP.txt"));
    if (GoldenUpdate()) {
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(GoldenSetup().toUtf8() + '\n');
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no SETUP.txt beside the pictures");
    const QString made = QString::fromUtf8(file.readAll()).trimmed();
    return made == GoldenSetup() ? QString()
                                 : QStringLiteral("pictures made with %1, this machine has %2").arg(made, GoldenSetup());
}

// Empty when `window` looks exactly like picture `name`; otherwise what differs, with the
// picture taken written to the temporary folder for a look.
inline QString CompareGolden(QWidget& window, const QString& name)
{
    const QImage taken = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString path = GoldenFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    if (GoldenUpdate())
        return taken.save(path) ? QString() : QStringLiteral("cannot write ") + path;
    const QImage golden = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (golden.isNull())
        return QStringLiteral("no picture ") + path;
    int differing = 0;
    QRect where;
    if (golden.size() == taken.size()) {
        for (int y = 0; y < golden.height(); ++y)
            for (int x = 0; x < golden.width(); ++x)
                if (golden.pixel(x, y) != taken.pixel(x, y)) {
                    ++differing;
                    where |= QRect(x, y, 1, 1);
                }
        if (differing == 0)
            return {};
    }
    const QString kept = QDir::temp().filePath(name + QStringLiteral("-taken.png"));
    taken.save(kept);
    return QStringLiteral("%1: %2 pixels differ within (%3,%4 %5x%6); size %7x%8 against %9x%10; taken: %11")
        .arg(name)
        .arg(differing)
        .arg(where.x())
        .arg(where.y())
        .arg(where.width())
        .arg(where.height())
        .arg(taken.width())
        .arg(taken.height())
        .arg(golden.width())
        .arg(golden.height())
        .arg(kept);
}

} // namespace testing
