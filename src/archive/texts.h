// The archive's messages, as the user reads them.
#pragma once

#include <QString>

namespace archive::texts {

// Both values go into one arg call, which fills %1 and %2 in a single pass, so a path that itself
// contains "%2" stays as typed instead of receiving the reason.
inline QString NotOpened(const QString& path, const QString& reason)
{
    return QStringLiteral("Архив «%1» не открыт: %2").arg(path, reason);
}
// From here on the phrases start in lower case and have no final period, the shape of the reason
// that NotOpened puts after its colon. As C++17 inline variables, each is one object shared by
// every file that includes this header.
inline const QString NotAFile = QStringLiteral("это не обычный файл");
inline const QString Unreadable = QStringLiteral("файл не читается");
inline const QString NotADatabase =
    QStringLiteral("это не архив испытаний (файл повреждён или другого формата)");
inline const QString Truncated = QStringLiteral("файл повреждён: он короче, чем записано в нём самом");
inline const QString Foreign = QStringLiteral("это база данных другой программы");
inline const QString Damaged = QStringLiteral("файл повреждён");
inline const QString CannotCreate = QStringLiteral("не удалось создать архив");

inline QString ReadOnlyNewer(const QString& path)
{
    // The compiler joins the two adjacent literals into one string before arg fills in the path.
    return QStringLiteral("Архив «%1» создан более новой версией программы и открыт только для чтения: "
                          "сохранять в него испытания может только новая версия")
        .arg(path);
}
inline QString ReadOnlyMedium(const QString& path)
{
    return QStringLiteral("Архив «%1» открыт только для чтения: нет права записи в файл или его папку")
        .arg(path);
}

// StoreError begins with a capital letter, unlike the lower-case phrases that follow it.
inline const QString StoreError = QStringLiteral("Ошибка при сохранении в архив");
inline const QString DiskFull =
    QStringLiteral("нет места на диске; испытание не сохранено, сохранённые ранее испытания целы");
inline const QString Busy = QStringLiteral("архив занят другой программой; повторите сохранение");
inline const QString NotWritable = QStringLiteral("архив открыт только для чтения");
inline const QString NoSerial = QStringLiteral("в паспорте трансформатора не указан заводской номер");
inline const QString NoTime = QStringLiteral("не указаны дата и время испытания");
inline const QString NoSuchTest = QStringLiteral("такого испытания в архиве нет");
// uuid is the test that has already replaced this one; the text tells the user to correct that
// latest test instead.
inline QString AlreadyReplaced(const QString& uuid)
{
    return QStringLiteral("это испытание уже исправлено испытанием %1; исправляйте последнее").arg(uuid);
}
inline QString StoredAndDeleted(const QString& uuid)
{
    return QStringLiteral("этот файл данных уже сохранялся в архиве и удалён (испытание %1); сохранить его "
                          "снова можно как исправление удалённого испытания")
        .arg(uuid);
}
inline const QString AlreadyDeleted = QStringLiteral("испытание уже удалено");

} // namespace archive::texts
