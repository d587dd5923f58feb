// Renders a program's SVG icon into a Windows .ico in the sizes below: the window icon of both
// platforms, and on Windows the icon of the executable and its installer. Runs at build time, so
// the programs need no SVG support of their own at run time.
//   m712-iconrender <icon.svg> <output .ico>
#include <QByteArray>
#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <QtEndian>

#include <array>

namespace {

constexpr std::array Sizes = {16, 32, 48, 256};

QImage Render(QSvgRenderer& svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    return image;
}

template <typename T> void Put(QByteArray& out, T value)
{
    const T le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

// One icon entry as a 32-bit device-independent bitmap: rows bottom up in BGRA, then the
// all-opaque AND mask. Bitmaps rather than PNG entries, which older resource tools (NSIS among
// them) refuse.
QByteArray Bitmap(const QImage& image)
{
    const int size = image.width();
    QByteArray out;
    Put<quint32>(out, 40);
    Put<qint32>(out, size);
    Put<qint32>(out, size * 2); // colour rows and mask rows
    Put<quint16>(out, 1);
    Put<quint16>(out, 32);
    for (int i = 0; i < 6; ++i)
        Put<quint32>(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x)
            Put<quint32>(out, line[x]); // ARGB32 stored little-endian is B, G, R, A
    }
    const int maskRow = ((size + 31) / 32) * 4;
    out.append(QByteArray(maskRow * size, '\0'));
    return out;
}

QByteArray Ico(const QList<QImage>& images)
{
    QByteArray header;
    Put<quint16>(header, 0);
    Put<quint16>(header, 1);
    Put<quint16>(header, quint16(images.size()));
    QByteArray bodies;
    const int start = 6 + 16 * int(images.size());
    for (const QImage& image : images) {
        const QByteArray body = Bitmap(image);
        const int size = image.width();
        header.append(char(size >= 256 ? 0 : size)); // 0 stands for 256
        header.append(char(size >= 256 ? 0 : size));
        header.append('\0');
        header.append('\0');
        Put<quint16>(header, 1);
        Put<quint16>(header, 32);
        Put<quint32>(header, quint32(body.size()));
        Put<quint32>(header, quint32(start + bodies.size()));
        bodies.append(body);
    }
    return header + bodies;
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: m712-iconrender <icon.svg> <output .ico>\n";
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        err << "cannot read " << args[1] << '\n';
        return 1;
    }
    QList<QImage> images;
    for (int size : Sizes)
        images.append(Render(svg, size));
    if (!Write(args[2], Ico(images))) {
        err << "cannot write " << args[2] << '\n';
        return 1;
    }
    return 0;
}
