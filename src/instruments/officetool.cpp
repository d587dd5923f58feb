/*
 * Turns an input file's refusal into the tools' exit code and message, prints text with exactly
 * one line end, reports failures as "tool: message", and spells options with their dashes.
 */
#include "officetool.h"

#include <QTextStream>

namespace instruments {

TToolFailure ToolFailure(const TFailure& failure)
{
    // Indexed by the TFault value, so it must keep TFault's order: None, Missing, Damaged,
    // WrongKind.
    constexpr TExit exits[] = {TExit::Done, TExit::Missing, TExit::Damaged, TExit::WrongKind};
    return {exits[int(failure.Fault)], failure.Message};
}

void Print(FILE* stream, const QString& text)
{
    QTextStream out(stream);
    out << text;
    if (!text.endsWith(QLatin1Char('\n')))
        out << Qt::endl;
}

int Fail(const QString& tool, const TToolFailure& failure)
{
    Print(stderr, tool + QStringLiteral(": ") + failure.Message);
    return int(failure.Exit);
}

QString Dashed(const QCommandLineOption& option)
{
    const QString name = option.names().constLast();
    // One letter gets one dash: "o" gives "-o".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

} // namespace instruments
