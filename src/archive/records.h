// What goes into the archive and what comes out of it, as plain values.
#pragma once

#include "testobject/judgement.h"
#include "testobject/nameplate.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace archive {

enum class TInstrumentKind { TestSet, Meter };

// "test-set" or "meter", as the archive and the JSON of m712-archive name them.
QString KindName(TInstrumentKind kind);
std::optional<TInstrumentKind> KindFromName(const QString& name);
// "pass", "fail" or "not-judged".
QString VerdictName(testobject::TVerdict verdict);
testobject::TVerdict VerdictFromName(const QString& name);

// A test to be stored: the data file's exact bytes and the nameplate it is judged by.
struct TNewTest
{
    TInstrumentKind Kind = TInstrumentKind::TestSet;
    QByteArray Data; // the .d5 (973 bytes) or .r5 (269 bytes) file
    testobject::TNameplate Nameplate;
    QString Maker;      // with the plate's serial number and type, who the transformer is
    QString Instrument; // as the instrument identified itself; empty for an imported file
    QDateTime Time;     // when the test was made; kept in UTC with this time's offset
    QString Operator;
    QString Place;
    std::optional<double> WindingTemperature; // °C; empty: the plate's, if it gives one
    std::optional<double> AmbientTemperature;
    QString Note;
    bool Factory = false;
    QString Replaces; // the UUID of the test this one corrects; empty for a new test
};

enum class TStoreOutcome { Stored, AlreadyThere, Failed };

struct TStored
{
    TStoreOutcome Outcome = TStoreOutcome::Failed;
    QString Uuid;    // the test stored, or the one already holding these bytes
    QString Message; // why it failed, in Russian
};

struct TTransformer
{
    QString Uuid;
    QString Serial;
    QString Maker;
    QString Type;
    QString Place;
    int Tests = 0;      // not deleted
    QDateTime LastTest; // UTC; invalid when it has no test
};

// One test as a transformer's history lists it.
struct THistoryEntry
{
    QString Uuid;
    TInstrumentKind Kind = TInstrumentKind::TestSet;
    QString Instrument;
    QDateTime Time; // with the offset it was made at
    QString Operator;
    QString Place;
    bool Factory = false;
    testobject::TVerdict Verdict = testobject::TVerdict::NotJudged;
    QString Replaces;   // the test this one corrects
    QString ReplacedBy; // "заменено": the correction of this one
    bool Deleted = false;
    QString Note;
};

// Everything the archive holds of one test.
struct TTest
{
    THistoryEntry Entry;
    TTransformer Transformer;
    std::optional<double> WindingTemperature;
    std::optional<double> AmbientTemperature;
    QByteArray Data;
    QString DataSha256; // hex
    QString NameplateUuid;
    QByteArray NameplateJson; // the plate's file as the program writes it
    QString NameplateSha256;
    QByteArray Verdicts; // the judged items as stored, compact JSON
    QDateTime Stored;    // UTC
    QDateTime DeletedAt; // UTC; invalid unless deleted
    QString DeleteReason;
};

struct TCheckReport
{
    QStringList Problems; // in Russian; empty when the archive is sound
    int Tests = 0;
    bool Clean() const { return Problems.isEmpty(); }
};

} // namespace archive
