/*
 * Assembles the help page as HTML from a program's facts and the settings and data folders,
 * section by section, and shows it in a dialog's text browser. Every fact and path is HTML-escaped
 * before it goes into markup, while the fixed texts carry their own tags. The page is built once,
 * when the view is made.
 */
#include "helpview.h"

#include "shell/shellvalues.h"
#include "feature.h"

#include <QDir>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace features::help {

namespace {

constexpr QSize HelpSize{640, 600};

// Every fact is escaped so that characters such as < or & in it show as text and do not open tags.
QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

QString Item(const QString& html) { return QStringLiteral("<li>%1</li>").arg(html); }

// An empty path shows a note that the folder is not created; others show with the platform's
// separators, in code style.
QString Folder(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("(не создана)")
                          : QStringLiteral("<code>%1</code>").arg(Escaped(QDir::toNativeSeparators(path)));
}

QString Connection(const THelpFacts& f)
{
    // Only the first literal takes the instrument phrase: .arg binds to it before the list items
    // are appended.
    return QStringLiteral("<h3>Подключение прибора</h3>"
                          "<p>Прибор (%1) отвечает по адресу <b>192.168.11.1</b>, порт UDP 9700; программа "
                          "принимает его ответы на порт UDP <b>9701</b>.</p><ul>")
               .arg(Escaped(f.Instrument)) +
           Item(QStringLiteral("Сетевой карте компьютера, к которой подключён кабель прибора, нужен адрес из сети "
                               "192.168.11.x, например 192.168.11.2 с маской 255.255.255.0 (но не 192.168.11.1: "
                               "это адрес прибора).")) +
           Item(QStringLiteral("<b>Windows:</b> Параметры → Сеть и Интернет → Ethernet → Изменение параметров "
                               "адаптера → свойства адаптера → IP версии 4 (TCP/IPv4) → «Использовать следующий "
                               "IP-адрес». Брандмауэр Windows должен пропускать входящие UDP-пакеты на порт 9701: "
                               "на его вопрос при первом запуске %1 ответьте «Разрешить доступ».")
                    .arg(Escaped(f.Product))) +
           Item(QStringLiteral("<b>Linux:</b> <code>sudo ip addr add 192.168.11.2/24 dev eth0</code> (имя "
                               "интерфейса покажет <code>ip link</code>) или ручной адрес IPv4 в настройках сети. "
                               "Брандмауэр должен пропускать входящие UDP на порт 9701, например "
                               "<code>sudo ufw allow 9701/udp</code>.")) +
           QStringLiteral("</ul>");
}

QString Messages(const THelpFacts& f)
{
    // Each item takes its own .arg, so the product and the other program go into their own
    // sentences.
    return QStringLiteral("<h3>Сообщения о связи</h3><ul>") +
           Item(QStringLiteral("<b>«Ошибка при подключении к прибору»</b>: прибор не ответил. Проверьте, что он "
                               "включён и кабель подключён, что у компьютера есть адрес 192.168.11.x на этом "
                               "интерфейсе и брандмауэр пропускает порт 9701, и что подключён прибор этой "
                               "программы (%1).")
                    .arg(Escaped(f.Product))) +
           Item(QStringLiteral("<b>«Ошибка сетевого интерфейса»</b>: программа не может открыть порт UDP 9701. "
                               "Чаще всего его занимает другая программа, например запущенная %1: закройте её, "
                               "с прибором может работать только одна программа одновременно.")
                    .arg(Escaped(f.OtherProduct))) +
           Item(QStringLiteral("<b>«Подключение к прибору потеряно»</b>: ответы прибора прекратились во время "
                               "испытания. Программа всё равно останавливает прибор ещё до 10 секунд; если "
                               "остановка не подтверждена, она говорит об этом: выключите прибор на нём самом.")) +
           QStringLiteral("</ul>");
}

QString Keys(const THelpFacts& f)
{
    // One list item per key, each escaped; with no keys the list is empty and only the heading and
    // closing sentence remain.
    QString items;
    for (const QString& key : f.Keys)
        items += Item(Escaped(key));
    return QStringLiteral("<h3>Клавиши</h3><ul>%1</ul><p>Клавиша действует, только когда её команда "
                          "доступна.</p>")
        .arg(items);
}

QString Files(const THelpFacts& f, const QString& settingsDir, const QString& dataDir)
{
    // Both %1 and %2 of the first item are filled by one .arg call, so a folder path that itself
    // contains %2 is not substituted a second time.
    return QStringLiteral("<h3>Файлы</h3><ul>") +
           Item(QStringLiteral("Папка документов программы: %1. Там по умолчанию сохраняются %2, экспорт в CSV "
                               "и протоколы испытаний (PDF).")
                    .arg(Folder(dataDir), Escaped(f.DataFiles))) +
           Item(QStringLiteral("Паспорт трансформатора сохраняется в файле <code>.tpj</code> (текст JSON).")) +
           Item(QStringLiteral("Папка настроек: %1. В ней <code>application.ini</code> (положение окна), "
                               "<code>nameplate.txt</code> (какой паспорт открыт) и <code>protocol.txt</code> "
                               "(поля формы протокола).")
                    .arg(Folder(settingsDir))) +
           QStringLiteral("</ul>");
}

QString About(const THelpFacts& f)
{
    return QStringLiteral("<h3>О программе</h3><p>%1 %2. © 2026 M712 maintainers. Все права защищены: "
                          "программа может использоваться с приборами, которыми она управляет; любое другое "
                          "использование, копирование и распространение — только с письменного разрешения "
                          "правообладателя.</p>")
        .arg(Escaped(f.Product), Escaped(f.Version));
}

} // namespace

QString HelpHtml(const THelpFacts& facts, const QString& settingsDir, const QString& dataDir)
{
    // The title joins the product and the help caption, then the five sections follow in fixed
    // order.
    return QStringLiteral("<h2>%1 — %2</h2>").arg(Escaped(facts.Product), Escaped(Caption)) + Connection(facts) +
           Messages(facts) + Keys(facts) + Files(facts, settingsDir, dataDir) + About(facts);
}

THelpView::THelpView(const THelpFacts& facts, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpView"));
    // The window title is plain text, so the product goes in unescaped.
    setWindowTitle(QStringLiteral("%1 — %2").arg(facts.Product, Caption));
    resize(HelpSize);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Link clicks do not navigate, so the page stays in place.
    Browser->setOpenLinks(false);
    // The folders are read here, once, so the page shows them as they were when the view was
    // built.
    Browser->setHtml(HelpHtml(facts, shell::SettingsDir(), shell::DataDir()));
    auto* column = new QVBoxLayout(this);
    column->addWidget(Browser);
}

} // namespace features::help
