#include "inifile.h"

#include "regularfile.h"

namespace shell {
namespace {

// A line break inside a name or value would split its line and read back as something else.
QString OneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString DecodeUtf16(const QByteArray& bytes, qsizetype from, bool littleEndian)
{
    QString text;
    text.reserve((bytes.size() - from) / 2);
    for (qsizetype i = from; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[littleEndian ? i : i + 1]);
        const auto hi = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
        text.append(QChar(char16_t(lo | (hi << 8))));
    }
    return text;
}

bool StartsWith(const QByteArray& bytes, std::initializer_list<unsigned char> prefix)
{
    if (bytes.size() < qsizetype(prefix.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char b : prefix)
        if (static_cast<unsigned char>(bytes[i++]) != b)
            return false;
    return true;
}

// Plain ASCII, the usual case, is folded without Qt's Unicode tables; a name without capitals
// shares its text.
QString CaseFolded(const QString& name)
{
    bool capitals = false;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80)
            return name.toCaseFolded();
        capitals = capitals || (c >= u'A' && c <= u'Z');
    }
    if (!capitals)
        return name;
    QString folded = name;
    for (QChar& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return folded;
}

} // namespace

TIniFile::TName::TName(const QString& name) : Folded(CaseFolded(name)) {}

QString DecodeSettingsText(const QByteArray& bytes)
{
    if (StartsWith(bytes, {0xFF, 0xFE}))
        return DecodeUtf16(bytes, 2, true);
    if (StartsWith(bytes, {0xFE, 0xFF}))
        return DecodeUtf16(bytes, 2, false);
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    // Without a mark the file is taken as UTF-16 LE, as it is written; an ASCII text edited by
    // hand shows itself by a non-zero second byte.
    if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes[1] == '\0')
        return DecodeUtf16(bytes, 0, true);
    return QString::fromUtf8(bytes);
}

QByteArray EncodeUtf16Le(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(2 + text.size() * 2);
    bytes.append(char(0xFF)).append(char(0xFE));
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName))
{
    // Refuses a FIFO, a device and anything over the limit without waiting or reading it.
    if (const std::optional<QByteArray> bytes = ReadRegularFile(FFileName, MaxFileSize))
        Parse(*bytes);
}

TIniFile::~TIniFile()
{
    if (FAutoSave && FModified)
        UpdateFile();
}

void TIniFile::Parse(const QByteArray& bytes)
{
    FSections.clear();
    FSectionIndex.clear();
    FEntryIndex.clear();
    const QString text = DecodeSettingsText(bytes);
    qsizetype current = -1;
    for (QStringView raw : QStringView(text).tokenize(u'\n')) {
        const QStringView line = raw.trimmed(); // also drops the CR of CR LF
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = SectionFor(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (current < 0 || equals <= 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        if (key.isEmpty())
            continue;
        // The first of two equal keys is the one that counts, as a reader would find it.
        if (const auto [entry, added] = EntryFor(current, key); added)
            entry->Value = line.mid(equals + 1).trimmed().toString();
    }
}

QString TIniFile::Text(bool writtenOnly) const
{
    QString text;
    for (const TSection& section : FSections) {
        QString lines;
        for (const TEntry& entry : section.Entries)
            if (entry.Written || !writtenOnly)
                lines += OneLine(entry.Key) + QLatin1Char('=') + OneLine(entry.Value) + QLatin1String("\r\n");
        if (writtenOnly && lines.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QLatin1String("\r\n");
        text += QLatin1Char('[') + OneLine(section.Name) + QLatin1String("]\r\n") + lines;
    }
    return text;
}

QByteArray TIniFile::Serialize() const
{
    const QByteArray whole = EncodeUtf16Le(Text(false));
    return whole.size() <= MaxFileSize ? whole : EncodeUtf16Le(Text(true));
}

bool TIniFile::UpdateFile()
{
    if (FFileName.isEmpty())
        return false;
    const QByteArray bytes = Serialize();
    // A file the next start would not read is not written.
    if (bytes.size() > MaxFileSize)
        return false;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return WriteFileAtomically(FFileName, std::span(data, std::size_t(bytes.size()))).Outcome ==
           TWriteOutcome::Written;
}

// The indexes hold a position plus one, so that the zero a lookup of a new name inserts tells it
// apart in one hash lookup.
qsizetype TIniFile::SectionFor(QStringView name)
{
    QString text = name.toString();
    qsizetype& slot = FSectionIndex[TName(text)];
    if (slot == 0) {
        FSections.append({std::move(text), {}});
        slot = FSections.size();
    }
    return slot - 1;
}

std::pair<TIniFile::TEntry*, bool> TIniFile::EntryFor(qsizetype section, QStringView key)
{
    QList<TEntry>& entries = FSections[section].Entries;
    QString text = key.toString();
    qsizetype& slot = FEntryIndex[TEntryKey{section, TName(text)}];
    const bool added = slot == 0;
    if (added) {
        entries.append({std::move(text), {}});
        slot = entries.size();
    }
    return {&entries[slot - 1], added};
}

const TIniFile::TEntry* TIniFile::FindEntry(QStringView section, QStringView key) const
{
    const auto foundSection = FSectionIndex.constFind(TName(section.toString()));
    if (foundSection == FSectionIndex.cend())
        return nullptr;
    const auto foundEntry = FEntryIndex.constFind(TEntryKey{*foundSection - 1, TName(key.toString())});
    if (foundEntry == FEntryIndex.cend())
        return nullptr;
    return &FSections[*foundSection - 1].Entries[*foundEntry - 1];
}

QString TIniFile::ReadString(QStringView section, QStringView key, const QString& defaultValue) const
{
    const TEntry* entry = FindEntry(section, key);
    return entry ? entry->Value : defaultValue;
}

int TIniFile::ReadInteger(QStringView section, QStringView key, int defaultValue) const
{
    const QString text = ReadString(section, key, QString());
    // QString::toInt reads plain digits with an optional sign, whatever the regional settings.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void TIniFile::WriteString(QStringView section, QStringView key, const QString& value)
{
    FModified = true;
    TEntry* entry = EntryFor(SectionFor(section), key).first;
    entry->Value = value;
    entry->Written = true;
}

void TIniFile::WriteInteger(QStringView section, QStringView key, int value)
{
    WriteString(section, key, QString::number(value));
}

} // namespace shell
