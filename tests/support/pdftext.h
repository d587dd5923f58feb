/*
 * Extracts a PDF's text by running pdftotext in layout mode. If the tool is not found, it returns
 * a message saying so instead of any text.
 */
#pragma once

// A PDF's text as a reader copies it.
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace testing {

inline QString PdfText(const QString& path)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return QStringLiteral("pdftotext not found: install poppler-utils (tools/deps.sh)");
    QProcess process;
    // The output name "-" makes pdftotext write to standard output, which is read below.
    process.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The result is not checked, so a run that takes over a minute still returns whatever output
    // came by then.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace testing
