#pragma once

#include <QStringView>

// Texts of the file commands of both programs.
namespace files::FileText {
inline constexpr QStringView ReadError = u"Ошибка при чтении файла";
inline constexpr QStringView WriteError = u"Ошибка при записи файла";
inline constexpr QStringView OverwriteQuestion = u"Перезаписать существующий файл?";
inline constexpr QStringView OpenDataTitle = u"Открыть файл данных";
inline constexpr QStringView SaveDataTitle = u"Сохранить файл данных";
inline constexpr QStringView ExportTitle = u"Файл для экспорта";
inline constexpr QStringView ExportExtension = u"csv";
// %1: the date and time the recovery file was written.
inline constexpr QStringView RestoreQuestion = u"Восстановить несохранённые результаты от %1?";
} // namespace files::FileText
