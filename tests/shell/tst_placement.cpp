/*
 * Tests how a main window's position and size are read from, and written to, the settings section
 * named after the window's object name. MainForm builds a 400 x 600 window and loads its placement
 * from a TIniFile parsed from UTF-16 LE text. The rows then check which of Left, Top, Width and
 * Height are taken and which fall back to the designed values. Each entry is judged on its own,
 * and a size must fit the screen. A position is used only if a 48 x 24 grab strip of the window
 * stays on the available screen area; otherwise the window stays at the screen's top-left corner.
 * A round trip through show, move, resize and save must give the same bytes each time.
 */
#include "shell/inifile.h"
#include "shell/placement.h"
#include "utf16.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <limits>

using shell::TIniFile;

namespace {

// A main window as the programs make it: named MainForm, given its default size, then placed.
std::unique_ptr<QWidget> MainForm(const TIniFile& settings)
{
    // Resized before loading, so that entries missing from the settings leave this designed size.
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("MainForm"));
    form->resize(400, 600);
    shell::LoadFormPlacement(*form, settings);
    return form;
}

std::unique_ptr<TIniFile> Settings(const QByteArray& lines)
{
    // With an empty file name the settings live only in memory and are filled by Parse.
    auto settings = std::make_unique<TIniFile>(QString());
    settings->Parse(testing::Utf16Le(lines));
    return settings;
}

} // namespace

class TPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void load_data();
    void load();
    void positionNearTheLimits_data();
    void positionNearTheLimits();
    void roundTrip();
    void withoutSettingsNothingHappens();

private:
    // Available geometry of the primary screen; rows are built relative to its corner and edges.
    QRect FScreen;
};

void TPlacementTest::initTestCase()
{
    QVERIFY(QGuiApplication::primaryScreen() != nullptr);
    FScreen = QGuiApplication::primaryScreen()->availableGeometry();
    // Rows such as "too narrow" and "larger than any screen" rely on the 400 x 600 default fitting
    // on this screen.
    QVERIFY2(FScreen.width() >= 640 && FScreen.height() >= 600,
             "the cases below assume a screen of 640 x 600 or more");
}

void TPlacementTest::load_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QRect>("expected"); // position and size

    const QPoint origin = FScreen.topLeft();
    const QRect designed(origin, QSize(400, 600));
    QTest::newRow("no entries") << QByteArray() << designed;
    QTest::newRow("only width") << QByteArray("[MainForm]\r\nWidth=300\r\n")
                                << QRect(origin, QSize(300, 600));
    QTest::newRow("all four") << QByteArray("[MainForm]\r\nLeft=120\r\nTop=80\r\nWidth=350\r\nHeight=450\r\n")
                              << QRect(origin + QPoint(120, 80), QSize(350, 450));
    QTest::newRow("names in other case") << QByteArray("[MAINFORM]\r\nleft=30\r\ntOp=40\r\n")
                                         << QRect(origin + QPoint(30, 40), QSize(400, 600));
    // "x" and "1.5" are not integers, so Left falls back to the screen's left edge and Width to
    // 400, while Top and Height are still used.
    QTest::newRow("non-integer entry falls back alone")
        << QByteArray("[MainForm]\r\nLeft=x\r\nTop=50\r\nWidth=1.5\r\nHeight=500\r\n")
        << QRect(origin + QPoint(0, 50), QSize(400, 500));
    QTest::newRow("other window's section") << QByteArray("[FileForm]\r\nWidth=300\r\n") << designed;
    // Both sizes are too small and refused, so the designed 400 x 600 stays.
    QTest::newRow("too narrow") << QByteArray("[MainForm]\r\nWidth=10\r\nHeight=0\r\n") << designed;
    QTest::newRow("negative size") << QByteArray("[MainForm]\r\nWidth=-400\r\n") << designed;
    QTest::newRow("larger than any screen")
        << QByteArray("[MainForm]\r\nWidth=100000\r\nHeight=100000\r\n") << designed;
    QTest::newRow("on no screen, right") << QByteArray("[MainForm]\r\nLeft=20000\r\nTop=10\r\n") << designed;
    // -32000 is the position Windows records for a minimised window, far off any screen.
    QTest::newRow("minimised on Windows")
        << QByteArray("[MainForm]\r\nLeft=-32000\r\nTop=-32000\r\n") << designed;
    QTest::newRow("title above the screen")
        << QByteArray("[MainForm]\r\nLeft=10\r\nTop=-300\r\n") << designed;
    // 100 pixels from the right edge: the window hangs over it, but its strip is still on the
    // screen, so the position is kept.
    const QPoint partly(FScreen.right() - 100, FScreen.top() + 20);
    QTest::newRow("partly on the screen")
        << QStringLiteral("[MainForm]\r\nLeft=%1\r\nTop=%2\r\n").arg(partly.x()).arg(partly.y()).toLatin1()
        << QRect(partly, QSize(400, 600));
}

void TPlacementTest::load()
{
    QFETCH(QByteArray, lines);
    QFETCH(QRect, expected);
    // A fresh window starts at the screen's corner, the designed position.
    const auto form = MainForm(*Settings(lines));
    QCOMPARE(QRect(form->pos(), form->size()), expected);
}

void TPlacementTest::positionNearTheLimits_data()
{
    QTest::addColumn<QPoint>("saved"); // Left, Top
    QTest::addColumn<bool>("placed");  // false: the designed position is kept

    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    const QRect s = FScreen;
    // Edges near the limits of int wrap round in 32-bit arithmetic and would look on screen.
    QTest::newRow("right edge wraps") << QPoint(2147483249, 100) << false;
    // Max - 399 + 400 is exactly 2^31, one past the largest int.
    QTest::newRow("right edge exactly at the limit") << QPoint(Max - 399, 0) << false;
    QTest::newRow("left at the maximum") << QPoint(Max, 0) << false;
    QTest::newRow("left at the minimum") << QPoint(Min, 0) << false;
    QTest::newRow("top at the maximum") << QPoint(0, Max) << false;
    QTest::newRow("top at the minimum") << QPoint(0, Min) << false;
    QTest::newRow("both at the maximum") << QPoint(Max, Max) << false;
    QTest::newRow("both at the minimum") << QPoint(Min, Min) << false;
    // The grab strip is 48 x 24 pixels: just enough of it on the screen, and one pixel less.
    QTest::newRow("48 px at the right") << QPoint(s.right() - 47, s.top()) << true;
    QTest::newRow("47 px at the right") << QPoint(s.right() - 46, s.top()) << false;
    // The window is 400 wide, so Left = s.left() - 352 puts its right edge at s.left() + 47,
    // leaving 48 columns visible.
    QTest::newRow("48 px at the left") << QPoint(s.left() - 352, s.top()) << true;
    QTest::newRow("47 px at the left") << QPoint(s.left() - 353, s.top()) << false;
    // Top on the last row leaves one row of the strip visible, which is enough; one row lower
    // leaves none.
    QTest::newRow("bottom row") << QPoint(s.left(), s.bottom()) << true;
    QTest::newRow("below the bottom") << QPoint(s.left(), s.bottom() + 1) << false;
    // Top = s.top() - 23 puts the strip's 24th row on the screen's first row; one row higher
    // leaves no row on the screen.
    QTest::newRow("one row of the strip at the top") << QPoint(s.left(), s.top() - 23) << true;
    QTest::newRow("strip above the top") << QPoint(s.left(), s.top() - 24) << false;
}

void TPlacementTest::positionNearTheLimits()
{
    QFETCH(QPoint, saved);
    QFETCH(bool, placed);
    const auto form = MainForm(*Settings(
        QStringLiteral("[MainForm]\r\nLeft=%1\r\nTop=%2\r\n").arg(saved.x()).arg(saved.y()).toLatin1()));
    // Rows marked false expect the screen's top-left corner, the designed position.
    QCOMPARE(form->pos(), placed ? saved : FScreen.topLeft());
}

void TPlacementTest::roundTrip()
{
    // In-memory settings shared by both windows.
    TIniFile settings{QString()};
    {
        const auto first = MainForm(settings);
        // Shown and exposed first, so that move and resize act on a real window with its frame
        // before the placement is saved.
        first->show();
        QVERIFY(QTest::qWaitForWindowExposed(first.get()));
        first->move(FScreen.topLeft() + QPoint(70, 40));
        first->resize(420, 380);
        // Saved while the window still exists; it is destroyed at the end of this scope.
        shell::SaveFormPlacement(*first, settings);
    }
    const QByteArray saved = settings.Serialize();
    // Entries are written in the order Left, Top, Width, Height, as UTF-16 LE with CR LF line
    // ends.
    QCOMPARE(saved,
             testing::Utf16Le(QStringLiteral("[MainForm]\r\nLeft=%1\r\nTop=%2\r\nWidth=420\r\nHeight=380\r\n")
                                  .arg(FScreen.left() + 70)
                                  .arg(FScreen.top() + 40)
                                  .toLatin1()));

    // Shown again and saved again, the window stays where it was: no creep by the frame.
    const auto second = MainForm(settings);
    second->show();
    QVERIFY(QTest::qWaitForWindowExposed(second.get()));
    QCOMPARE(QRect(second->pos(), second->size()),
             QRect(FScreen.topLeft() + QPoint(70, 40), QSize(420, 380)));
    // Saving the reloaded window must give the same bytes; any frame offset between what is loaded
    // and what is saved would shift Left and Top on every save.
    shell::SaveFormPlacement(*second, settings);
    QCOMPARE(settings.Serialize(), saved);
}

void TPlacementTest::withoutSettingsNothingHappens()
{
    // A window made in a test without the start-up sequence: no settings, no change, no crash.
    QWidget form;
    form.setObjectName(QStringLiteral("MainForm"));
    form.resize(400, 600);
    // These overloads take no settings object; with none set up they leave the window as it is.
    shell::LoadFormPlacement(form);
    shell::SaveFormPlacement(form);
    QCOMPARE(form.size(), QSize(400, 600));
}

QTEST_MAIN(TPlacementTest)
#include "tst_placement.moc"
