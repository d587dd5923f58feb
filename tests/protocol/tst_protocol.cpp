// The protocol as a reader gets it: its text as a PDF reader extracts it, the look of its first
// page, its pages, and what happens when it cannot be written.
#include "protocol/numbertext.h"
#include "protocol/pagelayout.h"
#include "protocol/pagestyle.h"
#include "protocolfixture.h"
#include "support/earliercomparisons.h"
#include "testobject/verdicttexts.h"

#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace protocol;
using testobject::TVerdict;
using testobject::DeviationText;
using testobject::ValueText;

// QTest data columns and QFETCH need these types registered as metatypes.
Q_DECLARE_METATYPE(protocol::TProtocol)
Q_DECLARE_METATYPE(std::vector<protocol::TBlock>)
Q_DECLARE_METATYPE(std::vector<protocol::TPage>)

namespace {

QString ImageFolder()
{
    // The reference pictures live in the source tree, so running in update mode rewrites the files
    // that are checked in.
    return QStringLiteral(M712_SOURCE_DIR "/tests/protocol/images");
}

bool ImageUpdate()
{
    // Only the value 1 switches the picture test from comparing to rewriting the picture and
    // SETUP.txt. Any other value, or no variable at all, compares.
    return qEnvironmentVariableIntValue("M712_GOLDEN_UPDATE") == 1;
}

// The standard output of a poppler tool, or why there is none.
QByteArray Run(const QString& tool, const QStringList& arguments, QString& error)
{
    // The tool is looked up on PATH. If it is missing, the caller gets an error text instead of a
    // failed start.
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) {
        error = tool + QStringLiteral(" not found: install poppler-utils (tools/deps.sh)");
        return {};
    }
    QProcess process;
    process.start(path, arguments);
    // The process gets 60 seconds. A timeout and a nonzero exit both count as failure, and the
    // tool's stderr becomes the reason. The error is only set on failure, so callers pass an empty
    // string and test it for emptiness.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        error = tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    return process.readAllStandardOutput();
}

QString WritePdf(const QTemporaryDir& dir, const QByteArray& pdf)
{
    const QString path = dir.filePath(QStringLiteral("protocol.pdf"));
    QFile file(path);
    // A short write counts as failure too, and the empty path returned lets the tool run that
    // follows report the error.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    return path;
}

// The text of every page, as pdftotext -layout gives it.
QStringList PageTexts(const QByteArray& pdf, QString& error)
{
    // The temporary folder and the PDF in it are removed when dir goes out of scope, which happens
    // only after pdftotext has finished.
    QTemporaryDir dir;
    const QString path = WritePdf(dir, pdf);
    const QByteArray text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}, error);
    // pdftotext ends each page with a form feed, so splitting leaves an empty last piece. That
    // piece is dropped, so the list holds one entry per page.
    QStringList pages = QString::fromUtf8(text).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString VerdictWord(TVerdict verdict)
{
    // Any verdict other than Pass or Fail is shown as "не оценено".
    return verdict == TVerdict::Pass ? QStringLiteral("норма")
           : verdict == TVerdict::Fail ? QStringLiteral("не норма")
                                        : QStringLiteral("не оценено");
}

// Everything the fixture's tests hold, in the order a reader meets it.
QStringList ExpectedTestTexts(const TProtocol& p)
{
    QStringList texts;
    for (const TTest& test : p.Tests) {
        texts << test.Title;
        for (const TResultTable& table : test.Tables) {
            // The order is: table title, column titles, then each row title followed by that row's
            // cells. Only as many rows as there are Cells are listed.
            texts << table.Title << table.ColumnTitles;
            for (std::size_t r = 0; r < table.Cells.size(); ++r)
                texts << table.RowTitles[qsizetype(r)] << table.Cells[r];
        }
        for (const auto& judged : test.Judgements) {
            // Each judged test starts with this prefix, and each item is shown as "item
            // (quantity)" followed by its texts in column order.
            texts << QStringLiteral("Оценка: ") + judged.Title;
            for (const auto& item : judged.Items)
                texts << QStringLiteral("%1 (%2)").arg(item.Item, item.Quantity) << ValueText(item.Measured)
                      << testobject::DeclaredText(item) << DeviationText(item.Deviation) << item.Tolerance
                      << VerdictWord(item.Verdict) << item.Note;
        }
    }
    // Blank cells and missing values render nothing, so they are dropped rather than searched for.
    texts.removeAll(QString());
    return texts;
}

QString WithoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// Empty when every text is found after the one before it, else the first one missing. Blanks do
// not count: the text tool keeps a narrow one ("2 %") only now and then.
QString FindInOrder(const QString& layoutText, const QStringList& expected)
{
    const QString text = WithoutBlanks(layoutText);
    qsizetype at = 0;
    for (const QString& each : expected) {
        const QString wanted = WithoutBlanks(each);
        // The search starts just past the previous match, so the order matters and one place in
        // the text can match only one expected entry. For example, if "норма" is expected after
        // "не норма", it must be found beyond the first one.
        const qsizetype found = text.indexOf(wanted, at);
        if (found < 0)
            return QStringLiteral("\"%1\" not found after: %2").arg(wanted, text.mid(std::max<qsizetype>(at - 120, 0), 240));
        at = found + wanted.size();
    }
    return {};
}

QString ImageSetup()
{
    // A 1×1 image is enough to act as the paint device the page style needs in order to resolve
    // its fonts.
    QImage device(1, 1, QImage::Format_ARGB32);
    const TPageStyle style(&device);
    QString error;
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")), {QStringLiteral("-v")});
    process.waitForFinished(10000);
    // Only the first line of pdftoppm -v, which is read from stderr, is kept.
    const QString tool = QString::fromLocal8Bit(process.readAllStandardError()).section(QLatin1Char('\n'), 0, 0);
    // The font family, the Qt version and the tool version make up the fingerprint stored in
    // SETUP.txt. A picture is only compared on a machine with the same fingerprint.
    return QStringLiteral("%1, Qt %2, %3").arg(QFontInfo(style.Text).family(), QString::fromLatin1(qVersion()), tool);
}

// Share of pixels that differ clearly; a different size counts as all.
double DifferingShare(const QImage& a, const QImage& b)
{
    // A size mismatch or an empty image gives a share of 1, which is above any threshold the
    // caller uses.
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            // A pixel counts only if one of its colour channels differs by more than 48 out of
            // 255. This ignores small anti-aliasing differences. Alpha is not compared.
            differing += d > 48;
        }
    return double(differing) / (double(a.width()) * a.height());
}

TResultTable LongTable(int rows)
{
    // There is one column, titled "Столбец". Rows are numbered from 1, so row r reads "строка r"
    // with the cell "значение r", which is the pattern longTableBreaksOnlyBetweenRows matches.
    TResultTable table{QStringLiteral("Длинная таблица"), QStringLiteral("№"), {QStringLiteral("Столбец")}, {}, {}};
    for (int r = 1; r <= rows; ++r) {
        table.RowTitles << QStringLiteral("строка %1").arg(r);
        table.Cells.push_back({QStringLiteral("значение %1").arg(r)});
    }
    return table;
}

} // namespace

class TestProtocol : public QObject
{
    Q_OBJECT

private slots:
    void carriesEveryValueAndVerdictInOrder();
    void longTextsAndNumbersStayWhole();
    void firstPageLooksAsBefore();
    // Each _data slot supplies rows for the slot of the same name that follows it.
    void oddInputStillMakesAProtocol_data();
    void oddInputStillMakesAProtocol();
    void longTableBreaksOnlyBetweenRows();
    void pageLayout_data();
    void pageLayout();
    void plotsFollowTheData();
    void numberTexts_data();
    void numberTexts();
    void unwritableOutput_data();
    void unwritableOutput();
    void savedFileReplacesTheOldOne();
    void comparisonsFollowTheJudgements();
};

void TestProtocol::carriesEveryValueAndVerdictInOrder()
{
    const TProtocol p = fixture::Full();
    QString error;
    // The rendering goes through pdftotext, so the check covers what a PDF reader extracts, not
    // the protocol structure itself.
    const QStringList pages = PageTexts(RenderProtocol(p), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString text = pages.join(QLatin1Char('\n'));

    const QStringList head{QStringLiteral("ПРОТОКОЛ ИСПЫТАНИЙ СИЛОВОГО ТРАНСФОРМАТОРА"), QStringLiteral("№ 17/26"),
                           QStringLiteral("ПС 110/10 кВ «Северная», ячейка 5"), QStringLiteral("14.03.2026 10:42"),
                           QStringLiteral("Иванов И. И."), QStringLiteral("M712, зав. № 0420"),
                           QStringLiteral("Измеритель сопротивления обмоток"), QStringLiteral("—"),
                           // The nameplate, row by row: a left pair, then a right pair.
                           QStringLiteral("Т-4711"), QStringLiteral("медь"), QStringLiteral("ТМГ-630/10-У1"),
                           QStringLiteral("алюминий"), QStringLiteral("630"), QStringLiteral("1050"),
                           QStringLiteral("10000"), QStringLiteral("1.8"), QStringLiteral("400"),
                           QStringLiteral("7600"), QStringLiteral("50"), QStringLiteral("5.5"),
                           QStringLiteral("Dyn11"), QStringLiteral("75"), QStringLiteral("10"),
                           QStringLiteral("18.5"), QStringLiteral("+11.25 / 2.5")};
    // The three searches are separate, and each starts again at the top of the text. Within each
    // list, the order is checked.
    QString missing = FindInOrder(text, head);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    missing = FindInOrder(text, ExpectedTestTexts(p));
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    const QStringList tail{QStringLiteral("Отклонение коэффициента трансформации по отводам"),
                           QStringLiteral("допуск ±0.5 %"), QStringLiteral("Сопротивление обмотки ВН по отводам"),
                           QStringLiteral("Общая оценка: не норма"), QStringLiteral("Иванов И. И.")};
    missing = FindInOrder(text, tail);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));

    // The failing tap, worked by hand: 24.0625 declared, 0.8 % above it measured.
    const QRegularExpression failing(QStringLiteral(R"(Отв\. 7, BC \(Кт\)\s+24\.255\s+24\.063\s+\+0\.80 %\s+±0\.5 %\s+не норма)"));
    QVERIFY(failing.match(text).hasMatch());
    // "не оценено" does not contain "не норма", so only the failing ratio item and the overall
    // verdict are counted.
    QCOMPARE(text.count(QStringLiteral("не норма")), 2); // the item and the overall verdict

    for (int page = 1; page <= pages.size(); ++page) {
        const QString footer = QStringLiteral("Страница %1 из %2").arg(page).arg(pages.size());
        // Every page must carry its number out of the total, the protocol and serial line, and the
        // signature.
        QVERIFY2(pages[page - 1].contains(footer), qPrintable(footer));
        QVERIFY(pages[page - 1].contains(QStringLiteral("Протокол № 17/26, трансформатор зав. № Т-4711")));
        QVERIFY(pages[page - 1].contains(QStringLiteral("Подпись")));
    }
}

// The longest number and serial number the form and the plate take, and judged figures with many
// digits: no number is broken across lines, and the footer's parts never run into each other.
void TestProtocol::longTextsAndNumbersStayWhole()
{
    TProtocol p = fixture::Full();
    // Both fields are filled to their maximum length. The serial is "SN " plus digits, so with its
    // 3-character prefix it reaches exactly MaxPlateTextLength.
    p.Header.Number = QString(MaxNumberLength, QLatin1Char('7'));
    p.Nameplate.SerialNumber = QStringLiteral("SN ") + QString(MaxPlateTextLength - 3, QLatin1Char('4'));
    // The item is added to the first judged test of the low-voltage test. Its deviation is
    // (0.0066568 - 0.0066214) / 0.0066214 * 100 = +0.53 %, so all three numbers are long.
    p.Tests.front().Judgements.front().Items.push_back(fixture::Judged(
        QStringLiteral("Отв. 1, AB"), QStringLiteral("R, Ом"), 0.0066568, 0.0066214, QStringLiteral("±0.5 %"),
        TVerdict::Fail));
    QString error;
    const QStringList pages = PageTexts(RenderProtocol(p), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString text = pages.join(QLatin1Char('\n'));
    for (const QString& number : {QStringLiteral("0.0066568"), QStringLiteral("0.0066214"), QStringLiteral("+0.53 %")})
        QVERIFY2(text.contains(number), qPrintable(number + QStringLiteral(" broken in:\n") + text));
    for (int page = 1; page <= pages.size(); ++page) {
        const QString& on = pages[page - 1];
        QVERIFY2(on.contains(QStringLiteral("Протокол № ") + p.Header.Number), qPrintable(on.right(600)));
        const QRegularExpression footer(
            QStringLiteral("\\n\\s*Подпись _+\\s+Страница %1 из %2\\s*$").arg(page).arg(pages.size()));
        QVERIFY2(on.contains(footer), qPrintable(on.right(600)));
    }
}

void TestProtocol::firstPageLooksAsBefore()
{
    // A missing pdftoppm fails the test rather than skipping it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QFAIL("pdftoppm not found: install poppler-utils (tools/deps.sh)");
    QFile setupFile(ImageFolder() + QStringLiteral("/SETUP.txt"));
    const QString setup = ImageSetup();
    // In update mode, the fingerprint is written before rendering. Otherwise a different
    // fingerprint skips the comparison, because font or tool changes alone would shift pixels.
    if (ImageUpdate()) {
        QVERIFY(setupFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        setupFile.write(setup.toUtf8() + '\n');
        setupFile.close();
    } else {
        QVERIFY(setupFile.open(QIODevice::ReadOnly));
        const QString made = QString::fromUtf8(setupFile.readAll()).trimmed();
        if (made != setup)
            QSKIP(qPrintable(QStringLiteral("picture made with %1, this machine has %2").arg(made, setup)));
    }

    QTemporaryDir dir;
    const QString pdf = WritePdf(dir, RenderProtocol(fixture::Full()));
    const QString base = dir.filePath(QStringLiteral("page1"));
    QString error;
    // Only page 1 is rendered, at 50 dpi, as one PNG named base + ".png".
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base},
        error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Both images are converted to RGB32 before comparison, so a difference in stored format or
    // alpha does not count.
    const QImage taken = QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!taken.isNull());
    const QString reference = ImageFolder() + QStringLiteral("/protocol-page1.png");
    if (ImageUpdate()) {
        QVERIFY(taken.save(reference));
        return;
    }
    const double share = DifferingShare(taken, QImage(reference).convertToFormat(QImage::Format_RGB32));
    // The limit of 0.0002 allows two differing pixels in ten thousand. When the limit is exceeded,
    // the taken picture is kept in the temporary folder for inspection.
    if (share > 0.0002) {
        const QString kept = QDir::temp().filePath(QStringLiteral("protocol-page1-taken.png"));
        taken.save(kept);
        QFAIL(qPrintable(QStringLiteral("%1 % of the pixels differ; taken: %2").arg(share * 100).arg(kept)));
    }
}

void TestProtocol::oddInputStillMakesAProtocol_data()
{
    QTest::addColumn<TProtocol>("protocol");
    QTest::addColumn<QString>("shown");

    // An empty protocol still renders, with no verdict at all.
    QTest::newRow("nothing known") << TProtocol{} << QStringLiteral("Общая оценка: не оценено");

    // A pass over part of the tests says what was left out.
    TProtocol partial;
    // The third member of the judged test lists work that was left out. Its text and the
    // protocol's NotMade list are joined in one "Не проведены" sentence, as the next row but one
    // checks.
    partial.Tests.push_back({QStringLiteral("Коэф. трансформации"),
                             {},
                             {{QStringLiteral("Коэффициент трансформации"),
                               {{QStringLiteral("Отв. 1, AB"), QStringLiteral("Кт"), 25.0, 25.0, 0.0,
                                 QStringLiteral("±0.5 %"), TVerdict::Pass, {}}},
                               {QStringLiteral("коэффициент трансформации на отв. 2–5")}}}});
    partial.NotMade = {QStringLiteral("короткое замыкание")};
    QTest::newRow("a pass over part of the tests")
        << partial << QStringLiteral("Общая оценка: норма по выполненным испытаниям");
    QTest::newRow("the tests not made") << partial
                                        << QStringLiteral("Не проведены: коэффициент трансформации на отв. 2–5; "
                                                          "короткое замыкание.");

    TProtocol ragged;
    // There is one column title and one row title, but three rows of cells, and the first row has
    // two cells. The third row must still be printed.
    ragged.Tests.push_back({QStringLiteral("Неровная таблица"),
                            {{{}, {}, {QStringLiteral("AB")}, {QStringLiteral("одна")},
                              {{QStringLiteral("1"), QStringLiteral("лишняя")}, {}, {QStringLiteral("третья строка")}}}},
                            {}});
    QTest::newRow("rows and cells beyond the titles") << ragged << QStringLiteral("третья строка");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TProtocol wild;
    // The plot bands are 0.5, NaN and none. The series hold NaN, ±infinity, missing values, values
    // near the double limits and a single value.
    wild.Plots = {{QStringLiteral("Пусто"), {}, {}, 0.5},
                  {QStringLiteral("Нечисла"), {}, {{QStringLiteral("AB"), {nan, inf, -inf, std::nullopt}}}, nan},
                  {QStringLiteral("Крайние"), {}, {{QStringLiteral("AB"), {1e300, -1e300, 1e-300}}}, {}},
                  {QStringLiteral("Одно значение"), {}, {{QStringLiteral("AB"), {3.5}}}, {}}};
    wild.Tests.push_back({QStringLiteral("Оценка без чисел"),
                          {},
                          {{QStringLiteral("Пусто"),
                            {{QStringLiteral("Пункт"), {}, nan, inf, nan, {}, TVerdict::NotJudged, {}}}}}});
    QTest::newRow("values that are no numbers") << wild << QStringLiteral("Одно значение");

    TProtocol wordy;
    wordy.Header.Place = QStringLiteral("очень длинное место ").repeated(400);
    wordy.Tests.push_back({QStringLiteral("Тест"), {LongTable(3)}, {}});
    // The second row's cell holds 3000 words, which is more than one page can hold. The row after
    // it must still appear.
    wordy.Tests.back().Tables[0].Cells[1][0] = QStringLiteral("слово ").repeated(3000);
    QTest::newRow("a cell taller than a page") << wordy << QStringLiteral("значение 3");
}

void TestProtocol::oddInputStillMakesAProtocol()
{
    QFETCH(TProtocol, protocol);
    QFETCH(QString, shown);
    const QByteArray pdf = RenderProtocol(protocol);
    // Whatever the input, the result must be a PDF, and its last page must be numbered as the last
    // of the total.
    QVERIFY(pdf.startsWith("%PDF-"));
    QString error;
    const QStringList pages = PageTexts(pdf, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(pages.join(QLatin1Char('\n')).contains(shown));
    QVERIFY(pages.last().contains(QStringLiteral("Страница %1 из %1").arg(pages.size())));
}

void TestProtocol::longTableBreaksOnlyBetweenRows()
{
    constexpr int rows = 150;
    TProtocol p;
    p.Tests.push_back({QStringLiteral("Тест"), {LongTable(rows)}, {}});
    QString error;
    const QStringList pages = PageTexts(RenderProtocol(p), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(pages.size() >= 3);
    int found = 0;
    for (const QString& page : pages) {
        // Both numbers in a match must be equal and must follow the previous row by one. A row
        // split across pages or printed twice would break the count.
        const QRegularExpression row(QStringLiteral(R"(строка (\d+)\s+значение (\d+))"));
        for (auto match = row.globalMatch(page); match.hasNext();) {
            const auto m = match.next();
            QCOMPARE(m.captured(1), m.captured(2));
            QCOMPARE(m.captured(1).toInt(), ++found); // whole, once, in order
        }
        // The check runs after the page has been scanned. A page on which the table has started
        // but not finished must carry the column titles; the page where the table ends is not
        // checked.
        if (found > 0 && found < rows) // the column titles open every page the table goes on to
            QVERIFY(page.contains(QStringLiteral("Столбец")));
    }
    QCOMPARE(found, rows);
}

void TestProtocol::pageLayout_data()
{
    QTest::addColumn<std::vector<TBlock>>("blocks");
    QTest::addColumn<std::vector<TPage>>("pages");
    // Pages are 100 high.
    QTest::newRow("nothing: one empty page") << std::vector<TBlock>{} << std::vector<TPage>{{}};
    QTest::newRow("fits") << std::vector<TBlock>{{40}, {60}} << std::vector<TPage>{{{0, 0}, {1, 40}}};
    QTest::newRow("a block that does not fit is moved whole")
        << std::vector<TBlock>{{70}, {40}} << std::vector<TPage>{{{0, 0}}, {{1, 0}}};
    // The 10-high title at 70 plus the following 30 would end at 110, so the title moves to the
    // next page together with that block.
    QTest::newRow("a title goes with what follows")
        << std::vector<TBlock>{{70}, {10, true}, {30}} << std::vector<TPage>{{{0, 0}}, {{1, 0}, {2, 10}}};
    // The rows fill up to 100. The fourth row would end at 120, so the next page opens with block
    // 1 at 0 and puts row 4 below it at 10.
    QTest::newRow("the column titles open the next page")
        << std::vector<TBlock>{{50}, {10, true}, {20, false, 1}, {20, false, 1}, {20, false, 1}}
        << std::vector<TPage>{{{0, 0}, {1, 50}, {2, 60}, {3, 80}}, {{1, 0}, {4, 10}}};
    QTest::newRow("a block taller than a page gets one of its own")
        << std::vector<TBlock>{{10}, {250}, {10}} << std::vector<TPage>{{{0, 0}}, {{1, 0}}, {{2, 0}}};
    // The chain of 60 + 60 = 120 is taller than a page, so it is not moved. It starts at 10, and
    // its second block goes to a new page.
    QTest::newRow("a chain longer than a page starts where it is")
        << std::vector<TBlock>{{10}, {60, true}, {60}} << std::vector<TPage>{{{0, 0}, {1, 10}}, {{2, 0}}};
    // Index 5 is not an earlier block, so nothing is repeated. The 20-high block does not fit
    // after 90 and simply moves.
    QTest::newRow("a header that is no earlier block is ignored")
        << std::vector<TBlock>{{90}, {20, false, 5}} << std::vector<TPage>{{{0, 0}}, {{1, 0}}};
}

void TestProtocol::pageLayout()
{
    QFETCH(std::vector<TBlock>, blocks);
    QFETCH(std::vector<TPage>, pages);
    QCOMPARE(LayOut(blocks, 100), pages);
}

void TestProtocol::plotsFollowTheData()
{
    const TPlot ratio = RatioPlot(fixture::Plate(), fixture::TestSetValues());
    // The ratio plot has a ±0.5 band, one series per pair and one value per tap, and each value is
    // a deviation in percent.
    QCOMPARE(ratio.Band, std::optional<double>(0.5));
    QCOMPARE(ratio.Series.size(), std::size_t(3));
    QCOMPARE(ratio.Series[1].Name, QStringLiteral("BC"));
    QCOMPARE(ratio.Series[1].Values.size(), std::size_t(fixture::Taps));
    QVERIFY(std::abs(*ratio.Series[1].Values[fixture::FailingTap - 1] - fixture::FailingDeviation) < 1e-9);

    testobject::TTestSetValues some;
    // Only tap 3 has values: AB is 27, BC is missing and CA is NaN. Taps without data and
    // non-numbers must give no value.
    some.Ratio[2] = testobject::TRatioValues{{27.0, std::nullopt, std::numeric_limits<double>::quiet_NaN()}, {}};
    const TPlot sparse = RatioPlot(fixture::Plate(), some);
    QVERIFY(!sparse.Series[0].Values[0]);
    QVERIFY(sparse.Series[0].Values[2]); // 27 against 26.40625
    QVERIFY(!sparse.Series[1].Values[2]);
    QVERIFY(!sparse.Series[2].Values[2]);

    testobject::TResistanceGrid phases{};
    phases[4][4] = 3.1;
    phases[5][0] = std::numeric_limits<double>::infinity();
    const TPlot resistance = ResistancePlot(fixture::Plate(), phases);
    QCOMPARE(resistance.Series[1].Name, QStringLiteral("BN"));
    // The 310 / 253.5 factor brings copper from 18.5 °C to 75 °C: (235 + 75) / (235 + 18.5).
    // Column 4 is BN, and grid row 4 is tap 4, which is value index 3.
    QVERIFY(std::abs(*resistance.Series[1].Values[3] - 3.1 * 310 / 253.5) < 1e-9);
    // At the reference temperature, as the tables: copper at 18.5 °C brought to 75 °C.
    const TPlot full = ResistancePlot(fixture::Plate(), fixture::Grid());
    QCOMPARE(full.Series[0].Name, QStringLiteral("AB"));
    QVERIFY(full.Title.endsWith(QStringLiteral("при 75 °C")));
    // Grid row 1 (tap 1) is the first plotted value, so the low-voltage row 0 is not plotted.
    QVERIFY(std::abs(*full.Series[0].Values[0] - *fixture::Grid()[1][0] * 310 / 253.5) < 1e-9);
    testobject::TNameplate noTemperature = fixture::Plate();
    noTemperature.WindingTemperature.reset();
    // With no winding temperature, values are plotted as measured and the title says so.
    const TPlot measured = ResistancePlot(noTemperature, fixture::Grid());
    QVERIFY(measured.Title.endsWith(QStringLiteral("при температуре измерения")));
    QCOMPARE(measured.Series[0].Values[0], fixture::Grid()[1][0]);
}

void TestProtocol::numberTexts_data()
{
    QTest::addColumn<std::optional<double>>("value");
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<QString>("deviationText");
    QTest::addColumn<QString>("plateText");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The same value goes through all three formatters. A missing value and NaN give empty texts,
    // and the plate shows "—".
    QTest::newRow("none") << std::optional<double>() << QString() << QString() << QStringLiteral("—");
    QTest::newRow("NaN") << std::optional<double>(nan) << QString() << QString() << QStringLiteral("—");
    QTest::newRow("whole") << std::optional<double>(1050) << QStringLiteral("1050") << QStringLiteral("+1050.00 %")
                           << QStringLiteral("1050");
    QTest::newRow("ratio") << std::optional<double>(24.0625) << QStringLiteral("24.063") << QStringLiteral("+24.06 %")
                           << QStringLiteral("24.0625");
    QTest::newRow("small") << std::optional<double>(0.00046) << QStringLiteral("0.00046000")
                           << QStringLiteral("0.00 %") << QStringLiteral("0.0005");
    QTest::newRow("negative") << std::optional<double>(-0.505) << QStringLiteral("-0.50500")
                              << QStringLiteral("-0.51 %") << QStringLiteral("-0.505");
    // -0.004 as a deviation rounds to 0.00 and loses its minus sign, while the value text keeps
    // it.
    QTest::newRow("rounds to no sign") << std::optional<double>(-0.004) << QStringLiteral("-0.0040000")
                                       << QStringLiteral("0.00 %") << QStringLiteral("-0.004");
    QTest::newRow("plate decimals") << std::optional<double>(11.25) << QStringLiteral("11.250")
                                    << QStringLiteral("+11.25 %") << QStringLiteral("11.25");
}

void TestProtocol::numberTexts()
{
    QFETCH(std::optional<double>, value);
    QFETCH(QString, valueText);
    QFETCH(QString, deviationText);
    QFETCH(QString, plateText);
    QCOMPARE(ValueText(value), valueText);
    QCOMPARE(DeviationText(value), deviationText);
    QCOMPARE(PlateNumber(value), plateText);
}

void TestProtocol::unwritableOutput_data()
{
    // Each name is impossible to write, whether as a file inside a file, inside a folder that does
    // not exist, or over a folder.
    QTest::addColumn<QString>("name"); // within a fresh folder that holds a file "plain" and a folder "folder"
    QTest::newRow("in a folder that is a file") << QStringLiteral("plain/protocol.pdf");
    QTest::newRow("in a folder that is missing") << QStringLiteral("missing/protocol.pdf");
    QTest::newRow("the name of a folder") << QStringLiteral("folder");
}

void TestProtocol::unwritableOutput()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // The folder's entries are recorded before saving. After a failed save they must be the same,
    // so no temporary or partial file may be left behind.
    const auto before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const TSaveResult result = SaveProtocol(dir.filePath(name), fixture::Full());
    QCOMPARE(result.Error, QStringLiteral("Ошибка при записи файла"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
    // The existing file "plain" must still be empty.
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("plain"))).size(), 0);
}

void TestProtocol::savedFileReplacesTheOldOne()
{
    QTemporaryDir dir;
    // The name has Cyrillic letters and a blank, so the save must handle such paths.
    const QString path = dir.filePath(QStringLiteral("Т-4711 протокол.pdf"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const TSaveResult result = SaveProtocol(path, fixture::Full());
    // On failure, Reason is printed, since Error holds only the general message.
    QVERIFY2(result.Error.isEmpty(), qPrintable(result.Reason));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QVERIFY(old.readAll().startsWith("%PDF-"));
    // The new PDF takes the old file's place, and no second file remains beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}


// The comparison with earlier tests comes after the judgements and before the plots: the earlier
// test's title and verdict, each item's values, change, limit and verdict, the reason where an item
// is not compared, then the trend of each flagged item. A protocol without one is the protocol of
// before, page for page.
void TestProtocol::comparisonsFollowTheJudgements()
{
    TProtocol p = fixture::Full();
    p.Comparisons = testing::FactoryComparison();
    // A fixed offset of UTC+3 is used, so the trend dates do not depend on the machine's time
    // zone.
    const QTimeZone msk(3 * 3600);
    // The trend has a title, an item, a quantity, dated points each with a value and a flag, and a
    // band from -0.5 to 0.5 with its label.
    p.Trends.push_back({QStringLiteral("Отклонение Кт от паспорта"), QStringLiteral("Отв. 3, AB"), QStringLiteral("δКт, %"),
                        {{QDateTime(QDate(2015, 6, 1), QTime(10, 0), msk), 0.0, true},
                         {QDateTime(QDate(2024, 6, 1), QTime(10, 0), msk), 1.0, false}},
                        trendplot::TBand{-0.5, 0.5, QStringLiteral("граница сравнения ±0.5 % Кт от заводского испытания")}});
    QString error;
    const QString text = PageTexts(RenderProtocol(p), error).join(QLatin1Char('\n'));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList expected = ExpectedTestTexts(p);
    // These entries follow the fixture's test texts: first the comparison, then the trends, then
    // the plot title, and finally the overall verdict.
    expected << QStringLiteral("Сравнение с предыдущими испытаниями")
             << QStringLiteral("Заводское испытание от 01.06.2015 (испытательная установка): не норма")
             << QStringLiteral("Коэффициент трансформации") << QStringLiteral("Отв. 3, AB") << QStringLiteral("Кт")
             << QStringLiteral("25") << QStringLiteral("25.250") << QStringLiteral("+1.00 %") << QStringLiteral("±0.5 %")
             << QStringLiteral("не норма") << QStringLiteral("Отв. 3, BC") << QStringLiteral("норма")
             << QStringLiteral("Холостой ход при малом напряжении") << QStringLiteral("Потери ХХ")
             << QStringLiteral("не сравнивается")
             << QStringLiteral("Тренды величин, вышедших за границу сравнения")
             << QStringLiteral("Отклонение Кт от паспорта: Отв. 3, AB") << QStringLiteral("δКт, %")
             << QStringLiteral("Отклонение коэффициента трансформации по отводам")
             << QStringLiteral("Общая оценка: не норма");
    // Here 25.250 against 25 is +1.00 %, outside the ±0.5 % limit, so the item is marked "не
    // норма".
    const QString missing = FindInOrder(text, expected);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // The reason beside it, over lines of its own that the text tool interleaves with the row.
    QVERIFY(WithoutBlanks(text).contains(QStringLiteral("различаютсябольшечемна5%")));

    TProtocol without = fixture::Full();
    // With NoEarlierTests, the rendered text must equal that of the plain fixture page for page
    // and must not mention any comparison.
    without.Comparisons.Absent = comparison::NoEarlierTests;
    QCOMPARE(PageTexts(RenderProtocol(without), error), PageTexts(RenderProtocol(fixture::Full()), error));
    QVERIFY(!PageTexts(RenderProtocol(without), error).join(QString()).contains(QStringLiteral("Сравнение")));
}

QTEST_MAIN(TestProtocol)
#include "tst_protocol.moc"
