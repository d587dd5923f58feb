// The protocol's sections, top to bottom, and the pages they are cut into.
#include "protocol/document.h"
#include "protocol/numbertext.h"
#include "protocol/protocol.h"
#include "testobject/verdicttexts.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>

#include <algorithm>
#include <array>

namespace protocol {

using testobject::TJudgement;
using testobject::TVerdict;
using testobject::DeviationText;
using testobject::ItemText;
using testobject::ValueText;
using testobject::VerdictText;

namespace {

// The style reads this dpi from the writer, so one millimetre is 600 / 25.4 ≈ 23.6 page units.
constexpr int Resolution = 600; // dpi of the page's coordinates; the text stays text at any zoom
// The heights of a plot block, of a row of trend plots, and of the spaces before a section and
// before a table.
constexpr double PlotHeightMm = 88;
constexpr double TrendHeightMm = 58;
constexpr double SectionSpaceMm = 5;
constexpr double TableSpaceMm = 2.5;
// Caps a data column of a result table, so a table with few columns does not stretch across the
// page.
constexpr double MaxDataColumnMm = 28;

const QString Dash = QStringLiteral("—");

QString OrDash(const QString& text)
{
    // Text made only of spaces counts as empty; any other text is returned as it is, untrimmed.
    return text.trimmed().isEmpty() ? Dash : text;
}

// A text cut to what the page holds.
QString Clipped(const QString& text, int length)
{
    // The ellipsis counts toward the length. Example: a limit of 32 turns a 40-character text into
    // its first 31 characters and "…", 32 in all.
    return text.size() <= length ? text : text.left(length - 1) + QStringLiteral("…");
}

QColor VerdictFill(TVerdict verdict)
{
    return testobject::ByVerdict(verdict, TPageStyle::Pass, TPageStyle::Fail, TPageStyle::NotJudged);
}

QString InstrumentText(const TInstrument& instrument)
{
    const QString verification = instrument.Verification.trimmed().isEmpty()
                                     ? QString()
                                     : QStringLiteral("; поверка: %1").arg(Clipped(instrument.Verification, MaxPlaceLength));
    // With neither name nor number there is a single dash, not "—, зав. № —"; any verification
    // still follows it.
    if (instrument.Name.trimmed().isEmpty() && instrument.Number.trimmed().isEmpty())
        return Dash + verification;
    return QStringLiteral("%1, зав. № %2").arg(OrDash(instrument.Name), OrDash(instrument.Number)) + verification;
}

TCell Key(const QString& text)
{
    // A shaded label cell for a key column.
    return {text, Qt::AlignLeft | Qt::AlignVCenter, TPageStyle::HeaderFill, false};
}

TCell Value(const QString& text)
{
    return {text, Qt::AlignLeft | Qt::AlignVCenter, {}, false};
}

TCell Number(const QString& text)
{
    // Right-aligned, so the numbers in a column line up.
    return {text, Qt::AlignRight | Qt::AlignVCenter, {}, false, false};
}

// The width a column needs for its widest unbroken text, mm.
double NeededMm(const QStringList& texts, const QFont& font, const TPageStyle& style)
{
    const QFontMetricsF metrics = style.Metrics(font);
    double widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // Adds the cell padding on both sides and 0.5 mm to spare. Example: a widest text of 236 units
    // at 600 dpi is 10 mm, so the column is 10 + 2 + 0.5 = 12.5 mm.
    return widest / style.Mm(1) + 2 * TPageStyle::CellPaddingMm + 0.5;
}

// The tolerance's source where it is not the standard's table the protocol names once.
QString NoteWithBasis(const TJudgement& item)
{
    // The note stays as it is when there is no basis, when the basis is the standard that the
    // conclusion names once, or when there is no tolerance to give a source for.
    if (item.Basis.isEmpty() || item.Basis == testobject::StandardTolerances || item.Tolerance.isEmpty())
        return item.Note;
    const QString basis = QStringLiteral("допуск: %1").arg(item.Basis);
    return item.Note.isEmpty() ? basis : basis + QStringLiteral("; ") + item.Note;
}

// A number with its unit stays on one line: "±0.5 %", never "±0.5" over "%".
QString Unbroken(QString text)
{
    // Only a space before a percent sign becomes a no-break space; other spaces may still wrap.
    return text.replace(QStringLiteral(" %"), QStringLiteral("\u00A0%"));
}

TCell ColumnTitle(const QString& text)
{
    return {text, Qt::AlignCenter, TPageStyle::HeaderFill, true};
}

void AddHeader(TDocument& document, const TProtocol& protocol, const TPageStyle& style)
{
    const THeader& header = protocol.Header;
    document.Heading(QStringLiteral("ПРОТОКОЛ ИСПЫТАНИЙ СИЛОВОГО ТРАНСФОРМАТОРА"), style.Title, 0, Qt::AlignHCenter);
    document.Heading(QStringLiteral("№ %1").arg(OrDash(Clipped(header.Number, MaxNumberLength))), style.Section, 0,
                     Qt::AlignHCenter);
    document.Heading(QStringLiteral("Общие сведения"), style.Section, SectionSpaceMm);
    // Two columns: 70 mm for the keys, and the other 110 mm of the 180 mm body for the values.
    TTableLayout table{{70, TPageStyle::BodyWidthMm - 70}, {}, {}};
    const QString made = header.DateTime.isValid() ? header.DateTime.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : Dash;
    const QString tested = header.TestDate.isValid() ? header.TestDate.toString(QStringLiteral("dd.MM.yyyy")) : Dash;
    // Each text is cut to its own limit first, then shown as a dash if empty.
    const auto row = [&table](const QString& key, const QString& text, int length) {
        table.Rows.push_back({Key(key), Value(OrDash(Clipped(text, length)))});
    };
    row(QStringLiteral("Заказчик"), header.Customer, MaxPlaceLength);
    row(QStringLiteral("Объект"), header.Object, MaxPlaceLength);
    row(QStringLiteral("Место испытаний"), header.Place, MaxPlaceLength);
    row(QStringLiteral("Дата испытаний"), tested, MaxPlaceLength);
    row(QStringLiteral("Дата составления протокола"), made, MaxPlaceLength);
    row(QStringLiteral("Температура окружающего воздуха, °C"), header.AmbientTemperature, MaxShortTextLength);
    row(QStringLiteral("Относительная влажность воздуха, %"), header.Humidity, MaxShortTextLength);
    table.Rows.push_back(
        {Key(QStringLiteral("Испытания провёл")), Value(OrDash(Clipped(header.Operator, MaxOperatorLength)))});
    for (const TInstrument& instrument : header.Instruments)
        table.Rows.push_back({Key(OrDash(instrument.Role)), Value(InstrumentText(instrument))});
    document.Table(table);
}

QString MaterialText(const std::optional<testobject::TMaterial>& material)
{
    if (!material)
        return Dash;
    // Any material other than copper prints as aluminium.
    return *material == testobject::TMaterial::Copper ? QStringLiteral("медь") : QStringLiteral("алюминий");
}

QString TapsText(const testobject::TNameplate& plate)
{
    // A dash only when both are absent; with one of them present, the other prints as PlateNumber
    // gives it.
    if (!plate.Tap1OffsetPercent && !plate.TapStepPercent)
        return Dash;
    const QString first = PlateNumber(plate.Tap1OffsetPercent);
    // Only a positive offset gets an explicit "+"; zero and negative offsets print as PlateNumber
    // renders them.
    const bool plus = plate.Tap1OffsetPercent && *plate.Tap1OffsetPercent > 0;
    return QStringLiteral("%1%2 / %3").arg(plus ? QStringLiteral("+") : QString(), first,
                                           PlateNumber(plate.TapStepPercent));
}

void AddNameplate(TDocument& document, const testobject::TNameplate& plate, const THeader& header,
                  const TPageStyle& style)
{
    document.Heading(QStringLiteral("Паспортные данные трансформатора"), style.Section, SectionSpaceMm);
    const std::vector<std::pair<QString, QString>> left{
        {QStringLiteral("Заводской номер"), OrDash(Clipped(plate.SerialNumber, MaxPlateTextLength))},
        {QStringLiteral("Тип"), OrDash(Clipped(plate.Description, MaxPlateTextLength))},
        {QStringLiteral("Мощность, кВА"), PlateNumber(plate.RatedPowerKva)},
        {QStringLiteral("Напряжение ВН, В"), PlateNumber(plate.HighVoltage)},
        {QStringLiteral("Напряжение НН, В"), PlateNumber(plate.LowVoltage)},
        {QStringLiteral("Частота, Гц"), PlateNumber(plate.FrequencyHz)},
        {QStringLiteral("Группа соединения"), OrDash(plate.VectorGroupText)},
        {QStringLiteral("Число отводов"), plate.TapCount ? QString::number(*plate.TapCount) : Dash},
        {QStringLiteral("Отвод 1 / шаг, %"), TapsText(plate)},
    };
    const std::vector<std::pair<QString, QString>> right{
        {QStringLiteral("Материал обмотки ВН"), MaterialText(plate.HighMaterial)},
        {QStringLiteral("Материал обмотки НН"), MaterialText(plate.LowMaterial)},
        {QStringLiteral("P0, Вт"), PlateNumber(plate.NoLoadLossW)},
        {QStringLiteral("i0, %"), PlateNumber(plate.NoLoadCurrentPercent)},
        {QStringLiteral("Pк, Вт"), PlateNumber(plate.LoadLossW)},
        {QStringLiteral("uк, %"), PlateNumber(plate.ImpedancePercent)},
        {QStringLiteral("Температура приведения, °C"), PlateNumber(plate.ReferenceTemperature)},
        {QStringLiteral("Температура обмоток, °C"), PlateNumber(plate.WindingTemperature)},
        {QStringLiteral("Изготовитель"), OrDash(Clipped(header.Maker, MaxPlateTextLength))},
        {QStringLiteral("Год выпуска"), OrDash(Clipped(header.Year, MaxShortTextLength))},
    };
    // Four columns of 40, 50, 50 and 40 mm, the body's full 180 mm: two key and value pairs side
    // by side.
    TTableLayout table{{40, 50, 50, 40}, {}, {}};
    // The left side has nine entries and the right ten, so the shorter side is filled with empty
    // cells and every row keeps four cells.
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        TRow row;
        for (const auto* side : {&left, &right}) {
            const bool there = i < side->size();
            row.push_back(Key(there ? (*side)[i].first : QString()));
            row.push_back(Value(there ? (*side)[i].second : QString()));
        }
        table.Rows.push_back(row);
    }
    document.Table(table);
}

void AddResultTable(TDocument& document, const TResultTable& result, const TPageStyle& style)
{
    if (!result.Title.isEmpty())
        document.Heading(result.Title, style.TextBold, TableSpaceMm);
    // The widest of the column titles and every row, so ragged rows and a title-less table still
    // get all their columns.
    std::size_t columns = std::size_t(result.ColumnTitles.size());
    for (const QStringList& row : result.Cells)
        columns = std::max(columns, std::size_t(row.size()));
    const QFontMetricsF metrics = style.Metrics(style.TextBold);
    double titleWidth = metrics.horizontalAdvance(result.Corner);
    for (const QString& title : result.RowTitles)
        titleWidth = std::max(titleWidth, metrics.horizontalAdvance(title));
    // The row titles' column fits the widest row title or corner in bold, plus padding and 1 mm,
    // and stays between 18 and 60 mm.
    const double firstMm = std::clamp(titleWidth / style.Mm(1) + 2 * TPageStyle::CellPaddingMm + 1, 18.0, 60.0);
    // The data columns share the rest, at most 28 mm each. Example: a 25 mm first column with 3
    // columns gives (180 − 25) / 3 ≈ 51.7, capped to 28; with 10 columns each gets 15.5 mm. No
    // columns give 0.
    const double dataMm =
        columns ? std::min(MaxDataColumnMm, (TPageStyle::BodyWidthMm - firstMm) / double(columns)) : 0;

    TTableLayout table{{firstMm}, {ColumnTitle(result.Corner)}, {}};
    for (std::size_t c = 0; c < columns; ++c) {
        table.WidthsMm.push_back(dataMm);
        table.Header.push_back(ColumnTitle(c < std::size_t(result.ColumnTitles.size()) ? result.ColumnTitles[qsizetype(c)] : QString()));
    }
    // Rows run to the longer of the titles and the cells; whatever is missing is filled with empty
    // cells.
    const std::size_t rows = std::max(std::size_t(result.RowTitles.size()), result.Cells.size());
    for (std::size_t r = 0; r < rows; ++r) {
        TRow row{Key(r < std::size_t(result.RowTitles.size()) ? result.RowTitles[qsizetype(r)] : QString())};
        const QStringList cells = r < result.Cells.size() ? result.Cells[r] : QStringList();
        for (std::size_t c = 0; c < columns; ++c)
            row.push_back(Number(c < std::size_t(cells.size()) ? cells[qsizetype(c)] : QString()));
        table.Rows.push_back(row);
    }
    document.Table(table);
}

void AddJudgedTest(TDocument& document, const testobject::TJudgedTest& test, const TPageStyle& style)
{
    document.Heading(QStringLiteral("Оценка: %1").arg(test.Title), style.TextBold, TableSpaceMm);
    const QStringList titles{QStringLiteral("Параметр"), QStringLiteral("Измерено"), test.DeclaredTitle,
                             QStringLiteral("Отклонение"), QStringLiteral("Допуск"), QStringLiteral("Оценка"),
                             QStringLiteral("Примечание")};
    TTableLayout table{{}, {}, {}};
    for (const QString& title : titles)
        table.Header.push_back(ColumnTitle(title));
    // The four number columns' texts are collected as the rows are built, to size those columns
    // afterward.
    std::array<QStringList, 4> numbers; // measured, declared, deviation, tolerance without its source
    for (const TJudgement& item : test.Items) {
        const std::array<QString, 4> texts{ValueText(item.Measured), testobject::DeclaredText(item),
                                           DeviationText(item.Deviation), Unbroken(item.Tolerance)};
        for (std::size_t c = 0; c < texts.size(); ++c)
            numbers[c] << texts[c];
        table.Rows.push_back({Value(ItemText(item)), Number(texts[0]), Number(texts[1]), Number(texts[2]),
                              {texts[3], Qt::AlignCenter, {}, false, false},
                              {VerdictText(item.Verdict), Qt::AlignCenter, VerdictFill(item.Verdict), false},
                              Value(NoteWithBasis(item))});
    }
    // The numbers' columns as wide as their widest number or title; the note takes what is left.
    table.WidthsMm = {40};
    for (std::size_t c = 0; c < numbers.size(); ++c)
        table.WidthsMm.push_back(std::max(NeededMm(numbers[c], style.Text, style),
                                          NeededMm({titles[qsizetype(c + 1)]}, style.TextBold, style)));
    // The verdict column is as wide as the text for "not judged".
    table.WidthsMm.push_back(NeededMm({VerdictText(TVerdict::NotJudged)}, style.Text, style));
    double used = 0;
    for (const double width : table.WidthsMm)
        used += width;
    // The note takes what is left but never less than 30 mm, even when the columns before it
    // already fill the body.
    table.WidthsMm.push_back(std::max(30.0, TPageStyle::BodyWidthMm - used));
    document.Table(table);
}

void AddTests(TDocument& document, const TProtocol& protocol, const TPageStyle& style)
{
    for (const TTest& test : protocol.Tests) {
        // For each test: its section heading, then its result tables, then the judgement of each
        // judged test.
        document.Heading(OrDash(test.Title), style.Section, SectionSpaceMm);
        for (const TResultTable& table : test.Tables)
            AddResultTable(document, table, style);
        for (const testobject::TJudgedTest& judged : test.Judgements)
            AddJudgedTest(document, judged, style);
    }
}

// Per earlier test its title in its verdict's colour, then a table per compared test.
void AddComparisons(TDocument& document, const TProtocol& protocol, const TPageStyle& style)
{
    // Without earlier tests the whole section, heading included, is left out.
    if (protocol.Comparisons.Earlier.empty())
        return;
    document.Heading(comparison::SectionTitle, style.Section, SectionSpaceMm);
    const QStringList titles = comparison::ColumnTitles();
    for (const comparison::TEarlierComparison& earlier : protocol.Comparisons.Earlier) {
        document.Banner(comparison::EarlierTitle(earlier), VerdictFill(comparison::Overall(earlier.Comparison)), true);
        for (const comparison::TComparedTest& test : earlier.Comparison.Tests) {
            document.Heading(test.Title, style.TextBold, TableSpaceMm);
            TTableLayout table{{}, {}, {}};
            for (const QString& title : titles)
                table.Header.push_back(ColumnTitle(title));
            // One list per column before the note; each starts with its title, so a column is
            // never narrower than its title.
            std::array<QStringList, comparison::NoteColumn> columns;
            for (std::size_t c = 0; c < columns.size(); ++c)
                columns[c] << titles[qsizetype(c)];
            for (const comparison::TComparedItem& item : test.Items) {
                const auto texts = comparison::RowTexts(item);
                for (std::size_t c = 0; c < columns.size(); ++c)
                    columns[c] << texts[c];
                TRow row{Value(texts[comparison::ItemColumn]), Value(texts[comparison::QuantityColumn])};
                for (int c : {comparison::EarlierColumn, comparison::TodayColumn, comparison::ChangeColumn})
                    row.push_back(Number(texts[std::size_t(c)]));
                row.push_back({Unbroken(texts[comparison::LimitColumn]), Qt::AlignCenter, {}, false, false});
                row.push_back({texts[comparison::VerdictColumn], Qt::AlignCenter, VerdictFill(item.Verdict), false});
                row.push_back(Value(texts[comparison::NoteColumn]));
                table.Rows.push_back(row);
            }
            // The item's name may wrap; the numbers and the verdict keep to one line.
            double used = 0;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                // The item column is fixed at 26 mm so a long name wraps; the other columns fit
                // their widest text and keep to one line.
                const double width = c == comparison::ItemColumn ? 26 : NeededMm(columns[c], style.Text, style);
                table.WidthsMm.push_back(width);
                used += width;
            }
            // As in the judgement tables, the note takes the rest, at least 30 mm.
            table.WidthsMm.push_back(std::max(30.0, TPageStyle::BodyWidthMm - used));
            document.Table(table);
        }
    }
}

// Each flagged item over the transformer's tests, so that the reader sees a trend, not one jump.
void AddTrends(TDocument& document, const TProtocol& protocol, const TPageStyle& style)
{
    // Trends show only with the comparison they belong to, even when trends were handed over.
    if (protocol.Trends.empty() || protocol.Comparisons.Earlier.empty())
        return;
    document.Heading(QStringLiteral("Тренды величин, вышедших за границу сравнения"), style.TextBold, TableSpaceMm);
    // Two trends per row; with an odd count the last row holds one.
    for (std::size_t i = 0; i < protocol.Trends.size(); i += 2) {
        std::vector<trendplot::TSeries> row{protocol.Trends[i]};
        if (i + 1 < protocol.Trends.size())
            row.push_back(protocol.Trends[i + 1]);
        document.Trends(std::move(row), TrendHeightMm);
        document.Space(TableSpaceMm);
    }
}

void AddPlots(TDocument& document, const TProtocol& protocol, const TPageStyle& style)
{
    if (protocol.Plots.empty())
        return;
    document.Heading(QStringLiteral("Графики"), style.Section, SectionSpaceMm);
    for (const TPlot& plot : protocol.Plots) {
        // Each plot is one block of fixed height, so it is never cut across pages.
        document.Plot(plot, PlotHeightMm);
        document.Space(TableSpaceMm);
    }
}

void AddConclusion(TDocument& document, const TProtocol& protocol, const TPageStyle& style)
{
    // The overall verdict covers every judgement and the tests not made.
    const testobject::TConclusion conclusion = Conclusion(protocol);
    document.Heading(QStringLiteral("Заключение"), style.Section, SectionSpaceMm);
    document.Banner(QStringLiteral("Общая оценка: %1").arg(testobject::ConclusionText(conclusion)),
                    VerdictFill(testobject::ConclusionColour(conclusion)), true);
    for (const QString& line : testobject::ConclusionDetails(conclusion))
        document.Heading(line, style.Text, 2);
    // As Russian protocols do: the norm the verdicts rest on.
    document.Heading(QStringLiteral("Допуски — по %1, где в примечании не указано иное.")
                         .arg(testobject::StandardTolerancesInFull),
                     style.Text, 2);
    const QString line = QStringLiteral("____________________");
    // Blank lines for the signatures, with more space above them than between the lines of text.
    document.Heading(
        QStringLiteral("Испытания провёл:   %1   %2").arg(line, Clipped(protocol.Header.Operator, MaxOperatorLength)),
        style.Text, 8);
    document.Heading(QStringLiteral("Протокол проверил:   %1").arg(line), style.Text, 6);
}

void Compose(TDocument& document, const TProtocol& protocol, const TPageStyle& style)
{
    // The order of these calls is the order of the sections on the pages.
    AddHeader(document, protocol, style);
    AddNameplate(document, protocol.Nameplate, protocol.Header, style);
    AddTests(document, protocol, style);
    AddComparisons(document, protocol, style);
    AddTrends(document, protocol, style);
    AddPlots(document, protocol, style);
    AddConclusion(document, protocol, style);
}

// The footer's two lines: whose protocol it is across the whole width (what does not fit is cut with
// "…", never drawn over the rest), then the signature and the page. However long the numbers, nothing
// overlaps.
void PaintFooter(QPainter& painter, const TProtocol& protocol, int page, int pages, const TPageStyle& style)
{
    const QFontMetricsF metrics = style.Metrics(style.Small);
    // The first footer line starts 4 mm below the body's end, at 297 − 20 + 4 = 281 mm from the
    // page's top.
    const QRectF first(style.Mm(TPageStyle::LeftMm), style.Mm(TPageStyle::PageHeightMm - TPageStyle::BottomMm + 4),
                       style.Mm(TPageStyle::BodyWidthMm), metrics.height());
    // The second line sits one text line and 1.5 mm below the first.
    const QRectF second = first.translated(0, metrics.height() + style.Mm(1.5));
    painter.setPen(QPen(TPageStyle::Rule, style.Mm(0.2)));
    // A thin rule 1 mm above the first line separates the footer from the body.
    painter.drawLine(first.topLeft() - QPointF(0, style.Mm(1)), first.topRight() - QPointF(0, style.Mm(1)));
    painter.setPen(Qt::black);
    painter.setFont(style.Small);
    const QString whose = QStringLiteral("Протокол № %1, трансформатор зав. № %2")
                              .arg(OrDash(Clipped(protocol.Header.Number, MaxNumberLength)),
                                   OrDash(Clipped(protocol.Nameplate.SerialNumber, MaxPlateTextLength)));
    // Cutting in the middle keeps the start of the text and its end, the serial number, visible.
    painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(whose, Qt::ElideMiddle, first.width()));
    painter.drawText(second, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Подпись ______________"));
    // The signature and the page number share one rectangle, one aligned left and the other right.
    painter.drawText(second, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Страница %1 из %2").arg(page).arg(pages));
}

bool PaintPages(QPdfWriter& writer, const TDocument& document, const TProtocol& protocol, const TPageStyle& style)
{
    // All pages are laid out before any is painted, so the total is known for "Страница p из n" on
    // the first page.
    const std::vector<TPage> pages = LayOut(document.Blocks(), style.Mm(TPageStyle::BodyHeightMm));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QPointF origin(style.Mm(TPageStyle::LeftMm), style.Mm(TPageStyle::TopMm));
    // A block taller than a page is cut at the page's end rather than drawn over the footer.
    const QRectF body(origin, QSizeF(style.Mm(TPageStyle::BodyWidthMm), style.Mm(TPageStyle::BodyHeightMm)));
    // The clip is 1 mm larger than the body, so rules drawn on the body's edge are not cut in
    // half.
    const QRectF bodyWithRules = body.adjusted(-style.Mm(1), -style.Mm(1), style.Mm(1), style.Mm(1));
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // The writer starts with one page; each further page is opened here, and a failure stops
        // the render.
        if (p > 0 && !writer.newPage())
            return false;
        painter.setClipRect(bodyWithRules);
        for (const TPlacement& placement : pages[p])
            document.Paint(painter, placement.Block, origin + QPointF(0, placement.Top));
        // Clipping is lifted before the footer, which lies outside the body.
        painter.setClipping(false);
        PaintFooter(painter, protocol, int(p) + 1, int(pages.size()), style);
    }
    // A failure at the painter's end also makes the render fail.
    return painter.end();
}

} // namespace

QByteArray RenderProtocol(const TProtocol& protocol)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives only within this scope, so it is gone before the buffer's bytes are
        // read.
        QPdfWriter writer(&buffer);
        writer.setResolution(Resolution);
        // Zero margins give the whole sheet as the drawing area; the margins come from TPageStyle
        // instead.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // The document title holds the number uncut, unlike the page header and the footer.
        writer.setTitle(QStringLiteral("Протокол испытаний № %1").arg(OrDash(protocol.Header.Number)));
        writer.setCreator(QStringLiteral("M712"));
        // The style reads the writer's dpi when it is built, so it must come after setResolution,
        // or its millimetres would not match the page.
        const TPageStyle style(&writer);
        TDocument document(style);
        Compose(document, protocol, style);
        // Any painting failure gives an empty array, which callers take as a protocol that could
        // not be made.
        if (!PaintPages(writer, document, protocol, style))
            return {};
    }
    return buffer.data();
}

} // namespace protocol
