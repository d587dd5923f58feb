/*
 * Holds the test set's fixed texts as function-local static lists. Each is built on its first call
 * and returned by reference, so all callers share one instance for the whole run. The pair titles
 * follow the 0, 1, 2 pair order of the status bits. Each caption list gives grid column 0 from row
 * 1 down, in the same row order that the fill functions in tables.cpp write their texts.
 */
#include "strings.h"

namespace testset {

const QStringList& ModeNames()
{
    // Four entries, one per test mode; a function-local static is initialised once, even with
    // concurrent first calls.
    static const QStringList names{
        QStringLiteral("Рхх при малом напряжении"),
        QStringLiteral("Рхх при номинальном напряжении"),
        QStringLiteral("Ркз при номинальном напряжении"),
        QStringLiteral("Коэф. трансформации и группа соед. обмоток"),
    };
    return names;
}

const QStringList& SourceNames()
{
    static const QStringList names{QStringLiteral("Внутренний источник"), QStringLiteral("Внешний источник")};
    return names;
}

const QStringList& SchemeNames()
{
    static const QStringList names{
        QStringLiteral("Схема соединения: Yн"),
        QStringLiteral("Схема соединения: Y"),
        QStringLiteral("Схема соединения: Δ обмотка нн"),
        QStringLiteral("Схема соединения: Δ обмотка вн"),
    };
    return names;
}

const QStringList& WindingNames()
{
    static const QStringList names{QStringLiteral("Обмотка AB"), QStringLiteral("Обмотка BC"),
                                   QStringLiteral("Обмотка CA")};
    return names;
}

const QStringList& PairColumnTitles()
{
    static const QStringList titles{QStringLiteral("AB"), QStringLiteral("BC"), QStringLiteral("CA")};
    return titles;
}

const QStringList& PhaseColumnTitles()
{
    static const QStringList titles{QStringLiteral("AB (A)"), QStringLiteral("BC (B)"),
                                    QStringLiteral("CA (C)")};
    return titles;
}

const QStringList& LowVoltageCaptions()
{
    // Five captions, one per LowVoltageRows text; the current row is in milliamperes because
    // FillLowVoltageTable scales amperes by 1000.
    static const QStringList captions{QStringLiteral("Кф"), QStringLiteral("U, В"), QStringLiteral("I, мА"),
                                      QStringLiteral("P, Вт"), QStringLiteral("Pобщ.")};
    return captions;
}

const QStringList& ThreePhaseCaptions()
{
    // Six captions, one per ThreePhaseRows text, in the order FillThreePhaseTable writes: form
    // factor, phase voltage, line voltage, current, power, total.
    static const QStringList captions{QStringLiteral("Кф"),      QStringLiteral("Uфаз, В"),
                                      QStringLiteral("Uлин, В"), QStringLiteral("I, А"),
                                      QStringLiteral("P, Вт"),   QStringLiteral("Pобщ.")};
    return captions;
}

const QStringList& RatioCaptions()
{
    // Seven captions, matching RatioRows; the last two rows hold the computed ratio and the clock
    // number.
    static const QStringList captions{
        QStringLiteral("Кф"),          QStringLiteral("Uнн. фаз, В"), QStringLiteral("Uнн. лин, В"),
        QStringLiteral("Uвн. фаз, В"), QStringLiteral("Uвн. лин, В"), QStringLiteral("Кт"),
        QStringLiteral("Группа"),
    };
    return captions;
}

QString TapName(int tap)
{
    // The tap index is zero-based and the shown number one-based: tap 0 gives 1, tap 9 gives 10.
    return QStringLiteral("Отвод ") + QString::number(tap + 1);
}

} // namespace testset
