// "Тренд" in the archive's window on a real archive: enabled for a transformer with a test of the
// program's own instrument, the trend window with the items the tests have, Escape closing it.
#include "archive/archivefixture.h"

#include "archive/archive.h"
#include "features/archive/archiveview.h"
#include "features/archive/texts.h"
#include "features/archive/trendwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using archive::TInstrumentKind;

class TTrendWindowTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;
    std::unique_ptr<archive::TArchive> FArchive;

    void Store(archive::TNewTest test)
    {
        QCOMPARE(FArchive->Store(test).Outcome, archive::TStoreOutcome::Stored);
    }

    // The view with the transformer of this serial number chosen.
    std::unique_ptr<features::archive::TArchiveView> View(TInstrumentKind own, const QString& serial)
    {
        auto view = std::make_unique<features::archive::TArchiveView>(*FArchive, own);
        view->show();
        view->SearchEdit->setText(serial);
        return view;
    }

private slots:
    void initTestCase()
    {
        FArchive = std::make_unique<archive::TArchive>(FDir.filePath(QStringLiteral("archive.sqlite")));
        // Meter tests three years apart, the first the factory's; a transformer with only the
        // test set's test; one whose meter test cannot be corrected (no winding temperature).
        auto factory = fixture::NewTest(TInstrumentKind::Meter, 0, QStringLiteral("ТМ-1"));
        factory.Factory = true;
        Store(factory);
        auto later = fixture::NewTest(TInstrumentKind::Meter, 1, QStringLiteral("ТМ-1"));
        later.Time = later.Time.addYears(3);
        Store(later);
        Store(fixture::NewTest(TInstrumentKind::TestSet, 0, QStringLiteral("ТМ-2")));
        auto unknown = fixture::NewTest(TInstrumentKind::Meter, 0, QStringLiteral("ТМ-3"));
        unknown.Nameplate.WindingTemperature = std::nullopt;
        Store(unknown);
    }

    void Enabled_data()
    {
        QTest::addColumn<int>("own");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("meter tests in M712R")
            << int(TInstrumentKind::Meter) << QStringLiteral("ТМ-1") << true;
        QTest::newRow("meter tests only in M712")
            << int(TInstrumentKind::TestSet) << QStringLiteral("ТМ-1") << false;
        QTest::newRow("the test set's test in M712")
            << int(TInstrumentKind::TestSet) << QStringLiteral("ТМ-2") << true;
        QTest::newRow("the test set's test only in M712R")
            << int(TInstrumentKind::Meter) << QStringLiteral("ТМ-2") << false;
        QTest::newRow("no transformer found")
            << int(TInstrumentKind::Meter) << QStringLiteral("нет такого") << false;
    }

    void Enabled()
    {
        QFETCH(int, own);
        QFETCH(QString, serial);
        QFETCH(bool, enabled);
        const auto view = View(TInstrumentKind(own), serial);
        QCOMPARE(view->TrendButton->isEnabled(), enabled);
        QCOMPARE(view->TrendButton->text(), features::archive::text::Trend);
    }

    void OpensTheChosenTransformersTrend()
    {
        const auto view = View(TInstrumentKind::Meter, QStringLiteral("ТМ-1"));
        QVERIFY(view->TrendButton->isEnabled());
        view->TrendButton->click();
        QPointer<features::archive::TTrendWindow> window =
            view->findChild<features::archive::TTrendWindow*>();
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());
        QVERIFY(window->windowTitle().contains(QStringLiteral("ТМ-1")));
        // The fixture's meter grid: the cells it measured, at the reference temperature.
        QVERIFY(window->ItemBox->isVisible() && !window->EmptyLabel->isVisible());
        QCOMPARE(window->ItemBox->count(), int(window->Series().size()));
        QVERIFY(window->ItemBox->count() >= 7);
        QVERIFY(window->ItemBox->itemText(0).startsWith(QStringLiteral("Сопротивление обмоток: НН, AB")));
        QVERIFY(window->ItemBox->itemText(0).contains(QStringLiteral("мОм")));
        for (const auto& series : window->Series()) {
            QCOMPARE(series.Points.size(), std::size_t(2));
            QVERIFY(series.Points[0].Factory);
        }
        window->ItemBox->setCurrentIndex(3);
        window->Plot->grab(); // paints the chosen item
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!window);
        QVERIFY(view->isVisible());
    }

    void NothingToPlot()
    {
        const auto view = View(TInstrumentKind::Meter, QStringLiteral("ТМ-3"));
        QVERIFY(view->TrendButton->isEnabled());
        view->TrendButton->click();
        auto* window = view->findChild<features::archive::TTrendWindow*>();
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());
        QVERIFY(window->EmptyLabel->isVisible());
        QCOMPARE(window->EmptyLabel->text(), features::archive::text::NoTrend);
        QVERIFY(!window->ItemBox->isVisible());
        window->Plot->grab();
        // Hidden with the archive's window when the program's window closes.
        QPointer<features::archive::TTrendWindow> open = window;
        view->hide();
        QTRY_VERIFY(!open);
    }
};

QTEST_MAIN(TTrendWindowTest)
#include "tst_trendwindow.moc"
