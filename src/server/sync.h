// A local archive and the shared one on the server made one: the local tests the server lacks go
// up, the server's tests of the chosen transformers come down. Tests are keyed by UUID and never
// change, so a synchronisation is a union; each batch is one transaction on each side, so an
// interrupted one leaves both whole and the next one completes it.
#pragma once

#include "settings.h"

#include "archive/archive.h"

#include <QStringList>

#include <atomic>
#include <functional>

namespace server {

enum class TScope {
    Local,   // the transformers the local archive holds
    Serials, // the transformers of the given serial numbers
    Place,   // the transformers with a test whose place contains the given text, capitals or not
    All,     // every transformer on the server
};

struct TSyncProgress
{
    enum TPhase { Sending, Receiving } Phase = Sending;
    int Done = 0;
    int Total = 0;
};

struct TSyncRequest
{
    TScope Scope = TScope::Local;
    QStringList Serials;
    QString Place;
    int BatchSize = 200; // tests per transaction
    std::function<void(const TSyncProgress&)> Progress;
    const std::atomic_bool* Cancel = nullptr;
};

enum class TSyncOutcome {
    Done,
    Cancelled,
    Unwritable, // the local archive cannot be written, or the server took none of the tests to send
    Failed,     // no server, not our server, a refusal or a lost connection
};

struct TSyncReport
{
    TSyncOutcome Outcome = TSyncOutcome::Failed;
    QString Message; // in Russian: why it failed; empty when done
    int Sent = 0;          // tests the server took
    int Received = 0;      // tests stored here
    int TombstonesSent = 0;
    int TombstonesReceived = 0;
    int SameBytes = 0; // another test of the same data file on the other side: kept once
    int Waiting = 0;   // corrections whose corrected test is missing or was corrected otherwise
    int Refused = 0;   // tests from the server whose bytes did not match their sums
    int NotSent = 0;   // tests the user may not send (a viewer)
};

TSyncReport Synchronise(archive::TArchive& archive, const TServerSettings& settings,
                        const TSyncRequest& request);

// The report as one line, in Russian.
QString Summary(const TSyncReport& report);

} // namespace server
