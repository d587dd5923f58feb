// The archive feature's texts, as the user reads them.
#pragma once

#include <QString>

namespace features::archive::text {

inline const QString StoreCaption = QStringLiteral("Сохранить в архив");
inline const QString ViewCaption = QStringLiteral("Архив");

// Reported when a store finds no measurement results, so nothing is written.
inline const QString NoResults = QStringLiteral("Нет результатов измерений: в архив ничего не сохранено.");
// Reported when no transformer nameplate is set; it points the user to the nameplate menu entry.
inline const QString NoNameplate =
    QStringLiteral("Паспорт трансформатора не задан: в архив ничего не сохранено. Введите или откройте "
                   "его в меню «Паспорт трансформатора».");
inline const QString Stored = QStringLiteral("Результаты сохранены в архив.");
// Reported when the same results are already in the archive.
inline const QString AlreadyStored = QStringLiteral("Эти результаты уже есть в архиве.");

// Placeholder of the search box: it names serial number, type and place as what can be searched.
inline const QString Search = QStringLiteral("Поиск: заводской номер, тип или место");
inline const QString Open = QStringLiteral("Открыть");
inline const QString Close = QStringLiteral("Закрыть");
inline const QString Transformers = QStringLiteral("Трансформаторы");
inline const QString Tests = QStringLiteral("Испытания");
inline const QString Trend = QStringLiteral("Тренд");
inline const QString TrendCaption = QStringLiteral("Тренд");
inline const QString TrendItem = QStringLiteral("Показатель:");
inline const QString NoTrend =
    QStringLiteral("В испытаниях этого трансформатора нет значений, которые можно показать на графике.");
// Shown when this transformer has no tests of this program.
inline const QString NoTestsOfOwn = QStringLiteral("У этого трансформатора нет испытаний этой программы.");
// Shown for a test made by another program, which has to be opened there.
inline const QString OtherInstrument = QStringLiteral("Это испытание другой программы: откройте его в ней.");

inline const QString ServerColumn = QStringLiteral("Сервер");
inline const QString ServerButton = QStringLiteral("Сервер…");
inline const QString Sync = QStringLiteral("Синхронизировать");
// Inserts the number of tests not yet sent: NotSent(3) ends in ": 3".
inline QString NotSent(int tests)
{
    return QStringLiteral("не отправлено: %1").arg(tests);
}

inline const QString ServerCaption = QStringLiteral("Сервер архива");
inline const QString Host = QStringLiteral("Адрес:");
inline const QString Port = QStringLiteral("Порт:");
inline const QString DefaultPort = QStringLiteral("по умолчанию");
inline const QString Database = QStringLiteral("База данных:");
inline const QString User = QStringLiteral("Пользователь:");
inline const QString Password = QStringLiteral("Пароль:");
// Says that the previous password stays when the field is left empty.
inline const QString PasswordKept = QStringLiteral("прежний, если не введён");
// The TLS option's label warns that it be turned off only on a local network.
inline const QString Tls = QStringLiteral("Шифрование TLS (отключать только в локальной сети)");
// Reported when the system's password store cannot be used: the password is not kept and is asked
// for at every synchronisation.
inline const QString NoKeyring = QStringLiteral("Хранилище паролей системы недоступно: пароль не сохранён, он будет "
                                                "запрошен при каждой синхронизации.");
// Names the settings file that could not be written.
inline QString SettingsNotSaved(const QString& path)
{
    return QStringLiteral("Настройки сервера не сохранены: не удалось записать файл «%1».").arg(path);
}
// Asks for the password of the given account.
inline QString AskPassword(const QString& account)
{
    return QStringLiteral("Пароль %1:").arg(account);
}
// Reported when the server's address, database or user is missing, pointing to the server dialog.
inline const QString NoServer =
    QStringLiteral("Сервер архива не задан: укажите его адрес, базу данных и пользователя в «Сервер…».");
inline const QString Syncing = QStringLiteral("Синхронизация с сервером…");
inline const QString Fetch = QStringLiteral("Получить с сервера…");
inline const QString FetchCaption = QStringLiteral("Получить с сервера");
// Serials may be separated by commas or spaces.
inline const QString FetchSerials = QStringLiteral("Заводские номера (через запятую или пробел):");
inline const QString FetchPlace = QStringLiteral("Место испытаний (подстанция, район), часть названия:");
inline const QString FetchAll = QStringLiteral("Все трансформаторы сервера");
inline const QString FetchButton = QStringLiteral("Получить");
inline const QString NoSerials = QStringLiteral("Укажите хотя бы один заводской номер.");
inline const QString NoPlace = QStringLiteral("Укажите место испытаний или часть его названия.");
inline QString Synced(const QString& summary)
{
    return QStringLiteral("Синхронизировано: %1").arg(summary);
}
// Puts the reason after a fixed lead saying the synchronisation did not finish.
inline QString SyncFailed(const QString& why)
{
    return QStringLiteral("Синхронизация не завершена: %1").arg(why);
}
// What an unfinished synchronisation still exchanged.
inline QString Passed(const QString& summary)
{
    // Starts with a line break, so when appended to another message it becomes a line of its own.
    return QStringLiteral("\nУспело пройти: %1.").arg(summary);
}
// Tells that what already passed is kept and the next synchronisation completes it.
inline const QString SyncCancelled =
    QStringLiteral("Синхронизация прервана: что успело пройти, сохранено, следующая синхронизация её завершит.");

// Under the menu entry and at the head of the judgement view, while the window shows a past test.
inline QString FromArchive(const QString& when)
{
    return QStringLiteral("Результаты из архива: испытание от %1").arg(when);
}

inline const QString TestSetName = QStringLiteral("M712");
inline const QString MeterName = QStringLiteral("M712R");
// Labels reading factory, replaced and correction.
inline const QString Factory = QStringLiteral("заводское");
inline const QString Replaced = QStringLiteral("заменено");
inline const QString Correction = QStringLiteral("исправление");

// Dates as the lists and notes show them, in the time of the place the test was made.
inline const QString DateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm");

} // namespace features::archive::text
