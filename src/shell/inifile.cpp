#include "inifile.h"

#include <QFile>
#include <QSaveFile>

namespace shell {
namespace {

bool SameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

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

} // namespace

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
    if (FFileName.isEmpty())
        return;
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Read one byte past the limit to tell an oversized file from one exactly at it.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() <= MaxFileSize)
        Parse(bytes);
}

TIniFile::~TIniFile()
{
    if (FAutoSave && FModified)
        UpdateFile();
}

void TIniFile::Parse(const QByteArray& bytes)
{
    FSections.clear();
    const QString text = DecodeSettingsText(bytes);
    TSection* current = nullptr;
    for (QStringView raw : QStringView(text).tokenize(u'\n')) {
        const QStringView line = raw.trimmed(); // also drops the CR of CR LF
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = &SectionFor(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (current == nullptr || equals <= 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        // The first of two equal keys is the one that counts, as a reader would find it.
        bool known = false;
        for (const TEntry& entry : std::as_const(current->Entries))
            known = known || SameName(entry.Key, key);
        if (!known && !key.isEmpty())
            current->Entries.append({key.toString(), line.mid(equals + 1).trimmed().toString()});
    }
}

QByteArray TIniFile::Serialize() const
{
    QString text;
    for (qsizetype i = 0; i < FSections.size(); ++i) {
        if (i > 0)
            text += QLatin1String("\r\n");
        text += QLatin1Char('[') + OneLine(FSections[i].Name) + QLatin1String("]\r\n");
        for (const TEntry& entry : FSections[i].Entries)
            text += OneLine(entry.Key) + QLatin1Char('=') + OneLine(entry.Value) + QLatin1String("\r\n");
    }
    return EncodeUtf16Le(text);
}

bool TIniFile::UpdateFile()
{
    if (FFileName.isEmpty())
        return false;
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = Serialize();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

const TIniFile::TSection* TIniFile::FindSection(QStringView name) const
{
    for (const TSection& section : FSections)
        if (SameName(section.Name, name))
            return &section;
    return nullptr;
}

TIniFile::TSection& TIniFile::SectionFor(QStringView name)
{
    for (TSection& section : FSections)
        if (SameName(section.Name, name))
            return section;
    FSections.append({name.toString(), {}});
    return FSections.last();
}

QString TIniFile::ReadString(QStringView section, QStringView key, const QString& defaultValue) const
{
    if (const TSection* found = FindSection(section))
        for (const TEntry& entry : found->Entries)
            if (SameName(entry.Key, key))
                return entry.Value;
    return defaultValue;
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
    TSection& target = SectionFor(section);
    for (TEntry& entry : target.Entries)
        if (SameName(entry.Key, key)) {
            entry.Value = value;
            return;
        }
    target.Entries.append({key.toString(), value});
}

void TIniFile::WriteInteger(QStringView section, QStringView key, int value)
{
    WriteString(section, key, QString::number(value));
}

} // namespace shell
