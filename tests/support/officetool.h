// An office tool (m712-protocol, m712-archive) run as a process, as a cron job would run it: no
// platform chosen and no display to be had.
#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testing {

struct TToolRun
{
    int ExitCode = -1; // -1 when it did not end by itself within a minute or crashed
    QString Output;
    QString Errors;
};

inline TToolRun
RunOfficeTool(const QString& program, const QStringList& arguments,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess tool;
    QProcessEnvironment headless = environment;
    headless.remove(QStringLiteral("QT_QPA_PLATFORM"));
    headless.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97")); // a display that is not there
    tool.setProcessEnvironment(headless);
    tool.start(program, arguments);
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit)
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

// The arguments with "@/" standing for the folder.
inline QStringList InFolder(QStringList arguments, const QDir& dir)
{
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("@/"), dir.path() + QLatin1Char('/'));
    return arguments;
}

} // namespace testing
