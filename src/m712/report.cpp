/*
 * Turns the result records' text tables into the semicolon-separated lines of the export and hands
 * them to the file helpers. ReportLines walks three measurement modes, each as a mode title, a
 * line of column titles and four value rows. It then writes the tap ratios and the tap groups,
 * both read from the same RatioTable at different entries, with an empty line between sections.
 * Every line has four fields, the first holding the row title. The lines take the tables as they
 * stand, so PrepareExport is what refreshes them.
 */
#include "report.h"

#include "files/fileio.h"
#include "shell/numberformat.h"

#include <array>
#include <span>

namespace m712 {

using namespace testset;

namespace {

// The first three items of the mode list and the grids' titles, as the window shows them.
constexpr QStringView LowVoltageMode = u"Рхх при малом напряжении";
constexpr QStringView NoLoadMode = u"Рхх при номинальном напряжении";
constexpr QStringView ShortCircuitMode = u"Ркз при номинальном напряжении";
constexpr std::array<QStringView, 3> PairTitles{u"AB", u"BC", u"CA"};
constexpr std::array<QStringView, 3> PhaseTitles{u"AB (A)", u"BC (B)", u"CA (C)"};

// Grid rows with their text-table entries; the form factors and phase voltages stay out.
struct TRowTitle
{
    QStringView Title;
    int Entry;
};
constexpr std::array<TRowTitle, 4> LowVoltageRowTitles{
    {{u"U, В", 1}, {u"I, мА", 2}, {u"P, Вт", 3}, {u"Pобщ.", 4}}};
constexpr std::array<TRowTitle, 4> ThreePhaseRowTitles{
    {{u"Uлин, В", 2}, {u"I, А", 3}, {u"P, Вт", 4}, {u"Pобщ.", 5}}};
// Both tap sections read RatioTable: entry 5 gives the ratio, entry 6 the group.
constexpr TRowTitle RatioLine{u"Кт", 5};
constexpr TRowTitle GroupLine{u"Группа", 6};
constexpr QStringView TapTitle = u"Отвод ";

QString Line(QStringView first, const std::array<QString, 3>& fields)
{
    return QStringList{first.toString(), fields[0], fields[1], fields[2]}.join(QLatin1Char(';'));
}

// The first field stays empty so the titles stand over the value columns: PairTitles gives
// ";AB;BC;CA".
QString TitleLine(const std::array<QStringView, 3>& titles)
{
    return Line({}, {titles[0].toString(), titles[1].toString(), titles[2].toString()});
}

QString TableLine(QStringView title, const TTextTable& table, int entry)
{
    // A table of fewer rows than the grid gives empty fields, never an out-of-range read.
    return Line(title, {table[0].value(entry), table[1].value(entry), table[2].value(entry)});
}

void AddMode(QStringList& lines, QStringView mode, const std::array<QStringView, 3>& columns,
             std::span<const TRowTitle> rows, const TTextTable& table)
{
    lines << mode.toString() << TitleLine(columns);
    for (const TRowTitle& row : rows)
        lines << TableLine(row.Title, table, row.Entry);
}

void AddTaps(QStringList& lines, const TRowTitle& what, const std::array<TTextTable, TapCount>& tables)
{
    lines << what.Title.toString() << TitleLine(PhaseTitles);
    // Tap numbers count from 1 in the file, so tap 0 is written as "Отвод 1".
    for (int tap = 0; tap < TapCount; ++tap)
        lines << TableLine(TapTitle.toString() + QString::number(tap + 1), tables[std::size_t(tap)],
                           what.Entry);
}

} // namespace

void PrepareExport(TResults& results)
{
    // The guard lives only for the fill, so the separator goes back to "." when this function
    // returns.
    const shell::ScopedSystemSeparator exporting;
    results.FillAllTables();
}

QStringList ReportLines(const TResults& results)
{
    QStringList lines;
    AddMode(lines, LowVoltageMode, PairTitles, LowVoltageRowTitles, results.LowVoltageTable);
    lines << QString();
    AddMode(lines, NoLoadMode, PhaseTitles, ThreePhaseRowTitles, results.NoLoadTable);
    lines << QString();
    AddMode(lines, ShortCircuitMode, PhaseTitles, ThreePhaseRowTitles, results.ShortCircuitTable);
    lines << QString();
    AddTaps(lines, RatioLine, results.RatioTable);
    lines << QString();
    AddTaps(lines, GroupLine, results.RatioTable);
    return lines;
}

bool SaveReport(const TResults& results, const QString& fileName)
{
    return files::SaveReport(ReportLines(results), fileName);
}

} // namespace m712
