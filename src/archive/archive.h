// The test archive: one SQLite database per user that both programs and m712-archive store tests
// in. A stored test is never changed: a correction is a new test naming the one it replaces, and
// deleting leaves a tombstone that hides the test from lists.
#pragma once

#include "records.h"

#include <QString>

#include <optional>
#include <vector>

namespace archive {

enum class TAccess {
    ReadWrite,
    ReadOnly, // a newer program's archive, or a medium or file that cannot be written
    Refused,  // not an archive, or a damaged one: never opened, never touched
};

struct TStatus
{
    TAccess Access = TAccess::Refused;
    QString Message; // in Russian; empty for an archive open for reading and writing
};

class TArchive
{
public:
    // Opens the archive at `path`, creating it (and its folder) when there is none.
    explicit TArchive(const QString& path);
    ~TArchive();
    TArchive(const TArchive&) = delete;
    TArchive& operator=(const TArchive&) = delete;

    const QString& Path() const { return FPath; }
    const TStatus& Status() const { return FStatus; }

    // Stores a test in one transaction. The same data bytes of the same transformer give back the
    // test already holding them.
    TStored Store(const TNewTest& test);

    // Transformers whose serial number, type or place holds `search` (any case), the most recently
    // tested first; at most `limit` of them when it is positive.
    std::vector<TTransformer> Transformers(const QString& search = {}, int limit = -1) const;
    std::optional<TTransformer> Transformer(const QString& uuid) const;
    std::vector<TTransformer> TransformersBySerial(const QString& serial) const;
    // A transformer's tests by the time they were made; deleted ones only when asked for.
    std::vector<THistoryEntry> History(const QString& transformerUuid, bool withDeleted = false) const;
    std::optional<TTest> Test(const QString& uuid) const;
    // The newest version of the transformer's nameplate, as the program writes its file: the one
    // first stored last, wherever it was stored (one fetched from a server keeps its own time).
    QByteArray CurrentNameplate(const QString& transformerUuid) const;

    // Hides a test behind a tombstone; the reason of a failure, empty when done.
    QString Delete(const QString& uuid, const QString& reason);

    // The database's own integrity check, its foreign keys, and every stored file against its
    // checksum and size.
    TCheckReport Check() const;

private:
    friend class TExchange; // the synchronisation's reading and writing, on this connection
    void Open();
    bool Connect(bool readOnly, bool immutable);
    void Prepare(bool readOnly, bool fresh);
    QString Migrate();

    QString FPath;
    QString FConnection;
    TStatus FStatus;
    bool FBusy = false; // the last opening met another connection's lock
};

} // namespace archive
