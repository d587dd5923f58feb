/*
 * Exercises the shell's message boxes and confirmation question through the real modal widgets.
 * Before each blocking call, WhenBoxShows starts a polling timer. The timer fires inside the modal
 * loop that the shell call runs, records what the box shows into a TSeen, then presses a button or
 * key; that closes the box and lets the call return. The test then compares the recorded caption,
 * text, format, icon, buttons and default button. One case routes the questions to a
 * ScopedDialogRunner callback instead, and checks that the real box is back once the runner's
 * scope ends.
 */
#include "shell/application.h"
#include "shell/dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// What a shown box displayed, filled in by the timer in WhenBoxShows; each field keeps its default
// when no box was caught.
struct TSeen
{
    QString Caption;
    QString Text;
    Qt::TextFormat Format = Qt::AutoText;
    // Button texts in sorted order, so comparisons do not depend on the order in which the button
    // box lays them out.
    QStringList Buttons;
    // Stays empty when the box has no default button.
    QString Default;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

// Waits for the modal message box, notes what it shows, then lets `answer` act on it.
void WhenBoxShows(TSeen& seen, std::function<void(QMessageBox&)> answer)
{
    // Parented to the application so that it outlives this call; it has to be started before the
    // blocking shell call, since only the modal loop of that call lets it fire.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    // The lambda holds `seen` by reference, so the TSeen must live until the box has been
    // answered; here the shell call blocks until then.
    QObject::connect(timer, &QTimer::timeout, timer, [&seen, timer, answer = std::move(answer)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Polls every 5 ms until a visible message box is the active modal widget; earlier ticks
        // return without doing anything.
        if (box == nullptr || !box->isVisible())
            return;
        timer->deleteLater();
        // Stopped before answering, so that no further tick can act on this box or a later one.
        timer->stop();
        seen.Caption = box->windowTitle();
        seen.Text = box->text();
        seen.Format = box->textFormat();
        seen.Icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.Buttons << button->text();
        seen.Buttons.sort();
        if (box->defaultButton() != nullptr)
            seen.Default = box->defaultButton()->text();
        // Called last, after everything is read, because pressing a button closes the box.
        answer(*box);
    });
    timer->start();
}

// Clicks each button whose text matches exactly; with no match nothing is clicked and the box
// stays open.
void Press(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text)
            button->click();
}

} // namespace

class TDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void confirmation_data();
    void confirmation();
    void runnerAnswersInTests();
    void qtOwnDialogsInRussian();
};

void TDialogsTest::messages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");

    // Kind and icon travel as int so that the enum values fit a test data column; the error
    // caption is expected in Russian, the other two in English.
    QTest::newRow("error") << int(shell::TDialogKind::Error) << "Ошибка" << int(QMessageBox::Critical);
    QTest::newRow("warning") << int(shell::TDialogKind::Warning) << "Warning" << int(QMessageBox::Warning);
    QTest::newRow("information") << int(shell::TDialogKind::Information) << "Information"
                                 << int(QMessageBox::Information);
}

void TDialogsTest::messages()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(int, icon);

    // Text that looks like markup, as a path or an instrument's name may, is shown as it is.
    const QString text = QStringLiteral("<b>Нет ответа</b> & C:\\Data");
    TSeen seen;
    // A plain message has only an OK button, pressed as soon as the box shows.
    WhenBoxShows(seen, [](QMessageBox& box) { Press(box, QStringLiteral("OK")); });
    switch (shell::TDialogKind(kind)) {
    case shell::TDialogKind::Error:
        shell::ShowError(text);
        break;
    case shell::TDialogKind::Warning:
        shell::ShowWarning(text);
        break;
    default:
        shell::ShowInformation(text);
        break;
    }
    QCOMPARE(seen.Caption, caption);
    QCOMPARE(seen.Text, text);
    // Plain text format is what keeps the angle brackets and the ampersand from being read as
    // markup.
    QCOMPARE(seen.Format, Qt::PlainText);
    QCOMPARE(int(seen.Icon), icon);
    QCOMPARE(seen.Buttons, QStringList{"OK"});
}

void TDialogsTest::confirmation_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("confirmed");

    QTest::newRow("Да") << "Да" << true;
    QTest::newRow("Нет") << "Нет" << false;
    // Enter presses the default button, expected to be "Нет", so the answer is false; Escape also
    // counts as no.
    QTest::newRow("Enter takes the default") << "Enter" << false;
    QTest::newRow("Escape") << "Escape" << false;
}

void TDialogsTest::confirmation()
{
    QFETCH(QString, action);
    QFETCH(bool, confirmed);

    TSeen seen;
    WhenBoxShows(seen, [action](QMessageBox& box) {
        if (action == QLatin1String("Enter"))
            QTest::keyClick(&box, Qt::Key_Return);
        else if (action == QLatin1String("Escape"))
            QTest::keyClick(&box, Qt::Key_Escape);
        else
            Press(box, action);
    });
    QCOMPARE(shell::Confirm(QStringLiteral("Очистить все данные?")), confirmed);
    QCOMPARE(seen.Caption, QStringLiteral("Подтверждение"));
    QCOMPARE(seen.Text, QStringLiteral("Очистить все данные?"));
    QCOMPARE(seen.Buttons, (QStringList{"Да", "Нет"}));
    QCOMPARE(seen.Default, QStringLiteral("Нет"));
}

void TDialogsTest::runnerAnswersInTests()
{
    QList<shell::TDialogQuestion> asked;
    {
        // While the runner exists, each question goes to this callback instead of a box; it
        // records the question, answers Yes to a confirmation and Ok to anything else.
        const shell::ScopedDialogRunner runner([&asked](const shell::TDialogQuestion& question) {
            asked << question;
            return question.Kind == shell::TDialogKind::Confirmation ? shell::TDialogAnswer::Yes
                                                                     : shell::TDialogAnswer::Ok;
        });
        QVERIFY(shell::Confirm(QStringLiteral("Выйти из программы?")));
        shell::ShowError(QStringLiteral("Нет связи"));
    }
    // Both calls reached the runner, and no box was answered, since no WhenBoxShows was set up.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].Caption, QStringLiteral("Подтверждение"));
    QCOMPARE(asked[0].Text, QStringLiteral("Выйти из программы?"));
    QCOMPARE(asked[1].Kind, shell::TDialogKind::Error);
    QCOMPARE(asked[1].Caption, QStringLiteral("Ошибка"));

    // The scope ended: the real message box is back.
    TSeen seen;
    WhenBoxShows(seen, [](QMessageBox& box) { Press(box, QStringLiteral("Да")); });
    QVERIFY(shell::Confirm(QStringLiteral("Перезаписать существующий файл?")));
    // Still two: the ended runner saw nothing of the third question.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(seen.Caption, QStringLiteral("Подтверждение"));
}

// Qt's own file dialog speaks Russian once its translations are loaded, while the programs' own
// questions keep exactly their texts.
void TDialogsTest::qtOwnDialogsInRussian()
{
    QVERIFY(shell::LoadQtTranslations(*qApp));
    QFileDialog dialog(nullptr, QStringLiteral("Сохранить файл"));
    // Qt's own widget dialog, since only it has child button boxes and labels that findChild can
    // reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    // Exact texts, including the ampersand that marks the keyboard shortcut.
    QCOMPARE(buttons->button(QDialogButtonBox::Save)->text(), QStringLiteral("&Сохранить"));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    QVERIFY2(labels.contains(QStringLiteral("&Имя файла:")), qPrintable(labels.join('|')));

    TSeen seen;
    WhenBoxShows(seen, [](QMessageBox& box) { Press(box, QStringLiteral("Нет")); });
    // With Qt's translations loaded, the shell's own question keeps its caption and button texts.
    QVERIFY(!shell::Confirm(QStringLiteral("Выйти из программы?")));
    QCOMPARE(seen.Caption, QStringLiteral("Подтверждение"));
    QCOMPARE(seen.Buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
}

QTEST_MAIN(TDialogsTest)
#include "tst_dialogs.moc"
