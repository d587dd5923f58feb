#include "features.h"

#include "texts.h"

#include "instruments/protocolparts.h"
#include "meter/judging.h"
#include "testobject/judgement.h"

namespace m712r {

namespace {

// The resistances judged against the nameplate; the meter's own grid, so no file is read.
features::nameplate::TJudge Judge(const meter::TResistanceData& data)
{
    return [&data](const testobject::TNameplate& nameplate, const std::optional<testobject::TResistanceGrid>&) {
        return testobject::JudgeResistances(nameplate, meter::ResistanceGrid(data.ResistanceTable));
    };
}

// The grid with the meter as its last run identified it; the test set's data file of the same
// transformer, when the form took one in, adds its tests ahead of the grid.
features::protocol::TProtocolBuilder Builder(const meter::TResistanceData& data, const TLinkValues& link)
{
    return [&data, &link] {
        instruments::TInstrumentData own;
        own.Meter = &data.ResistanceTable;
        own.MeterName = link.Run.Device.DeviceName;
        own.MeterNumber = link.Run.Device.DeviceNumber;
        return own;
    };
}

features::help::THelpFacts HelpFacts()
{
    return {text::Title,
            text::Version,
            QStringLiteral("измеритель сопротивления обмоток M712R"),
            QStringLiteral("M712"),
            QStringLiteral("файлы сопротивлений (.r5)"),
            {QStringLiteral("Стрелки или мышь — выбор ячейки"),
             QStringLiteral("F9 — Старт, F10 — Стоп (измеренное значение остаётся в ячейке), F11 — Отмена "
                            "(прежнее значение возвращается)"),
             QStringLiteral("Назад (Back) — выход из программы с вопросом")}};
}

} // namespace

features::TProgramParts FeatureParts(const meter::TResistanceData& data, const TLinkValues& link)
{
    return {Judge(data),         false,
            Builder(data, link), window::TDataFileKind::TestSet,
            HelpFacts(),         ::archive::TInstrumentKind::Meter};
}

} // namespace m712r
