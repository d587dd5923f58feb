// A data file judged against its nameplate when it is stored, so that lists show verdicts without
// judging every test again.
#pragma once

#include "records.h"

namespace archive {

// Why the bytes are not a data file of the kind; empty when they are.
QString CheckData(TInstrumentKind kind, const QByteArray& data);

struct TJudged
{
    testobject::TVerdict Overall = testobject::TVerdict::NotJudged;
    // {"overall": ..., "items": [[test, item, quantity, measured, declared, deviation %, verdict]...]}
    // with the items given a verdict; a value not known is null.
    QByteArray Items;
};

// The bytes must have passed CheckData.
TJudged Judge(TInstrumentKind kind, const QByteArray& data, const testobject::TNameplate& nameplate);

} // namespace archive
