// The test protocol of one transformer: what its tests found, judged against its nameplate, laid
// out for print. Plain values in; each program (and the office tool) fills it from what it holds
// and hands over its tables as texts, exactly as its window shows them.
#pragma once

#include "comparison/earlier.h"
#include "testobject/judgement.h"
#include "testobject/nameplate.h"
#include "trendplot/series.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace protocol {

// An instrument as it identified itself in its last run; an empty name or number prints as "—".
struct TInstrument
{
    QString Role;   // what it was used for, e.g. "Измеритель сопротивления обмоток"
    QString Name;   // DeviceName
    QString Number; // DeviceNumber
    QString Verification = {}; // поверка: its date and certificate number as typed; empty: not stated
};

// What the page holds of the texts typed for the header; the protocol's form and m712-protocol take
// no more, and the protocol cuts a longer text (a serial number from a file, say) with "…".
constexpr int MaxNumberLength = 32;
constexpr int MaxPlaceLength = 200;
constexpr int MaxOperatorLength = 100;
constexpr int MaxPlateTextLength = 64; // the serial number and the type
constexpr int MaxShortTextLength = 16; // year, ambient temperature, humidity

// The header as Russian protocols carry it; every text may be empty ("—").
struct THeader
{
    QString Number; // the protocol's number as typed
    QDateTime DateTime; // when the protocol was made
    QString Place;
    QString Operator;
    std::vector<TInstrument> Instruments;
    QDate TestDate = {}; // the day of the tests, which a protocol made later in the office keeps
    QString Customer = {};
    QString Object = {};
    QString Maker = {}; // of the transformer
    QString Year = {};  // of its manufacture
    QString AmbientTemperature = {}; // °C, as typed
    QString Humidity = {};           // %, as typed
};

// A table of results as a window shows it: Cells[row][column]; an empty text is no value.
struct TResultTable
{
    QString Title;            // e.g. "Отвод 3"; may be empty
    QString Corner;           // the text above the row titles, usually empty
    QStringList ColumnTitles; // e.g. "AB", "BC", "CA"
    QStringList RowTitles;    // e.g. "Кф", "U, В"
    std::vector<QStringList> Cells;
};

// One test: its measured values, then their judgement.
struct TTest
{
    QString Title; // as the window names the test
    std::vector<TResultTable> Tables;
    testobject::TJudgementSheet Judgements;
};

// Values over the taps: Values[i] belongs to tap i + 1; an empty or non-finite value is a gap.
struct TSeries
{
    QString Name; // "AB"
    std::vector<std::optional<double>> Values;
};

struct TPlot
{
    QString Title;
    QString ValueTitle;           // the vertical axis with its unit
    std::vector<TSeries> Series;  // drawn in order, at most three are told apart by colour and mark
    std::optional<double> Band;   // ± this around zero is the tolerance band
};

struct TProtocol
{
    THeader Header;
    testobject::TNameplate Nameplate;
    std::vector<TTest> Tests;
    std::vector<TPlot> Plots;
    // Tests the plate calls for that the instruments in the protocol did not make at all (a test
    // not made has no place among Tests).
    QStringList NotMade;
    // The tests against the transformer's earlier ones; the section is left out when none is there.
    comparison::TComparisons Comparisons = {};
    // The trends of the items the comparison flags, today's test among them.
    std::vector<trendplot::TSeries> Trends = {};
};

// The deviation of the measured turns ratio from the declared one, in % per tap and pair AB, BC,
// CA, with the plate's ratio tolerance as the band.
TPlot RatioPlot(const testobject::TNameplate& nameplate, const testobject::TTestSetValues& values);

// The high-voltage resistance per tap: the pairs AB, BC, CA when any of them was measured, else
// the phases AN, BN, CN; a bad tap-changer contact shows as a step.
TPlot ResistancePlot(const testobject::TNameplate& nameplate, const testobject::TResistanceGrid& grid);

// Every verdict of every test.
testobject::TJudgementSheet AllJudgements(const TProtocol& protocol);
// The overall verdict: of every verdict, and of the tests not made.
testobject::TConclusion Conclusion(const TProtocol& protocol);

// The protocol as an A4 portrait PDF; empty when it could not be made. Needs a QGuiApplication
// (the fonts), the offscreen platform will do.
QByteArray RenderProtocol(const TProtocol& protocol);

struct TSaveResult
{
    QString Error;  // empty when written; else "Ошибка при записи файла"
    QString Reason; // the system's text, when it gave one
};

// Writes the PDF through the atomic writer: a failure leaves no half-written file behind and an
// existing file as it was.
TSaveResult SaveProtocol(const QString& fileName, const TProtocol& protocol);

} // namespace protocol
