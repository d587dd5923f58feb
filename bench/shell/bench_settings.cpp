// How long start-up spends reading a settings file of 1 MB (the most it reads): one that is all
// section lines, one with every key in one section, and the file the programs write, for scale.
// Prints the median of the runs (default 21, or the first argument) of reading and parsing the
// file from disk, and the size it would be written back at.
#include "shell/inifile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using shell::TIniFile;

// Lines made by `line(i)` until the next one would pass the limit.
template <typename Line> QByteArray UpToLimit(QByteArray text, Line line)
{
    for (int i = 0;; ++i) {
        const QByteArray next = line(i);
        if (text.size() + next.size() > TIniFile::MaxFileSize)
            return text;
        text += next;
    }
}

double MedianMs(const QString& path, int runs)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const TIniFile settings(path);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (settings.ReadInteger(u"MainForm", u"Width", -1) == -2)
            std::puts("unreachable");
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Measure(const QTemporaryDir& dir, const char* name, const QByteArray& text, int runs)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return;
    file.close();
    TIniFile settings(path);
    settings.WriteInteger(u"MainForm", u"Width", 400);
    std::printf("%-28s %8lld bytes: read %7.2f ms (median of %d), written back %lld bytes\n", name,
                static_cast<long long>(text.size()), MedianMs(path, runs), runs,
                static_cast<long long>(settings.Serialize().size()));
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const QTemporaryDir dir;
    Measure(dir, "sections only", UpToLimit({}, [](int i) { return "[" + QByteArray::number(i) + "]\n"; }),
            runs);
    Measure(dir, "keys in one section",
            UpToLimit("[MainForm]\n", [](int i) { return "k" + QByteArray::number(i) + "=1\n"; }), runs);
    Measure(dir, "the programs' own file",
            shell::EncodeUtf16Le(u"[MainForm]\r\nLeft=120\r\nTop=80\r\nWidth=400\r\nHeight=600\r\n"), runs);
    return 0;
}
