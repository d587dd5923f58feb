#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <utility>

namespace shell {

// An in-memory INI-style settings file: read as a whole when created, written back as a whole.
// Section and key names match without regard to letter case; a lookup costs the same however
// many sections and keys the file holds. The file on disk is UTF-16 little-endian with a
// byte-order mark and CR LF line ends.
class TIniFile
{
public:
    // Reads the file now; a missing, unreadable, oversized or malformed file, or a name that is
    // not a regular file, gives empty settings.
    explicit TIniFile(QString fileName);
    // With auto-save on, writes the file back if any value was written since it was read.
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const QString& FileName() const { return FFileName; }
    void SetAutoSave(bool autoSave) { FAutoSave = autoSave; }
    // True once any value was written, even one equal to what was there.
    bool Modified() const { return FModified; }

    QString ReadString(QStringView section, QStringView key, const QString& defaultValue) const;
    // A value that is not a decimal integer in range gives the default.
    int ReadInteger(QStringView section, QStringView key, int defaultValue) const;
    void WriteString(QStringView section, QStringView key, const QString& value);
    void WriteInteger(QStringView section, QStringView key, int value);

    // Replaces the file as a whole through a temporary file in the same folder, so a crash or a
    // full disk leaves either the old file or the new one; a name that is not a regular file is
    // left alone. False when it could not be written.
    bool UpdateFile();

    // The text layer, kept apart from the disk for tests and fuzzing. What was read is written
    // back with what was written; when that would no longer fit in MaxFileSize, only the
    // entries written since are kept, so the next start can still read its placement.
    void Parse(const QByteArray& bytes);
    QByteArray Serialize() const;

    // A settings file holds a few lines; anything bigger is not ours and is not read.
    static constexpr qint64 MaxFileSize = 1 << 20;

private:
    struct TEntry
    {
        QString Key;
        QString Value;
        bool Written = false; // by the program, not only read
    };
    struct TSection
    {
        QString Name;
        QList<TEntry> Entries;
    };
    // A name as the indexes know it: case-folded, hashed by FNV-1a from the table's random seed.
    // Qt's own string hash took most of the time of reading a large file on machines where its
    // AES path is slow; this one is a few multiplications for a short name.
    struct TName
    {
        explicit TName(const QString& name);
        QString Folded;
        friend bool operator==(const TName&, const TName&) = default;
        friend size_t qHash(const TName& name, size_t seed) noexcept
        {
            std::uint64_t hash = 14695981039346656037ull ^ seed;
            for (const QChar c : name.Folded)
                hash = (hash ^ c.unicode()) * 1099511628211ull;
            return size_t(hash ^ (hash >> 32));
        }
    };
    // A key within the section at a position.
    struct TEntryKey
    {
        qsizetype Section;
        TName Key;
        friend bool operator==(const TEntryKey&, const TEntryKey&) = default;
        friend size_t qHash(const TEntryKey& key, size_t seed) noexcept
        {
            return qHash(key.Key, seed ^ (size_t(key.Section) * 0x9E3779B97F4A7C15ull));
        }
    };

    const TEntry* FindEntry(QStringView section, QStringView key) const;
    qsizetype SectionFor(QStringView name);
    // The entry of `key` in the section, and whether it was added now (with an empty value).
    std::pair<TEntry*, bool> EntryFor(qsizetype section, QStringView key);
    QString Text(bool writtenOnly) const;

    QString FFileName;
    QList<TSection> FSections;
    QHash<TName, qsizetype> FSectionIndex;   // -> position in FSections, plus one
    QHash<TEntryKey, qsizetype> FEntryIndex; // -> position in its section's Entries, plus one
    bool FAutoSave = false;
    bool FModified = false;
};

// Decodes the bytes of a settings file: UTF-16 LE or BE or UTF-8 by their byte-order mark;
// without one, UTF-16 LE when the text looks like it, else UTF-8.
QString DecodeSettingsText(const QByteArray& bytes);
// The byte-order mark FF FE followed by the text as UTF-16 little-endian.
QByteArray EncodeUtf16Le(QStringView text);

} // namespace shell
