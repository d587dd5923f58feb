#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QTextBrowser;

namespace features::help {

// What the help page says of one program.
struct THelpFacts
{
    QString Product;      // "M712"
    QString Version;      // "v1.6.1"
    QString Instrument;   // what the program drives, in a phrase
    QString OtherProduct; // the other program, which may hold the local port
    QString DataFiles;    // its data files, e.g. "файлы данных (.d5)"
    QStringList Keys;     // one line per key
};

// The help page: connecting the instrument on Windows and Linux and what the link's messages
// usually mean, the keys, the files, where the settings are kept, the version and the licence.
QString HelpHtml(const THelpFacts& facts, const QString& settingsDir, const QString& dataDir);

// The help page in a window of its own; Escape closes it.
class THelpView : public QDialog
{
    Q_OBJECT

public:
    THelpView(const THelpFacts& facts, QWidget* parent = nullptr);

    QTextBrowser* Browser = nullptr;
};

} // namespace features::help
